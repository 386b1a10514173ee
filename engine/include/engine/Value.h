#pragma once
// A dynamically typed value: null, bool, int, float, string, array or map.
// Maps keep insertion order, so every enumeration is deterministic.
// Property lists, settings and notification payloads are all Values.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Value;
class ValueMap;
using ValueVector = std::vector<Value>;

class Value {
  public:
    enum class Type { Null, Bool, Int, Float, String, Array, Map };

    Value() = default;
    Value(bool v) : _type(Type::Bool) { _b = v; }
    Value(int v) : _type(Type::Int) { _i = v; }
    Value(long v) : _type(Type::Int) { _i = v; }
    Value(long long v) : _type(Type::Int) { _i = static_cast<int64_t>(v); }
    Value(unsigned v) : _type(Type::Int) { _i = v; }
    Value(float v) : _type(Type::Float) { _d = v; }
    Value(double v) : _type(Type::Float) { _d = v; }
    Value(const char* v) : _type(Type::String), _s(v ? v : "") {}
    Value(std::string v) : _type(Type::String), _s(std::move(v)) {}
    Value(ValueVector v);
    Value(ValueMap v);

    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value();

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::Null; }
    bool isString() const { return _type == Type::String; }
    bool isArray() const { return _type == Type::Array; }
    bool isMap() const { return _type == Type::Map; }
    bool isNumber() const { return _type == Type::Int || _type == Type::Float; }

    /// Conversions never fail. Text reads like C's atoi/atof: optional
    /// leading white space and sign, then digits; no digits reads 0.
    /// Text "true"/"false" reads as a bool; other non-empty text is true
    /// unless it reads as the number 0.
    bool asBool() const;
    int asInt() const;
    int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    /// Numbers as decimal text (floats in their shortest round-trip form;
    /// a value that came from a float prints as that float, so 0.1f reads
    /// "0.1"), bools as "true"/"false", null and containers as "".
    std::string asString() const;

    /// Container access; on a value of another type these answer a shared
    /// empty container (const) or turn the value into an empty one (mutable).
    const ValueVector& asArray() const;
    const ValueMap& asMap() const;
    ValueVector& asArray();
    ValueMap& asMap();

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    static const Value Null;

    /// Reads an int from text with atoi semantics (see above), saturating
    /// at the int range.
    static int parseInt(const std::string& text);
    static double parseDouble(const std::string& text);

  private:
    void reset();
    void copyFrom(const Value& o);

    Type _type = Type::Null;
    union {
        bool _b;
        int64_t _i = 0;
        double _d;
    };
    std::string _s;
    std::unique_ptr<ValueVector> _array;
    std::unique_ptr<ValueMap> _map;
};

/// String-keyed map that enumerates in insertion order. Setting an existing
/// key keeps its position.
class ValueMap {
  public:
    using Entry = std::pair<std::string, Value>;
    using const_iterator = std::vector<Entry>::const_iterator;
    using iterator = std::vector<Entry>::iterator;

    ValueMap() = default;
    ValueMap(std::initializer_list<Entry> entries);
    ValueMap(const ValueMap&) = default;
    ValueMap(ValueMap&&) noexcept = default;
    ValueMap& operator=(const ValueMap&) = default;
    ValueMap& operator=(ValueMap&&) noexcept = default;

    /// Inserts a null value when the key is missing.
    Value& operator[](const std::string& key);
    void set(const std::string& key, Value value);
    /// Null pointer when missing.
    const Value* find(const std::string& key) const;
    Value* find(const std::string& key);
    /// The value, or a shared null Value when missing.
    const Value& at(const std::string& key) const;
    bool contains(const std::string& key) const { return _index.count(key) != 0; }
    bool erase(const std::string& key);
    void clear();
    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }

    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }

    bool operator==(const ValueMap& o) const;
    bool operator!=(const ValueMap& o) const { return !(*this == o); }

  private:
    std::vector<Entry> _entries;
    std::unordered_map<std::string, size_t> _index;
};

/// A Value carried as a reference-counted object: the payload of
/// notifications and the elements of object arrays.
class ValueObject : public Ref {
  public:
    static ValueObject* create(Value value);
    const Value& getValue() const { return _value; }
    Value& getValue() { return _value; }
    void setValue(Value value) { _value = std::move(value); }

  private:
    ValueObject() = default;
    Value _value;
};

}  // namespace engine

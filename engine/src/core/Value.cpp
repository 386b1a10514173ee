/*
 * Implements a value that holds null, a scalar, an array or a map, and a map that remembers
 * insertion order. Reads convert between scalar types and fall back to zero or empty rather than
 * fail; text goes through parseInt64 or parseDouble, which saturate on overflow. Containers are
 * owned through unique_ptr, so copies are deep and moves hand over the pointer. The type tag and
 * the payload must change together, because the accessors follow the pointer on the tag alone.
 */
#include "engine/Value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {

// The const asArray() and asMap() return references, so a type mismatch needs an object that
// outlives the call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// isspace is undefined for negative char values, hence the cast.
bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// atoi-style reading with saturation at the int64 range.
int64_t parseInt64(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulate negatively so INT64_MIN is reachable without overflow.
    int64_t value = 0;
    const int64_t minimum = std::numeric_limits<int64_t>::min();
    bool saturated = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int digit = text[i] - '0';
        if (saturated) continue;
        // Tests for overflow before it happens. Division truncates toward zero, so the bound is
        // exact: at -922337203685477580 the digit 8 still fits and reaches the minimum, while 9
        // gives a bound of -922337203685477579 and saturates.
        if (value < (minimum + digit) / 10) {
            saturated = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (saturated) return negative ? minimum : std::numeric_limits<int64_t>::max();
    // 9223372036854775808 without a minus reaches the minimum, whose negation does not fit in
    // int64, so it becomes the maximum.
    if (!negative) return value == minimum ? std::numeric_limits<int64_t>::max() : -value;
    return value;
}

// Converting an out-of-range double to an integer is undefined, so the limits are tested first.
// The int64 maximum rounds up to 2^63 as a double, and >= catches that value too. NaN gives 0;
// fractions are cut toward zero.
template <class Int>
Int saturatingCast(double d) {
    if (std::isnan(d)) return 0;
    if (d <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (d >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(d);
}

int clampToInt(int64_t v) {
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

// True when the text holds a decimal number (after optional space and sign)
// and it reads as zero.
bool readsAsZeroNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i < text.size() && text[i] == '.') ++i;
    // Needs a digit after the optional sign and point, which separates "0.0" from a word such as
    // "abc" that parseDouble also reads as 0.
    if (i >= text.size() || !isDigit(text[i])) return false;
    return Value::parseDouble(text) == 0.0;
}

std::string formatDouble(double d) {
    char buffer[64];
    // Values that came from a float print in the float's shortest form, so
    // 0.1f reads "0.1" rather than its double expansion.
    const float f = static_cast<float>(d);
    std::to_chars_result result;
    if (std::isfinite(d) && static_cast<double>(f) == d)
        result = std::to_chars(buffer, buffer + sizeof buffer, f);
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, d);
    // to_chars writes no terminating zero; result.ptr marks the end.
    return std::string(buffer, result.ptr);
}

}  // namespace

const Value Value::Null{};

// ---- ValueMap ----

ValueMap::ValueMap(std::initializer_list<Entry> entries) {
    // A repeated key keeps its first position and takes the last value.
    for (const Entry& e : entries) set(e.first, e.second);
}

// _index maps each key to its position in _entries, and the two must change together. A missing
// key is appended as null. Treat the reference as good only until the next insert or erase.
Value& ValueMap::operator[](const std::string& key) {
    auto it = _index.find(key);
    if (it != _index.end()) return _entries[it->second].second;
    // The size before the append is the position the new entry will get.
    _index.emplace(key, _entries.size());
    _entries.emplace_back(key, Value());
    return _entries.back().second;
}

// The value is passed by value, so one copied from this same map is not affected by the insert.
void ValueMap::set(const std::string& key, Value value) {
    (*this)[key] = std::move(value);
}

const Value* ValueMap::find(const std::string& key) const {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &_entries[it->second].second;
}

Value* ValueMap::find(const std::string& key) {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &_entries[it->second].second;
}

// Does not insert, unlike operator[]. A missing key and a stored null look the same here; use
// find() to tell them apart.
const Value& ValueMap::at(const std::string& key) const {
    const Value* v = find(key);
    return v ? *v : Value::Null;
}

// Keeps the order of the rest, at a cost that grows with the entries behind the erased one.
// Erasing b from a, b, c moves c from position 2 to 1, and the loop corrects its index.
bool ValueMap::erase(const std::string& key) {
    auto it = _index.find(key);
    if (it == _index.end()) return false;
    const size_t position = it->second;
    _index.erase(it);
    _entries.erase(_entries.begin() + static_cast<long>(position));
    for (size_t i = position; i < _entries.size(); ++i) _index[_entries[i].first] = i;
    return true;
}

void ValueMap::clear() {
    _entries.clear();
    _index.clear();
}

// Equal sizes and unique keys make one direction enough: if every key here is found there, none is
// left over.
bool ValueMap::operator==(const ValueMap& o) const {
    // Same keys with equal values; order does not matter for equality.
    if (size() != o.size()) return false;
    for (const Entry& e : _entries) {
        const Value* other = o.find(e.first);
        if (!other || *other != e.second) return false;
    }
    return true;
}

// ---- Value ----

Value::Value(ValueVector v)
    : _type(Type::Array), _array(std::make_unique<ValueVector>(std::move(v))) {}

Value::Value(ValueMap v) : _type(Type::Map), _map(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& o) {
    copyFrom(o);
}

// The source becomes null, since its old tag would promise a container it no longer owns. Copying
// _i carries the bool and float payloads as well.
Value::Value(Value&& o) noexcept
    : _type(o._type), _s(std::move(o._s)), _array(std::move(o._array)), _map(std::move(o._map)) {
    _i = o._i;
    o._type = Type::Null;
    o._i = 0;
}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // Copy first: o may live inside this value's own container.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

// Handles assigning a value's own child to it, as in v = std::move(v.asArray()[0]). Replacing
// _array destroys that child, so its payload already sits in locals and o is not touched after
// that point.
Value& Value::operator=(Value&& o) noexcept {
    if (this != &o) {
        // Detach o's payload before dropping ours, which may own o.
        Type type = o._type;
        int64_t bits = o._i;
        std::string s = std::move(o._s);
        std::unique_ptr<ValueVector> array = std::move(o._array);
        std::unique_ptr<ValueMap> map = std::move(o._map);
        o._type = Type::Null;
        o._i = 0;
        _type = type;
        _i = bits;
        _s = std::move(s);
        _array = std::move(array);
        _map = std::move(map);
    }
    return *this;
}

Value::~Value() = default;

void Value::reset() {
    _type = Type::Null;
    _i = 0;
    _s.clear();
    _array.reset();
    _map.reset();
}

// Overwrites every field, so nothing of the old value stays. Copying a container copies its
// elements, which come back here for their own contents.
void Value::copyFrom(const Value& o) {
    _type = o._type;
    _i = o._i;
    _s = o._s;
    _array = o._array ? std::make_unique<ValueVector>(*o._array) : nullptr;
    _map = o._map ? std::make_unique<ValueMap>(*o._map) : nullptr;
}

// Text is true unless it is empty, "false" or a number equal to zero: "no" and "False" are true,
// "0.0" is false. Null and containers are false.
bool Value::asBool() const {
    switch (_type) {
        case Type::Bool:
            return _b;
        case Type::Int:
            return _i != 0;
        case Type::Float:
            return _d != 0.0;
        case Type::String:
            if (_s.empty() || _s == "false") return false;
            if (_s == "true") return true;
            return !readsAsZeroNumber(_s);
        default:
            return false;
    }
}

// Text is read as an integer up to the first character that is not a digit, so the string "1e3"
// gives 1 while the float 1e3 gives 1000.
int Value::asInt() const {
    switch (_type) {
        case Type::Bool:
            return _b ? 1 : 0;
        case Type::Int:
            return clampToInt(_i);
        case Type::Float:
            return saturatingCast<int>(_d);
        case Type::String:
            return parseInt(_s);
        default:
            return 0;
    }
}

int64_t Value::asInt64() const {
    switch (_type) {
        case Type::Bool:
            return _b ? 1 : 0;
        case Type::Int:
            return _i;
        case Type::Float:
            return saturatingCast<int64_t>(_d);
        case Type::String:
            return parseInt64(_s);
        default:
            return 0;
    }
}

float Value::asFloat() const {
    return static_cast<float>(asDouble());
}

// Integers beyond 2^53 may be rounded; use asInt64() where every digit counts.
double Value::asDouble() const {
    switch (_type) {
        case Type::Bool:
            return _b ? 1.0 : 0.0;
        case Type::Int:
            return static_cast<double>(_i);
        case Type::Float:
            return _d;
        case Type::String:
            return parseDouble(_s);
        default:
            return 0.0;
    }
}

// Null, arrays and maps give an empty string, the same as a stored empty string.
std::string Value::asString() const {
    switch (_type) {
        case Type::Bool:
            return _b ? "true" : "false";
        case Type::Int:
            return std::to_string(_i);
        case Type::Float:
            return formatDouble(_d);
        case Type::String:
            return _s;
        default:
            return {};
    }
}

const ValueVector& Value::asArray() const {
    return _type == Type::Array ? *_array : kEmptyVector;
}

const ValueMap& Value::asMap() const {
    return _type == Type::Map ? *_map : kEmptyMap;
}

// Unlike the const version, this turns any other type into an empty array and discards the old
// value. Check the type or use a const reference when only reading.
ValueVector& Value::asArray() {
    if (_type != Type::Array) {
        reset();
        _type = Type::Array;
        _array = std::make_unique<ValueVector>();
    }
    return *_array;
}

// Same conversion as the non-const asArray(): a value that is not a map loses its contents.
ValueMap& Value::asMap() {
    if (_type != Type::Map) {
        reset();
        _type = Type::Map;
        _map = std::make_unique<ValueMap>();
    }
    return *_map;
}

// Types must match first, so the integer 1 and the float 1.0 differ. A float NaN is unequal even
// to itself.
bool Value::operator==(const Value& o) const {
    if (_type != o._type) return false;
    switch (_type) {
        case Type::Null:
            return true;
        case Type::Bool:
            return _b == o._b;
        case Type::Int:
            return _i == o._i;
        case Type::Float:
            return _d == o._d;
        case Type::String:
            return _s == o._s;
        case Type::Array:
            return *_array == *o._array;
        case Type::Map:
            return *_map == *o._map;
    }
    return false;
}

// Clamps in two steps, so any length of digits is handled: "99999999999" fits int64 and is then
// cut to 2147483647.
int Value::parseInt(const std::string& text) {
    return clampToInt(parseInt64(text));
}

double Value::parseDouble(const std::string& text) {
    // Only plain decimal numbers: no hex, "inf" or "nan", which a data file
    // never means and which would poison arithmetic downstream.
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    // A lone sign or point, or text that starts with a word, ends here as 0.
    if (digits == 0) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        // The exponent counts only if a digit follows; "2e" and "2e+" read as 2, with the rest
        // ignored.
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }
    // Only the checked part reaches strtod, so "0x10" is passed as "0" and gives 0.
    const std::string number = text.substr(start, i - start);
    double value = std::strtod(number.c_str(), nullptr);
    // "1e999" overflows to infinity and is returned as the largest finite double.
    if (std::isinf(value))
        value =
            value > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    return value;
}

// Returned already autoreleased, so the caller does not delete it.
ValueObject* ValueObject::create(Value value) {
    auto* object = new ValueObject();
    object->_value = std::move(value);
    object->autorelease();
    return object;
}

}  // namespace engine

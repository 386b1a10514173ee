#pragma once
// A fixed-size array of flags with a text form: one character per flag,
// "1" set and "0" clear (the empty text for size 0). Reading a text takes
// only the character '1' as set; anything else, and every index past the
// end of the text, is clear. Indexes outside the array raise the task
// assertion notice and change nothing.

#include <string>
#include <vector>

#include "engine/Ref.h"

class OZBitSetUtil : public engine::Ref {
  public:
    OZBitSetUtil() = default;

    /// Sizes the array (all clear), then sets flag i for every i below both
    /// the size and the text's length whose character is '1'.
    bool initWithSizeAndmString(unsigned size, const std::string& text);
    bool initWithSize(unsigned size) { return initWithSizeAndmString(size, std::string()); }

    void setflag(int i);
    void unsetflag(int i);
    /// 1 when flag i is set, else 0 (also 0, with the notice, out of range).
    int getflag(int i) const;
    void setAllflags();
    void unsetAllflags();

    std::string toString() const;
    /// size + 1 bytes, one per flag (the flag is the lowest bit), zero-ended.
    const unsigned char* buffer() const { return _storage.data(); }
    unsigned size() const { return _size; }

  private:
    bool inRange(int i) const { return i >= 0 && static_cast<unsigned>(i) < _size; }

    unsigned _size = 0;
    std::vector<unsigned char> _storage = std::vector<unsigned char>(1, 0);
};

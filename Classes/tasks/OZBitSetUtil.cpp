/*
 * Keeps each flag in the lowest bit of its own byte and converts the whole array to and from a
 * string of '0' and '1'. Single-flag calls check the index first and report a bad one through
 * OZTaskAssert, while the whole-array calls loop up to the size and need no check.
 */
#include "tasks/OZBitSetUtil.h"

#include "tasks/OZTaskAssert.h"

namespace {
constexpr const char* kSource = "Classes/OZBitSetUtil";
}

bool OZBitSetUtil::initWithSizeAndmString(unsigned size, const std::string& text) {
    _size = size;
    _storage.assign(static_cast<size_t>(size) + 1, 0);
    // Stops at the shorter of the two: size 4 with "101" stores 1, 0, 1, 0 and then the closing
    // zero.
    for (size_t i = 0; i < size && i < text.size(); ++i) {
        if (text[i] == '1') _storage[i] = 1;
    }
    return true;
}

void OZBitSetUtil::setflag(int i) {
    if (!inRange(i)) {
        OZTaskAssert::raise(kSource, "setflag", __LINE__);
        return;
    }
    _storage[static_cast<size_t>(i)] |= 1u;
}

void OZBitSetUtil::unsetflag(int i) {
    if (!inRange(i)) {
        OZTaskAssert::raise(kSource, "unsetflag", __LINE__);
        return;
    }
    _storage[static_cast<size_t>(i)] &= static_cast<unsigned char>(~1u);
}

int OZBitSetUtil::getflag(int i) const {
    if (!inRange(i)) {
        OZTaskAssert::raise(kSource, "getflag", __LINE__);
        return 0;
    }
    return _storage[static_cast<size_t>(i)] & 1u;
}

void OZBitSetUtil::setAllflags() {
    for (unsigned i = 0; i < _size; ++i) _storage[i] |= 1u;
}

void OZBitSetUtil::unsetAllflags() {
    for (unsigned i = 0; i < _size; ++i) _storage[i] &= static_cast<unsigned char>(~1u);
}

std::string OZBitSetUtil::toString() const {
    std::string text(_size, '0');
    for (unsigned i = 0; i < _size; ++i) {
        if (_storage[i] & 1u) text[i] = '1';
    }
    return text;
}

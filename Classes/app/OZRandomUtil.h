#pragma once
// Random picks from the process-wide lrand48 generator (the game's one
// source of randomness).

#include <cstddef>
#include <vector>

#include "engine/Ref.h"
#include "engine/Value.h"

class OZRandomUtil {
  public:
    /// Null for an empty array, else the element at lrand48() mod size.
    template <class T>
    static T* pickRandFromArray(const engine::RefVector<T>& array) {
        if (array.empty()) return nullptr;
        return array.at(randomIndex(array.size()));
    }
    /// A pointer to the element at lrand48() mod size, or null when empty.
    static const engine::Value* pickRandFromArray(const engine::ValueVector& array);

    /// lrand48() mod count (0 for a count of 0).
    static size_t randomIndex(size_t count);
    /// Seeds the generator with engine::Clock's time in whole seconds.
    static void reseedWithClock();
};

/*
 * Turns the process-wide lrand48 sequence into bounded picks. Reseeding restarts that sequence for
 * all users, and twice within one second restarts it identically.
 */
#include "app/OZRandomUtil.h"

#include <cstdlib>

#include "engine/Clock.h"

const engine::Value* OZRandomUtil::pickRandFromArray(const engine::ValueVector& array) {
    if (array.empty()) return nullptr;
    return &array[randomIndex(array.size())];
}

size_t OZRandomUtil::randomIndex(size_t count) {
    if (count == 0) return 0;
    return static_cast<size_t>(lrand48()) % count;
}

void OZRandomUtil::reseedWithClock() {
    srand48(static_cast<long>(engine::Clock::now()));
}

#pragma once
// The one comparison of elapsed time against a mark that timers and actions
// share, so that a step landing on the mark by float rounding counts as
// reaching it in both.

namespace engine {

/// True when `elapsed` seconds have reached `mark` seconds, allowing for the
/// rounding of float step sizes (1 µs plus one part in a million).
inline bool timeReached(double elapsed, double mark) {
    return elapsed >= mark - (1e-6 + mark * 1e-6);
}

}  // namespace engine

#pragma once
// 16-bit PCM mono WAV output.

#include <string>
#include <vector>

namespace synth {

/// Writes `samples` (nominally -1..1, clipped beyond) as a mono 16-bit WAV.
/// Returns false and prints one line naming the file when it cannot be written.
bool writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate);

}  // namespace synth

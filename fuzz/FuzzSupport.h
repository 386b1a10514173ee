#pragma once
// Shared set-up of the fuzz targets: log lines are dropped (a fuzzer feeds
// malformed input on purpose, and logging would be most of the time), the
// built resources are the search path, and a private scratch folder (in
// memory when /dev/shm exists) takes the files a target writes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace coral::fuzz {

/// Once per process: quiet log, search path, scratch folder.
void setUp();
/// The scratch folder, with a trailing slash.
const std::string& scratchDir();
/// Writes the bytes to scratchDir() + name and returns the path.
std::string writeScratch(const std::string& name, const uint8_t* data, size_t size);
/// Stops the run with a message when `condition` fails (libFuzzer then
/// saves the input that did it).
void check(bool condition, const char* what);

}  // namespace coral::fuzz

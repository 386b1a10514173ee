#pragma once
// The framework's services as every test program sets them up: the built
// resources on the search path, a private data folder, the calling thread
// as the main thread.

#include <string>

namespace coral::test {

/// Points the running services at `dataDir` and the built resources.
void configureServices(const std::string& dataDir);
/// Stops every service (the game's first) and starts them afresh, set up as
/// before: what a new session of the program would find.
void restartServices();

}  // namespace coral::test

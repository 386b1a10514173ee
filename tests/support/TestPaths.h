#pragma once
// Where tests find the built resources, their own fixtures and scratch space.

#include <string>

namespace coral::test {

/// The build tree's Resources/ (overridable with CORAL_RESOURCE_DIR).
std::string resourceDir();
/// tests/fixtures/<name> in the source tree.
std::string fixturePath(const std::string& name);
/// A fresh empty folder under the process's scratch space.
std::string makeScratchDir(const std::string& name);

}  // namespace coral::test

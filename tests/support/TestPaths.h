#pragma once
// Where tests find the repository's content and the shared outside fixtures.
#include <string>

namespace testsupport {

// The repository root (tests run from it; TARNOVA_SOURCE_DIR overrides).
std::string SourceDir();
// content/ inside the repository.
std::string ContentDir();
// The folder of test data that comes from outside the project
// (../shared/fixtures next to the checkout), or "" when it is absent.
std::string SharedFixturesDir();
// The whole file, or "" when it cannot be read.
std::string ReadFile(const std::string& path);
// A fresh empty temporary folder, removed when the process ends.
std::string MakeTempDir(const std::string& prefix);

}  // namespace testsupport

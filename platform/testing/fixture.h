#pragma once
// Files of the source tree that tests read: each component's fixtures lie in its
// "tests/fixtures/" folder. The source root comes from $SUITE_SOURCE_DIR, which every test
// process gets from the build.
#include <string>
#include <string_view>

namespace platform::testing {

// $SUITE_SOURCE_DIR/<relative>; throws std::runtime_error when the variable is not set.
std::string SourcePath(std::string_view relative);
// SourcePath("<component>/tests/fixtures/<name>"), e.g. FixturePath("settings", "af.ini").
std::string FixturePath(std::string_view component, std::string_view name);
// The bytes of a fixture file; throws std::runtime_error when it cannot be read.
std::string ReadFixture(std::string_view component, std::string_view name);

}  // namespace platform::testing

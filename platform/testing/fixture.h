#pragma once
// Files of the source tree that tests read: each component's fixtures lie in its
// "tests/fixtures/" folder, and other files of the tree (a default template) are found from
// the source root the same way. The root comes from $SUITE_SOURCE_DIR, which every test process
// gets from the build: the one way to find a file of the tree, in place of paths compiled into a
// test or read from the environment by the test itself.
//
//     platform::testing::FixturePath("alignment_editor/app", "points.fpt");
//     platform::testing::SourcePath("codelist_editor/model/defaults/KELMO.tpl");
#include <string>
#include <string_view>

namespace platform::testing {

// $SUITE_SOURCE_DIR/<relative>; throws std::runtime_error when the variable is not set.
std::string SourcePath(std::string_view relative);
// SourcePath("<component>/tests/fixtures"), the folder of a component's fixtures.
std::string FixtureDir(std::string_view component);
// SourcePath("<component>/tests/fixtures/<name>"), e.g. FixturePath("settings", "af.ini").
std::string FixturePath(std::string_view component, std::string_view name);
// The bytes of a fixture file; throws std::runtime_error when it cannot be read.
std::string ReadFixture(std::string_view component, std::string_view name);

}  // namespace platform::testing

/*
 * Builds paths below a source root taken from the environment; each helper extends the path of the
 * one before it, so a missing root throws from all of them.
 */
#include "platform/testing/fixture.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/files.h"

namespace platform::testing {

std::string SourcePath(std::string_view relative) {
    const char* root = std::getenv("SUITE_SOURCE_DIR");
    // An empty value counts as unset, since "" + "/settings" would point at the file system's
    // root.
    if (!root || !*root) throw std::runtime_error("SUITE_SOURCE_DIR is not set");
    return std::string(root) + "/" + std::string(relative);
}

std::string FixtureDir(std::string_view component) {
    return SourcePath(std::string(component) + "/tests/fixtures");
}

std::string FixturePath(std::string_view component, std::string_view name) {
    return FixtureDir(component) + "/" + std::string(name);
}

std::string ReadFixture(std::string_view component, std::string_view name) {
    const std::string path = FixturePath(component, name);
    auto bytes = ReadFile(path);
    if (!bytes) throw std::runtime_error("cannot read fixture " + path);
    return *std::move(bytes);
}

}  // namespace platform::testing

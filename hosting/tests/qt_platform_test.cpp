/*
 * Checks QtPlatformFor against a table of display and choice values, where only a non-empty
 * display with a null or empty choice gives "xcb".
 */
#include <gtest/gtest.h>

#include <string>

#include "hosting/qt_platform.h"

namespace {

TEST(QtPlatform, XcbOnlyWithADisplayAndNoChoice) {
    const struct {
        const char* display;
        const char* chosen;
        const char* platform;
    } cases[] = {
        {":0", nullptr, "xcb"},       {":0", "", "xcb"},           {":0", "wayland", nullptr},
        {":0", "offscreen", nullptr}, {nullptr, nullptr, nullptr}, {"", nullptr, nullptr},
        {nullptr, "xcb", nullptr},
    };
    for (const auto& c : cases) {
        // A null result is compared as "-", because a std::string must not be built from a null
        // pointer.
        const char* got = QtPlatformFor(c.display, c.chosen);
        EXPECT_EQ(got ? std::string(got) : "-", c.platform ? std::string(c.platform) : "-")
            << (c.display ? c.display : "(unset)") << " " << (c.chosen ? c.chosen : "(unset)");
    }
}

}  // namespace

// A test program like any other, started by the test-main tests: it writes the suite's state the
// way a tool would and reports where its roots were to the file named by $ROOTS_PROBE_REPORT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/profile.h"
#include "platform/registry.h"

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

TEST(RootsProbe, WritesStateAndReportsRoots) {
    const platform::RegistryKey key(platform::RegRoot::CurrentUser, "Software\\Tervik\\Probe");
    ASSERT_TRUE(key.SetString("Written", "yes"));
    ASSERT_TRUE(platform::WriteProfileString("probe.ini", "Probe", "Written", "yes"));
    std::string report;
    for (const char* name :
         {"SUITE_REGISTRY_ROOT", "SUITE_WINDOWS_DIR", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
        report += Env(name) + "\n";
    ASSERT_TRUE(platform::WriteFileAtomically(Env("ROOTS_PROBE_REPORT"), report));
}

}  // namespace

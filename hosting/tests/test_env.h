#pragma once
// Every test process gets its own registry, Windows folder and runtime folder, which the
// processes it starts inherit, so nothing touches the user's files and parallel runs stay apart.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/paths.h"

inline const std::string& TestRoot() {
    // Never destroyed, so the clean-up at exit can still read it.
    static const std::string& root = *[] {
        std::string tmpl = platform::TempDir() + "/hosting-test-XXXXXX";
        const char* made = ::mkdtemp(tmpl.data());
        std::string dir = made ? made : platform::TempDir();
        for (const char* sub : {"registry", "windows", "run"}) platform::MakeDirs(dir + "/" + sub);
        ::setenv("SUITE_REGISTRY_ROOT", (dir + "/registry").c_str(), 1);
        ::setenv("SUITE_WINDOWS_DIR", (dir + "/windows").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
        if (made)
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(TestRoot(), ec);
            });
        return new std::string(dir);
    }();
    return root;
}

#pragma once
// A temporary installation for the store: its own registry, Windows folder and installation
// folder with "Global/af.ini" copied from a fixture, and the store's state as after loading.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "settings/af_ini.h"

inline std::string MakeTestRoot(const char* what) {
    std::string tmpl = platform::TempDir() + "/" + what + "-XXXXXX";
    const char* made = ::mkdtemp(tmpl.data());
    return made ? made : std::string();
}

inline void ResetStore() {
    CAfIni::m_csPath.clear();
    CAfIni::m_bInit = 0;
    CAfIni::m_arrClasses.clear();
    CAfIni::m_arrInstruments.clear();
    CAfIni::m_arrGroups.clear();
    CAfIni::m_bFirst = 1;
}

inline std::string FixtureText(const std::string& name) {
    const char* src = std::getenv("SUITE_SOURCE_DIR");
    auto text =
        platform::ReadFile(std::string(src ? src : ".") + "/settings/tests/fixtures/" + name);
    return text ? *text : std::string();
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = MakeTestRoot("settings-test");
        ASSERT_FALSE(root_.empty());
        ::setenv("SUITE_REGISTRY_ROOT", (root_ + "/registry").c_str(), 1);
        ::setenv("SUITE_WINDOWS_DIR", (root_ + "/windows").c_str(), 1);
        install_ = root_ + "/suite";
        ASSERT_TRUE(platform::MakeDirs(install_ + "/Global"));
        SetRegistry(install_, install_);
        ResetStore();
    }
    void TearDown() override {
        ResetStore();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Writes the registry values that locate the file; nullptr leaves a value out.
    static void SetRegistry(const char* shared_path, const char* application_path) {
        const platform::RegistryKey shared(platform::RegRoot::LocalMachine,
                                           platform::keys::kShared);
        const platform::RegistryKey app(platform::RegRoot::LocalMachine, platform::keys::kSondrix);
        shared.Delete();
        app.Delete();
        if (shared_path) shared.SetString(platform::keys::kSharedPath, shared_path);
        if (application_path) app.SetString(platform::keys::kApplicationPath, application_path);
    }
    static void SetRegistry(const std::string& shared, const std::string& app) {
        SetRegistry(shared.c_str(), app.c_str());
    }

    std::string IniPath() const { return install_ + "/Global/af.ini"; }
    void WriteIni(const std::string& text) const {
        ASSERT_TRUE(platform::WriteFileAtomically(IniPath(), text));
    }
    void UseFixture() const { WriteIni(FixtureText("af.ini")); }
    std::string IniText() const { return platform::ReadFile(IniPath()).value_or("<missing>"); }

    std::string root_;
    std::string install_;
};

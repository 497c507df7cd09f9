/*
 * Keeps a store test apart from the machine's settings and from the tests before it. The members
 * are built first, so both environment variables already point into the temporary folder when
 * SetUp writes the registry values and resets the store. af.ini itself exists only after a test
 * calls WriteIni or UseFixture.
 */
#pragma once
// A temporary installation for the store: its own registry, Windows folder and installation
// folder with "Global/af.ini" copied from a fixture, and the store's state as after loading.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/fixture.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "settings/af_ini.h"

// The store's state is static and outlives a test, so without this a test would start with the
// path and lists of the one before.
inline void ResetStore() {
    CAfIni::m_csPath.clear();
    CAfIni::m_bInit = 0;
    CAfIni::m_arrClasses.clear();
    CAfIni::m_arrInstruments.clear();
    CAfIni::m_arrGroups.clear();
    CAfIni::m_bFirst = 1;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::MakeDirs(install_ + "/Global"));
        SetRegistry(install_, install_);
        ResetStore();
    }
    void TearDown() override { ResetStore(); }

    // Writes the registry values that locate the file; nullptr leaves a value out.
    static void SetRegistry(const char* shared_path, const char* application_path) {
        const platform::RegistryKey shared(platform::RegRoot::LocalMachine,
                                           platform::keys::kShared);
        const platform::RegistryKey app(platform::RegRoot::LocalMachine, platform::keys::kSondrix);
        // Both keys go first, so that a value left out with nullptr is really absent and not a
        // leftover from SetUp.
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
    void UseFixture() const { WriteIni(platform::testing::ReadFixture("settings", "af.ini")); }
    // The marker tells a missing file from an empty one.
    std::string IniText() const { return platform::ReadFile(IniPath()).value_or("<missing>"); }

    // The order of these members matters: root_ needs dir_, and the variables and install_ need
    // root_.
    const platform::testing::ScopedTempDir dir_{"settings-test"};
    const std::string root_ = dir_.path();
    const platform::testing::ScopedEnv registry_{"SUITE_REGISTRY_ROOT", root_ + "/registry"};
    const platform::testing::ScopedEnv windows_{"SUITE_WINDOWS_DIR", root_ + "/windows"};
    const std::string install_ = root_ + "/suite";
};

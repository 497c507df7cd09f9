#pragma once
// A Rosmet installation in a scratch folder for the window tests: the registry values name it,
// the fixture profile and template file lie where the program looks, and "Format" lies beside
// the program folder the application is given. Every box is scripted.
#include <gtest/gtest.h>

#include <filesystem>

#include <memory>
#include <string>
#include <vector>

#include "format_editor/app/rosmet_app.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/fixture.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/temp_dir.h"

namespace rosmet_test {

inline std::string ModelFixture(const std::string& name) {
    return platform::testing::ReadFixture("format_editor/model", name);
}

inline std::vector<unsigned> BoxIds(const platform::ScriptedMessageBoxes& boxes) {
    std::vector<unsigned> ids;
    for (const auto& box : boxes.Shown()) ids.push_back(box.string_id);
    return ids;
}

class Installation {
public:
    Installation() {
        platform::testing::QtApp("rosmet_app_tests");
        platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kSondrix)
            .SetString(platform::keys::kApplicationPath, dir.path());
        platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kShared)
            .SetString(platform::keys::kSharedPath, dir.path());
        ini_text = ModelFixture("ROSMET.ini");
        tpl_text = ModelFixture("ROSMET.tpl");
        std::filesystem::create_directories(FormatFolder());
    }
    ~Installation() {
        platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kSondrix)
            .DeleteValue(platform::keys::kApplicationPath);
        platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kShared)
            .DeleteValue(platform::keys::kSharedPath);
    }

    std::string IniPath() const { return dir.path() + "/Global/ROSMET.ini"; }
    std::string TplPath() const { return dir.path() + "/Templates/Rosmet/ROSMET.tpl"; }
    std::string PoolPath() const { return dir.path() + "/pool.dat"; }
    std::string FormatFolder() const { return dir.path() + "/Format"; }

    void WriteFiles(bool ini = true, bool tpl = true) {
        std::filesystem::create_directories(dir.path() + "/Global");
        std::filesystem::create_directories(dir.path() + "/Templates/Rosmet");
        if (ini) {
            ASSERT_TRUE(platform::WriteFileAtomically(IniPath(), ini_text));
        }
        if (tpl) {
            ASSERT_TRUE(platform::WriteFileAtomically(TplPath(), tpl_text));
        }
    }

    // Starts the application with `args` after the program name; true when it runs.
    bool Start(std::vector<std::string> args = {"/HOST"}) {
        app = std::make_unique<CROSMETApp>();
        app->SetProgramFolder(dir.path());
        argv_text = {"rosmet"};
        for (auto& a : args) argv_text.push_back(a);
        argv.clear();
        for (auto& a : argv_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        argc = static_cast<int>(argv_text.size());
        return app->InitInstance(argc, argv.data());
    }

    platform::testing::ScopedTempDir dir{"rosmet-app"};
    platform::ScriptedMessageBoxes boxes;
    std::string ini_text;
    std::string tpl_text;
    std::unique_ptr<CROSMETApp> app;
    std::vector<std::string> argv_text;
    std::vector<char*> argv;
    int argc = 0;
};

}  // namespace rosmet_test

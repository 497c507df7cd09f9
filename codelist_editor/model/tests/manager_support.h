#pragma once
// What the object manager's tests share: a template file below a temporary shared folder that
// the registry names, and a main view that records what the manager hands it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codelist_editor/model/cl_object_manager.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/temp_dir.h"

namespace kelmo::testing {

class RecordingMainView : public CCLMainView {
public:
    bool HasDocument() const override { return true; }
    void SetDocumentTitle(const std::string& title) override { titles.push_back(title); }
    void AddToRecentFileList(const std::string& path) override { recent.push_back(path); }
    CKELMOTreeView* GetTreeView() const override { return nullptr; }
    void NotifyListView(int32_t value) override { notified.push_back(value); }

    std::vector<std::string> titles;
    std::vector<std::string> recent;
    std::vector<int32_t> notified;
};

// Template number 1, "KRV700_basis", with the given lines added to its section.
inline std::string TemplateText(const std::string& body) {
    return "[FileHeader]\r\nType=KELMO_TPL\r\nVersion=2\r\nCompany=Tervik\r\nCreated=2026-12-17\r\n"
           "[Template_IDs]\r\n1=KRV700_basis\r\n[KRV700_basis]\r\nID=1\r\n" +
           body;
}

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kShared)
                        .SetString(platform::keys::kSharedPath, dir_.path()));
        ASSERT_TRUE(platform::MakeDirs(dir_.path() + "/Templates/Codelist"));
    }
    void TearDown() override {
        platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kShared)
            .DeleteValue(platform::keys::kSharedPath);
    }
    // Writes the template and loads it into a new manager whose main view is `view_`.
    std::unique_ptr<CCLObjectManager> Make(const std::string& body = {}) {
        std::string error;
        EXPECT_TRUE(platform::WriteFileAtomically(dir_.path() + "/Templates/Codelist/KELMO.tpl",
                                                  TemplateText(body), &error))
            << error;
        auto manager = std::make_unique<CCLObjectManager>();
        manager->GetTemplate().Load(1);
        manager->LaunchContext().mainView = &view_;
        manager->LaunchContext().singleCodelist = false;
        manager->Initialize();
        return manager;
    }
    std::string Folder() const { return dir_.path(); }

    platform::testing::ScopedTempDir dir_;
    RecordingMainView view_;
};

// The code an operation raises and its message; code 0 when it raises nothing.
struct Raise {
    int code = 0;
    std::string text;
};
template <class Op>
Raise Raised(Op&& op) {
    try {
        op();
    } catch (const CCLObjectException& e) {
        return {e.GetCode(), e.GetText()};
    }
    return {};
}

}  // namespace kelmo::testing

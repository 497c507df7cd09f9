#pragma once
// Shared pieces of the model tests: the detail of a recorded box, a scratch folder, and the
// application context wired to the fixture files, with every box recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "format_editor/model/format_editor_strings.h"
#include "format_editor/model/ini.h"
#include "format_editor/model/profile.h"
#include "format_editor/model/rosmet_context.h"
#include "format_editor/model/template_manager.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/testing/fixture.h"
#include "platform/testing/temp_dir.h"

namespace rosmet::test {

inline std::vector<unsigned> Ids(const platform::ScriptedMessageBoxes& boxes) {
    std::vector<unsigned> ids;
    for (const auto& box : boxes.Shown()) ids.push_back(box.string_id);
    return ids;
}

// What an error box shows after its id's text and before the closing line break.
inline WString DetailOf(const platform::MessageBoxRequest& box) {
    const WString text = FromUtf8(box.text);
    const WString head = LoadString(box.string_id);
    if (text.size() < head.size() + 1 || text.compare(0, head.size(), head) != 0 ||
        text.back() != u'\n')
        return u"<not the text of the id: " + text + u">";
    return text.substr(head.size(), text.size() - head.size() - 1);
}

inline std::string FixtureDir() {
    return platform::testing::SourcePath("format_editor/model/tests/fixtures");
}

inline std::string ReadFixture(const std::string& name) {
    return platform::testing::ReadFixture("format_editor/model", name);
}

inline void Replace(std::string& text, const std::string& from, const std::string& to) {
    const size_t pos = text.find(from);
    ASSERT_NE(pos, std::string::npos) << from;
    text.replace(pos, from.size(), to);
}

// The application context with the fixture profile and template copied into a scratch folder;
// tests edit the texts before they load them. The test's context is the current one while it
// runs; `profile` and `manager` are its models.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        App().profile_path = dir.File("ROSMET.ini");
        App().template_path = dir.File("ROSMET.tpl");
        tpl_text = ReadFixture("ROSMET.tpl");
        ini_text = ReadFixture("ROSMET.ini");
    }
    void WriteTpl() { ASSERT_TRUE(platform::WriteFileAtomically(App().template_path, tpl_text)); }
    void WriteIni() { ASSERT_TRUE(platform::WriteFileAtomically(App().profile_path, ini_text)); }
    // Both files written, then the profile and the templates loaded into the context.
    void LoadInstallation() {
        WriteIni();
        WriteTpl();
        profile = std::make_unique<CROSMETProfile>();
        ASSERT_TRUE(profile->Load());
        manager = std::make_unique<CFormatTemplateManager>();
        ASSERT_TRUE(manager->Load());
    }

    platform::testing::ScopedTempDir dir{"rosmet"};
    platform::ScriptedMessageBoxes boxes;
    RosmetContext context;
    CIni& ini = context.m_ini;
    std::unique_ptr<CROSMETProfile>& profile = context.m_pProfile;
    std::unique_ptr<CFormatTemplateManager>& manager = context.m_pTemplateManager;
    std::string tpl_text;
    std::string ini_text;
};

}  // namespace rosmet::test

#pragma once
// Shared pieces of the model tests: the detail of a recorded box, a scratch folder, and the
// application context wired to the fixture files, with every box recorded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "format_editor/model/format_editor_strings.h"
#include "format_editor/model/ini.h"
#include "format_editor/model/rosmet_context.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"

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
    const char* src = std::getenv("SUITE_SOURCE_DIR");
    return std::string(src ? src : ".") + "/format_editor/model/tests/fixtures";
}

inline std::string ReadFixture(const std::string& name) {
    auto bytes = platform::ReadFile(FixtureDir() + "/" + name);
    EXPECT_TRUE(bytes.has_value()) << name;
    return bytes.value_or("");
}

inline void Replace(std::string& text, const std::string& from, const std::string& to) {
    const size_t pos = text.find(from);
    ASSERT_NE(pos, std::string::npos) << from;
    text.replace(pos, from.size(), to);
}

// A fresh folder per test, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/rosmet-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back(0);
        path_ = ::mkdtemp(buf.data());
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The application context with the fixture profile and template copied into a scratch folder;
// tests edit the texts before they load them.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The document's boxes write the launcher's "Active": into this test's own registry.
        platform::MakeDirs(dir.File("registry"));
        if (const char* root = std::getenv("SUITE_REGISTRY_ROOT")) old_registry_root_ = root;
        ::setenv("SUITE_REGISTRY_ROOT", dir.File("registry").c_str(), 1);
        App() = RosmetContext{};
        App().m_ini = &ini;
        App().profile_path = dir.File("ROSMET.ini");
        App().template_path = dir.File("ROSMET.tpl");
        tpl_text = ReadFixture("ROSMET.tpl");
        ini_text = ReadFixture("ROSMET.ini");
    }
    void TearDown() override {
        if (old_registry_root_)
            ::setenv("SUITE_REGISTRY_ROOT", old_registry_root_->c_str(), 1);
        else
            ::unsetenv("SUITE_REGISTRY_ROOT");
        App() = RosmetContext{};
    }
    void WriteTpl() { ASSERT_TRUE(platform::WriteFileAtomically(App().template_path, tpl_text)); }
    void WriteIni() { ASSERT_TRUE(platform::WriteFileAtomically(App().profile_path, ini_text)); }

    ScratchDir dir;
    CIni ini;
    platform::ScriptedMessageBoxes boxes;
    std::string tpl_text;
    std::string ini_text;

private:
    std::optional<std::string> old_registry_root_;
};

}  // namespace rosmet::test

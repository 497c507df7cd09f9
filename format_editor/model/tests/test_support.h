#pragma once
// Shared pieces of the model tests: a sink that records every box, a scratch folder, and the
// application context wired to the fixture files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "format_editor/model/error_message.h"
#include "format_editor/model/ini.h"
#include "format_editor/model/rosmet_context.h"
#include "platform/files.h"

namespace rosmet::test {

class RecordingSink : public MessageSink {
public:
    void Show(const ModelMessage& m) override { messages.push_back(m); }
    std::vector<unsigned> Ids() const {
        std::vector<unsigned> ids;
        for (const auto& m : messages) ids.push_back(m.id);
        return ids;
    }
    std::vector<ModelMessage> messages;
};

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
        old_sink_ = SetMessageSink(&sink);
        App() = RosmetContext{};
        App().m_ini = &ini;
        App().profile_path = dir.File("ROSMET.ini");
        App().template_path = dir.File("ROSMET.tpl");
        tpl_text = ReadFixture("ROSMET.tpl");
        ini_text = ReadFixture("ROSMET.ini");
    }
    void TearDown() override {
        SetMessageSink(old_sink_);
        App() = RosmetContext{};
    }
    void WriteTpl() { ASSERT_TRUE(platform::WriteFileAtomically(App().template_path, tpl_text)); }
    void WriteIni() { ASSERT_TRUE(platform::WriteFileAtomically(App().profile_path, ini_text)); }

    ScratchDir dir;
    CIni ini;
    RecordingSink sink;
    std::string tpl_text;
    std::string ini_text;

private:
    MessageSink* old_sink_ = nullptr;
};

}  // namespace rosmet::test

#pragma once
// Shared pieces of the model tests: a sink that records every box and the application context
// wired to the fixture files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "format_editor/model/error_message.h"
#include "format_editor/model/ini.h"
#include "format_editor/model/rosmet_context.h"
#include "platform/files.h"
#include "platform/testing/fixture.h"
#include "platform/testing/temp_dir.h"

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

    platform::testing::ScopedTempDir dir{"rosmet"};
    CIni ini;
    RecordingSink sink;
    std::string tpl_text;
    std::string ini_text;

private:
    MessageSink* old_sink_ = nullptr;
};

}  // namespace rosmet::test

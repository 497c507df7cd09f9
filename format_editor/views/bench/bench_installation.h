#pragma once
// The scratch installation of the format editor's benchmarks: an offscreen application, boxes
// answered with their defaults, the model's fixture profile and a benchmark's own template
// written to a scratch folder and loaded into the context. ROSMET_FIXTURES names the folder of
// the fixture profile.
#include <QApplication>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "format_editor/model/ini.h"
#include "format_editor/model/profile.h"
#include "format_editor/model/rosmet_context.h"
#include "format_editor/model/template_manager.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace rosmet::bench {

class SilentBoxes : public platform::MessageBoxBackend {
public:
    int Show(const platform::MessageBoxRequest& r) override {
        return platform::DefaultAnswer(r.type);
    }
};

struct Installation {
    // `active`: the template new documents take.
    Installation(const char* program, const std::string& template_text, const char16_t* active) {
        static int argc = 1;
        static std::string name;
        name = program;
        static char* argv[] = {name.data(), nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        previous_boxes = platform::SetMessageBoxBackend(&silent);
        context.template_path = dir.File("ROSMET.tpl");
        context.profile_path = dir.File("ROSMET.ini");
        std::ifstream in(ROSMET_FIXTURES "/ROSMET.ini", std::ios::binary);
        const std::string ini_text((std::istreambuf_iterator<char>(in)), {});
        if (!platform::WriteFileAtomically(context.profile_path, ini_text) ||
            !platform::WriteFileAtomically(context.template_path, template_text))
            std::abort();
        context.m_pProfile = std::make_unique<CROSMETProfile>();
        if (!context.m_pProfile->Load()) std::abort();
        context.m_pTemplateManager = std::make_unique<CFormatTemplateManager>();
        if (!context.m_pTemplateManager->Load()) std::abort();
        context.m_pActiveTemplate = context.m_pTemplateManager->FindTemplate(active);
        if (!context.m_pActiveTemplate) std::abort();
    }
    ~Installation() { platform::SetMessageBoxBackend(previous_boxes); }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    platform::testing::ScopedTempDir dir{"rosmet-bench"};
    // Dialogs keep the launcher's flags in the scratch folder.
    platform::testing::ScopedEnv registry{"SUITE_REGISTRY_ROOT", dir.File("registry")};
    SilentBoxes silent;
    platform::MessageBoxBackend* previous_boxes = nullptr;
    RosmetContext context;  // the models, as the program's application holds them
    std::unique_ptr<QApplication> app;
};

}  // namespace rosmet::bench

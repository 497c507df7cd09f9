/*
 * Stands in for the user in tests: a test fills the public fields, calls the core with the host,
 * then looks at boxes and wizard_runs. A dialog whose field was left unset behaves as cancelled.
 * Row builds table rows to feed the core.
 */
#pragma once
// A scripted program side for the point-list core: records every box, answers from a queue,
// and keeps its settings and template files in a fresh temporary folder.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/testing/temp_dir.h"
#include "pointlist_editor/core/ascii_export.h"
#include "pointlist_editor/core/data_manager.h"
#include "pointlist_editor/core/template_store.h"

namespace ostrin::testing {

class TestHost : public OstrinHost {
public:
    // The message is recorded before an answer is picked, and answers are used up from the front.
    // With two queued answers, a third box gets the default for its type.
    int Box(std::string_view message, unsigned type) override {
        boxes.emplace_back(message);
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        return platform::DefaultAnswer(type);
    }
    int RequestedKind() const override { return requested_kind; }
    std::string ChosenTemplateName() const override { return chosen_template; }
    std::string TemplateFilePath() const override {
        return dir.File(std::string(kTemplateFileName));
    }
    std::string SettingsFile() const override { return dir.File("Ostrin.INI"); }
    // The run is counted before the cancel check, so cancelled runs count too. On cancel d stays
    // as the caller passed it.
    int RunImportWizard(const std::string&, UserAsciiFile& d) override {
        ++wizard_runs;
        if (!wizard) return kWizardCancel;
        d = *wizard;
        return kWizardFinish;
    }
    bool ShowExportSettings(ExportSettings& s) override {
        if (!export_settings) return false;
        s = *export_settings;
        return true;
    }
    // An empty path means the user cancelled, and then neither path nor kind is changed.
    bool ShowSaveAs(std::string& path, int& kind) override {
        if (save_as_path.empty()) return false;
        path = save_as_path;
        kind = save_as_kind;
        return true;
    }

    platform::testing::ScopedTempDir dir{"ostrin"};
    std::vector<std::string> boxes;
    std::deque<int> answers;
    int requested_kind = 0;
    std::string chosen_template;
    std::optional<UserAsciiFile> wizard;
    int wizard_runs = 0;
    std::optional<ExportSettings> export_settings;
    std::string save_as_path;
    int save_as_kind = kKindQxf16;
};

inline SpreadColumns Row(std::string_view id, double e, double n, double h, uint8_t kind,
                         std::string_view code = {}) {
    // Value initialisation zeroes the fields that are not set below, so rows built from equal
    // arguments have equal fields.
    SpreadColumns r{};
    SetFieldText(r.point_id, id);
    SetFieldText(r.code, code);
    r.east = e;
    r.north = n;
    r.height = h;
    r.kind = kind;
    return r;
}

}  // namespace ostrin::testing

#pragma once
// A program side that shows nothing: every box answers 1 and every dialog is refused. For
// making fixture files, benchmarks and fuzzing, where no user answers.
#include <string>
#include <string_view>

#include "pointlist_editor/core/host.h"

namespace ostrin {

struct QuietHost : OstrinHost {
    int Box(std::string_view, unsigned) override { return 1; }
    std::string TemplateFilePath() const override { return "ostrin.tpl"; }
    int RunImportWizard(const std::string&, UserAsciiFile&) override { return kWizardCancel; }
    bool ShowExportSettings(ExportSettings&) override { return false; }
    bool ShowSaveAs(std::string&, int&) override { return false; }
};

}  // namespace ostrin

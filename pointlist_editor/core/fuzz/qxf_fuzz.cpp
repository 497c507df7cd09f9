// Random bytes through the QXF reader: a message at most, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pointlist_editor/core/data_manager.h"
#include "pointlist_editor/core/qxf_reader.h"

namespace {
// Answers message boxes at once, so a rejected input cannot stall the run.
class QuietHost : public ostrin::OstrinHost {
public:
    int Box(std::string_view, unsigned) override { return 1; }
    std::string TemplateFilePath() const override { return {}; }
    int RunImportWizard(const std::string&, ostrin::UserAsciiFile&) override { return 2; }
    bool ShowExportSettings(ostrin::ExportSettings&) override { return false; }
    bool ShowSaveAs(std::string&, int&) override { return false; }
};
}  // namespace

// Each input gets a new host and document, so no state carries over to the next. The host is
// declared first because the document keeps a pointer to it. The reader's result is ignored:
// refusing bad bytes is a normal outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietHost host;
    ostrin::CDataManager dm(host);
    ostrin::ReadQxfBytes(dm, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

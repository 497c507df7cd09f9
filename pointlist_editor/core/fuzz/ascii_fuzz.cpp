// Random bytes through the template reader: the first bytes choose the template (separators or
// fixed-width columns, empty fields kept or runs as one, column types, key words, line range),
// the rest is the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pointlist_editor/core/ascii_reader.h"
#include "pointlist_editor/core/data_manager.h"
#include "pointlist_editor/core/template_store.h"
#include "pointlist_editor/core/text_lines.h"

namespace {
class QuietHost : public ostrin::OstrinHost {
public:
    int Box(std::string_view, unsigned) override { return 1; }
    std::string TemplateFilePath() const override { return {}; }
    int RunImportWizard(const std::string&, ostrin::UserAsciiFile&) override { return 2; }
    bool ShowExportSettings(ostrin::ExportSettings&) override { return false; }
    bool ShowSaveAs(std::string&, int&) override { return false; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    ostrin::UserAsciiFile t;
    t.unit = data[0] % 4;
    t.start_line = data[1] % 8;
    t.end_lines_to_ignore = data[2] % 8;
    t.separators.assign(reinterpret_cast<const char*>(data + 3), data[3] % 3);
    static const int32_t kTypes[] = {0, 1, 2, 3, 4, 37};
    const bool fixed = data[4] & 1;  // no separators, columns of a width
    if (fixed) t.separators.clear();
    t.keep_empty_fields = data[4] & 4;  // each separator ends one field
    for (int i = 0; i < 6; ++i)
        t.columns.push_back({kTypes[(data[6] + i * data[7]) % 6], fixed ? i * (data[5] % 9) : i,
                             fixed ? data[5] % 7 : 0});
    if (data[4] & 2)
        t.key_words.assign(reinterpret_cast<const char*>(data + 8),
                           std::min<size_t>(data[4] >> 6, size - 8));
    const std::string_view bytes(reinterpret_cast<const char*>(data + 8), size - 8);
    t.max_line = ostrin::CountTextLines(bytes);
    QuietHost host;
    ostrin::CDataManager dm(host);
    ostrin::ParseTemplateLines(dm, bytes, t);
    return 0;
}

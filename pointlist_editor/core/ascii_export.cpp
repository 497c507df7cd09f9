/*
 * Turns the row table into tab-separated text and writes it to a file. FormatTo does the layout
 * for two kinds of buffer: FormatAsciiExport fills a std::string, WriteAsciiExport a TextBuffer
 * once the host has returned the export settings. Each chosen column adds its value and a tab, and
 * the tab stays when the value is missing, so the fields keep their place under the heading.
 */
#include "pointlist_editor/core/ascii_export.h"

#include <charconv>

#include "platform/files.h"
#include "platform/message_box.h"
#include "pointlist_editor/core/data_manager.h"
#include "pointlist_editor/core/text_buffer.h"

namespace ostrin {
namespace {

// "%.<decimals>lf" without the process locale.
template <class Out>
void AppendNumber(Out& out, double value, int decimals) {
    // The largest double has 309 digits before the point, which leaves room for about 200
    // decimals; if the text does not fit, nothing is appended.
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec == std::errc()) out.append(std::string_view(buf, size_t(r.ptr - buf)));
}

template <class Out>
void FormatTo(const CDataManager& dm, const ExportSettings& s, Out& out) {
    // An estimate to avoid regrowth, not a limit: 100 rows reserve 5056 bytes.
    out.reserve(dm.rows.size() * 48 + 256);
    const int decimals = dm.decimals;
    if (!s.header.empty()) {
        out += s.header;
        out += "\r\n";
    }
    if (s.heading) {
        out += "Point Id\t";
        if (s.coordinates) out += "X\tY\t";
        if (s.height) out += "H\t";
        if (s.code) out += "Code\t";
        for (int a = 0; a < 8; ++a)
            if (s.properties[a]) {
                out += "property ";
                // The array counts from 0 and the heading from 1: index 0 gives "property 1".
                out += char('1' + a);
                out += '\t';
            }
        out += "\r\n";
    }
    for (const SpreadColumns& r : dm.rows) {
        const std::string_view id = FieldText(r.point_id);
        // A row without a point id is left out entirely, even if it has coordinates.
        if (id.empty()) continue;
        out += id;
        out += '\t';
        if (s.coordinates) {
            // The kind decides, not the numbers, so a missing coordinate is left blank and not
            // written as 0.
            const bool has = r.kind == kKindEastNorth || r.kind == kKindAll;
            if (has) AppendNumber(out, dm.ConvertToDataUnit(r.north), decimals);
            out += '\t';
            if (has) AppendNumber(out, dm.ConvertToDataUnit(r.east), decimals);
            out += '\t';
        }
        if (s.height) {
            if (r.kind == kKindHeight || r.kind == kKindAll)
                AppendNumber(out, dm.ConvertToDataUnit(r.height), decimals);
            out += '\t';
        }
        if (s.code) {
            out += FieldText(r.code);
            out += '\t';
        }
        for (int a = 0; a < 8; ++a)
            if (s.properties[a]) {
                out += FieldText(r.attributes[a]);
                out += '\t';
            }
        out += "\r\n";
    }
    if (!s.footer.empty()) {
        out += s.footer;
        out += "\r\n";
    }
}

}  // namespace

std::string FormatAsciiExport(const CDataManager& dm, const ExportSettings& s) {
    std::string out;
    FormatTo(dm, s, out);
    return out;
}

bool WriteAsciiExport(const std::string& path, const CDataManager& dm) {
    ExportSettings settings;
    // Cancelling ends quietly; only a failed write, or an empty path, shows the message.
    if (!dm.host().ShowExportSettings(settings)) return false;
    TextBuffer text;
    FormatTo(dm, settings, text);
    if (path.empty() || !platform::WriteFileAtomically(path, text.view())) {
        dm.host().Box(text::kCannotCreate, platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    }
    return true;
}

}  // namespace ostrin

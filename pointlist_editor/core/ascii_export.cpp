#include "pointlist_editor/core/ascii_export.h"

#include <charconv>

#include "platform/files.h"
#include "platform/message_box.h"
#include "pointlist_editor/core/data_manager.h"

namespace ostrin {
namespace {

// "%.<decimals>lf" without the process locale.
void AppendNumber(std::string& out, double value, int decimals) {
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec == std::errc()) out.append(buf, r.ptr);
}

}  // namespace

std::string FormatAsciiExport(const CDataManager& dm, const ExportSettings& s) {
    std::string out;
    out.reserve(dm.rows.size() * 48 + 256);
    const int decimals = dm.decimals;
    if (!s.header.empty()) out += s.header + "\r\n";
    if (s.heading) {
        out += "Point Id\t";
        if (s.coordinates) out += "X\tY\t";
        if (s.height) out += "H\t";
        if (s.code) out += "Code\t";
        for (int a = 0; a < 8; ++a)
            if (s.properties[a]) out += "property " + std::to_string(a + 1) + "\t";
        out += "\r\n";
    }
    for (const SpreadColumns& r : dm.rows) {
        const std::string_view id = FieldText(r.point_id);
        if (id.empty()) continue;
        out += id;
        out += '\t';
        if (s.coordinates) {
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
    if (!s.footer.empty()) out += s.footer + "\r\n";
    return out;
}

bool WriteAsciiExport(const std::string& path, const CDataManager& dm) {
    ExportSettings settings;
    if (!dm.host().ShowExportSettings(settings)) return false;
    if (path.empty() || !platform::WriteFileAtomically(path, FormatAsciiExport(dm, settings))) {
        dm.host().Box(text::kCannotCreate, platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    }
    return true;
}

}  // namespace ostrin

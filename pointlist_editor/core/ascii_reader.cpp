#include "pointlist_editor/core/ascii_reader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/unique_fd.h"
#include "pointlist_editor/core/data_manager.h"

namespace ostrin {
namespace {

constexpr size_t kCodeChars = 8;

// The standard text-to-number reading: the leading number, 0 when there is none.
double LeadingNumber(std::string_view field, bool& finite) {
    const double v = platform::LeadingDouble(field);
    finite = std::isfinite(v);
    return finite ? v : 0.0;
}

// The whole file in one allocation of its size.
using FileBytes = std::vector<char, RowAllocator<char>>;

std::optional<FileBytes> ReadWholeFile(const std::string& path) {
    const platform::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) return std::nullopt;
    const int fd = file.get();
    struct stat st;
    if (::fstat(fd, &st) != 0) return std::nullopt;
    FileBytes out;
    out.resize(size_t(st.st_size));
    size_t have = 0;
    for (;;) {
        if (have == out.size()) out.resize(out.size() + 65536);  // the file grew meanwhile
        const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        have += size_t(n);
    }
    out.resize(have);
    return out;
}

}  // namespace

int CountTextLines(std::string_view bytes) {
    const size_t lf = std::count(bytes.begin(), bytes.end(), '\n');
    const bool tail = !bytes.empty() && bytes.back() != '\n';
    return int(std::min<size_t>(lf + tail, size_t(std::numeric_limits<int>::max())));
}

void ParseTemplateLines(CDataManager& dm, std::string_view bytes, const UserAsciiFile& tpl,
                        size_t* dropped) {
    dm.data_unit = uint8_t(tpl.unit);
    bool sep_table[256] = {};
    for (unsigned char c : tpl.separators) sep_table[c] = true;
    const auto is_sep = [&](char c) { return sep_table[static_cast<unsigned char>(c)]; };
    const long long first = tpl.start_line;
    // The end of the range: the lines the template leaves out at the end are not read.
    const long long end = (long long)tpl.max_line - tpl.end_lines_to_ignore;
    const double factor = UnitFactor(tpl.unit);

    size_t start = 0;
    for (long long i = 0; start < bytes.size(); ++i) {
        size_t lf = bytes.find('\n', start);
        if (lf == std::string_view::npos) lf = bytes.size();
        std::string_view line = bytes.substr(start, lf - start);
        start = lf + 1;
        if (i < first || i >= end) continue;
        if (!line.empty() && line.back() == '\r' && !is_sep('\r')) line.remove_suffix(1);

        SpreadColumns& row = dm.rows.emplace_back();  // built in place, taken back if dropped
        int mask = 1;
        bool finite = true;
        double x = 0, y = 0, h = 0;
        size_t p = 0;
        for (const auto& col : tpl.columns) {
            if (p > line.size()) break;
            size_t e = p;
            while (e < line.size() && !is_sep(line[e])) ++e;
            const std::string_view field = line.substr(p, e - p);
            while (e < line.size() && is_sep(line[e])) ++e;
            const bool at_end = e >= line.size() && p >= line.size();
            p = e;
            if (at_end) break;  // columns beyond the line's fields stay empty
            bool ok = true;
            switch (col.type) {
                case kColPointId:
                    SetFieldText(row.point_id, field);
                    break;
                case kColNorth:
                    x = LeadingNumber(field, ok), mask += 2;
                    break;
                case kColEast:
                    y = LeadingNumber(field, ok), mask += 4;
                    break;
                case kColHeight:
                    h = LeadingNumber(field, ok), mask += 8;
                    break;
                case kColCode:
                    SetFieldText(row.code, field.substr(0, kCodeChars));
                    break;
                default:
                    break;
            }
            finite = finite && ok;
            if (e >= line.size()) p = line.size() + 1;
        }
        row.north = x * factor;
        row.east = y * factor;
        row.height = h * factor;
        // A number the list cannot hold (inf, nan) leaves the row incomplete.
        row.kind = !finite      ? kKindNorth
                   : mask == 15 ? kKindAll
                   : mask == 7  ? kKindEastNorth
                   : mask == 9  ? kKindHeight
                                : kKindNorth;
        if (dropped && !IsCompleteKind(row.kind)) {
            ++*dropped;
            dm.rows.pop_back();
        }
    }
}

bool ReadTemplateAsciiFile(const std::string& path, CDataManager& dm) {
    OstrinHost& host = dm.host();
    const std::string chosen = host.ChosenTemplateName();
    const auto file = ReadWholeFile(path);
    const std::optional<std::string_view> bytes =
        file ? std::optional<std::string_view>(std::string_view(file->data(), file->size()))
             : std::nullopt;
    if (!bytes) return false;
    UserAsciiFile& tpl = dm.user_template;
    if (!chosen.empty() && chosen != text::kNoTemplate) {
        platform::WriteProfileString(host.SettingsFile(), "LastUsedData", "LastUsedTemplate",
                                     chosen);
        const TemplateList list = LoadTemplateList(host.TemplateFilePath());
        ReadTemplate(list, chosen, tpl);
        tpl.max_line = CountTextLines(*bytes);
    } else {
        tpl.name.clear();
        tpl.separators.clear();
        tpl.columns.clear();
        if (host.RunImportWizard(path, tpl) != kWizardFinish) return false;
        if (!tpl.name.empty())
            platform::WriteProfileString(host.SettingsFile(), "LastUsedData", "LastUsedTemplate",
                                         tpl.name);
    }

    dm.rows.clear();
    dm.rows.shrink_to_fit();
    size_t dropped = 0;
    try {
        // Room for every line of the range at once, so that the table never doubles; a range
        // too large for memory (a file of empty lines) reads without it.
        const long long lines = CountTextLines(*bytes);
        const long long range =
            std::min<long long>(lines, (long long)tpl.max_line - tpl.end_lines_to_ignore) -
            std::max<long long>(tpl.start_line, 0);
        try {
            if (range > 0) dm.rows.reserve(size_t(range));
        } catch (const std::bad_alloc&) {
        }
        ParseTemplateLines(dm, *bytes, tpl, &dropped);
        if (dm.rows.size() < dm.rows.capacity() / 4 * 3) dm.rows.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        dm.rows.clear();
        dm.rows.shrink_to_fit();
        return false;
    }
    if (dropped) host.Box(text::kWrongCoordinates, platform::MB_OK | platform::MB_ICONINFORMATION);
    dm.decimals = 3;
    dm.data_unit = uint8_t(tpl.unit);
    return true;
}

}  // namespace ostrin

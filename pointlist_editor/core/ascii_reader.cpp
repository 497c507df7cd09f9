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
#include "platform/text.h"
#include "platform/unique_fd.h"
#include "pointlist_editor/core/data_manager.h"
#include "pointlist_editor/core/list_wizard_columns.h"
#include "pointlist_editor/core/text_lines.h"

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

// The fields of one line into a row: field i goes to column i's type.
class RowFields {
public:
    RowFields(SpreadColumns& row, double factor) : row_(row), factor_(factor) {}
    void Take(int32_t type, std::string_view field) {
        bool ok = true;
        switch (type) {
            case kColPointId:
                SetFieldText(row_.point_id, field);
                break;
            case kColNorth:
                x_ = LeadingNumber(field, ok), mask_ += 2;
                break;
            case kColEast:
                y_ = LeadingNumber(field, ok), mask_ += 4;
                break;
            case kColHeight:
                h_ = LeadingNumber(field, ok), mask_ += 8;
                break;
            case kColCode:
                SetFieldText(row_.code, field.substr(0, kCodeChars));
                break;
            default:
                break;
        }
        finite_ = finite_ && ok;
    }
    void Finish() {
        row_.north = x_ * factor_;
        row_.east = y_ * factor_;
        row_.height = h_ * factor_;
        // A number the list cannot hold (inf, nan) leaves the row incomplete.
        row_.kind = !finite_      ? kKindNorth
                    : mask_ == 15 ? kKindAll
                    : mask_ == 7  ? kKindEastNorth
                    : mask_ == 9  ? kKindHeight
                                  : kKindNorth;
    }

private:
    SpreadColumns& row_;
    double factor_;
    int mask_ = 1;
    bool finite_ = true;
    double x_ = 0, y_ = 0, h_ = 0;
};

// Fields between separators, a run of separators counting as one; with the template's
// keep_empty_fields each separator ends one field (as the wizard's preview cuts them), and an
// empty field has no value.
void TakeDelimited(RowFields& row, std::string_view line, const UserAsciiFile& tpl,
                   const DelimiterSet& is_sep) {
    const bool keep_empty = tpl.keep_empty_fields;
    size_t p = 0;
    for (const auto& col : tpl.columns) {
        if (p > line.size()) break;
        size_t e = p;
        while (e < line.size() && !is_sep(line[e])) ++e;
        const std::string_view field = line.substr(p, e - p);
        if (keep_empty) {
            if (e < line.size()) ++e;
        } else {
            while (e < line.size() && is_sep(line[e])) ++e;
        }
        const bool at_end = e >= line.size() && p >= line.size();
        p = e;
        if (at_end) break;  // columns beyond the line's fields stay empty
        if (!keep_empty || !field.empty()) row.Take(col.type, field);
        if (e >= line.size()) p = line.size() + 1;
    }
}

// Fields at the columns' positions and widths, without the blanks that pad them; a column
// beyond the line or holding only blanks has no value, as a missing delimited field.
void TakeFixedWidth(RowFields& row, std::string_view line, const UserAsciiFile& tpl) {
    for (const auto& col : tpl.columns) {
        if (col.position < 0 || col.width <= 0 || size_t(col.position) >= line.size()) continue;
        const std::string_view field =
            platform::Trim(line.substr(size_t(col.position), size_t(col.width)));
        if (!field.empty()) row.Take(col.type, field);
    }
}

// Room for `n` rows ahead; false, with nothing reserved, when the memory is not there.
bool TryReserve(RowTable& rows, size_t n) {
    try {
        rows.reserve(n);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

void ParseTemplateLines(CDataManager& dm, std::string_view bytes, const UserAsciiFile& tpl,
                        size_t* dropped) {
    dm.data_unit = uint8_t(tpl.unit);
    const DelimiterSet is_sep(tpl.separators);
    const bool fixed = IsFixedWidthTemplate(tpl);
    const std::string_view key_words = tpl.key_words;
    const auto candidate = [&](std::string_view& line) {
        const auto rest = AfterKeyWords(line, key_words);
        if (rest) line = *rest;
        return rest.has_value();
    };
    // The range counts candidate lines: with key words, the lines that hold them.
    long long count = tpl.max_line;
    if (!key_words.empty()) {
        count = 0;
        ForEachTextLine(bytes, [&](std::string_view line) {
            count += candidate(line);
            return true;
        });
    }
    const long long first = tpl.start_line;
    // The end of the range: the lines the template leaves out at the end are not read.
    const long long end = count - tpl.end_lines_to_ignore;
    const double factor = UnitFactor(tpl.unit);

    long long i = 0;
    ForEachTextLine(bytes, [&](std::string_view line) {
        if (!candidate(line)) return true;
        const long long index = i++;
        if (index >= end) return false;
        if (index < first) return true;
        SpreadColumns& row = dm.rows.emplace_back();  // built in place, taken back if dropped
        RowFields fields(row, factor);
        if (fixed)
            TakeFixedWidth(fields, line, tpl);
        else
            TakeDelimited(fields, line, tpl, is_sep);
        fields.Finish();
        if (dropped && !IsCompleteKind(row.kind)) {
            ++*dropped;
            dm.rows.pop_back();
        }
        return true;
    });
}

bool ReadTemplateAsciiFile(const std::string& path, CDataManager& dm) {
    OstrinHost& host = dm.host();
    const std::string chosen = host.ChosenTemplateName();
    UserAsciiFile& tpl = dm.user_template;
    const bool stored = !chosen.empty() && chosen != text::kNoTemplate;
    if (stored) {
        platform::WriteProfileString(host.SettingsFile(), "LastUsedData", "LastUsedTemplate",
                                     chosen);
        const TemplateList list = LoadTemplateList(host.TemplateFilePath());
        ReadTemplate(list, chosen, tpl);
    } else {
        // The wizard reads the file itself; this reader's copy is made after it.
        tpl.name.clear();
        tpl.separators.clear();
        tpl.columns.clear();
        if (host.RunImportWizard(path, tpl) != kWizardFinish) return false;
        if (!tpl.name.empty())
            platform::WriteProfileString(host.SettingsFile(), "LastUsedData", "LastUsedTemplate",
                                         tpl.name);
    }
    const auto file = ReadWholeFile(path);
    if (!file) return false;
    const std::string_view bytes(file->data(), file->size());
    const long long lines = CountTextLines(bytes);
    if (stored) tpl.max_line = int(lines);

    dm.rows.clear();
    dm.rows.shrink_to_fit();
    size_t dropped = 0;
    try {
        // Room for every line of the range at once, so that the table never doubles. A range
        // too large for memory (a file of empty lines) reads without it: the table grows as the
        // rows come.
        const long long range =
            std::min<long long>(lines, (long long)tpl.max_line - tpl.end_lines_to_ignore) -
            std::max<long long>(tpl.start_line, 0);
        if (range > 0) static_cast<void>(TryReserve(dm.rows, size_t(range)));
        ParseTemplateLines(dm, bytes, tpl, &dropped);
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

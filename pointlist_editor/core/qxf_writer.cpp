/*
 * Builds the complete QXF text of the row table in memory and then writes it in one go.
 * FormatQxfTo does the work for both the string and the file variant: it checks that unit and
 * decimals have a QXF digit, then writes one line per complete row. The first row that cannot be
 * written refuses the whole text with a reason. The file is touched only after every row has been
 * formatted, so a refusal leaves an existing one alone.
 */
#include "pointlist_editor/core/qxf_writer.h"

#include <charconv>
#include <cmath>

#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "pointlist_editor/core/data_manager.h"
#include "pointlist_editor/core/text_buffer.h"

namespace ostrin {
namespace {

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Right-aligned in a field of `width`, padded on the left with '0'.
template <class Out>
void AppendPadded(Out& out, std::string_view text, size_t width) {
    // "A12" in width 8 becomes "00000A12". A longer text is not cut here; callers shorten it or
    // check its size first.
    if (text.size() < width) out.append(width - text.size(), '0');
    out.append(text);
}

// Keeps the end and drops the front, so "STATION12345" becomes "ION12345" in the 8-character form.
std::string_view LastChars(std::string_view s, size_t n) {
    return s.size() > n ? s.substr(s.size() - n) : s;
}

}  // namespace

// With metres and 3 decimals, 12.3456 gives floor(12345.6 + 0.5) = 12346. Exact halves go up, also
// below zero: -1.5 becomes -1.
double ToQxfInteger(const CDataManager& dm, double value) {
    return std::floor(value * UnitFactor(dm.document_unit) / UnitFactor(dm.data_unit) *
                          std::pow(10.0, dm.decimals) +
                      0.5);
}

char QxfUnitDigit(const CDataManager& dm) {
    // Unknown unit codes count as metre, in step with UnitFactor.
    const int unit = dm.data_unit == kUnitUsFoot    ? kUnitUsFoot
                     : dm.data_unit == kUnitIntFoot ? kUnitIntFoot
                                                    : kUnitMetre;
    if (unit == kUnitMetre) {
        if (dm.decimals == 3) return '0';
        if (dm.decimals == 4) return '6';
        if (dm.decimals == 5) return '8';
    } else if (unit == kUnitUsFoot) {
        if (dm.decimals == 3) return '1';
        if (dm.decimals == 4) return '7';
    }
    // The number 0, not the character '0', which is a valid digit for metres with 3 decimals.
    return 0;
}

template <class Out>
bool FormatQxfTo(const CDataManager& dm, int file_kind, Out& out, std::string* problem) {
    // Every other file kind gives the 8-character form.
    const bool wide = file_kind == kKindQxf16;
    const size_t width = wide ? 16 : 8;
    const char digit = QxfUnitDigit(dm);
    // On a refusal `out` may already hold earlier rows, so callers must discard it.
    auto refuse = [&](std::string why) {
        if (problem) *problem = std::move(why);
        return false;
    };
    if (!digit)
        return refuse(
            "The unit and precision of the data have no QXF form (metre with 3, 4 or 5 "
            "decimals, US survey foot with 3 or 4 decimals). The file was not saved.");
    const double limit = std::pow(10.0, double(width));

    // A point word and three value words with the line end take 66 or 99 bytes; rows with code or
    // attributes may need more.
    out.reserve(dm.rows.size() * (wide ? 110 : 70));
    Out& line = out;  // rows are written straight into the text; a refusal drops it whole
    int block = 0;
    for (size_t i = 0; i < dm.rows.size(); ++i) {
        const SpreadColumns& r = dm.rows[i];
        // The block number runs from 1 to 9999 and then starts again at 1. It counts before the
        // kind is tested, so skipped rows use up numbers too.
        if (++block >= 10000) block = 1;
        if (!IsCompleteKind(r.kind)) continue;
        std::string_view id = TrimRight(FieldText(r.point_id));
        // A line without word 11 is not a QXF line: the file could not be read again.
        if (id.empty())
            return refuse(platform::CFormat(
                "Line %zu has no point id; every point of a QXF file needs one. The file was "
                "not saved.",
                i + 1));
        if (!wide) id = LastChars(id, 8);
        // A leading minus moves to the sign place of the word: "-12" is written as "-00000012"
        // behind the block number, and the reader puts it back in front of the id.
        const bool minus = id.front() == '-';
        if (minus) id.remove_prefix(1);
        if (wide) line += '*';
        line += "11";
        line += char('0' + block / 1000);
        line += char('0' + block / 100 % 10);
        line += char('0' + block / 10 % 10);
        line += char('0' + block % 10);
        line += minus ? '-' : '+';
        AppendPadded(line, id, width);
        line += ' ';

        // In the 16-character form a field of blanks gives no word. In the 8-character form it
        // gives a word of zeros, which the reader turns into an empty text.
        auto text_word = [&](const char* head, const char(&field)[kTextField]) {
            std::string_view t = TrimRight(FieldText(field));
            if (wide && t.empty()) return;
            if (!wide && FieldText(field).empty()) return;
            if (!wide) t = LastChars(t, 8);
            line += head;
            AppendPadded(line, t, width);
            line += ' ';
        };
        text_word("71....+", r.code);
        for (int a = 0; a < 8; ++a) {
            // Indexes 72 to 79, matching attributes[0] to [7] in the reader.
            char head[8] = {'7', char('2' + a), '.', '.', '.', '.', '+', 0};
            text_word(head, r.attributes[a]);
        }

        bool fits = true;
        auto value_word = [&](char index, double value) {
            const double n = ToQxfInteger(dm, value);
            // The sign comes from the value and not from the rounded number, so -0.0004 m with 3
            // decimals is written as minus zero.
            const bool negative = value < 0;
            const double magnitude = negative ? -n : n;
            // With 8 digits and 3 decimals 99999.999 still fits, while 100000 reaches the limit of
            // 10^8. NaN and infinity end here as well, before the cast to an integer, which could
            // not hold them.
            if (!std::isfinite(magnitude) || magnitude < 0 || magnitude >= limit) {
                fits = false;
                return;
            }
            line += '8';
            line += index;
            line += "..1";
            line += digit;
            line += negative ? '-' : '+';
            char digits[24];
            auto res = std::to_chars(digits, digits + sizeof digits, (long long)magnitude);
            AppendPadded(line, std::string_view(digits, res.ptr - digits), width);
            line += ' ';
        };
        if (r.kind == kKindEastNorth || r.kind == kKindAll) {
            value_word('1', r.east);
            value_word('2', r.north);
        }
        if (r.kind == kKindHeight || r.kind == kKindAll) value_word('3', r.height);
        // Tested once after all value words, since the lambda can only record the failure.
        if (!fits)
            return refuse(platform::CFormat(
                wide ? "Line %zu: a coordinate does not fit the 16-digit QXF word. The file was "
                       "not saved."
                     : "Line %zu: a coordinate does not fit the 8-digit QXF word; save the list "
                       "as QXF with 16-character words. The file was not saved.",
                i + 1));
        line += "\r\n";
    }
    return true;
}

std::optional<std::string> FormatQxf(const CDataManager& dm, int file_kind, std::string* problem) {
    std::string out;
    if (!FormatQxfTo(dm, file_kind, out, problem)) return std::nullopt;
    return out;
}

bool WriteQxfFile(const CDataManager& dm, const std::string& path, int file_kind) {
    if (path.empty()) return false;
    std::string problem;
    TextBuffer bytes;
    // The rows formatted before a refusal vanish with the local buffer.
    if (!FormatQxfTo(dm, file_kind, bytes, &problem)) {
        dm.host().Box(problem, platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    }
    if (!platform::WriteFileAtomically(path, bytes.view())) {
        dm.host().Box(text::kQxfNotFound, platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    }
    return true;
}

}  // namespace ostrin

/*
 * Finds the lines of the point table that fail the check, words the messages about them and builds
 * a table without them. CheckData takes the point id from the record but the coordinates from the
 * callback's texts, so the limit of 16 applies to the text as supplied. Its line numbers count
 * from 1, and RowsWithout turns them back into indexes.
 */
#include "pointlist_editor/app/logic/data_check.h"

#include <algorithm>

#include "platform/c_locale.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"

namespace ostrin {
namespace {

template <class T>
bool ZeroBytes(const T& v) {
    // Raw bytes are compared, so in a text field anything left behind the terminator still counts
    // as content.
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    return std::all_of(p, p + sizeof v, [](unsigned char c) { return c == 0; });
}

// Every field zero bytes (an unused line); the padding between fields does not count.
bool AllZero(const SpreadColumns& r) {
    return ZeroBytes(r.east) && ZeroBytes(r.north) && ZeroBytes(r.height) &&
           ZeroBytes(r.point_id) && ZeroBytes(r.code) && ZeroBytes(r.attributes) && r.kind == 0 &&
           ZeroBytes(r.target_east) && ZeroBytes(r.target_north) && ZeroBytes(r.target_height) &&
           ZeroBytes(r.station_east) && ZeroBytes(r.station_north) && ZeroBytes(r.station_height) &&
           ZeroBytes(r.word_flags);
}

}  // namespace

std::vector<int> CheckData(const RowTable& rows,
                           const std::function<LineCoordinates(int line)>& texts) {
    std::vector<int> bad;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int line = int(i) + 1;
        const SpreadColumns& r = rows[i];
        if (FieldText(r.point_id).empty()) {
            if (!AllZero(r)) bad.push_back(line);
            continue;
        }
        const LineCoordinates t = texts(line);
        // A point with a height alone passes if H has 1 to 16 characters; once E or N is present,
        // H is not looked at.
        if (t.e.empty() && t.n.empty()) {
            if (t.h.empty() || t.h.size() > 16) bad.push_back(line);
            continue;
        }
        if (!t.e.empty() && (t.n.empty() || t.e.size() > 16)) bad.push_back(line);
        // Both tests can hit the same line: E and N of 17 characters each list it twice.
        if (!t.n.empty() && (t.e.empty() || t.n.size() > 16)) bad.push_back(line);
    }
    return bad;
}

std::string BadLineList(const std::vector<int>& lines) {
    std::string list;
    const size_t n = std::min<size_t>(lines.size(), 100);
    for (size_t i = 0; i < n; ++i) list += platform::CFormat("%i, ", lines[i]);
    // Turns the last comma into a blank; the size test keeps an empty list from indexing below
    // zero.
    if (list.size() >= 2) list[list.size() - 2] = ' ';
    if (lines.size() > 100) list += "...";
    return list;
}

std::string DataInvalidMessage(const std::vector<int>& lines) {
    return std::string(texts::kDataInvalid) + " " + BadLineList(lines);
}

std::string SaveInvalidQuestion(const std::vector<int>& lines) {
    return DataInvalidMessage(lines) + "\n\n" + std::string(texts::kInvalidNotSaved) + " " +
           std::string(texts::kProceed);
}

RowTable RowsWithout(const RowTable& rows, const std::vector<int>& bad_lines) {
    std::vector<bool> drop(rows.size(), false);
    for (int line : bad_lines)
        if (line >= 1 && size_t(line) <= rows.size()) drop[size_t(line - 1)] = true;
    RowTable kept;
    kept.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        if (!drop[i]) kept.push_back(rows[i]);
    return kept;
}

}  // namespace ostrin

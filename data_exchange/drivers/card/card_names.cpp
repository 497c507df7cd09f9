/*
 * Works out card paths, card file names and display texts by string handling alone, with the
 * wording taken from the driver string table. Names going to the card pass through
 * MakeCardFileName, which fits one name to the 8.3 form; MakeCardFileNames applies it to a whole
 * folder and settles the clashes that the cutting causes. Names coming from the card are checked
 * by IsSafeCardEntryName instead, which rejects and never alters. No state is kept between calls.
 */
#include "data_exchange/drivers/card/card_names.h"

#include <cctype>
#include <set>
#include <string_view>

#include "data_exchange/drivers/driver_services.h"
#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/files/confirm_delete.h"
#include "data_exchange/drivers/files/file_utils.h"
#include "platform/c_locale.h"
#include "platform/text.h"

namespace travan {
namespace {

// Accepts any drive letter, not just those of the card and the internal memory. The cast keeps
// isalpha defined for bytes from 0x80 up.
bool IsCardRoot(const std::string& path) {
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
           path.compare(1, 2, ":\\") == 0;
}

}  // namespace

// Works on a copy, so card_path is left alone when the answer is false. The length is checked
// after the conversion, because the limit applies to the card path and not to the tree path it
// came from.
bool CardPathOf(const std::string& path, std::string& card_path) {
    std::string converted = path;
    if (!IsCardRoot(converted) && !TreePathToCardPath(converted)) return false;
    if (converted.size() > kMaxCardPath) return false;
    card_path = std::move(converted);
    return true;
}

// Unwanted characters are dropped before the length is counted: "my.long report.qxf" loses the
// inner dot and the blank and becomes "mylongre.qxf". A name such as ".QXF" has no base and gives
// an empty result, whatever its extension.
std::string MakeCardFileName(const std::string& destination_name, const std::string& source) {
    const std::string name = destination_name.empty() ? FileNameOf(source) : destination_name;
    const size_t dot = name.rfind('.');
    // Only what an 8.3 name may hold: a separator or a wildcard from a PC name would name
    // another place on the card.
    const auto kept = [](std::string_view part, size_t most) {
        std::string out;
        for (unsigned char c : part)
            if (out.size() < most && c > 0x20 && c != 0x7F &&
                std::string_view("\"*+,./:;<=>?[\\]|").find(char(c)) == std::string_view::npos)
                out += char(c);
        return out;
    };
    const std::string base = kept(std::string_view(name).substr(0, dot), 8);
    const std::string extension =
        dot == std::string::npos ? std::string() : kept(std::string_view(name).substr(dot + 1), 3);
    if (base.empty()) return {};
    return extension.empty() ? base : base + "." + extension;
}

// "report2024a.qxf" and "Report2024b.qxf" are both cut to the same eight letters apart from case.
// The first becomes "report20.qxf"; the second finds that name taken, and its base is cut to six
// characters to make room for the tail, giving "Report~1.qxf".
std::vector<std::string> MakeCardFileNames(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    std::set<std::string> taken;  // upper-cased
    for (const std::string& name : names) {
        std::string card = MakeCardFileName(name, "");
        if (!card.empty() && !taken.insert(platform::ToUpperAscii(card)).second) {
            // MakeCardFileName strips dots from both parts, so the first dot is the only one. The
            // extension taken here includes it.
            const size_t dot = card.find('.');
            const std::string base = card.substr(0, dot);
            const std::string extension = dot == std::string::npos ? "" : card.substr(dot);
            std::string free;
            for (size_t n = 1; free.empty(); ++n) {
                const std::string tail = "~" + std::to_string(n);
                // Tails up to "~999999" leave at least one character of the base. The next would
                // fill all eight places, so the search ends there.
                if (tail.size() >= 8) break;  // no free name is left: the entry gets none
                const std::string candidate = base.substr(0, 8 - tail.size()) + tail + extension;
                if (taken.insert(platform::ToUpperAscii(candidate)).second) free = candidate;
            }
            card = free;
        }
        out.push_back(std::move(card));
    }
    return out;
}

// Twelve characters are eight for the base, the dot and three for the extension.
bool IsSafeCardEntryName(const std::string& name) {
    return name.size() <= 12 && IsSafeInstrumentName(name);
}

// Only the closing letters are compared, without regard to case and without asking for a dot
// before them.
unsigned CardDownloadKind(const std::string& source, bool folder) {
    if (folder) return IDS_KIND_DIRECTORY;
    const std::string upper = platform::ToUpperAscii(source);
    const struct {
        const char* tail;
        unsigned kind;
    } kinds[] = {
        {"QXF", IDS_KIND_QXF_FILE},
        {"CRF", IDS_CODE},
        {"OVX", IDS_OVIX},
        {"CFG", IDS_KIND_CONFIGURATION},
        {"CRD", IDS_KIND_FIXED_POINT_FILE},
        {"FRT", IDS_KIND_FORMAT_FILES},
        {"MDT", IDS_KIND_MEASUREMENT_FILE},
    };
    for (const auto& k : kinds)
        if (upper.ends_with(k.tail)) return k.kind;
    return IDS_KIND_UNKNOWN;
}

// The date word holds the years since 1980 in its top seven bits, then four bits of month and five
// of day; the time word holds five bits of hour and six of minute above the seconds. 0x586F and
// 0x70A0 give year 44, month 3, day 15 and 14:05, shown as "24-03-15 02:05p".
std::string CardCreatedTime(uint16_t date, uint16_t time) {
    const int year = ((date >> 9) + 80) % 100;
    const int month = (date >> 5) & 0x0F;
    const int day = date & 0x1F;
    const int hour = time >> 11;
    const int minute = (time >> 5) & 0x3F;
    if (hour <= 12)
        return platform::CFormat("%02d-%02d-%02d %02d:%02da", year, month, day, hour, minute);
    return platform::CFormat("%02d-%02d-%02d %02d:%02dp", year, month, day, hour - 12, minute);
}

void CardFileTypeTexts(const std::string& card_path, std::string& type, std::string& format) {
    const platform::StringTable& texts = DriverStrings();
    // The tail is lower-cased before it is compared, so the extension texts in the string table
    // match only if they are lower case too.
    const std::string tail = platform::ToLowerAscii(
        card_path.size() >= 4 ? card_path.substr(card_path.size() - 4) : card_path);
    const std::string unknown = texts.Load(IDS_UNKNOWN_FORMAT);
    // Preset for the branches below that set only the type.
    format = unknown;
    if (tail == texts.Load(IDS_EXT_QXF)) {
        type = texts.Load(IDS_FIXED_POINTS_FILE);
        format = texts.Load(IDS_QXF);
    } else if (tail == texts.Load(IDS_EXT_OVX)) {
        type = texts.Load(IDS_CODE) + "/" + texts.Load(IDS_FIXED_POINTS_FILE);
        format = texts.Load(IDS_OVIX);
    } else if (tail == texts.Load(IDS_EXT_CRF)) {
        type = texts.Load(IDS_CODE);
        format = texts.Load(IDS_PLOTBASE);
    } else if (tail == texts.Load(IDS_EXT_CRD)) {
        type = texts.Load(IDS_KIND_FIXED_POINT_FILE);
    } else if (tail == texts.Load(IDS_EXT_MDT)) {
        type = texts.Load(IDS_KIND_MEASUREMENT_FILE);
    } else {
        // Without a backslash find_last_of gives npos, and adding 1 wraps it to 0, so the whole
        // path is taken as the name.
        const std::string name = card_path.substr(card_path.find_last_of('\\') + 1);
        const size_t dot = name.rfind('.');
        type = dot == std::string::npos
                   ? texts.Load(IDS_KIND_UNKNOWN)
                   : platform::ToUpperAscii(name.substr(dot + 1)) + " " + texts.Load(IDS_KIND_FILE);
    }
}

}  // namespace travan

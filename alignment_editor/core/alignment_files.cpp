/*
 * Converts the editor's point tables to and from comma-separated text, picks the lines of a file
 * that may be uploaded, and saves received data. Reading splits a file into lines and each line
 * into fields, and the field count alone decides whether a line becomes a filled table row.
 * Writing builds the whole text in memory first and then hands it to an atomic file write. Numbers
 * stay texts on both ways, so a value is not rounded by loading and saving it; only the line type
 * is translated between its code and its table text.
 */
#include "alignment_editor/core/alignment_files.h"

#include <algorithm>

#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/text.h"

namespace dorvek {
namespace {

// The fields are views into the line and live only as long as its text. There is always one field
// more than there are commas: "a,,b" gives three with an empty middle one, and an empty line gives
// one empty field.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t comma; (comma = line.find(',', start)) != std::string_view::npos; start = comma + 1)
        fields.push_back(line.substr(start, comma - start));
    // What follows the last comma, possibly nothing, or the whole line when it has no comma.
    fields.push_back(line.substr(start));
    return fields;
}

// Columns are written without quoting, so none may contain a comma: Split would count it as a
// further field.
std::string JoinLine(std::initializer_list<std::string_view> columns) {
    std::string line;
    for (std::string_view c : columns) {
        line += ',';
        line += c;
    }
    line.erase(0, 1);  // the one comma before the first column; empty fields stay
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // CR LF through a text-mode stream: the files of this editor have always ended their lines
    // with CR CR LF, and every reader of them drops the CRs.
    return line + "\r\r\n";
}

// What a text-mode stream writes: every LF becomes CR LF.
std::string TextMode(std::string_view text) {
    std::string out;
    // Room for one LF in 16 characters; text with more of them just makes the string grow.
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

// The names are matched letter by letter, in the spelling used here. Any other spelling gives
// kOther, for which no line passes the upload check and no save dialog exists.
DataType DataTypeFromName(std::string_view name) {
    if (name == "Fixed Point") return DataType::kFixedPoint;
    if (name == "Horizental Alighnment") return DataType::kAlignment;
    if (name == "Stakeout result") return DataType::kStakeoutResult;
    if (name == "Transection") return DataType::kTransection;
    return DataType::kOther;
}

std::string TypeTextFromCode(std::string_view code) {
    if (code == "0") return kLine;
    if (code == "1") return kCircle;
    if (code == "2") return kSpiral;
    if (code == "3") return kEndPoint;
    return std::string(text::kError);
}

// The reverse of TypeTextFromCode for the four known types. An unknown code such as "7" is loaded
// as "Error" and saved as "Error", so the code itself does not survive.
std::string TypeCodeFromText(std::string_view type) {
    if (type == kLine) return "0";
    if (type == kCircle) return "1";
    if (type == kSpiral) return "2";
    if (type == kEndPoint) return "3";
    return std::string(type);
}

// Field order is chainage, type code, radius, x, y. The values are not checked as numbers, and the
// index is left empty for ReadTable to fill.
std::optional<MainPoint> ParseMainPointLine(std::string_view line) {
    const auto f = Split(line);
    if (f.size() != 5) return std::nullopt;
    return MainPoint{"",
                     std::string(f[0]),
                     TypeTextFromCode(f[1]),
                     std::string(f[2]),
                     std::string(f[3]),
                     std::string(f[4])};
}

std::optional<IntersectionPoint> ParseIntersectionPointLine(std::string_view line) {
    const auto f = Split(line);
    if (f.size() != 7) return std::nullopt;
    return IntersectionPoint{"",
                             std::string(f[0]),
                             std::string(f[1]),
                             std::string(f[2]),
                             std::string(f[3]),
                             std::string(f[4]),
                             std::string(f[5]),
                             std::string(f[6])};
}

namespace {
// Shared by both table readers: Row is the row type, parse turns one line into an optional Row,
// and bad is the message for a line it refuses.
template <class Row, class Parse>
std::optional<std::vector<Row>> ReadTable(const std::string& path, Parse parse,
                                          std::string_view bad,
                                          std::vector<std::string>* messages) {
    const auto bytes = platform::ReadFile(path);
    if (!bytes) return std::nullopt;
    std::vector<Row> table;
    int i = 0;
    // LF, CR LF and CR CR LF alike end a line.
    for (std::string_view line : platform::SplitLines(*bytes, platform::LineEnds::CrRunLf)) {
        auto row = parse(line);
        if (!row) {
            row.emplace();
            if (messages) messages->emplace_back(bad);
        }
        row->index = platform::CFormat("%d", ++i);
        table.push_back(std::move(*row));
    }
    return table;
}
}  // namespace

std::optional<std::vector<MainPoint>> ReadMainPointFile(const std::string& path,
                                                        std::vector<std::string>* messages) {
    return ReadTable<MainPoint>(path, ParseMainPointLine, text::kInvalidMainPoint, messages);
}

std::optional<std::vector<IntersectionPoint>> ReadIntersectionPointFile(
    const std::string& path, std::vector<std::string>* messages) {
    return ReadTable<IntersectionPoint>(path, ParseIntersectionPointLine, text::kInvalidCrossPoint,
                                        messages);
}

// The column order must match ParseMainPointLine. The index is not written because reading numbers
// the rows afresh.
std::string FormatMainPointFile(const std::vector<MainPoint>& table) {
    std::string out;
    for (const auto& r : table)
        out += JoinLine({r.chainage, TypeCodeFromText(r.type), r.radius, r.x, r.y});
    return out;
}

std::string FormatIntersectionPointFile(const std::vector<IntersectionPoint>& table) {
    std::string out;
    for (const auto& r : table)
        out += JoinLine({r.chainage, r.x, r.y, r.angle, r.radius, r.spiral_in, r.spiral_out});
    return out;
}

bool WriteMainPointFile(const std::string& path, const std::vector<MainPoint>& table) {
    return platform::WriteFileAtomically(path, FormatMainPointFile(table));
}

bool WriteIntersectionPointFile(const std::string& path,
                                const std::vector<IntersectionPoint>& table) {
    return platform::WriteFileAtomically(path, FormatIntersectionPointFile(table));
}

bool CheckUploadLine(std::string_view line, DataType type, std::string* message) {
    // Sets the message and returns false, so each refusal below is a single return.
    auto invalid = [&] {
        if (message) *message = text::kDataInvalid;
        return false;
    };
    const auto f = Split(line);
    // The count is tested before the type, so a line with a wrong count gets the message for every
    // type.
    if (f.size() != 5) return invalid();
    switch (type) {
        case DataType::kFixedPoint:
            // Only the first field must be filled; the other four are not looked at.
            return f[0].empty() ? invalid() : true;
        case DataType::kAlignment: {
            const std::string chainage(f[0]), radius(f[2]);
            const auto code = platform::ParseInt(f[1]);
            // The codes 0 to 3 are those TypeTextFromCode knows. A radius that is empty or no
            // number reads as 0 and is refused; a negative one passes, and so does the
            // 99999999.999 of a straight.
            if (TextToNumber(chainage) >= 0 && code && *code >= 0 && *code <= 3 &&
                TextToNumber(radius) != 0)
                return true;
            return invalid();
        }
        default:
            // The empty message tells LoadUploadFile to drop the line without reporting it.
            if (message) message->clear();
            return false;
    }
}

std::optional<std::vector<std::string>> LoadUploadFile(const std::string& path, DataType type,
                                                       std::vector<std::string>* messages) {
    const auto bytes = platform::ReadFile(path);
    if (!bytes) return std::nullopt;
    std::vector<std::string> lines;
    // LF, CR LF and CR CR LF alike end a line.
    for (std::string_view line : platform::SplitLines(*bytes, platform::LineEnds::CrRunLf)) {
        // Fresh for each line, so a message from an earlier line cannot be reported again.
        std::string message;
        if (CheckUploadLine(line, type, &message))
            lines.emplace_back(line);
        else if (!message.empty() && messages)
            messages->push_back(message);
    }
    return lines;
}

std::optional<SaveDialogSpec> ReceivedDataDialog(DataType type) {
    switch (type) {
        case DataType::kFixedPoint:
            return SaveDialogSpec{"fpt", "*.fpt", std::string(text::kFixedPointFilter)};
        case DataType::kAlignment:
            return SaveDialogSpec{"hln", "*.hln", std::string(text::kMainPointFilter)};
        case DataType::kStakeoutResult:
            return SaveDialogSpec{"str", "*.str", std::string(text::kStakeoutFilter)};
        case DataType::kTransection:
            return SaveDialogSpec{"css", "*.css", std::string(text::kTransectionFilter)};
        default:
            return std::nullopt;
    }
}

// Entries are joined with nothing between them, so each must bring its own line end. The CR CR LF
// that may result still counts as one line end when this program reads a file.
bool SaveReceivedData(const std::string& path, const std::vector<std::string>& entries) {
    std::string all;
    for (const auto& e : entries) all += e;
    return platform::WriteFileAtomically(path, TextMode(all));
}

}  // namespace dorvek

#pragma once
// The road alignment editor's comma-separated files: main points (.hln), intersection points
// (.ipt), and the fixed-point, stake-out and transection files saved from received data.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alignment_editor/core/geometry.h"

namespace dorvek {

namespace text {
inline constexpr std::string_view kInformation = "Information!";
inline constexpr std::string_view kInvalidMainPoint = "Invalid main point data!";
inline constexpr std::string_view kInvalidCrossPoint = "Cross point data is invalid";
inline constexpr std::string_view kDataInvalid = "Data is invalid!";
inline constexpr std::string_view kError = "Error";  // 61584
inline constexpr std::string_view kMainPointFilter =
    "Horizental Alighnment file (*.hln)|*.hln||";                                          // 61581
inline constexpr std::string_view kCrossPointFilter = "Cross point file (*.ipt)|*.ipt||";  // 61588
inline constexpr std::string_view kFixedPointFilter = "Fixed point file (*.fpt)|*.fpt||";
inline constexpr std::string_view kStakeoutFilter = "Stakeout result file (*.str)|*.str||";
inline constexpr std::string_view kTransectionFilter = "Transection file(*.css)|*.css||";
}  // namespace text

// The data type chosen on the communication form.
enum class DataType { kFixedPoint, kAlignment, kStakeoutResult, kTransection, kOther };
DataType DataTypeFromName(std::string_view name);  // "Fixed Point", "Horizental Alighnment", ...

// Line-type code of the file and the table text: "0" Line ... "3" End Point, else "Error".
std::string TypeTextFromCode(std::string_view code);
std::string TypeCodeFromText(std::string_view type);  // other texts unchanged

// The fields of one line; nullopt when the comma count is wrong.
std::optional<MainPoint> ParseMainPointLine(std::string_view line);
std::optional<IntersectionPoint> ParseIntersectionPointLine(std::string_view line);

// A file read into a new table. Every line gives a row with its number as index; a bad line
// gives a row with only its index and one message (its text in `messages`). nullopt when the
// file cannot be opened: the caller's table stays as it was.
std::optional<std::vector<MainPoint>> ReadMainPointFile(const std::string& path,
                                                        std::vector<std::string>* messages);
std::optional<std::vector<IntersectionPoint>> ReadIntersectionPointFile(
    const std::string& path, std::vector<std::string>* messages);

// The file's text: one line per row, each ended by CR CR LF.
std::string FormatMainPointFile(const std::vector<MainPoint>& table);
std::string FormatIntersectionPointFile(const std::vector<IntersectionPoint>& table);
// Atomic writes; false (the old file untouched) when the file cannot be written.
bool WriteMainPointFile(const std::string& path, const std::vector<MainPoint>& table);
bool WriteIntersectionPointFile(const std::string& path,
                                const std::vector<IntersectionPoint>& table);

// Whether a line may be sent for the chosen data type; `message` gets the text to show.
bool CheckUploadLine(std::string_view line, DataType type, std::string* message);
// The lines of a file that pass the check, in order; nullopt when it cannot be opened.
std::optional<std::vector<std::string>> LoadUploadFile(const std::string& path, DataType type,
                                                       std::vector<std::string>* messages);

struct SaveDialogSpec {
    std::string extension, name, filter;
};
// Default extension, initial name and filter of the save dialog; nullopt for other types.
std::optional<SaveDialogSpec> ReceivedDataDialog(DataType type);
// The received entries one after the other, every LF written as CR LF (an entry's CR LF
// becomes CR CR LF).
bool SaveReceivedData(const std::string& path, const std::vector<std::string>& entries);

}  // namespace dorvek

#pragma once
// The digital level's measurement files (.mdt): their lines grouped into level lines, double
// runs split into right and left lines, and data lines moved to the line of their code.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lunmark {

// Tokens between separators, runs counting as one. Empty when the text is empty or the
// separator does not occur at a position above 0 (after leading white space is cut).
std::vector<std::string> SplitTokens(std::string_view text, char separator = ' ');

struct LevelLine {
    std::string name;
    std::vector<std::string> data;  // data lines, trimmed
};

// The open dialog's filter (string 111).
inline constexpr std::string_view kLevelFileFilter = "ASCII format data file(*.mdt)|*.mdt||";

inline constexpr size_t kMaxLevelLines = 100;

struct LevelFile {
    std::vector<LevelLine> lines;       // at most kMaxLevelLines
    std::vector<std::string> messages;  // what was wrong with the file, for the user
    bool complete = true;               // false when reading stopped early
};

// Reads the text of a level file.
LevelFile ParseLevelFile(std::string_view bytes);
// Reads a level file; nullopt when it cannot be opened (the caller's store stays as it was).
std::optional<LevelFile> ReadLevelFile(const std::string& path);

}  // namespace lunmark

/*
 * Turns the text of a level file into named level lines. A Reader takes the text line by line: a
 * row with an '@' closes the level line before it and opens a new one, and other seven-token rows
 * are added to the open one. Closing tests for a double run and may split the line into a right
 * and a left one. Moving rows by their code comes last, and only when reading was not stopped.
 * Problems are collected as messages for the user, and a stop keeps the lines gathered so far.
 */
#include "level_report/core/level_file.h"

#include <cctype>

#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/text.h"

namespace lunmark {
namespace {

// The range covers tab, line feed, vertical tab, form feed and carriage return. Comparing directly
// keeps the test free of the locale and defined for negative char values, which std::isspace does
// not accept.
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view TrimWhite(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::string SeventhToken(const std::string& line) {
    const auto t = SplitTokens(line);
    return t.size() >= 7 ? t[6] : std::string();
}

class Reader {
public:
    LevelFile Run(std::string_view bytes) {
        int number = 0;
        for (const std::string_view line : platform::SplitLines(bytes, platform::LineEnds::Lf)) {
            if (!out_.complete) break;
            // Blank and ignored lines are counted too, so the numbers in the messages match the
            // file as an editor shows it.
            Line(TrimWhite(line), ++number);
        }
        // The last level line has no header after it to close it. Here five rows are enough for
        // the split test, while a line closed by a header needs eight.
        if (out_.complete && current_ >= 0) Close(4, number);
        if (skipped_)
            out_.messages.push_back(platform::CFormat(
                "%d measurement lines before the first line header were skipped.", skipped_));
        if (out_.complete) Regroup();
        // The result is moved out, so a Reader is good for one Run.
        return std::move(out_);
    }

private:
    void Line(std::string_view line, int number) {
        if (line.empty()) return;
        const auto tokens = SplitTokens(line);
        if (tokens.size() != 7 || line.find("PtID") != std::string_view::npos) return;
        const size_t at = line.find('@');
        if (at == std::string_view::npos) {
            if (current_ < 0) {
                ++skipped_;  // no level line to take it
                return;
            }
            out_.lines[size_t(current_)].data.emplace_back(line);
            return;
        }
        // Must come before the new line is added, while current_ still points to the old one.
        // Close adds 1 to the number it gets, so its message names this header's line.
        if (current_ >= 0 && !Close(7, number - 1)) return;
        if (out_.lines.size() >= kMaxLevelLines) {
            Stop(platform::CFormat(
                "The file holds more than %zu level lines; reading stopped at line %d.",
                kMaxLevelLines, number));
            return;
        }
        // The name is what follows '@' within the first token: "@L7 1 2 3 4 5 6" gives L7. With
        // the first blank before the '@' the name stays empty.
        const size_t blank = line.find(' ');
        std::string name;
        if (blank > at) name = std::string(line.substr(at + 1, blank - at - 1));
        out_.lines.push_back({name, {}});
        current_ = int(out_.lines.size()) - 1;
    }

    void Stop(std::string message) {
        out_.messages.push_back(std::move(message));
        out_.complete = false;
    }

    // The split test of the level line being closed; false when reading has to stop.
    bool Close(size_t threshold, int number) {
        LevelLine& line = out_.lines[size_t(current_)];
        const auto& d = line.data;
        auto first = [&](size_t i) {
            const auto t = SplitTokens(d[i]);
            return t.empty() ? std::string() : t[0];
        };
        // A double run reads its first station twice, as in A B B A A B B A, so the first, fourth
        // and fifth rows share a point. The size test comes first and guarantees that row 4
        // exists; both thresholds are at least 4.
        if (!(d.size() > threshold && first(0) == first(3) && first(0) == first(4))) return true;
        // Groups of four alternate between the right and the left line.
        const size_t groups = (d.size() + 3) / 4;
        const bool last_incomplete = d.size() % 4 != 0;
        const bool last_is_right = (groups - 1) % 2 == 0;
        // Ten rows make three groups, the last one right and incomplete: reading stops. Fourteen
        // end in an incomplete left group, which stops reading only at the end of the file.
        if (last_incomplete && (threshold == 4 || last_is_right)) {
            Stop(platform::CFormat(
                "Level line %s: the double run ends with an incomplete station (before line %d "
                "of the file); reading stopped.",
                line.name.c_str(), number + 1));
            return false;
        }
        // A split turns one line into two, so the limit is checked again before anything is
        // changed.
        if (out_.lines.size() >= kMaxLevelLines) {
            Stop(platform::CFormat(
                "The file holds more than %zu level lines; reading stopped at line %d.",
                kMaxLevelLines, number + 1));
            return false;
        }
        LevelLine right{line.name + "(R)", {}}, left{line.name + "(L)", {}};
        // Rows 0-3 and 8-11 go right, 4-7 and 12-15 left. Both halves are copied before the vector
        // is touched, because line and d refer into it and push_back may move its storage.
        for (size_t i = 0; i < d.size(); ++i) ((i / 4) % 2 ? left : right).data.push_back(d[i]);
        out_.lines[size_t(current_)] = std::move(right);
        out_.lines.push_back(std::move(left));
        current_ = int(out_.lines.size()) - 1;
        return true;
    }

    // Data lines with another code than their line's first go to the nearest line before
    // that starts with their code; without such a line they stay where they are.
    void Regroup() {
        auto& lines = out_.lines;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].data.empty()) continue;
            // A copy, since row 0 itself is moved into kept in the first pass of the loop below.
            const std::string code = SeventhToken(lines[i].data[0]);
            std::vector<std::string> kept;
            for (size_t k = 0; k < lines[i].data.size(); ++k) {
                std::string& d = lines[i].data[k];
                const std::string c = SeventhToken(d);
                // The first row stays in any case, so a line that has rows never ends up empty and
                // keeps its code for the searches of later lines.
                if (k == 0 || c == code) {
                    kept.push_back(std::move(d));
                    continue;
                }
                // Searches from i - 1 down to 0; line i is passed over, as its first row has
                // already been moved away. When nothing matches, the last decrement wraps j to
                // size_t(-1). Lines before i are finished, so a row moved there is not looked at
                // again.
                size_t j = i + 1;
                while (j-- > 0)
                    if (!lines[j].data.empty() && j != i && SeventhToken(lines[j].data[0]) == c)
                        break;
                if (j == size_t(-1)) {
                    kept.push_back(std::move(d));
                } else {
                    lines[j].data.push_back(std::move(d));
                }
            }
            lines[i].data = std::move(kept);
        }
    }

    LevelFile out_;
    // Index of the level line that takes data rows; -1 until the first header, and after a split
    // the left half.
    int current_ = -1;
    int skipped_ = 0;
};

}  // namespace

std::vector<std::string> SplitTokens(std::string_view text, char separator) {
    std::vector<std::string> tokens;
    if (text.empty()) return tokens;
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    // Line ends in either order (the reader's lines come trimmed anyway).
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    const size_t at = text.find(separator);
    // A text without a separator gives no tokens at all, not one: "A" yields an empty list, "A 1"
    // yields two tokens.
    if (at == std::string_view::npos || at == 0) return tokens;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        // Empty pieces between neighbouring separators are dropped, which makes a run count as
        // one.
        if (end > start) tokens.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

// The rows are copied into strings, so the bytes need to live only as long as the call.
LevelFile ParseLevelFile(std::string_view bytes) {
    return Reader().Run(bytes);
}

std::optional<LevelFile> ReadLevelFile(const std::string& path) {
    const auto bytes = platform::ReadFile(path);
    if (!bytes) return std::nullopt;
    return ParseLevelFile(*bytes);
}

}  // namespace lunmark

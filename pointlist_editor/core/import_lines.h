#pragma once
// The lines of the file that the import wizard works on: all lines as loaded, and the candidate
// lines that the key words select (of each line holding them, the text after their first
// occurrence). The file's bytes are kept once; a line is an offset and a length into them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrin {

class ImportLines {
public:
    enum class Load { kLoaded, kCannotOpen, kReadFailed, kNoLineFeed, kOnlyBlanks, kTooLarge };
    // The file is read in pieces of this size: each but the last must hold a line feed.
    static constexpr size_t kPiece = 32768;

    // Reads the file and splits it into lines (text_lines.h). An empty file loads with no
    // lines; a file of nothing but bytes 0 to 32 is refused.
    Load LoadFile(const std::string& path);
    Load LoadBytes(std::string bytes);

    size_t Count() const { return lines_.size(); }
    std::string_view Line(size_t i) const { return View(lines_[i]); }

    // True when a line holds `key_words` (empty key words are held by every line).
    bool AnyContains(std::string_view key_words) const;
    // The candidate lines for `key_words`: every line when they are empty.
    void SelectCandidates(std::string_view key_words);
    size_t CandidateCount() const { return all_ ? lines_.size() : candidates_.size(); }
    std::string_view Candidate(size_t i) const { return View(all_ ? lines_[i] : candidates_[i]); }
    // Bytes held: the text and the two line tables.
    size_t MemoryBytes() const;

private:
    struct Span {
        uint32_t offset;
        uint32_t length;
    };
    std::string_view View(Span s) const { return {text_.data() + s.offset, s.length}; }

    std::string text_;  // the file's bytes, then one blank that empty lines point at
    std::vector<Span> lines_;
    std::vector<Span> candidates_;
    bool all_ = true;
};

}  // namespace ostrin

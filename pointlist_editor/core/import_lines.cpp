/*
 * Loads a text file into one buffer and indexes its lines as offsets and lengths. LoadFile gathers
 * the bytes and passes them to LoadBytes, which checks them and builds the line table;
 * SelectCandidates then derives a second table from the first. Both tables point into the same
 * buffer, so LoadBytes empties them together, and views handed out earlier must not be used after
 * it.
 */
#include "pointlist_editor/core/import_lines.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/unique_fd.h"
#include "pointlist_editor/core/text_lines.h"

namespace ostrin {
namespace {

// Offsets are 32-bit: a larger file is no text file of points.
constexpr size_t kMaxBytes = std::numeric_limits<uint32_t>::max() - 1;

}  // namespace

// Failures found here leave the lines loaded before untouched, since only LoadBytes clears them.
ImportLines::Load ImportLines::LoadFile(const std::string& path) {
    const platform::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) return Load::kCannotOpen;
    struct stat st;
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return Load::kCannotOpen;
    if (size_t(st.st_size) > kMaxBytes) return Load::kTooLarge;
    std::string bytes;
    // The extra byte leaves room for the blank that LoadBytes appends.
    bytes.reserve(size_t(st.st_size) + 1);
    char piece[kPiece];
    for (;;) {
        const ssize_t n = ::read(file.get(), piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Load::kReadFailed;
        if (n == 0) break;
        // Checked again while reading, because the file may have grown since fstat.
        if (bytes.size() + size_t(n) > kMaxBytes) return Load::kTooLarge;
        bytes.append(piece, size_t(n));
    }
    return LoadBytes(std::move(bytes));
}

ImportLines::Load ImportLines::LoadBytes(std::string bytes) {
    lines_.clear();
    candidates_.clear();
    all_ = true;
    text_.clear();
    if (bytes.size() > kMaxBytes) return Load::kTooLarge;
    // Each piece but the last ends after its last line feed; a piece without one is refused.
    for (size_t at = 0; bytes.size() - at > kPiece;) {
        const void* hit = memrchr(bytes.data() + at, '\n', kPiece);
        if (!hit) return Load::kNoLineFeed;
        at = size_t(static_cast<const char*>(hit) - bytes.data()) + 1;
    }
    if (!bytes.empty() && WithoutTrailingBlanks(bytes).empty()) return Load::kOnlyBlanks;

    text_ = std::move(bytes);
    const uint32_t blank = uint32_t(text_.size());
    // Appending may move the buffer, so base is taken only afterwards.
    text_ += ' ';
    const char* base = text_.data();
    const std::string_view body(base, blank);
    lines_.reserve(size_t(CountTextLines(body)));
    ForEachTextLine(body, [&](std::string_view line) {
        // The view of an empty line may point outside the buffer, which would make its offset
        // meaningless. Such a line becomes the appended blank, one character long.
        const bool empty_line = line.data() < base || line.data() >= base + blank;
        lines_.push_back(empty_line ? Span{blank, 1}
                                    : Span{uint32_t(line.data() - base), uint32_t(line.size())});
        return true;
    });
    return Load::kLoaded;
}

bool ImportLines::AnyContains(std::string_view key_words) const {
    if (key_words.empty()) return true;
    for (const Span& s : lines_)
        if (View(s).find(key_words) != std::string_view::npos) return true;
    return false;
}

void ImportLines::SelectCandidates(std::string_view key_words) {
    candidates_.clear();
    all_ = key_words.empty();
    // Without key words no second table is built; all_ sends Candidate and CandidateCount to
    // lines_.
    if (all_) {
        candidates_.shrink_to_fit();
        return;
    }
    for (const Span& s : lines_) {
        const auto rest = AfterKeyWords(View(s), key_words);
        if (!rest) continue;
        // The rest runs to the end of the line, so the lengths give its start: a line at offset
        // 100 with length 9 and a rest of 7 becomes offset 102, length 7.
        const uint32_t skip = s.length - uint32_t(rest->size());
        candidates_.push_back({s.offset + skip, s.length - skip});
    }
    candidates_.shrink_to_fit();
}

size_t ImportLines::MemoryBytes() const {
    return text_.capacity() + (lines_.capacity() + candidates_.capacity()) * sizeof(Span);
}

}  // namespace ostrin

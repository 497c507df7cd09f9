// Any bytes as a path and a filter: the splitters, the filter test and the shortening never
// crash and keep their rules. The first line of the input is the filter, the rest the path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data_exchange/drivers/files/file_utils.h"

namespace {

// Aborts in every build, where an assert would vanish with NDEBUG, so a broken rule ends the run
// as a crash.
void Check(bool condition) {
    if (!condition) std::abort();
}

// Folds only the bytes a to z, whatever the locale; bytes of 0x80 and up pass through unchanged.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t line = bytes.find('\n');
    // Input without a line break is all path, tested with "*". Otherwise "TXT\n/a/b.txt" gives the
    // filter "TXT" and the path "/a/b.txt".
    const std::string_view filter = line == std::string_view::npos ? "*" : bytes.substr(0, line);
    const std::string path(line == std::string_view::npos ? bytes : bytes.substr(line + 1));
    const std::string copy = path;

    const std::string name = travan::FileNameOf(path);
    const std::string folder = travan::FolderOf(path);
    if (path.find('/') != std::string::npos) {
        // The two parts must join to the path without loss: "/a/b.txt" is "/a/" and "b.txt".
        Check(folder + name == path);
        Check(name.find('/') == std::string::npos);
    } else {
        Check(name.empty() && folder.empty());
    }

    const std::string extension = travan::ExtensionOf(name);
    Check(extension.size() <= 3);
    Check(name.size() >= extension.size());
    if (!extension.empty())
        Check(name.compare(name.size() - extension.size(), extension.size(), extension) == 0);

    Check(travan::MatchFilter(path, "*"));
    Check(travan::MatchFilter(path, filter) == travan::MatchFilter(path, Upper(filter)));
    Check(travan::MatchFilter(Upper(path), filter) == travan::MatchFilter(path, filter));

    const std::string shortened = travan::ShortenPath(path);
    if (path.size() <= 45) {
        Check(shortened == path);
    } else {
        Check(shortened.find("/.../") != std::string::npos);
        // One trailing '/' is set aside to find the last name and put back in the tail: a path
        // ending in "/x/dir/" has the tail "dir/".
        const std::string_view rest = path.back() == '/'
                                          ? std::string_view(path).substr(0, path.size() - 1)
                                          : std::string_view(path);
        const std::string last =
            rest.find('/') == std::string_view::npos ? std::string(rest) : travan::FileNameOf(rest);
        const std::string tail = last + (path.back() == '/' ? "/" : "");
        // The 5 is the length of "/.../". The size test comes first, because the subtractions here
        // and below are unsigned and would wrap on a shorter result.
        Check(shortened.size() >= tail.size() + 5 &&
              shortened.compare(shortened.size() - tail.size(), tail.size(), tail) == 0);
        // What stands before "/.../" is the path's own beginning, cut at a '/'.
        const std::string head = shortened.substr(0, shortened.size() - tail.size() - 5);
        Check(shortened.compare(head.size(), 5, "/.../") == 0);
        Check(path.compare(0, head.size(), head) == 0);
        Check(head.empty() || path[head.size()] == '/');
    }
    Check(path == copy);
    return 0;
}

#include "data_exchange/app/core/file_utils.h"

namespace travan {
namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

}  // namespace

bool MatchFilter(std::string_view name, std::string_view filter) {
    if (filter == "*") return true;
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    return EqualIgnoringCase(name.substr(dot + 1), filter);
}

std::string FileNameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(slash + 1));
}

std::string FolderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ExtensionOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 4 < name.size()) return {};
    return std::string(name.substr(dot + 1, 3));
}

std::string ShortenPath(std::string_view path) {
    constexpr size_t kLongest = 45;
    constexpr size_t kHeadAndName = 40;
    if (path.size() <= kLongest) return std::string(path);
    std::string_view tail;
    if (path.back() == '/') {
        tail = "/";
        path.remove_suffix(1);
    }
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string_view head = name.size() < kHeadAndName ? path.substr(0, kHeadAndName - name.size())
                                                       : std::string_view();
    const size_t head_slash = head.rfind('/');
    head = head_slash == std::string_view::npos ? std::string_view() : head.substr(0, head_slash);
    std::string out;
    out.reserve(head.size() + name.size() + tail.size() + 5);
    out.append(head).append("/.../").append(name).append(tail);
    return out;
}

}  // namespace travan

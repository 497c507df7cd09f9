#include "platform/version_block.h"

#include <algorithm>
#include <string_view>

#include "platform/c_locale.h"
#include "platform/files.h"

namespace platform {
namespace {

// The marker that opens an embedded block. It is put together at run time so that this
// reader's own code never holds the marker as one piece: a binary that links the reader must
// not seem to carry a block it does not have.
std::string Marker() {
    static const char kReversed[] = "\x01KCOLB-NOISREV-KIVRET\x01";
    std::string marker(kReversed, sizeof kReversed - 1);
    std::reverse(marker.begin(), marker.end());
    return marker;
}

constexpr size_t kMaxBlock = 64 * 1024;

bool ParseVersion(std::string_view text, std::array<uint16_t, 4>* out) {
    std::array<uint16_t, 4> v{};
    size_t pos = 0;
    for (size_t i = 0; i < 4; ++i) {
        const size_t dot = i < 3 ? text.find('.', pos) : text.size();
        if (dot == std::string_view::npos) return false;
        const auto n = ParseInt(text.substr(pos, dot - pos));
        if (!n || *n < 0 || *n > 0xFFFF) return false;
        v[i] = uint16_t(*n);
        pos = dot + 1;
    }
    *out = v;
    return true;
}

// Parses the strings after a marker; nullopt when they do not form a whole block.
std::optional<VersionBlock> ParseBlock(std::string_view bytes) {
    VersionBlock block;
    size_t pos = 0;
    bool has_version = false;
    while (pos < bytes.size()) {
        const size_t end = bytes.find('\0', pos);
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view entry = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (entry.empty()) return has_version ? std::optional(block) : std::nullopt;
        const size_t eq = entry.find('=');
        if (eq == std::string_view::npos || eq == 0) return std::nullopt;
        const std::string key(entry.substr(0, eq));
        const std::string_view value = entry.substr(eq + 1);
        if (key == "FileVersion") {
            if (!ParseVersion(value, &block.file_version)) return std::nullopt;
            has_version = true;
        } else if (key == "ProductVersion") {
            if (!ParseVersion(value, &block.product_version)) return std::nullopt;
        }
        block.strings[key] = std::string(value);
    }
    return std::nullopt;
}

}  // namespace

std::optional<VersionBlock> ReadVersionBlock(const std::string& path) {
    const auto bytes = ReadFile(path);
    if (!bytes) return std::nullopt;
    const std::string marker = Marker();
    const std::string_view all(*bytes);
    for (size_t at = all.find(marker); at != std::string_view::npos;
         at = all.find(marker, at + 1)) {
        const std::string_view rest = all.substr(at + marker.size(), kMaxBlock);
        if (auto block = ParseBlock(rest)) return block;
    }
    return std::nullopt;
}

}  // namespace platform

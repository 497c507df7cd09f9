#pragma once
// The version block of a program or library: the stand-in for a version resource. CMake embeds
// it in each binary (suite_version_block); ReadVersionBlock reads it back from a file.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/export.h"

namespace platform {

struct VersionBlock {
    std::array<uint16_t, 4> file_version{};     // "FileVersion" a.b.c.d
    std::array<uint16_t, 4> product_version{};  // "ProductVersion" a.b.c.d
    // Every string of the block by name: CompanyName, FileDescription, LegalCopyright,
    // LegalTrademarks, ProductName, SpecialBuild, InternalName, OriginalFilename, ...
    std::map<std::string, std::string> strings;

    std::string String(const std::string& name) const {
        auto it = strings.find(name);
        return it == strings.end() ? std::string() : it->second;
    }
};

// Reads the block embedded in the file at `path`; nullopt when the file has none.
PLATFORM_API std::optional<VersionBlock> ReadVersionBlock(const std::string& path);

}  // namespace platform

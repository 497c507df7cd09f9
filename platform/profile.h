#pragma once
// The private-profile (ini) functions with the Windows semantics the suite relies on:
// section and key names compare without regard to ASCII case, values and defaults are trimmed,
// one pair of enclosing quotes is removed, the first occurrence of a name wins, a write creates
// the file and the section, and every other line of the file is kept as it was.
// A file name without a folder lies in the Windows folder (platform/paths.h).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/export.h"

namespace platform {

// An ini file held in memory, line by line, so that a rewrite keeps comments and order.
class PLATFORM_API IniDocument {
public:
    static IniDocument Parse(std::string_view bytes);
    std::string Serialize() const;  // CR LF line ends

    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view section) const;
    // Every "key=value" line of a section (lines without '=' come as they stand, value empty).
    std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;

    void Set(std::string_view section, std::string_view key, std::string_view value);
    void RemoveKey(std::string_view section, std::string_view key);
    void RemoveSection(std::string_view section);
    void ReplaceSection(std::string_view section,
                        const std::vector<std::pair<std::string, std::string>>& entries);

private:
    struct Line {
        std::string text;     // the line as it stands, without its line end
        std::string section;  // for a "[name]" line: the name; else empty
        bool is_header = false;
    };
    // Index of the header of the first section of that name, or npos.
    size_t FindSection(std::string_view section) const;
    // One past the last line of the section that starts at `header`.
    size_t SectionEnd(size_t header) const;
    static bool KeyOf(const std::string& line, std::string& key, std::string& value);

    std::vector<Line> lines_;
};

PLATFORM_API std::string ResolveProfilePath(std::string_view file);

// GetPrivateProfileString: the value, else the trimmed default.
PLATFORM_API std::string GetProfileString(std::string_view file, std::string_view section,
                                          std::string_view key, std::string_view def);
// GetPrivateProfileInt: the leading decimal number of the value (a sign allowed), else 0 when
// the value has no digits, else the default when the key is missing.
PLATFORM_API int GetProfileInt(std::string_view file, std::string_view section,
                               std::string_view key, int def);
PLATFORM_API std::vector<std::string> GetProfileSectionNames(std::string_view file);
PLATFORM_API std::vector<std::string> GetProfileKeyNames(std::string_view file,
                                                         std::string_view section);
PLATFORM_API std::vector<std::pair<std::string, std::string>> GetProfileSection(
    std::string_view file, std::string_view section);

// WritePrivateProfileString: nullopt value deletes the key. False when the file cannot be
// written (the old file stays as it was).
PLATFORM_API bool WriteProfileString(std::string_view file, std::string_view section,
                                     std::string_view key, std::optional<std::string_view> value);
PLATFORM_API bool DeleteProfileSection(std::string_view file, std::string_view section);
PLATFORM_API bool WriteProfileSection(
    std::string_view file, std::string_view section,
    const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace platform

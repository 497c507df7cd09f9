#pragma once
// User ASCII templates: the descriptor a template is read into, and the store in "ostrin.tpl"
// (an ini file with the list of names and one section per template).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrin {

// Column type codes.
enum : int32_t {
    kColUnassigned = 0,
    kColPointId = 1,
    kColNorth = 2,
    kColEast = 3,
    kColHeight = 4,
    kColCode = 37
};

struct UserAsciiFile {
    struct ColumnData {
        int32_t type = 0;
        int32_t position = 0;
        int32_t width = 0;
        bool operator==(const ColumnData&) const = default;
    };
    static constexpr size_t kMaxName = 21;
    static constexpr size_t kMaxSeparators = 5;
    static constexpr size_t kMaxKeyWords = 20;
    // The most columns a template is read with; a hostile ColCount allocates no more.
    static constexpr int kMaxColumns = 1024;

    // 0 fixed width, 1 delimited, 2 delimited with runs taken as one (only the wizard uses it).
    uint8_t layout = 1;
    std::string name;
    int32_t unit = 0;
    int32_t start_line = 0;
    int32_t end_lines_to_ignore = 0;
    int32_t max_line = 0;  // the number of lines the reader works with
    std::string separators;
    std::string key_words;  // key "KeyWords", only when there are any
    // Each separator ends one field, so empty fields count (the wizard's delimited layout 1);
    // otherwise a run of separators is one. Key "KeepEmptyFields", only when set.
    bool keep_empty_fields = false;
    std::vector<ColumnData> columns;
};

// The template file's name, in the folder the program's settings give.
inline constexpr std::string_view kTemplateFileName = "ostrin.tpl";

struct TemplateList {
    std::string path;
    std::vector<std::string> names;
};

TemplateList LoadTemplateList(const std::string& path);
// Names compare without regard to ASCII case: the ini file cannot hold two sections whose
// names differ only in case, so such names would share (and overwrite) one template.
bool TemplateExists(const TemplateList& list, std::string_view name);
// True when `name` can be stored: 1 to 21 characters, no blanks at its ends, none of , [ ] =
// and no control characters.
bool IsValidTemplateName(std::string_view name);
bool ReadTemplate(const TemplateList& list, std::string_view name, UserAsciiFile& descriptor);
bool WriteTemplate(TemplateList& list, const UserAsciiFile& descriptor);
// The template of the descriptor's name (compared as TemplateExists does) replaced by the
// descriptor, or added when there is none, in one write of the file: a failed write leaves the
// old template and the list as they were.
bool ReplaceTemplate(TemplateList& list, const UserAsciiFile& descriptor);
bool DeleteTemplate(TemplateList& list, std::string_view name);
bool DeleteAllTemplates(TemplateList& list);

// A template that the reader cuts by the columns' positions and widths: no separators, and a
// column of a width above 0 (as the import wizard stores a fixed-width layout).
bool IsFixedWidthTemplate(const UserAsciiFile& descriptor);

// The Separator key's form: TAB as 't', blank as 'b'.
std::string EncodeSeparators(std::string_view separators);
std::string DecodeSeparators(std::string_view stored);

}  // namespace ostrin

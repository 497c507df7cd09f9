/*
 * Keeps user-defined ASCII layouts in an INI file: a list section holds the template names
 * separated by commas, and each name has a section of its own with the keys. LoadTemplateList
 * comes first; its result carries the path and the names that the other functions work on. Every
 * change reads the file again, edits that document in memory and stores it as a whole. The names
 * in memory are replaced only after the store has succeeded, so list and file stay in step when a
 * write fails.
 */
#include "pointlist_editor/core/template_store.h"

#include <algorithm>

#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace ostrin {
namespace {

constexpr std::string_view kTemplate = "Template";
constexpr std::string_view kList = "List";
constexpr std::string_view kKeyWords = "KeyWords";
constexpr std::string_view kKeepEmptyFields = "KeepEmptyFields";

// The prefix is shared with the template sections, so the list lies in section "Template_List"
// under the key "List".
std::string ListSection() {
    return std::string(kTemplate) + "_" + std::string(kList);
}
std::string TemplateSection(std::string_view name) {
    return std::string(kTemplate) + "_" + std::string(name);
}

// Every name is followed by a comma, the last one too: "A,B,". LoadTemplateList does not take the
// end of that as another, empty name.
std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += n + ",";
    return out;
}

// A file that cannot be read counts as an empty document, so the first template can be stored
// before the file exists.
platform::IniDocument LoadDocument(const std::string& path) {
    auto bytes = platform::ReadFile(path);
    return platform::IniDocument::Parse(bytes ? *bytes : std::string());
}

bool Store(const std::string& path, const platform::IniDocument& doc) {
    return platform::WriteFileAtomically(path, doc.Serialize());
}

// A missing key gives 0, and so does text without a leading number; "12abc" gives 12.
int ReadInt(const platform::IniDocument& doc, std::string_view section, std::string_view key) {
    auto v = doc.Get(section, key);
    if (!v) return 0;
    // The leading decimal number, as the profile functions read integers.
    std::string_view s = platform::Trim(*v);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    long long n = 0;
    // The cap in each step keeps n from overflowing however many digits follow.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        n = std::min(n * 10 + (s[i] - '0'), 0xFFFFFFFFLL);
    // Going through 32 unsigned bits wraps large values: 4294967295 becomes -1.
    return static_cast<int>(static_cast<uint32_t>(negative ? -n : n));
}

// What cannot be stored and read back as it was is refused: a name that would break the list
// or the section header, separators beyond the field or that read back as others, key words
// beyond their field or with characters that would break the line.
bool Storable(const UserAsciiFile& d) {
    if (!IsValidTemplateName(d.name)) return false;
    const auto control = [](std::string_view s, bool tab) {
        return std::any_of(s.begin(), s.end(), [&](char ch) {
            // Where char is signed, bytes above 127 would be negative and pass for control
            // characters without this cast.
            const auto c = static_cast<unsigned char>(ch);
            return c < 32 && !(tab && c == '\t');
        });
    };
    // The letters t and b stand for tab and blank in the stored form, so as separators of their
    // own they would be read back as those. A real tab is allowed, because it is encoded.
    if (d.separators.size() > UserAsciiFile::kMaxSeparators ||
        d.separators.find_first_of("tb") != std::string::npos || control(d.separators, true))
        return false;
    return d.key_words.size() <= UserAsciiFile::kMaxKeyWords && !control(d.key_words, true);
}

// The template's section, written in the key order of the store.
void SetTemplateKeys(platform::IniDocument& doc, const UserAsciiFile& d) {
    // Only sets keys and removes none. A section that exists already has to be removed first, as
    // ReplaceTemplate does, or old keys would remain.
    const std::string section = TemplateSection(d.name);
    doc.Set(section, "Unit", platform::CFormat("%d", d.unit));
    doc.Set(section, "StartLine", platform::CFormat("%d", d.start_line));
    doc.Set(section, "MaxLine", platform::CFormat("%d", d.max_line));
    // ReadTemplate uses the same spelling of this key; changing it in one place only would make
    // the value read as 0.
    doc.Set(section, "IngnoreEndLine", platform::CFormat("%d", d.end_lines_to_ignore));
    doc.Set(section, "Separator", EncodeSeparators(d.separators));
    doc.Set(section, "ColCount", platform::CFormat("%d", int(d.columns.size())));
    // The columns are numbered from 0, so ColCount 2 goes with ColType0 and ColType1; ReadTemplate
    // relies on the same numbering.
    for (size_t i = 0; i < d.columns.size(); ++i) {
        const std::string n = platform::CFormat("%zu", i);
        doc.Set(section, "ColType" + n, platform::CFormat("%d", d.columns[i].type));
        doc.Set(section, "ColPos" + n, platform::CFormat("%d", d.columns[i].position));
        doc.Set(section, "ColWidth" + n, platform::CFormat("%d", d.columns[i].width));
    }
    // Quoted, so that blanks at their ends survive the reading, which trims values.
    if (!d.key_words.empty()) doc.Set(section, kKeyWords, "\"" + d.key_words + "\"");
    // Written only when set, since ReadInt gives 0 for a missing key.
    if (d.keep_empty_fields) doc.Set(section, kKeepEmptyFields, "1");
}

// The first listed name equal to `name`, letters compared without regard to case.
std::vector<std::string>::const_iterator FindName(const TemplateList& list, std::string_view name) {
    // The iterator points into list.names and is good only until those names are replaced.
    return std::find_if(list.names.begin(), list.names.end(),
                        [&](const std::string& n) { return platform::EqualsNoCase(n, name); });
}

}  // namespace

// Blank and tab become letters because reading trims the stored value and would lose them at its
// ends: a blank, a semicolon and a tab are stored as "b;t".
std::string EncodeSeparators(std::string_view separators) {
    std::string out(separators);
    for (char& c : out) {
        if (c == '\t')
            c = 't';
        else if (c == ' ')
            c = 'b';
    }
    return out;
}

std::string DecodeSeparators(std::string_view stored) {
    // The trimming has to come before the letters are decoded, or separators that are blanks or
    // tabs would be trimmed away with it.
    std::string out(platform::Trim(stored));
    for (char& c : out) {
        if (c == 't')
            c = '\t';
        else if (c == 'b')
            c = ' ';
    }
    return out;
}

TemplateList LoadTemplateList(const std::string& path) {
    // The path is kept in the list, so later reads and changes go to the same file.
    TemplateList list{path, {}};
    const auto doc = LoadDocument(path);
    std::string value = doc.Get(ListSection(), kList).value_or("");
    // Only the first 1023 characters of the stored list are looked at.
    if (value.size() > 1023) value.resize(1023);
    const std::string_view s = platform::Trim(value);
    size_t start = 0;
    // Each comma closes a name. Text behind the last comma counts as one more name, so "A,B" and
    // "A,B," give the same two.
    for (size_t comma; (comma = s.find(',', start)) != std::string_view::npos; start = comma + 1)
        list.names.emplace_back(s.substr(start, comma - start));
    if (start < s.size()) list.names.emplace_back(s.substr(start));
    return list;
}

bool IsFixedWidthTemplate(const UserAsciiFile& d) {
    // Separators take precedence: with even one of them the column widths do not make a template
    // fixed-width.
    return d.separators.empty() && std::any_of(d.columns.begin(), d.columns.end(),
                                               [](const auto& c) { return c.width > 0; });
}

bool TemplateExists(const TemplateList& list, std::string_view name) {
    return FindName(list, name) != list.names.end();
}

bool IsValidTemplateName(std::string_view name) {
    if (name.empty() || name.size() > UserAsciiFile::kMaxName) return false;
    // Names with blanks or tabs at their ends are refused, as the list value is trimmed when read;
    // blanks inside a name are fine.
    if (name.front() == ' ' || name.back() == ' ' || name.front() == '\t' || name.back() == '\t')
        return false;
    // A comma would split the name in the list, and brackets would disturb the section header. The
    // unsigned type lets bytes above 127 pass.
    for (unsigned char c : name)
        if (c < 32 || c == ',' || c == '[' || c == ']' || c == '=') return false;
    return true;
}

// Columns are appended to those the descriptor already has, so the caller passes one without
// columns. For an unknown name the descriptor stays untouched.
bool ReadTemplate(const TemplateList& list, std::string_view name, UserAsciiFile& descriptor) {
    if (!TemplateExists(list, name)) return false;
    const auto doc = LoadDocument(list.path);
    const std::string section = TemplateSection(name);
    descriptor.unit = ReadInt(doc, section, "Unit");
    descriptor.max_line = ReadInt(doc, section, "MaxLine");
    descriptor.end_lines_to_ignore = ReadInt(doc, section, "IngnoreEndLine");
    descriptor.start_line = ReadInt(doc, section, "StartLine");
    // A count from a hand-edited file may be negative or huge; the clamp bounds the loop.
    const int count = std::clamp(ReadInt(doc, section, "ColCount"), 0, UserAsciiFile::kMaxColumns);
    for (int i = 0; i < count; ++i) {
        const std::string n = platform::CFormat("%d", i);
        UserAsciiFile::ColumnData col;
        col.position = ReadInt(doc, section, "ColPos" + n);
        col.type = ReadInt(doc, section, "ColType" + n);
        col.width = ReadInt(doc, section, "ColWidth" + n);
        descriptor.columns.push_back(col);
    }
    std::string sep = doc.Get(section, "Separator").value_or("");
    if (sep.size() > 1023) sep.resize(1023);
    descriptor.separators = DecodeSeparators(sep);
    // Cut after decoding, which keeps the length, so that the limit Storable checks holds for read
    // templates too.
    if (descriptor.separators.size() > UserAsciiFile::kMaxSeparators)
        descriptor.separators.resize(UserAsciiFile::kMaxSeparators);
    // Only the wizard writes key words; a template without them has none.
    descriptor.key_words = doc.Get(section, kKeyWords).value_or("");
    if (descriptor.key_words.size() > UserAsciiFile::kMaxKeyWords)
        descriptor.key_words.resize(UserAsciiFile::kMaxKeyWords);
    // Only the wizard keeps empty fields; a template without the key takes runs as one.
    descriptor.keep_empty_fields = ReadInt(doc, section, kKeepEmptyFields) != 0;
    // The name as the caller spelled it, which may differ in case from the one in the list.
    descriptor.name = std::string(name);
    return true;
}

namespace {

// The template added at the end of `names`, as the list and its keys, in one atomic rewrite: a
// failed write leaves the file and the list as they were.
bool StoreWithNames(TemplateList& list, platform::IniDocument& doc, std::vector<std::string> names,
                    const UserAsciiFile& d) {
    // `names` is a copy of its own, so nothing in the list has changed yet if the store fails.
    names.push_back(d.name);
    doc.Set(ListSection(), kList, JoinNames(names));
    SetTemplateKeys(doc, d);
    if (!Store(list.path, doc)) return false;
    list.names = std::move(names);
    return true;
}

}  // namespace

bool WriteTemplate(TemplateList& list, const UserAsciiFile& d) {
    // The comparison ignores case, so "Road" is refused while "road" is listed; ReplaceTemplate is
    // the way to overwrite.
    if (TemplateExists(list, d.name) || !Storable(d)) return false;
    auto doc = LoadDocument(list.path);
    return StoreWithNames(list, doc, list.names, d);
}

bool ReplaceTemplate(TemplateList& list, const UserAsciiFile& d) {
    // `old` points into list.names, which stays unchanged until StoreWithNames succeeds, so it can
    // be used for both the section and the offset below.
    const auto old = FindName(list, d.name);
    if (old == list.names.end()) return WriteTemplate(list, d);
    // Checked before anything is removed, so an unfit replacement leaves the old template in
    // place.
    if (!Storable(d)) return false;
    auto doc = LoadDocument(list.path);
    // The whole section goes, under its listed spelling. If a template shrinks from five columns
    // to three, the keys of columns 3 and 4 would otherwise remain.
    doc.RemoveSection(TemplateSection(*old));
    std::vector<std::string> names = list.names;
    // The position found in the list is carried over to the copy. The replaced template loses its
    // place and is added at the end, with the new spelling of its name.
    names.erase(names.begin() + (old - list.names.begin()));
    return StoreWithNames(list, doc, std::move(names), d);
}

bool DeleteTemplate(TemplateList& list, std::string_view name) {
    // Found as TemplateExists finds it, so that replacing "road" by "Road" deletes the old one.
    const auto it = FindName(list, name);
    if (it == list.names.end()) return false;
    std::vector<std::string> names = list.names;
    names.erase(names.begin() + (it - list.names.begin()));
    auto doc = LoadDocument(list.path);
    doc.Set(ListSection(), kList, JoinNames(names));
    // Uses the listed spelling and not the one passed in, and must come before list.names is
    // replaced, which would invalidate `it`.
    doc.RemoveSection(TemplateSection(*it));
    if (!Store(list.path, doc)) return false;
    list.names = std::move(names);
    return true;
}

bool DeleteAllTemplates(TemplateList& list) {
    // Each round rewrites the file and shortens the list by one name, so a failure midway leaves
    // the remaining templates listed and stored. The name is passed as a copy because
    // DeleteTemplate replaces the vector it comes from.
    while (!list.names.empty())
        if (!DeleteTemplate(list, std::string(list.names.front()))) return false;
    return true;
}

}  // namespace ostrin

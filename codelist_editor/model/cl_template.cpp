/*
 * Turns one numbered section of an ini file into the limits, switches, choices and default names
 * that a code list is edited with. Loading goes from the number to a section name, checks that the
 * section points back to the number, checks the file header, then fills a copy of the template and
 * swaps it in at the end. The default template takes the opposite way in, from a known section
 * name to its number, and then joins the normal load. Failed checks surface as
 * CCLTemplateException, so callers get either a complete template or the old one.
 */
#include "codelist_editor/model/cl_template.h"

#include <algorithm>

#include "codelist_editor/model/cl_exception.h"
#include "codelist_editor/model/codelist_helpers.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/text.h"

namespace {

constexpr char kHeader[] = "FileHeader";
constexpr char kTemplateIds[] = "Template_IDs";
constexpr char kFileType[] = "KELMO_TPL";
constexpr int kFileVersion = 2;
constexpr char kSupportedVersion[] = "2.xx";

// Every read checks the file first, so a file that goes away mid-load is reported as missing.
void CheckFile(const std::string& path) {
    if (!platform::FileExists(path))
        throw CCLTemplateException(CCLTemplateException::kNotFound, path, {});
}

// The profile calls return the whole value, however long.
std::string ReadText(const std::string& path, const std::string& section, const std::string& key,
                     const std::string& def) {
    CheckFile(path);
    return platform::GetProfileString(path, section, key, def);
}

int ReadInt(const std::string& path, const std::string& section, const std::string& key, int def) {
    CheckFile(path);
    return platform::GetProfileInt(path, section, key, def);
}

// Without "Path" the templates lie below the program's own folder, never at the root.
std::string TemplatePath() {
    const auto shared =
        platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kShared)
            .GetString(platform::keys::kSharedPath);
    // An empty registry value counts as a missing one, because the next line would turn an empty
    // folder into "/".
    std::string folder = (shared && !shared->empty()) ? *shared : platform::ProgramDir();
    if (folder.empty() || folder.back() != '/') folder += '/';
    folder += "Templates/Codelist/";
    return folder + CCLTemplate::kFileName;
}

// The values repeat those of CLObjectType and the string ids those of kObjectTypes, so a change
// there has to be made here too. Free has the value 0 but stands last: a position in the table is
// not the value.
std::vector<CCLTemplateChoice::Member> ObjectTypes() {
    return {{1, kelmo::IDS_OBJECT_POINT},
            {2, kelmo::IDS_OBJECT_ROW},
            {3, kelmo::IDS_OBJECT_POLYGON},
            {0, kelmo::IDS_OBJECT_FREE}};
}

std::vector<CCLTemplateChoice::Member> AttributeTypes() {
    return {
        {0, kelmo::IDS_ATTR_NORMAL}, {1, kelmo::IDS_ATTR_NECESSARY}, {2, kelmo::IDS_ATTR_FIXED}};
}

std::vector<CCLTemplateChoice::Member> ValueTypes() {
    return {
        {0, kelmo::IDS_VALUE_STRING}, {1, kelmo::IDS_VALUE_REAL}, {2, kelmo::IDS_VALUE_INTEGER}};
}

std::vector<CCLTemplateChoice::Member> ValueRegions() {
    return {{0, kelmo::IDS_REGION_NONE},
            {1, kelmo::IDS_REGION_CHOICE_LIST},
            {2, kelmo::IDS_REGION_RANGE}};
}

}  // namespace

// The test for -1 has to come first, since the lower limit would otherwise turn it into 0. With a
// default of 30, 45 becomes 30, -5 becomes 0 and -1 becomes 30.
void CCLTemplateInt::SetValue(int v) {
    if (v == -1)
        value_ = default_;
    else if (v < GetMin())
        value_ = GetMin();
    else if (v > GetMax())
        value_ = GetMax();
    else
        value_ = v;
}

// A missing key yields the default, and whatever the file says still passes through the clamp in
// SetValue. Read takes section then path while ReadInt takes path then section; both are strings,
// so the compiler will not notice a swap.
void CCLTemplateInt::Read(const std::string& section, const std::string& path) {
    SetValue(ReadInt(path, section, key_, default_));
}

std::string CCLTemplateInt::GetSampleText() const {
    // The test keeps a negative number away from the cast to size_t, which would make it a huge
    // length.
    return value_ > 0 ? std::string(size_t(value_), 'X') : std::string();
}

// Unlike a limit, a switch keeps the number exactly as read: there is no clamping, and -1 has no
// special meaning.
void CCLTemplateSwitch::Read(const std::string& section, const std::string& path) {
    SetValue(ReadInt(path, section, key_, default_));
}

void CCLTemplateChoice::Read(const std::string& section, const std::string& path) {
    SetValue(ReadInt(path, section, key_, default_));
    list_ = ReadText(path, section, list_key_, list_default_);
}

void CCLTemplateList::Read(const std::string& section, const std::string& path) {
    text_ = ReadText(path, section, key_, default_text_);
}

// The text "a,,b," gives "a", "" and "b": the gap in the middle counts as a name, the end after
// the last delimiter does not.
std::vector<std::string> CCLTemplateList::Split() const {
    std::vector<std::string> pieces;
    kelmo::CCLDelimitedList(text_, delimiter_).Split(pieces);
    return pieces;
}

// The four choices are set up here because their tables come from functions; the other values have
// their defaults in the class. The path is worked out once, so a later change of the registry does
// not reach an existing template.
CCLTemplate::CCLTemplate()
    : code_object_type_(1, "CodeObjectType", ObjectTypes(), "CodeObjectTypeList"),
      attr_type_(0, "AttrType", AttributeTypes(), "AttrTypeList"),
      attr_value_type_(0, "AttrValueType", ValueTypes(), "AttrValueList"),
      attr_value_region_(0, "AttrValueRegion", ValueRegions(), "AttrValueRegionList"),
      path_(TemplatePath()) {}

const std::string& CCLTemplate::GetFilePath() const {
    CheckFile(path_);
    return path_;
}

void CCLTemplate::ReadString(const std::string& section, const std::string& key,
                             const std::string& def, std::string& result) const {
    result = ReadText(path_, section, key, def);
}

void CCLTemplate::CheckHeader() const {
    // Missing keys come back empty and fail like blank ones. The type is tested first, so a file
    // of another kind is reported as such and not as one with an incomplete header.
    std::string text;
    ReadString(kHeader, "Type", {}, text);
    if (text.empty() || !platform::EqualsNoCase(text, kFileType))
        throw CCLTemplateException(CCLTemplateException::kWrongType, path_, {});
    ReadString(kHeader, "Company", {}, text);
    if (text.empty())
        throw CCLTemplateException(CCLTemplateException::kHeaderIncomplete, path_, {});
    ReadString(kHeader, "Created", {}, text);
    if (text.empty())
        throw CCLTemplateException(CCLTemplateException::kHeaderIncomplete, path_, {});
    // A missing version reads as 0, which fails the comparison, and the exception then carries "0"
    // as the version found.
    const int version = ReadInt(path_, kHeader, "Version", 0);
    if (version != kFileVersion)
        throw CCLTemplateException(CCLTemplateException::kVersion, std::to_string(version),
                                   kSupportedVersion);
}

// Checks values against each other, which the single Read calls cannot do. It relies on the name
// list, the edit switch, the attribute count and the name length having been read already.
void CCLTemplate::CheckDefaultNames() const {
    const std::vector<std::string> names = attr_def_name_list_.Split();
    const auto fail = [this] {
        throw CCLTemplateException(CCLTemplateException::kDefaultNames, path_, {});
    };
    // Default names and free editing of attribute names exclude each other: a template may have
    // one or the other.
    if (!names.empty() && attr_name_edit_on_.GetValue() == 1) fail();
    // Four default names with a maximum of three attributes are refused, since a code could not
    // hold them all.
    if (attr_max_count_.GetValue() < int(names.size())) fail();
    for (size_t i = 0; i < names.size(); ++i) {
        // The length counts the name as written, blanks included: " Name" fails a limit of 4
        // although it is four characters once trimmed. The lower bound of 0 keeps a negative limit
        // from becoming a huge size_t.
        if (names[i].size() > size_t(std::max(attr_name_length_.GetValue(), 0))) fail();
        // Every new code gets these names trimmed, so names that differ only by blanks clash.
        for (size_t j = 0; j < i; ++j)
            if (platform::EqualsNoCase(platform::Trim(names[i]), platform::Trim(names[j]))) fail();
    }
}

uint16_t CCLTemplate::Load(uint16_t number) {
    const std::string key = std::to_string(number);
    std::string section;
    ReadString(kTemplateIds, key, {}, section);
    // The link must hold both ways: the number names a section, and that section's "ID" names the
    // number. The ID is cut to 16 bits before the comparison.
    if (section.empty() || uint16_t(ReadInt(path_, section, "ID", 0)) != number)
        throw CCLTemplateException(CCLTemplateException::kUnknownNumber, path_, {});
    // This runs after the lookup, so a file of another kind that does not list the number is
    // reported as an unknown number, not as a wrong type.
    CheckHeader();

    // Built apart and taken over only when every value is read and checked.
    CCLTemplate next(*this);
    // The copy brings the path along, but no old limits survive in it: a key missing from the new
    // section falls back to the field's own default, not to the value in force.
    next.number_ = number;
    next.ReadString(kTemplateIds, key, {}, next.section_);
    // A reference into the copy, so the section name must be in place before the reads start and
    // stay untouched until they are done.
    const std::string& s = next.section_;
    next.codelist_name_length_.Read(s, path_);
    next.layer_on_.Read(s, path_);
    next.layer_name_length_.Read(s, path_);
    next.layer_max_count_.Read(s, path_);
    next.code_object_type_.Read(s, path_);
    next.code_id_length_.Read(s, path_);
    next.code_max_count_.Read(s, path_);
    next.code_shortcut_on_.Read(s, path_);
    next.code_description_on_.Read(s, path_);
    next.code_description_max_length_.Read(s, path_);
    next.code_object_type_on_.Read(s, path_);
    next.attr_max_count_.Read(s, path_);
    next.attr_name_length_.Read(s, path_);
    next.attr_type_.Read(s, path_);
    next.attr_type_on_.Read(s, path_);
    next.attr_value_type_.Read(s, path_);
    next.attr_value_type_on_.Read(s, path_);
    next.attr_value_region_.Read(s, path_);
    next.attr_value_region_on_.Read(s, path_);
    next.attr_def_value_length_.Read(s, path_);
    next.attr_def_value_on_.Read(s, path_);
    next.attr_name_edit_on_.Read(s, path_);
    next.attr_def_name_list_.Read(s, path_);
    next.CheckDefaultNames();
    *this = std::move(next);
    return number;
}

// Looks at the number table alone. A listed number can still fail in Load, which also checks the
// section's ID, the header and the default names.
bool CCLTemplate::Lists(uint16_t number) const {
    std::string section;
    ReadString(kTemplateIds, std::to_string(number), {}, section);
    return !section.empty();
}

uint16_t CCLTemplate::LoadDefault() {
    const std::string section = kelmo::Strings().Load(kelmo::IDS_DEFAULT_TEMPLATE);
    const uint16_t number = uint16_t(ReadInt(path_, section, "ID", 0));
    // Without its section the number reads as 0, which names the class-0 template: that one
    // must not stand in for the default.
    std::string listed;
    // Looks the number up in the other direction. If the default section has ID 3, entry 3 of the
    // table must name that same section, upper and lower case aside.
    ReadString(kTemplateIds, std::to_string(number), {}, listed);
    if (!platform::EqualsNoCase(listed, section))
        throw CCLTemplateException(CCLTemplateException::kUnknownNumber, path_, {});
    return Load(number);
}

/*
 * Reads and rewrites ini files as a list of lines, each kept as text and marked when it is a
 * section header. Reads load and parse the whole file on each call, take no lock and keep nothing
 * in memory. Writes go through Modify, which locks, loads, lets a callback edit the IniDocument
 * and then replaces the file. Lookups find a header with FindSection, bound the section with
 * SectionEnd and split its lines with KeyOf, so changes to these three affect reading and writing
 * alike.
 */
#include "platform/profile.h"

#include <algorithm>
#include <functional>

#include "platform/c_locale.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace platform {
namespace {

// Marks "no such section"; no line index can reach this value.
constexpr size_t npos = static_cast<size_t>(-1);

std::string Unquote(std::string_view v) {
    v = Trim(v);
    // The size test keeps a lone quote character from counting as both ends of a pair. Blanks
    // inside the quotes survive, since trimming happens before the quotes go: `" a "` yields ` a
    // `.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

IniDocument Load(const std::string& path) {
    auto bytes = ReadFile(path);
    // A file that cannot be read becomes an empty document, so lookups find nothing and a first
    // write starts from no lines.
    return IniDocument::Parse(bytes ? *bytes : std::string());
}

bool Modify(std::string_view file, const std::function<void(IniDocument&)>& change) {
    const std::string path = ResolveProfilePath(file);
    // Serialises read-modify-write cycles of one file among threads and processes.
    const FileLock lock = FileLock::Acquire(path + ".lock");
    if (!lock.Held()) return false;
    // The load must stay behind the lock: a document read earlier could lack another writer's
    // change, and writing it back would undo that change.
    IniDocument doc = Load(path);
    change(doc);
    // The file is written back even when the callback altered nothing, for example when it removes
    // a key that is not there.
    return WriteFileAtomically(path, doc.Serialize());
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument doc;
    for (const std::string_view raw : SplitLines(bytes, LineEnds::CrLf)) {
        Line line{std::string(raw), {}, false};
        const std::string_view t = Trim(raw);
        // Blanks before '[' are allowed and text after the first ']' is ignored, so "[ Ports ] x"
        // opens the section "Ports". A line with '[' but no ']' stays an ordinary line of the
        // section above it.
        if (t.size() >= 2 && t.front() == '[') {
            const auto close = t.find(']');
            if (close != std::string_view::npos) {
                line.is_header = true;
                line.section = std::string(Trim(t.substr(1, close - 1)));
            }
        }
        doc.lines_.push_back(std::move(line));
    }
    return doc;
}

std::string IniDocument::Serialize() const {
    std::string out;
    for (const auto& l : lines_) {
        out += l.text;
        out += "\r\n";
    }
    return out;
}

// True only for a line with '='. A line without one returns false but still hands back its whole
// trimmed text as the key, with an empty value; a blank or ';' line returns before either output
// is written. The split is at the first '=', so "a=b=c" gives key "a" and value "b=c".
bool IniDocument::KeyOf(const std::string& line, std::string& key, std::string& value) {
    const std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';') return false;
    const auto eq = t.find('=');
    if (eq == std::string_view::npos) {
        key = std::string(t);
        value.clear();
        return false;
    }
    key = std::string(Trim(t.substr(0, eq)));
    value = Unquote(t.substr(eq + 1));
    return true;
}

// Only the first section of a name is ever found. Later ones of the same name still appear in
// SectionNames, but their keys are out of reach of Get and Set.
size_t IniDocument::FindSection(std::string_view section) const {
    const std::string_view want = Trim(section);
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].is_header && EqualsNoCase(lines_[i].section, want)) return i;
    return npos;
}

size_t IniDocument::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && !lines_[i].is_header) ++i;
    return i;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
    const size_t h = FindSection(section);
    if (h == npos) return std::nullopt;
    const std::string_view want = Trim(key);
    std::string k, v;
    for (size_t i = h + 1, end = SectionEnd(h); i < end; ++i)
        if (KeyOf(lines_[i].text, k, v) && EqualsNoCase(k, want)) return v;
    return std::nullopt;
}

bool IniDocument::HasSection(std::string_view section) const {
    return FindSection(section) != npos;
}

std::vector<std::string> IniDocument::SectionNames() const {
    std::vector<std::string> names;
    for (const auto& l : lines_)
        if (l.is_header) names.push_back(l.section);
    return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    const size_t h = FindSection(section);
    if (h == npos) return names;
    std::string k, v;
    for (size_t i = h + 1, end = SectionEnd(h); i < end; ++i)
        if (KeyOf(lines_[i].text, k, v)) names.push_back(k);
    return names;
}

std::vector<std::pair<std::string, std::string>> IniDocument::Entries(
    std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    const size_t h = FindSection(section);
    if (h == npos) return entries;
    std::string k, v;
    for (size_t i = h + 1, end = SectionEnd(h); i < end; ++i) {
        const bool has_value = KeyOf(lines_[i].text, k, v);
        if (has_value || !k.empty()) entries.emplace_back(k, has_value ? v : std::string());
    }
    return entries;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    // The value is stored as given, without quotes. Outer blanks are therefore lost on the next
    // Get unless the caller puts the quotes in itself.
    const std::string text = std::string(Trim(key)) + "=" + std::string(value);
    size_t h = FindSection(section);
    if (h == npos) {
        lines_.push_back(
            {"[" + std::string(Trim(section)) + "]", std::string(Trim(section)), true});
        lines_.push_back({text, {}, false});
        return;
    }
    const size_t end = SectionEnd(h);
    std::string k, v;
    for (size_t i = h + 1; i < end; ++i)
        if (KeyOf(lines_[i].text, k, v) && EqualsNoCase(k, Trim(key))) {
            // The whole line is replaced, so the key takes the caller's spelling and any blanks
            // around the old '=' go.
            lines_[i].text = text;
            return;
        }
    // New keys go after the section's last non-blank line.
    size_t at = end;
    while (at > h + 1 && Trim(lines_[at - 1].text).empty()) --at;
    // With "[A]", "x=1", a blank line and "[B]" at 0 to 3, the end is 3, the blank line moves the
    // spot back to 2, and the new key lands right after "x=1". In a section of blank lines it
    // lands just below the header.
    lines_.insert(lines_.begin() + long(at), Line{text, {}, false});
}

void IniDocument::RemoveKey(std::string_view section, std::string_view key) {
    const size_t h = FindSection(section);
    if (h == npos) return;
    std::string k, v;
    for (size_t i = h + 1, end = SectionEnd(h); i < end; ++i)
        if (KeyOf(lines_[i].text, k, v) && EqualsNoCase(k, Trim(key))) {
            // Only the first match goes, so a later duplicate of the key becomes the one Get
            // finds.
            lines_.erase(lines_.begin() + long(i));
            return;
        }
}

void IniDocument::RemoveSection(std::string_view section) {
    const size_t h = FindSection(section);
    if (h == npos) return;
    // The header goes with everything up to the next header, comments included. A second section
    // of the same name then becomes the visible one.
    lines_.erase(lines_.begin() + long(h), lines_.begin() + long(SectionEnd(h)));
}

void IniDocument::ReplaceSection(std::string_view section,
                                 const std::vector<std::pair<std::string, std::string>>& entries) {
    size_t h = FindSection(section);
    if (h == npos) {
        lines_.push_back(
            {"[" + std::string(Trim(section)) + "]", std::string(Trim(section)), true});
        h = lines_.size() - 1;
    } else {
        // The header line keeps its place and spelling, while every line below it goes, comments
        // and blank lines too. Nothing before or at h moves, so h still serves for the insert.
        lines_.erase(lines_.begin() + long(h) + 1, lines_.begin() + long(SectionEnd(h)));
    }
    std::vector<Line> body;
    for (const auto& [k, v] : entries) body.push_back({k + "=" + v, {}, false});
    lines_.insert(lines_.begin() + long(h) + 1, body.begin(), body.end());
}

std::string ResolveProfilePath(std::string_view file) {
    return ResolveInWindowsDir(file);
}

std::string GetProfileString(std::string_view file, std::string_view section, std::string_view key,
                             std::string_view def) {
    auto v = Load(ResolveProfilePath(file)).Get(section, key);
    // The default applies only to a missing key; "key=" gives an empty string. The default is
    // trimmed but keeps its quotes, unlike a stored value.
    return v ? *v : std::string(Trim(def));
}

int GetProfileInt(std::string_view file, std::string_view section, std::string_view key, int def) {
    auto v = Load(ResolveProfilePath(file)).Get(section, key);
    if (!v) return def;
    // The number must stand first (a quoted value may keep blanks before it); the magnitude
    // is clamped to 32 bits and then wraps, as the Windows function's unsigned reading does.
    const std::string_view text = *v;
    if (!text.empty() && (text[0] == ' ' || text[0] == '\t')) return 0;
    const long long n =
        std::clamp(LeadingInt(text, nullptr, LeadingSpace::Blanks), -0xFFFFFFFFLL, 0xFFFFFFFFLL);
    // "4294967295" becomes -1, and so does "5000000000" after the clamp; "-4294967295" wraps round
    // to 1.
    return static_cast<int>(static_cast<uint32_t>(n));
}

std::vector<std::string> GetProfileSectionNames(std::string_view file) {
    return Load(ResolveProfilePath(file)).SectionNames();
}

std::vector<std::string> GetProfileKeyNames(std::string_view file, std::string_view section) {
    return Load(ResolveProfilePath(file)).KeyNames(section);
}

std::vector<std::pair<std::string, std::string>> GetProfileSection(std::string_view file,
                                                                   std::string_view section) {
    return Load(ResolveProfilePath(file)).Entries(section);
}

bool WriteProfileString(std::string_view file, std::string_view section, std::string_view key,
                        std::optional<std::string_view> value) {
    return Modify(file, [&](IniDocument& doc) {
        // An empty value is still a value and stores "key="; only nullopt removes the line.
        if (value)
            doc.Set(section, key, *value);
        else
            doc.RemoveKey(section, key);
    });
}

bool DeleteProfileSection(std::string_view file, std::string_view section) {
    return Modify(file, [&](IniDocument& doc) { doc.RemoveSection(section); });
}

bool WriteProfileSection(std::string_view file, std::string_view section,
                         const std::vector<std::pair<std::string, std::string>>& entries) {
    return Modify(file, [&](IniDocument& doc) { doc.ReplaceSection(section, entries); });
}

}  // namespace platform

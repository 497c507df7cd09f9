/*
 * Keeps a Windows-style registry as a tree of folders with one small text file per key. A
 * RegistryKey method splits its path with SplitPath, maps it to a folder with KeyDir and reads the
 * key's file with LoadKey, afresh on each call and without a lock. Value changes run through
 * ModifyKey, which holds the key's lock while it loads, changes and replaces the file. Setting a
 * value first calls Create, so that each level of the path has its file before the value is
 * stored.
 */
#include "platform/registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/c_locale.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

// Layout below the root: one folder per hive, one folder per key (its name in lower case, bytes
// outside [a-z0-9 _-] as %XX, so any key name is one safe path component), and in each key
// folder the file "key.values" with the key's own name and its values:
//
//   tervik registry key 1
//   name <key name>
//   s <value name>\t<string>
//   d <value name>\t<decimal DWORD>
//   end
//
// Names and strings escape '\', tab, CR, LF and other control bytes. A file that does not parse
// completely is not ours: it reads as a key without values, and a write moves it aside first.

namespace platform {
namespace {

namespace fs = std::filesystem;

// Neither this name nor the lock file's can clash with a subkey's folder, because EncodeComponent
// turns '.' into "%2E".
constexpr const char* kValuesFile = "key.values";
constexpr const char* kLockFile = ".lock";
constexpr std::string_view kMagic = "tervik registry key 1";

enum class Type { String, Dword };

struct Value {
    std::string name;
    Type type;
    std::string data;  // the string, or the DWORD as decimal text
};

struct KeyFile {
    std::string name;
    std::vector<Value> values;

    // Value names compare without regard to ASCII case and the first match wins. The pointer leads
    // into `values`, so it is good only until that vector changes.
    Value* Find(std::string_view value_name) {
        for (auto& v : values)
            if (EqualsNoCase(v.name, value_name)) return &v;
        return nullptr;
    }
};

std::string Escape(std::string_view s) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative, pass the c
    // < 0x20 test and be escaped. As it is, UTF-8 text goes through unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\x";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += char(c);
                }
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reverses Escape and gives nullopt for anything malformed, which makes Parse reject the whole
// file instead of returning a damaged value.
std::optional<std::string> Unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // Escape never leaves these bytes raw, so finding one means the text was not written by
        // Serialize. A second tab in a value line is caught here too.
        if (c == '\t' || c == '\n' || c == '\r') return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= s.size()) return std::nullopt;
        switch (s[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 'x': {
                // Here i stands on the 'x' and both digits must follow. "\x1" has size 3 and i =
                // 1, so 3 >= 3 rejects it; "\x1F" passes and gives 1 * 16 + 15 = 31.
                if (i + 2 >= s.size()) return std::nullopt;
                const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
                if (hi < 0 || lo < 0) return std::nullopt;
                out += char(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

std::string Serialize(const KeyFile& key) {
    std::string out(kMagic);
    out += "\nname " + Escape(key.name) + "\n";
    for (const auto& v : key.values)
        out += (v.type == Type::String ? "s " : "d ") + Escape(v.name) + "\t" +
               (v.type == Type::String ? Escape(v.data) : v.data) + "\n";
    out += "end\n";
    return out;
}

// nullopt when the bytes are not a complete key file of ours.
std::optional<KeyFile> Parse(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t end = bytes.find('\n', pos);
        // Each line must end in LF, the last one included. CR is not stripped, so a file resaved
        // with CR LF fails the comparison with kMagic.
        if (end == std::string_view::npos) return std::nullopt;  // truncated
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 1;
    }
    // The smallest file has the magic, name and end lines. The closing "end" reveals a file cut
    // off exactly between two lines, which the LF check alone would miss.
    if (lines.size() < 3 || lines.front() != kMagic || lines.back() != "end") return std::nullopt;
    KeyFile key;
    if (lines[1].substr(0, 5) != "name ") return std::nullopt;
    auto name = Unescape(lines[1].substr(5));
    if (!name) return std::nullopt;
    key.name = *name;
    for (size_t i = 2; i + 1 < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.size() < 3 || (line[0] != 's' && line[0] != 'd') || line[1] != ' ')
            return std::nullopt;
        // An empty value name is legal: in "s \tabc" the tab is found at index 2 and the name is
        // the empty stretch before it.
        const size_t tab = line.find('\t', 2);
        if (tab == std::string_view::npos) return std::nullopt;
        auto value_name = Unescape(line.substr(2, tab - 2));
        auto data = Unescape(line.substr(tab + 1));
        if (!value_name || !data) return std::nullopt;
        const Type type = line[0] == 's' ? Type::String : Type::Dword;
        if (type == Type::Dword) {
            // Keeping the number within 0 to 0xFFFFFFFF here is what lets GetDword narrow it to 32
            // bits without loss.
            const auto n = ParseInt(*data);
            if (!n || *n < 0 || *n > 0xFFFFFFFFLL) return std::nullopt;
        }
        key.values.push_back({std::move(*value_name), type, std::move(*data)});
    }
    return key;
}

// "Net.Port" becomes "net%2Eport". Lowering the case makes spellings that differ only in ASCII
// case share one folder. '%' is itself encoded, so decoding is unambiguous, and "." or ".." as a
// key name cannot act as a step in the path.
std::string EncodeComponent(std::string_view name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        const char lower = AsciiToLower(char(c));
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '_' ||
            lower == '-' || lower == ' ') {
            out += lower;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string DecodeComponent(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A '%' without two hex digits after it is kept as it stands, so a folder with an
        // unexpected name can still be listed. The original case cannot be recovered here.
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t end = path.find('\\', pos);
        if (end == std::string_view::npos) end = path.size();
        // Empty parts are dropped, so "\A\\B\" gives A and B, and an empty path gives no parts,
        // which stands for the hive itself.
        if (end > pos) parts.emplace_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    return parts;
}

std::string HiveDir(RegRoot root) {
    return JoinPath(RegistryRoot(),
                    root == RegRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER");
}

// Uses only the first `count` parts, which must not exceed parts.size(). Create uses this to
// address each ancestor; a count of 0 gives the hive's folder.
std::string KeyDir(RegRoot root, const std::vector<std::string>& parts, size_t count) {
    std::string dir = HiveDir(root);
    for (size_t i = 0; i < count; ++i) dir = JoinPath(dir, EncodeComponent(parts[i]));
    return dir;
}

bool IsDir(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Reads a key's file; a missing file is an empty key, a foreign one reads as empty too.
KeyFile LoadKey(const std::string& dir, std::string_view fallback_name, bool* foreign) {
    if (foreign) *foreign = false;
    const auto bytes = ReadFile(JoinPath(dir, kValuesFile));
    if (bytes) {
        if (auto key = Parse(*bytes)) return *key;
        // A missing file and a foreign one both come back as an empty key; this flag is how
        // ModifyKey learns that there is something to set aside before it writes.
        if (foreign) *foreign = true;
    }
    return KeyFile{std::string(fallback_name), {}};
}

// Moves a file that is not ours out of the way, so that nothing the user had there is lost.
bool SetAside(const std::string& dir) {
    const std::string from = JoinPath(dir, kValuesFile);
    // Tries the suffixes 1 to 999 and takes the first free one. When all are taken the result is
    // false, and ModifyKey gives up instead of overwriting the file.
    for (int i = 1; i < 1000; ++i) {
        const std::string to = from + ".foreign-" + std::to_string(i);
        if (!FileExists(to)) return ::rename(from.c_str(), to.c_str()) == 0;
    }
    return false;
}

}  // namespace

std::string RegistryRoot() {
    // An empty variable counts as unset. It is read on each call, so a change during the run moves
    // every later access to another tree.
    if (const char* root = std::getenv("SUITE_REGISTRY_ROOT"); root && *root) return root;
    return JoinPath(ConfigRoot(), "registry");
}

RegistryKey::RegistryKey(RegRoot root, std::string_view path) : root_(root), path_(path) {}

namespace {

// Runs a read-modify-write of one key under its lock. `change` returns false to leave the
// file as it is.
template <typename Change>
bool ModifyKey(RegRoot root, const std::string& path, Change change) {
    const auto parts = SplitPath(path);
    const std::string dir = KeyDir(root, parts, parts.size());
    // The folder must come first, because the lock file lies in it.
    if (!MakeDirs(dir)) return false;
    // The key's lock, held while its file is read, changed and replaced.
    const FileLock lock = FileLock::Acquire(JoinPath(dir, kLockFile));
    if (!lock.Held()) return false;
    bool foreign = false;
    // The last path part is the name as the caller spells it; it is used when there is no file or
    // a foreign one, while a parsed file keeps its own spelling.
    KeyFile key = LoadKey(dir, parts.empty() ? std::string() : parts.back(), &foreign);
    const bool exists = FileExists(JoinPath(dir, kValuesFile));
    // When the file is missing it is written even though `change` returned false. Create depends
    // on this to make empty key files.
    if (!change(key) && exists) return true;  // nothing to write; a foreign file stays
    if (foreign && !SetAside(dir)) return false;
    return WriteFileAtomically(JoinPath(dir, kValuesFile), Serialize(key));
}

}  // namespace

// The folder decides, not the file: a key folder without key.values still exists and reads as a
// key without values.
bool RegistryKey::Exists() const {
    const auto parts = SplitPath(path_);
    return IsDir(KeyDir(root_, parts, parts.size()));
}

bool RegistryKey::Create() const {
    // Every level gets its file, which keeps the spelling of its name for SubKeyNames.
    const auto parts = SplitPath(path_);
    for (size_t i = 1; i <= parts.size(); ++i) {
        const std::string dir = KeyDir(root_, parts, i);
        // A level that already has its file is left alone, so the first spelling of its name
        // stays.
        if (FileExists(JoinPath(dir, kValuesFile))) continue;
        if (!MakeDirs(dir)) return false;
        std::string sub;
        for (size_t j = 0; j < i; ++j) sub += parts[j] + "\\";
        // For "A\B" the rounds pass "A\" and then "A\B\"; SplitPath drops the trailing separator.
        // Should another process make the file after the check above, returning false leaves it as
        // it is.
        if (!ModifyKey(root_, sub, [](KeyFile&) { return false; })) return false;
    }
    // For an empty path the loop does not run, and this makes the hive's folder.
    return MakeDirs(KeyDir(root_, parts, parts.size()));
}

bool RegistryKey::Delete() const {
    const auto parts = SplitPath(path_);
    if (parts.empty()) return false;  // never the whole hive
    const std::string dir = KeyDir(root_, parts, parts.size());
    std::error_code ec;
    // Subkeys go with the key. A key that does not exist is no error to remove_all, so deleting it
    // returns true.
    fs::remove_all(dir, ec);
    return !ec && !IsDir(dir);
}

std::optional<std::string> RegistryKey::GetString(std::string_view name) const {
    const auto parts = SplitPath(path_);
    KeyFile key = LoadKey(KeyDir(root_, parts, parts.size()), {}, nullptr);
    const Value* v = key.Find(name);
    // Types are not converted: a DWORD read as a string gives nullopt, the same as a missing
    // value.
    if (!v || v->type != Type::String) return std::nullopt;
    return v->data;
}

std::optional<uint32_t> RegistryKey::GetDword(std::string_view name) const {
    const auto parts = SplitPath(path_);
    KeyFile key = LoadKey(KeyDir(root_, parts, parts.size()), {}, nullptr);
    const Value* v = key.Find(name);
    if (!v || v->type != Type::Dword) return std::nullopt;
    const auto n = ParseInt(v->data);
    if (!n) return std::nullopt;
    return uint32_t(*n);
}

namespace {

bool SetValue(RegRoot root, const std::string& path, std::string_view name, Type type,
              std::string data) {
    // ModifyKey alone would make the parent folders but not their files, and with them the
    // spelling of the parents' names would be lost.
    if (!RegistryKey(root, path).Create()) return false;
    return ModifyKey(root, path, [&](KeyFile& key) {
        if (Value* v = key.Find(name)) {
            // An overwritten value keeps its place and the spelling of its name, but may change
            // type.
            v->type = type;
            v->data = std::move(data);
        } else {
            key.values.push_back({std::string(name), type, std::move(data)});
        }
        return true;
    });
}

}  // namespace

bool RegistryKey::SetString(std::string_view name, std::string_view value) const {
    return SetValue(root_, path_, name, Type::String, std::string(value));
}

bool RegistryKey::SetDword(std::string_view name, uint32_t value) const {
    return SetValue(root_, path_, name, Type::Dword, std::to_string(value));
}

bool RegistryKey::DeleteValue(std::string_view name) const {
    // Without this test ModifyKey would create the folder of a key that is not there.
    if (!Exists()) return false;
    bool found = false;
    const bool ok = ModifyKey(root_, path_, [&](KeyFile& key) {
        for (auto it = key.values.begin(); it != key.values.end(); ++it)
            if (EqualsNoCase(it->name, name)) {
                key.values.erase(it);
                // ModifyKey also succeeds when nothing matched, so this flag separates a removed
                // value from an absent one.
                found = true;
                return true;
            }
        return false;
    });
    return ok && found;
}

std::vector<std::string> RegistryKey::ValueNames() const {
    const auto parts = SplitPath(path_);
    std::vector<std::string> names;
    // The loop binds to a member of the temporary KeyFile, which keeps the whole object alive
    // until the loop ends, so the names can be moved out. They come in file order.
    for (auto& v : LoadKey(KeyDir(root_, parts, parts.size()), {}, nullptr).values)
        names.push_back(std::move(v.name));
    return names;
}

std::vector<std::string> RegistryKey::SubKeyNames() const {
    const auto parts = SplitPath(path_);
    const std::string dir = KeyDir(root_, parts, parts.size());
    std::vector<std::string> names;
    std::error_code ec;
    // The error code makes a missing key folder give an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string folder = entry.path().filename().string();
        // Skips key.values and any files set aside, which are not folders, and dot names such as
        // the lock file.
        if (folder.empty() || folder[0] == '.' || !entry.is_directory(ec)) continue;
        std::string name = LoadKey(entry.path().string(), {}, nullptr).name;
        // Without a readable key file the name comes from the folder and is in lower case:
        // "net%2Eport" gives "net.port".
        if (name.empty()) name = DecodeComponent(folder);
        names.push_back(std::move(name));
    }
    // Directory order is unspecified, so sorting without regard to ASCII case gives callers a
    // steady order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return ToLowerAscii(a) < ToLowerAscii(b);
    });
    return names;
}

}  // namespace platform

/*
 * Turns a folder's upload files into a list of components and works out which files must be loaded
 * with a chosen one. ScanFolder reads each file, DefineComponent classifies it, equal components
 * merge, KeptInList filters the rest, and LinkRelatedComponents joins related files at the end.
 * File lists travel in m_strFiles as names separated by ">", and AppendPieces splits them again.
 * AddUploadFiles starts from the chosen component and follows it to its text, then to that text's
 * character set and, where needed, an interpreter. The lookups search just the list they are
 * given, and some reopen files, so `folder` must be the one that was scanned.
 */
#include "upload/app/core/component_scan.h"

#include <algorithm>

#include "platform/file_list.h"
#include "platform/text.h"
#include "upload/app/ulmar_strings.h"
#include "upload/engine/readers/upload_list.h"

namespace ulmar {
namespace {

using Components = ComponentList;

std::string Join(std::string folder, const std::string& name) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + name;
}

// Reads `path`; the reader opens regular files only, so a device or a pipe is refused.
bool ReadUploadFile(CDlInfoObject& file, const std::string& path) {
    return file.Load(path) == CDlInfoObject::kLoaded;
}

// Without a ">" the find gives npos and substr returns the whole string, so a single name passes
// through unchanged.
std::string FirstFile(const std::string& files) {
    return files.substr(0, files.find('>'));
}

// Accepts "System 1" to "System 7" and nothing longer: "System 12" has nine characters and fails
// the length test. "System 8" is left to DefineComponent, which makes it an extra system text.
bool IsSystemTextPart(const std::string& name) {
    return name.size() == 8 && name.compare(0, 7, "System ") == 0 && name[7] >= '1' &&
           name[7] <= '7';
}

// B's files added to A's, as a link adds them.
void Link(CTheoComponent& a, const CTheoComponent& b) {
    // Only A's list grows; B stays in the component list with its own files and can be linked to
    // others too.
    a.m_strFiles += ">" + b.m_strFiles;
}

// The texts of `language` joined to a configuration (types 1 and 9 of that description).
void LinkLanguageTexts(CTheoComponent& configuration, const std::string& language,
                       const Components& components) {
    for (const auto& b : components)
        if ((b->m_nType == CT_SYSTEM_LANGUAGE || b->m_nType == CT_TEXT) &&
            b->m_strDescription == language)
            Link(configuration, *b);
}

// The pieces of `files` that end at a ">" (empty ones too), after `files` + ">".
void AppendPieces(const std::string& files, std::vector<std::string>& out) {
    // "a>b>" gives "a" and "b", while "a>b" gives just "a", because text after the last ">" is
    // dropped. Callers therefore add a closing ">" first; an empty list closed that way yields one
    // empty piece.
    size_t start = 0;
    for (size_t end = files.find('>'); end != std::string::npos; end = files.find('>', start)) {
        out.push_back(files.substr(start, end - start));
        start = end + 1;
    }
}

void AppendFileList(const CTheoComponent* c, std::vector<std::string>& out) {
    if (c) AppendPieces(c->m_strFiles + ">", out);
}

// A configuration's own files: the sets the scan merged into it, without the texts that a
// link joined to them (files of the list's system languages and texts).
std::string OwnConfigurationFiles(const CTheoComponent& configuration,
                                  const Components& components) {
    // Collects the files of the texts and system languages in every language, not just the current
    // one, since the language linked last time is not recorded. With "C>T1" and T1 listed as a
    // text, the result is "C".
    std::vector<std::string> linked;
    for (const auto& b : components)
        if (b->m_nType == CT_SYSTEM_LANGUAGE || b->m_nType == CT_TEXT)
            AppendFileList(b.get(), linked);
    std::vector<std::string> files;
    AppendFileList(&configuration, files);
    std::string own;
    for (const std::string& file : files)
        if (std::find(linked.begin(), linked.end(), file) == linked.end())
            own += (own.empty() ? "" : ">") + file;
    return own;
}

}  // namespace

// Compares the whole string, so a longer name that merely contains the Arabic one is returned
// unchanged; ContainingLanguage is the looser rule, used for the extra system texts.
std::string ExactLanguage(const std::string& language) {
    if (language == Strings().Load(IDS_ARABIC_ARABIC_NUMBERS) ||
        language == Strings().Load(IDS_ARABIC_INDIAN_NUMBERS))
        return Strings().Load(IDS_ARABIC);
    return language;
}

std::string ContainingLanguage(const std::string& language) {
    const std::string arabic = Strings().Load(IDS_ARABIC);
    return language.find(arabic) != std::string::npos ? arabic : language;
}

// The file type selects the component type and also which file field becomes the description:
// texts (0 and 100) take GetDescription(), applications take GetName(). Character sets differ
// between the two number ranges: type 1 uses the description, type 101 the name together with the
// build. The result is false for an unlisted type and also when the definition leaves m_bValid
// unset.
bool DefineComponent(CTheoComponent& c, const CDlInfoObject& file, const std::string& name) {
    const std::string& object = file.GetName();
    const std::string& second = file.GetDescription();
    int major = file.GetMajorVersion(), minor = file.GetMinorVersion();
    const int build = file.GetBuildVersion();
    switch (file.GetType()) {
        case 0:
            if (IsSystemTextPart(object))
                c.Set(CT_SYSTEM_LANGUAGE, name, second, major, minor, object);
            else if (object == "System 8")
                c.Set(CT_EXTRA_SYSTEM_TEXT, name, second, major, minor, object);
            else
                c.Set(CT_TEXT, name, second, major, minor, object);
            break;
        case 100:
            // Here the object name ignores case and the file's id separates the extra system text
            // (4000) from a system language, where type 0 decides by the exact "System n" name.
            if (platform::EqualsNoCase(object, "SYSTEM"))
                c.Set(file.GetId() == 4000 ? CT_EXTRA_SYSTEM_TEXT : CT_SYSTEM_LANGUAGE, name,
                      second, major, minor, object);
            else
                c.Set(CT_TEXT, name, second, major, minor, object);
            break;
        case 1:
            c.Set(CT_CHARACTER_SET, name, second, major, minor, {});
            break;
        case 101:
            c.SetWithBuild(CT_CHARACTER_SET, name, object, major, minor, build, {});
            break;
        case 2:
        case 102:
            c.Set(object == "BasicInterpreter" ? CT_INTERPRETER : CT_APPLICATION, name, object,
                  major, minor, {});
            break;
        case 3:
        case 103:
            c.Set(CT_INTERPRETED_APPLICATION, name, object, major, minor, {});
            break;
        case 4:
            if (object == "Firmware_EDM") {
                c.Set(CT_EDM_FIRMWARE, name, object, major, minor, {});
            } else if (object == "Firmware_ATA") {
                // Just the pair 1 and 9 is changed; it is listed as 2 and 20 and so compares as
                // 220 instead of 109. Other versions pass through as read.
                if (major == 1 && minor == 9) major = 2, minor = 20;
                c.Set(CT_QLK_FIRMWARE, name, "Firmware_QLK", major, minor, {});
            } else {
                return false;
            }
            break;
        case 5:
            c.Set(CT_SYSTEM_FIRMWARE, name, file.GetBoardFlag() ? "calliper" : "large", major,
                  minor, {});
            break;
        case 6:
            c.Set(CT_SYSTEM_FIRMWARE, name, "small", major, minor, {});
            break;
        case 7:
            c.Set(CT_SYSTEM_FIRMWARE, name, "old", major, minor, {});
            break;
        case 104:
            c.Set(CT_SYSTEM_FIRMWARE, name, "KRV 1100", major, minor, {});
            break;
        case 105:
            c.Set(CT_EDM_FIRMWARE, name, object, major, minor, {});
            break;
        case 106:
            c.Set(CT_QLK_FIRMWARE, name, object, major, minor, {});
            break;
        case 107:
            c.Set(CT_CONFIGURATION, name, object, major, minor, {});
            break;
        case 108:
            c.Set(CT_SYSTEM_FIRMWARE, name, "WMC 1100", major, minor, {});
            break;
        case 109:
            c.SetWithBuild(CT_PARAMETER_FILE, name, "Paramters", major, minor, build, {});
            break;
        case 110:
            c.Set(CT_APPLICATION_COMPANION, name, object, major, minor, {});
            break;
        case 111:
            c.Set(CT_WIDESWEEP_FIRMWARE, name, object, major, minor, {});
            break;
        default:
            return false;
    }
    return c.m_bValid;
}

// `application_set` takes precedence: when it is true, `wanted_type` is not looked at. The
// configuration and system language lists keep more than the wanted type because linking and the
// later lookups find texts, extra system texts and character sets only among the kept components.
bool KeptInList(int type, short wanted_type, bool application_set) {
    if (application_set)
        return type == CT_INTERPRETED_APPLICATION || type == CT_APPLICATION ||
               type == CT_INTERPRETER || type == CT_TEXT || type == CT_APPLICATION_COMPANION;
    if (wanted_type == CT_CONFIGURATION)
        return type == CT_SYSTEM_LANGUAGE || type == CT_TEXT || type == CT_CONFIGURATION ||
               type == CT_PARAMETER_FILE;
    if (wanted_type == CT_SYSTEM_LANGUAGE)
        return type == CT_SYSTEM_LANGUAGE || type == CT_CHARACTER_SET ||
               type == CT_EXTRA_SYSTEM_TEXT;
    return type == wanted_type;
}

void ScanFolder(short wanted_type, std::string folder, Components& components,
                const std::string& language, bool application_set, int kind,
                ScanProgress* progress) {
    components.clear();
    // The size test keeps the root folder "/" intact.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::vector<std::string> names;
    // A relative or empty folder is not searched: the list ends up empty and progress begins with
    // a count of 0.
    if (!folder.empty() && folder.front() == '/') {
        const platform::CFileList list(Join(folder, "*.*").c_str());
        names = list.GetNames();
    }
    if (progress) progress->Begin(int(names.size()));
    for (const std::string& name : names) {
        // Reported before any check can skip the name, so the number of steps equals the count
        // given to Begin.
        if (progress) progress->Step(name);
        if (name.find('>') != std::string::npos) continue;  // a selection cannot carry it
        CDlInfoObject file;
        if (!ReadUploadFile(file, Join(folder, name))) continue;
        if (file.GetKind() != kind) continue;
        auto component = std::make_unique<CTheoComponent>();
        if (!DefineComponent(*component, file, name)) continue;
        CTheoComponent* kept = nullptr;
        // System firmware is never merged, so each firmware file that passes the filter keeps an
        // entry of its own.
        if (component->m_nType != CT_SYSTEM_FIRMWARE)
            for (const auto& k : components)
                if (component->IsEqual(*k)) {
                    kept = k.get();
                    break;
                }
        // The filter is asked only for a component without an equal in the list; an equal one has
        // already passed it. After a merge the new component is freed at the end of this round, so
        // just the kept one lives on.
        if (kept)
            component->MergeInto(*kept);
        else if (KeptInList(component->m_nType, wanted_type, application_set))
            components.push_back(std::move(component));
    }
    // Linking waits for the complete list, since a companion or text may be read after the
    // component it belongs to.
    LinkRelatedComponents(components, language);
}

// Links append without checking what is already there, so a second run over the same list would
// add the files twice; ScanFolder runs it once on a freshly built list. A companion must match its
// application in description, major, minor and build, whereas an extra system text needs only the
// same description as its language.
void LinkRelatedComponents(Components& components, const std::string& language) {
    for (const auto& a : components) {
        if (a->m_nType == CT_SYSTEM_LANGUAGE) {
            for (const auto& b : components)
                if (b->m_nType == CT_EXTRA_SYSTEM_TEXT &&
                    b->m_strDescription == a->m_strDescription)
                    Link(*a, *b);
        } else if (a->m_nType == CT_APPLICATION) {
            for (const auto& b : components)
                if (b->m_nType == CT_APPLICATION_COMPANION &&
                    b->m_strDescription == a->m_strDescription && b->m_nMinor == a->m_nMinor &&
                    b->m_nBuild == a->m_nBuild && b->m_nMajor == a->m_nMajor)
                    Link(*a, *b);
        } else if (a->m_nType == CT_CONFIGURATION) {
            LinkLanguageTexts(*a, language, components);
        }
    }
}

// The returned pointer belongs to `components` and dies with the next scan, which clears the list.
CTheoComponent* FindComponentByText(const std::string& text, Components& components,
                                    const std::string& language) {
    for (const auto& c : components) {
        if (c->m_strListText != text) continue;
        // The list may still carry another language's texts: "C>E" linked for English is cut back
        // to "C" before the texts of the language now asked for are added.
        if (c->m_nType == CT_CONFIGURATION) {
            // Linked anew from its own files, so that a second lookup adds no text twice.
            c->m_strFiles = OwnConfigurationFiles(*c, components);
            LinkLanguageTexts(*c, language, components);
        }
        return c.get();
    }
    return nullptr;
}

// Appends to `files` without clearing it or dropping repeated names. The component's own files
// come first, then whatever its type calls for.
void AddUploadFiles(const CTheoComponent* c, const std::string& language,
                    const Components& components, const std::string& folder,
                    std::vector<std::string>& files) {
    if (!c) return;
    AppendPieces(std::string(platform::Trim(c->m_strFiles)) + ">", files);
    if (c->m_nType == CT_APPLICATION) {
        const std::string extra = FindNewestExtraSystemText(components, language);
        if (!extra.empty()) files.push_back(extra);
    }
    if (c->m_nType == CT_CONFIGURATION)
        AppendPieces(FindConfigurationTexts(*c, language, components), files);
    // A system language is itself the text, so its character set is looked up directly and the
    // search for an application text is skipped.
    if (c->m_nType == CT_SYSTEM_LANGUAGE) {
        AppendFileList(FindCharacterSet(*c, components, folder), files);
        return;
    }
    // The character set is chosen by the text, not by the application. Both it and the interpreter
    // depend on this lookup: without a text in the language, neither is added.
    if (const CTheoComponent* text = FindApplicationText(*c, language, components)) {
        AppendFileList(text, files);
        AppendFileList(FindCharacterSet(*text, components, folder), files);
        if (c->m_nType == CT_INTERPRETED_APPLICATION)
            AppendFileList(FindInterpreter(*c, components), files);
    }
}

// Every list is closed with ">", so two texts "a" and "b" give "a>b>", ready for AppendPieces; no
// match gives an empty string and therefore no piece at all.
std::string FindConfigurationTexts(const CTheoComponent& c, const std::string& language,
                                   const Components& components) {
    std::string texts;
    if (c.m_nType != CT_CONFIGURATION) return texts;
    const std::string wanted = ExactLanguage(language);
    for (const auto& b : components)
        if (b->m_nType == CT_TEXT && b->m_strDescription == wanted && b->m_nMajor == c.m_nMajor &&
            b->m_nMinor == c.m_nMinor)
            texts += b->m_strFiles + ">";
    return texts;
}

const CTheoComponent* FindApplicationText(const CTheoComponent& c, const std::string& language,
                                          const Components& components) {
    const std::string wanted = ExactLanguage(language);
    // Both sides are raised to upper case, so the file name comparison below ignores case.
    const std::string files = platform::ToUpperAscii(c.m_strFiles);
    for (const auto& b : components) {
        if (b->m_nType != CT_TEXT || b->m_strName != c.m_strDescription ||
            b->m_nMinor != c.m_nMinor || b->m_nMajor != c.m_nMajor || b->m_strDescription != wanted)
            continue;
        // The text's file name without its extension must occur somewhere in the application's
        // file list: "Demo1.eng" gives "DEMO1", which is found in "DEMO1.PRG". Name, version and
        // language alone do not suffice. A name without a dot is compared whole.
        const std::string stem =
            platform::ToUpperAscii(b->m_strFiles.substr(0, b->m_strFiles.rfind('.')));
        if (files.find(stem) != std::string::npos) return b.get();
    }
    return nullptr;
}

// The number is not kept in the component, so the first file of `c` is read again, and then each
// character set until one carries the same number. An unreadable first file gives null; an
// unreadable character set is passed over.
const CTheoComponent* FindCharacterSet(const CTheoComponent& c, const Components& components,
                                       const std::string& folder) {
    CDlInfoObject first;
    if (!ReadUploadFile(first, Join(folder, FirstFile(c.m_strFiles)))) return nullptr;
    const uint8_t number = first.GetCharSet();
    for (const auto& b : components) {
        if (b->m_nType != CT_CHARACTER_SET) continue;
        CDlInfoObject set;
        if (ReadUploadFile(set, Join(folder, b->m_strFiles)) && set.GetCharSet() == number)
            return b.get();
    }
    return nullptr;
}

std::string FindNewestExtraSystemText(const Components& components, const std::string& language) {
    const std::string wanted = ContainingLanguage(language);
    std::string result;
    int best = 0;
    // With ">=" the later of two equal versions wins, and a component of version 0 can still be
    // chosen because `best` starts at 0.
    for (const auto& b : components)
        if (b->m_nType == CT_EXTRA_SYSTEM_TEXT && b->m_strDescription == wanted &&
            b->Version() >= best) {
            result = b->m_strFiles;
            best = b->Version();
        }
    return result;
}

// List order decides, not the closest version: for an application of version 210 and interpreters
// 190, 300 and 210 in that order, the one with 300 is returned.
const CTheoComponent* FindInterpreter(const CTheoComponent& c, const Components& components) {
    for (const auto& b : components)
        if (b->m_nType == CT_INTERPRETER && b->Version() >= c.Version()) return b.get();
    return nullptr;
}

}  // namespace ulmar

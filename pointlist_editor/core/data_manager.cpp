/*
 * Opens a point-list file with the reader that suits it and saves it with the writer of its kind.
 * Open weighs the extension, the host's requested kind and the file's first bytes, then hands the
 * document to the QXF or the template reader. A successful read stores path and file_kind, and
 * these two steer Save and SaveAs, which both end in SaveToFile. A document holds one file at a
 * time: once path is set, Open refuses until Reset clears it.
 */
#include "pointlist_editor/core/data_manager.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/unique_fd.h"
#include "pointlist_editor/core/ascii_export.h"
#include "pointlist_editor/core/ascii_reader.h"
#include "pointlist_editor/core/qxf_reader.h"
#include "pointlist_editor/core/qxf_writer.h"

namespace ostrin {
namespace {

// A zero byte is not blank, so it ends a run of blanks.
bool IsBlank(unsigned char c) {
    return c >= 1 && c <= 32;
}

// The token may be the shorter one: "HEAD" matches "HEADER", but "HEADERS" does not. An empty
// token would match every keyword, so the caller rules it out first.
bool MatchesKeywordPrefix(std::string_view token, std::string_view keyword) {
    return token.size() <= keyword.size() && keyword.substr(0, token.size()) == token;
}

}  // namespace

int DetectDataFormat(const std::string& path) {
    const platform::UniqueFile f(std::fopen(path.c_str(), "rb"));
    if (!f) return kKindTemplateText;
    unsigned char buf[1024];
    const size_t n = std::fread(buf, 1, sizeof buf, f.get());
    // Past the bytes read this gives -1, which equals no character, so the fixed-offset tests
    // below fail on short files without bounds checks of their own.
    auto at = [&](size_t i) -> int { return i < n ? buf[i] : -1; };

    size_t p0 = 0;
    while (p0 < n && IsBlank(buf[p0])) ++p0;
    if (p0 >= n) return kKindTemplateText;

    // Comment lines are passed over for the keyword test only.
    size_t p = p0;
    while (at(p) == ';') {
        while (p < n && buf[p] != '\r' && buf[p] != '\n') ++p;
        while (p < n && IsBlank(buf[p])) ++p;
    }
    size_t e = p;
    while (e < n && !IsBlank(buf[e])) ++e;
    const std::string_view token(reinterpret_cast<const char*>(buf) + p, e - p);
    if (!token.empty() &&
        (MatchesKeywordPrefix(token, "HEADER") || MatchesKeywordPrefix(token, "DATABASE") ||
         MatchesKeywordPrefix(token, "THEODOLITE")))
        return kKindTemplateText;  // an exchange-format file, not read here

    // A first word such as "110001+00000001" has 15 characters, so a space must follow at offset
    // 15. After a leading '*' the word has 23, as in "110001+0000000000000001", and the space is
    // at offset 23. In both the sign is at offset 6. Either form yields kKindQxf16.
    size_t q = p0;
    if (at(p0) == '*') {
        q = p0 + 1;
        if (at(q + 23) != ' ') return kKindTemplateText;
    } else if (at(q + 15) != ' ') {
        return kKindTemplateText;
    }
    if ((at(q) == '1' || at(q) == '4') && (at(q + 6) == '+' || at(q + 6) == '-')) return kKindQxf16;
    return kKindTemplateText;
}

CDataManager::~CDataManager() {
    points.RemoveAll();
}

bool CDataManager::Open(const std::string& file) {
    if (file.empty() || !path.empty()) return false;
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) {
        host_->Box(text::kFileNotFound, platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    }
    int kind = kKindTemplateText;
    // Only the last three characters count, in either case, and no dot is required. Shorter names
    // are taken whole, which keeps substr in range.
    const std::string ext =
        platform::ToUpperAscii(file.size() >= 3 ? file.substr(file.size() - 3) : file);
    const bool qxf_extension = ext == "QXF";
    int requested = host_->RequestedKind();
    if (!qxf_extension && requested != kKindQxf16) {
        kind = DetectDataFormat(file);
        if (requested == kKindQxf8) requested = kKindQxf16;
        // Requested kind 2 has become 3 by now, so it agrees with detected QXF of either width.
        // After any answer but No, the detected kind is used, not the requested one.
        if (requested != kind && requested != kKindTemplateText) {
            const bool qxf = kind == kKindQxf8 || kind == kKindQxf16;
            const int answer = host_->Box(qxf ? text::kSelectedIsQxf : text::kUnknownFormat,
                                          platform::MB_YESNO | platform::MB_ICONQUESTION);
            if (answer == platform::IDNO) return false;
        }
    }
    if (qxf_extension) kind = kKindQxf16;
    const bool ok = (kind == kKindQxf8 || kind == kKindQxf16) ? ReadQxfFile(*this, file)
                                                              : ReadTemplateAsciiFile(file, *this);
    // Stored only after a good read, so a failed Open leaves path empty and another file can be
    // tried.
    if (ok) {
        path = file;
        file_kind = uint8_t(kind);
    }
    return ok;
}

bool CDataManager::Reset() {
    points.RemoveAll();
    decimals = 3;
    data_unit = kUnitMetre;
    path.clear();
    return true;
}

bool CDataManager::Save() {
    if (path.empty()) return false;
    return SaveToFile(path);
}

bool CDataManager::SaveAs() {
    std::string chosen = path;
    int kind = file_kind;
    if (!host_->ShowSaveAs(chosen, kind)) return false;
    // A refused write leaves the document under its old name and kind.
    const std::string old_path = path;
    const uint8_t old_kind = file_kind;
    // Both are set before the write because SaveToFile picks the writer by file_kind.
    path = chosen;
    file_kind = uint8_t(kind);
    if (SaveToFile(path)) return true;
    path = old_path;
    file_kind = old_kind;
    return false;
}

// The directory and extension are remembered before the writer runs, so they stay recorded even if
// writing fails.
bool CDataManager::SaveToFile(const std::string& file) {
    const std::string ini = host_->SettingsFile();
    const size_t slash = file.rfind('/');
    const std::string dir =
        (slash == std::string::npos || slash == 0) ? file : file.substr(0, slash);
    platform::WriteProfileString(ini, "LastUsedData", "LastUsedDirectory", dir);
    switch (file_kind) {
        case kKindQxf8:
            platform::WriteProfileString(ini, "LastUsedData", "LastUsedExtension", "qxf8");
            return WriteQxfFile(*this, file, kKindQxf8);
        case kKindQxf16:
            platform::WriteProfileString(ini, "LastUsedData", "LastUsedExtension", "qxf16");
            return WriteQxfFile(*this, file, kKindQxf16);
        case kKindAsciiExport:
            platform::WriteProfileString(ini, "LastUsedData", "LastUsedExtension", "txt");
            return WriteAsciiExport(file, *this);
        // No writer exists for the other kinds. A document opened as template text has kind 5, so
        // Save returns false until SaveAs has chosen a kind that can be written.
        default:
            return false;
    }
}

}  // namespace ostrin

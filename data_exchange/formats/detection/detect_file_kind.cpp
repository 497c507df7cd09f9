/*
 * Decides what a file holds by choosing a test from its extension and then looking at the content.
 * A ".crf" file must open as a database, a ".ovx" file runs through the analyser with a callback
 * that collects record types, and the others are judged by their first bytes. The callback passes
 * its findings to DetectFileKind through a thread-local bit set, which has to be cleared before
 * each analysis. A file that cannot be opened is not an error: it stays unknown and the result is
 * 0.
 */
#include "data_exchange/formats/detection/detect_file_kind.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "data_exchange/formats/detection/conversion_result.h"
#include "outside/codelist_db/dbm.h"
#include "outside/ovix/ovx.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/unique_fd.h"

namespace {

// Record types seen by the exchange-file test, per thread: drivers detect on their workers.
constexpr unsigned kSawHeader = 1;
constexpr unsigned kSawObservation = 2;
constexpr unsigned kSawPoint = 4;
constexpr unsigned kSawCodelist = 8;
// The callback receives just a record type and a record, so this variable is its way to hand
// results back.
thread_local unsigned t_seen = 0;

// The first `count` bytes of a file (fewer for a shorter one). False when it cannot be opened;
// `closeFailed` tells a failing close.
bool ReadHead(const char* path, size_t count, std::string* head, bool* closeFailed) {
    platform::UniqueFile f(std::fopen(path, "rb"));
    if (!f) return false;
    head->assign(count, '\0');
    // Shrinking to the count actually read makes head.size() the number of real bytes, which the
    // range checks in DetectQxfWords rely on.
    head->resize(std::fread(head->data(), 1, count, f.get()));
    *closeFailed = !f.Close();
    return true;
}

bool IsQxfWord(std::string_view two) {
    return two == "11" || two == "41";
}

}  // namespace

// The dot is searched in the file name alone, so "/a.b/c" has no extension, and the last dot
// counts: "x.y.crf" gives "x.y" and ".crf". Output pointers may be null for parts the caller does
// not need.
void SplitDirAndName(std::string_view path, std::string* folder, std::string* name,
                     std::string* extension) {
    const size_t slash = path.rfind('/');
    const std::string_view dir = slash == std::string_view::npos ? "" : path.substr(0, slash + 1);
    std::string_view file = path.substr(dir.size());
    const size_t dot = file.rfind('.');
    if (folder) *folder = dir;
    if (name) *name = file.substr(0, dot);
    if (extension) *extension = dot == std::string_view::npos ? "" : file.substr(dot);
}

// Stops the analysis as soon as the content is settled. A code-list record with no observation
// before it settles it; after an observation the scan goes on, because the data result also needs
// a point. A point ends the scan in either case.
int TypeDetectionCallback(int recordType, void* /*record*/) {
    switch (recordType) {
        case OVX_REC_FILE_HEADER:
            t_seen |= kSawHeader;
            break;
        case OVX_REC_OBSERVATION:
            t_seen |= kSawObservation;
            break;
        case OVX_REC_LAYER:
        case OVX_REC_CODELIST:
        case OVX_REC_CODE:
        case OVX_REC_ATTRIBUTE:
            t_seen |= kSawCodelist;
            if (!(t_seen & kSawObservation)) return OVX_STOP;
            break;
        case OVX_REC_POINT:
            t_seen |= kSawPoint;
            return OVX_STOP;
        default:
            break;
    }
    return 0;
}

int DetectQxfWords(const char* path, int* kind, int* content) {
    if (!path || !kind || !content) return conversion::kNullPath;
    *kind = file_kind::kUnknown;
    *content = 0;
    std::string head;
    bool closeFailed = false;
    if (!ReadHead(path, 30, &head, &closeFailed)) return conversion::kDone;
    // Positions past the end read as '\0' or an empty view, so a short file fails the tests
    // instead of being read out of range.
    const auto at = [&](size_t i) { return i < head.size() ? head[i] : '\0'; };
    const auto word = [&](size_t i) {
        return i + 2 <= head.size() ? std::string_view(head).substr(i, 2) : "";
    };
    std::string_view number;
    // In "*11....+00000000000000P1 " the sign is at 7 and the closing blank at 24; in "41....+
    // BARE " they are at 6 and 15. The 30 bytes read cover both.
    if (at(0) == '*' && IsQxfWord(word(1)) && at(7) == '+' && at(24) == ' ') {
        *kind = file_kind::kQxf16;
        number = word(1);
    } else if (IsQxfWord(word(0)) && at(6) == '+' && at(15) == ' ') {
        *kind = file_kind::kQxf8;
        number = word(0);
    }
    // When neither layout matched, number is empty and content stays 0.
    if (number == "11") *content = file_kind::kContentData;
    if (number == "41") *content = file_kind::kContentCodelist;
    return closeFailed ? conversion::kCloseFailed : conversion::kDone;
}

int DetectFileKind(const char* path, int* kind, int* content) {
    if (!path || !kind || !content) return conversion::kNullPath;
    *kind = file_kind::kUnknown;
    *content = 0;
    std::string folder, name, ext;
    SplitDirAndName(path, &folder, &name, &ext);

    if (platform::EqualsNoCase(ext, ".crf")) {
        // The list record carries a bare file name, so the folder has to be set as the working
        // database before the open.
        if (DBM_SetWorkDB(folder.c_str()) != DBM_OK) return conversion::kDone;
        _DBM_CODELIST list{};
        const std::string file = name + ext;
        // The record is zero-filled and one byte is held back, so the name stays terminated even
        // when it is cut.
        std::strncpy(list.fileName, file.c_str(), sizeof list.fileName - 1);
        int16_t handle = -1;
        if (DBM_Open(&list, &handle, DBM_OPEN_READ) == DBM_OK) {
            *kind = file_kind::kCodelistDb;
            *content = file_kind::kContentCodelist;
            if (DBM_Close(handle) != DBM_OK) return conversion::kCloseFailed;
        }
        return conversion::kDone;
    }
    if (platform::EqualsNoCase(ext, ".ovx")) {
        const std::string errors = platform::MakeTempFile("ERR");
        if (errors.empty()) return conversion::kFailed;
        t_seen = 0;
        int records = 0, line = 0;
        // The analyser's result is not used; the kind follows from the bits alone. A file whose
        // header record reached the callback counts as kOvix even if a later record is bad.
        OVX_Analyse(path, errors.c_str(), TypeDetectionCallback, 1, &records, &line);
        if (t_seen & kSawHeader) *kind = file_kind::kOvix;
        if ((t_seen & kSawCodelist) && !(t_seen & kSawObservation))
            *content = file_kind::kContentCodelist;
        else if ((t_seen & kSawPoint) && (t_seen & kSawObservation))
            *content = file_kind::kContentData;
        // Kind and content are already set here, so a caller that gets kCloseFailed still has the
        // finding.
        return std::remove(errors.c_str()) == 0 ? conversion::kDone : conversion::kCloseFailed;
    }

    if (platform::EqualsNoCase(ext, ".qxf")) return DetectQxfWords(path, kind, content);

    std::string head;
    bool closeFailed = false;
    if (platform::EqualsNoCase(ext, ".cde")) {
        // 15 bytes are enough for the 13 characters of the marker, which must stand at the very
        // start.
        if (!ReadHead(path, 15, &head, &closeFailed)) return conversion::kDone;
        if (head.rfind("@new_lst_orig", 0) == 0) {
            *kind = file_kind::kCodelistText;
            *content = file_kind::kContentCodelist;
        }
    } else if (platform::EqualsNoCase(ext, ".frt")) {
        // Here the marker may stand anywhere in the bytes read, and "@frt_orig" wins when both
        // occur.
        if (!ReadHead(path, 251, &head, &closeFailed)) return conversion::kDone;
        if (head.find("@frt_orig") != std::string::npos) {
            *kind = file_kind::kFormat;
            *content = file_kind::kContentFormat;
        } else if (head.find("@t:FRT") != std::string::npos) {
            *kind = file_kind::kFormat;
            *content = file_kind::kContentFormat | file_kind::kContentFormatByTag;
        }
    }
    return closeFailed ? conversion::kCloseFailed : conversion::kDone;
}

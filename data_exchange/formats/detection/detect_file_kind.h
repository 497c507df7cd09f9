#pragma once
// What a PC file holds, from its extension and first bytes, so that a driver can refuse or
// convert it before it goes to an instrument.
#include <string>
#include <string_view>

namespace file_kind {

constexpr int kUnknown = 1;
constexpr int kCodelistDb = 2;
constexpr int kOvix = 3;
constexpr int kQxf8 = 4;
constexpr int kQxf16 = 5;
constexpr int kCodelistText = 6;
constexpr int kFormat = 7;

constexpr int kContentData = 1;
constexpr int kContentCodelist = 2;
constexpr int kContentFormat = 4;
constexpr int kContentFormatByTag = 8;

}  // namespace file_kind

// Sets `kind` and `content` (file_kind::*). Returns 0 when the tests ran (also for a file
// that cannot be opened: kind 1), 1 when no temporary file could be made for the exchange-file
// test, 2 when closing or deleting failed, 7 for a null path (outputs untouched).
int DetectFileKind(const char* path, int* kind, int* content);

// The QXF test of DetectFileKind on a file's first bytes, whatever its name: a download keeps
// the instrument's words under the extension of its data kind (".crd", ".mdt"). Same results.
int DetectQxfWords(const char* path, int* kind, int* content);

// "/a/b/c.crf" gives "/a/b/", "c" and ".crf"; the extension is empty when the name has no dot.
void SplitDirAndName(std::string_view path, std::string* folder, std::string* name,
                     std::string* extension);

// The analyser callback of the exchange-file test: records which record types occur.
int TypeDetectionCallback(int recordType, void* record);

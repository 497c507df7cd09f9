/*
 * Turns an exchange file into binary records for a callback, and binary records back into lines of
 * such a file. Reading loads and splits the whole text first, then decodes and hands over one
 * record at a time. Writing keeps its state per thread and needs the order OVX_SetDataFile,
 * OVX_Write for each record, OVX_CloseDataFile, since the last adds the end line without which the
 * reader refuses the file.
 */
#include "outside/ovix/ovx.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "outside/ovix/ovix_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/unique_fd.h"

namespace {

using File = platform::UniqueFile;

void Report(FILE* errors, int line, const std::string& text) {
    if (errors)
        std::fputs(platform::CFormat("line %d: %s\r\n", line, text.c_str()).c_str(), errors);
}

// The writer of a thread: drivers convert on their own worker threads.
struct Writer {
    File file;
    // Stays set after a failed line, so that OVX_CloseDataFile reports the loss even if later
    // writes succeed.
    bool failed = false;
};
thread_local Writer t_writer;

// Flushing per line lets a write error show at the record that caused it.
bool WriteLine(FILE* f, const std::string& line) {
    return std::fputs(line.c_str(), f) >= 0 && std::fputs("\r\n", f) >= 0 && std::fflush(f) == 0;
}

}  // namespace

int OVX_Analyse(const char* dataFile, const char* errorFile, OVX_CALLBACK callback, int /*mode*/,
                int* records, int* errorLine) {
    if (records) *records = 0;
    if (errorLine) *errorLine = 0;
    File errors(errorFile ? std::fopen(errorFile, "wb") : nullptr);
    const auto text = dataFile ? platform::ReadFile(dataFile) : std::nullopt;
    if (!text) {
        Report(errors.get(), 0, "cannot read the data file");
        return OVX_ERR_OPEN;
    }
    ovix::FileLines lines;
    int bad = 0;
    std::string error;
    const int split = ovix::SplitFile(*text, true, &lines, &bad, &error);
    if (split != OVX_OK) {
        Report(errors.get(), bad, error);
        if (errorLine) *errorLine = bad;
        return split;
    }
    // One buffer serves all records, so a callback must copy what it wants to keep.
    std::vector<uint8_t> record;
    for (size_t i = 0; i < lines.records.size(); ++i) {
        int type = 0;
        if (!ovix::DecodeRecord(lines.records[i], &type, &record, &error)) {
            Report(errors.get(), lines.lineNumbers[i], error);
            if (errorLine) *errorLine = lines.lineNumbers[i];
            return OVX_ERR_FORMAT;
        }
        // Counted before the call, so the record on which the callback stops is included.
        if (records) ++*records;
        if (callback && callback(type, record.data()) == OVX_STOP) return OVX_STOP;
    }
    return OVX_OK;
}

int OVX_SetDataFile(const char* path) {
    t_writer = Writer{};
    if (!path) return OVX_ERR_WRITE;
    t_writer.file.reset(std::fopen(path, "wb"));
    if (!t_writer.file) return OVX_ERR_WRITE;
    if (!WriteLine(t_writer.file.get(), std::string(ovix::kHeaderLine))) {
        t_writer.failed = true;
        return OVX_ERR_WRITE;
    }
    return OVX_OK;
}

int OVX_Write(int recordType, const void* record) {
    if (!t_writer.file) return OVX_ERR_WRITE;
    std::string line;
    // Encoding comes first: an unknown type leaves the file untouched and does not mark the writer
    // as failed.
    if (!ovix::EncodeRecord(recordType, record, &line)) return OVX_ERR_RECORD_TYPE;
    if (!WriteLine(t_writer.file.get(), line)) {
        t_writer.failed = true;
        return OVX_ERR_WRITE;
    }
    return OVX_OK;
}

int OVX_CloseDataFile() {
    if (!t_writer.file) return OVX_ERR_WRITE;
    bool ok = !t_writer.failed && WriteLine(t_writer.file.get(), std::string(ovix::kEndLine));
    // Close stands before the && so that it runs even when ok is already false.
    ok = t_writer.file.Close() && ok;
    t_writer = Writer{};
    return ok ? OVX_OK : OVX_ERR_WRITE;
}

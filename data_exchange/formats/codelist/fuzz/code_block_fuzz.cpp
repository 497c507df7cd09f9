// Random bytes through the code-block reader, then as a whole QXF file into a code-list
// database import (into a temporary folder).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data_exchange/formats/codelist/code_block.h"
#include "data_exchange/formats/codelist/codelist_qxf.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::string_view line : platform::SplitLines(text, platform::LineEnds::Cr)) {
        for (const std::string& value : code_block::ParseLine(line))
            if (value.size() > code_block::kValueWidth) __builtin_trap();
    }
    // A private folder for the inputs, removed when the fuzzer ends.
    static const struct Folder {
        std::string path = platform::MakeTempFile("code-block-fuzz-");
        Folder() {
            std::remove(path.c_str());
            platform::MakeDirs(path);
        }
        ~Folder() { std::filesystem::remove_all(path); }
    } folder;
    const std::string& dir = folder.path;
    const std::string qxf = dir + "/in.qxf";
    platform::WriteFileAtomically(qxf, text);
    QXFToCodelistDb(qxf.c_str(), (dir + "/out.crf").c_str(), nullptr, 2);
    return 0;
}

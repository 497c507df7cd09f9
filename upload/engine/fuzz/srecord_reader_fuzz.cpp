// Random S-record files read token by token into a buffer whose size the input chooses.
#include <cstdio>
#include <vector>

#include "upload/engine/fuzz/fuzz_file.h"
#include "upload/engine/readers/srecord_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string path = ulmar::fuzz::WriteInput(data + 1, size - 1, "fw.s19");
    ulmar::CSRecord rec;
    if (rec.Open(path)) {
        std::vector<char> buffer(1 + data[0] % 64);  // exactly sized, so an overrun shows
        while (rec.ReadToken(buffer.data(), buffer.size())) {
        }
        (void)rec.GetFileLength();
    }
    (void)ulmar::CSRecord::CheckEndRecord(path);
    std::remove(path.c_str());
    return 0;
}

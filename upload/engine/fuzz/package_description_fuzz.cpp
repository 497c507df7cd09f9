// Random upload files through the package description reader, under each kind of name.
#include <cstdio>

#include "upload/engine/fuzz/fuzz_file.h"
#include "upload/engine/readers/package_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kNames[] = {"object.bin", "package.par", "prog.APP"};
    const std::string path = ulmar::fuzz::WriteInput(data + 1, size - 1, kNames[data[0] % 3]);
    ulmar::InputFile file(path);
    ulmar::CGenBetaHeader reader;
    reader.Read(file);
    reader.Read(file);  // again through the same reader, as the upload engine reuses one
    std::remove(path.c_str());
    return 0;
}

// One random file in a folder through the install wizard's scan: the read of the upload file,
// its classification, the list filters and links of every page and instrument.
#include <cstdio>

#include "upload/app/core/component_scan.h"
#include "upload/engine/fuzz/fuzz_file.h"
#include "upload/engine/vocabulary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ulmar::fuzz::WriteInput(data, size, "input.bin");
    const std::string folder = path.substr(0, path.rfind('/'));
    for (const int kind : {ulmar::kKindKRV1000, ulmar::kKindKRV1100, ulmar::kKindWMC1100})
        for (const short type :
             {CT_SYSTEM_FIRMWARE, CT_SYSTEM_LANGUAGE, CT_EDM_FIRMWARE, CT_QLK_FIRMWARE,
              CT_WIDESWEEP_FIRMWARE, CT_CONFIGURATION, CT_INTERPRETED_APPLICATION}) {
            ulmar::ComponentList list;
            ulmar::ScanFolder(type, folder, list, "", type == CT_INTERPRETED_APPLICATION, kind);
            std::vector<std::string> files;
            for (const auto& c : list)
                ulmar::AddUploadFiles(c.get(), "ENGLISH", list, folder, files);
        }
    std::remove(path.c_str());
    return 0;
}

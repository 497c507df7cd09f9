/*
 * Turns a firmware kind code into a newly allocated engine that the caller owns and must test for
 * null before use.
 */
#include "upload/engine/k7_engines.h"

#include "upload/engine/k7_boot_download.h"
#include "upload/engine/k7_edm_download.h"
#include "upload/engine/k7_smm_download.h"

std::unique_ptr<CK7Download> MakeK7Engine(int firmware_kind) {
    switch (firmware_kind) {
        case 888:
            return std::make_unique<CK7Download>();
        case 555:
        case 556:
            // Both boot codes share one class, so the code is passed on to it.
            return std::make_unique<CK7BootDL>(firmware_kind);
        case 670:
        case 671:
        case 672:
            return std::make_unique<CK7EdmDL>();
        case 777:
            // This code reaches the base constructor, where 777 sets the target kind to 1.
            return std::make_unique<CK7LCMDL>(firmware_kind);
        case 999:
            return std::make_unique<CK7SMMDL>(firmware_kind);
        default:
            return nullptr;
    }
}

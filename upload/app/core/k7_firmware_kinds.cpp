/*
 * Keeps a constant table of firmware kinds in button order and finds a row by position instead of
 * searching. The row found for a button then supplies the string ids that K7FileFilter loads and
 * joins into the file dialog's filter.
 */
#include "upload/app/core/k7_firmware_kinds.h"

#include "upload/app/ulmar_strings.h"

namespace ulmar {

// Row i must carry button id 1225 + i, because the lookup below goes by position and does not
// compare button_id. The table is built on the first call and lasts until the program ends, so
// pointers to its rows stay valid.
const std::array<K7FirmwareKind, 8>& K7FirmwareKinds() {
    constexpr unsigned fw = IDS_K7_FILTER_FW, sys = IDS_K7_FILTER_SYS,
                       loader = IDS_K7_FILTER_LOADER, gamma = IDS_K7_FILTER_GAMMA,
                       smm = IDS_K7_FILTER_SMM, xldr = IDS_K7_FILTER_XLDR, ipl = IDS_K7_FILTER_IPL,
                       all = IDS_K7_FILTER_ALL;
    // The distance meter's codes do not follow the buttons: system 670, gamma 671, loader 672.
    static const std::array<K7FirmwareKind, 8> kinds{{
        {1225, "Firmware", 888, IDS_K7_EXT_FW, {fw, sys, loader, gamma, smm, xldr, ipl, all}},
        {1226, "EDMSYS", 670, IDS_K7_EXT_SYS, {sys, fw, loader, gamma, smm, xldr, ipl, all}},
        {1227, "EDMLOADER", 672, IDS_K7_EXT_LOADER, {loader, sys, fw, gamma, smm, xldr, ipl, all}},
        {1228, "EDMGAMMA", 671, IDS_K7_EXT_GAMMA, {gamma, sys, fw, loader, smm, xldr, ipl, all}},
        {1229, "SMM", 999, IDS_K7_EXT_HEX, {smm, gamma, sys, fw, loader, xldr, ipl, all}},
        {1230, "LCD", 777, IDS_K7_EXT_HEX, {smm, gamma, sys, fw, loader, xldr, ipl, all}},
        {1231, "XLDR", 555, IDS_K7_EXT_XLDR, {xldr, smm, gamma, sys, fw, loader, ipl, all}},
        {1232, "IPL", 556, IDS_K7_EXT_IPL, {ipl, xldr, smm, gamma, sys, fw, loader, all}},
    }};
    return kinds;
}

const K7FirmwareKind* K7FirmwareKindOfButton(int button_id) {
    if (button_id < kFirstK7KindButton || button_id > kLastK7KindButton) return nullptr;
    // Button 1228 gives index 3, the EDMGAMMA row with code 671.
    return &K7FirmwareKinds()[size_t(button_id - kFirstK7KindButton)];
}

std::string K7FileFilter(const K7FirmwareKind& kind) {
    std::string filter;
    // Nothing is put between the entries, so each string must bring its own bars, and the one that
    // closes the filter with a double bar must stay last.
    for (const unsigned id : kind.filters) filter += Strings().Load(id);
    return filter;
}

}  // namespace ulmar

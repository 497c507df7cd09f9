/*
 * Answers, from the kind of an assignment's data, which route it takes and which flags a
 * coordinate set is asked about. RouteOf reads a fixed table, while CoordSetCheckFlags works from
 * the coordinate description and the import settings and turns to the system's name where no
 * setting decides. The only thing kept between calls is the list of rates, built once.
 */
#include "project_db/views/core/assign_rules.h"

#include <cctype>
#include <cstring>

#include "platform/text.h"
#include "project_db/views/core/view_ids.h"

namespace merrow_views {

namespace {

constexpr const char* kRawLibrary = "Hollin32.DLL";
constexpr const char* kAsciiLibrary = "Caddis32.DLL";

// clang-format off
const AssignRoute kRoutes[] = {
    {kRawLibrary, "CHollinViewPropertyPage", 1, kRawDataTask, 1, true, 1, true},
    {kRawLibrary, "CHollinViewPropertyPage", 2, kRawDataTask, 2, true, 2, true},
    {kRawLibrary, "CHollinViewPropertyPage", 3, kRawDataTask, 3, false, 3, true},
    {kRawLibrary, "CHollinViewPropertyPage", 4, kRawDataTask, 4, false, 0, true},
    {kAsciiLibrary, "CVexAsciiViewPropertyPage", 1, kCorePointTask, 1, false, 5, true},
    {kAsciiLibrary, "CVexAsciiViewPropertyPage", 2, kCorePointTask, 2, false, 6, true},
    {kAsciiLibrary, "COvixViewPropertyPage", 0, kCorePointTask, 0, false, 0, false},
};
// clang-format on

// The name up to its terminator or the record's end, without blanks at either end, in
// capitals.
std::string SystemName(const _COORDDESCRIPTION& d) {
    // The length is bounded first because the name may fill all 56 bytes without a terminator.
    std::string name(d.szCoordSystem, strnlen(d.szCoordSystem, sizeof d.szCoordSystem));
    const size_t first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    // For "  wgs84 " the first non-blank is at 2 and the last at 6, so 5 characters stay. The last
    // one is sure to exist once the first was found.
    name = name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
    return platform::ToUpperAscii(name);
}

// Global or local by the system's name; a set of coordinate kind 0x20 is never global.
unsigned ByName(const _COORDDESCRIPTION& d, unsigned flags) {
    const std::string name = SystemName(d);
    // Both parts may stand anywhere in the name, so "WGS 84" and "wgs-1984" count alike. With
    // flags 0x08 they give 0x09, with 0x20 they give 0x22.
    const bool global =
        name.find("WGS") != std::string::npos && name.find("84") != std::string::npos;
    return flags | (global && flags != 0x20 ? 0x01u : 0x02u);
}

}  // namespace

const AssignRoute* RouteOf(int kind) {
    // The table is indexed by kind - 1, so its rows must stay in the order of RawDataKind: kind 5
    // takes row 4.
    return kind >= kRawData1 && kind <= kExchangeData ? &kRoutes[kind - 1] : nullptr;
}

unsigned CoordSetCheckFlags(int kind, const _COORDDESCRIPTION* description,
                            const _ASCIIIMPORTSETTINGS* settings) {
    if (kind >= kRawData1 && kind <= kRawData4) return 0x11;
    // An empty description has coordinate kind 0 and no name, so kind 5 without one ends as 0x02,
    // a local system.
    const _COORDDESCRIPTION d = description ? *description : _COORDDESCRIPTION{};
    if (kind == kAsciiCoordinates1) {
        const unsigned flags = d.nCoordKind == 1   ? 0x08
                               : d.nCoordKind == 2 ? 0x10
                               : d.nCoordKind == 3 ? 0x20
                                                   : 0;
        return ByName(d, flags);
    }
    if (kind == kAsciiCoordinates2) {
        const unsigned flags = d.nCoordKind == 1   ? 0x08
                               : d.nCoordKind == 2 ? 0x10
                               : d.nCoordKind == 3 ? 0x02
                                                   : 0;
        // Missing settings become -1, which is neither 0 nor 1 and so leaves the choice to the
        // name.
        const int32_t choice = settings ? settings->nSystemChoice : -1;
        if (choice == 0) return flags | 0x01;
        if (choice == 1) return flags | 0x02;
        return ByName(d, flags);
    }
    return 0;
}

std::string FilePattern(const std::string& folder) {
    std::string pattern = folder;
    if (pattern.empty() || pattern.back() != '/') pattern += '/';
    return pattern + "*.alm";
}

const std::vector<RateChoice>& ObservationRates() {
    // The text ids run in step with the values: 10 is at index 7 and takes IDS_RATE_ALL + 7. A
    // value inserted here shifts the ids of those after it.
    static const std::vector<RateChoice> rates = [] {
        const int32_t values[] = {0, 1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30, 60};
        std::vector<RateChoice> out;
        for (unsigned i = 0; i < std::size(values); ++i)
            out.push_back({values[i], IDS_RATE_ALL + i});
        return out;
    }();
    return rates;
}

}  // namespace merrow_views

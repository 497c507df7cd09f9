/*
 * Keeps the fixed list of tools and turns the remembered tab order into module numbers and back.
 * Lookups by number or menu command scan that list and return pointers into it, which callers must
 * not free. Loading passes the stored text through ParseSequence, which uses FindModule to drop
 * unknown numbers; storing writes what FormatSequence builds.
 */
#include "launcher/modules.h"

#include "launcher/launcher_strings.h"
#include "platform/c_locale.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace brevant {

const std::vector<Module>& Modules() {
    static const std::vector<Module> modules{
        {0, "travan", IDS_TAB_DATA_EXCHANGE, 32782}, {1, "ulmar", IDS_TAB_UPLOAD, 32780},
        {2, "rosmet", IDS_TAB_OUTPUT_FORMAT, 32781}, {3, "Ostrin", IDS_TAB_POINT_LIST, 32777},
        {4, "KELMO", IDS_TAB_CODE_LIST, 32779},      {5, "Lunmark", IDS_TAB_LEVEL_REPORT, 32787},
        {7, "DORVEK", IDS_TAB_ALIGNMENT, 32789},
    };
    return modules;
}

const Module* FindModule(int number) {
    // The number is not an index: 6 is unused, so module 7 sits at index 6.
    for (const Module& m : Modules())
        if (m.number == number) return &m;
    return nullptr;
}

const Module* FindModuleByCommand(unsigned command) {
    for (const Module& m : Modules())
        if (m.command == command) return &m;
    return nullptr;
}

const std::vector<unsigned>& MenuOrder() {
    static const std::vector<unsigned> order{32782, 32777, 32779, 32780, 32781, 32787, 32789};
    return order;
}

std::vector<int> ParseSequence(std::string_view text) {
    std::vector<int> out;
    size_t start = 0;
    for (size_t comma = text.find(','); comma != std::string_view::npos;
         start = comma + 1, comma = text.find(',', start)) {
        // The leading number of the piece, as the C conversion reads it; a piece without
        // digits names nothing (the C conversion would make it module 0).
        std::string_view piece = platform::Trim(text.substr(start, comma - start));
        bool negative = false;
        if (!piece.empty() && (piece[0] == '-' || piece[0] == '+')) {
            negative = piece[0] == '-';
            piece.remove_prefix(1);
        }
        // Reading stops once the value reaches 1000, so long digit runs cannot overflow: "12345"
        // ends at 1234, which matches no module.
        long long number = 0;
        size_t digits = 0;
        while (digits < piece.size() && piece[digits] >= '0' && piece[digits] <= '9' &&
               number < 1000)
            number = number * 10 + (piece[digits++] - '0');
        if (digits == 0 || negative) continue;
        // Duplicates are kept: "3,3," gives {3, 3}.
        if (FindModule(int(number))) out.push_back(int(number));
    }
    return out;
}

std::string FormatSequence(const std::vector<int>& modules) {
    std::string out;
    // The comma after the last number matters, as ParseSequence would otherwise drop that number.
    for (int m : modules) out += platform::CFormat("%d,", m);
    return out;
}

std::vector<int> LoadSequence() {
    std::string text = platform::GetProfileString(kIniFile, kSection, kKey, kDefaultSequence);
    // A number cut in half here has no comma after it, so ParseSequence ignores it instead of
    // reading a shorter one.
    if (text.size() > kSequenceBuffer - 1) text.resize(kSequenceBuffer - 1);
    return ParseSequence(text);
}

bool StoreSequence(const std::vector<int>& modules) {
    return platform::WriteProfileString(kIniFile, kSection, kKey, FormatSequence(modules));
}

}  // namespace brevant

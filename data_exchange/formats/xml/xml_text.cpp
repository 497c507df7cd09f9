/*
 * Turns UTF-8 into Windows-1252, copying a leading ASCII run whole and converting the rest one
 * sequence at a time.
 */
#include "data_exchange/formats/xml/xml_text.h"

#include "platform/text.h"

namespace formats {

std::string Utf8ToAnsi(std::string_view utf8) {
    size_t i = 0;
    while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80) ++i;
    if (i == utf8.size()) return std::string(utf8);  // plain ASCII, the usual case

    std::string out(utf8.substr(0, i));
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        size_t length = 1;
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        if (lead < 0x80) {
            out += static_cast<char>(lead);
        } else {
            // `substr` stops at the end of the input, so a sequence cut short there is passed on
            // short. Bytes C3 A9 become the single byte E9.
            const auto one = platform::Utf8ToCp1252(utf8.substr(i, length));
            out += one && one->size() == 1 ? (*one)[0] : '?';
        }
        i += length;
    }
    return out;
}

}  // namespace formats

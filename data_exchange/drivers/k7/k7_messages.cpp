/*
 * Puts driver texts into message boxes and holds two name checks: one refuses names the instrument
 * cannot take, the other repairs names that come from it.
 */
#include "data_exchange/drivers/k7/k7_messages.h"

#include "data_exchange/drivers/driver_services.h"
#include "data_exchange/drivers/driver_strings.h"
#include "hosting/active_bracket.h"
#include "platform/message_box.h"

namespace travan::k7 {

std::string Text(unsigned id) {
    return DriverStrings().Load(id);
}

int Box(const std::string& text, const std::string& caption, unsigned type) {
    // A named object, so the bracket lasts until the box is answered.
    const ActiveBracket active;
    return platform::MessageBox(platform::MessageBoxRequest{text, caption, type, 0});
}

void ShowDestinationError(unsigned first_id, unsigned second_id, const std::string& name) {
    Box(Text(first_id) + name + "!\n" + Text(second_id), std::string(),
        platform::MB_OK | platform::MB_ICONERROR);
}

bool IsSendableName(const std::string& name) {
    if (name.empty() || name.size() > 16) return false;
    // Unsigned, since a negative char would compare below 0x20 and bytes from 0x80 up would be
    // refused.
    for (const unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == ',') return false;
    return true;
}

std::string ProposedFileName(const std::string& name) {
    std::string out;
    bool only_dots = true;
    for (const unsigned char c : name) {
        out += IsUnsafeNameCharacter(c) ? '_' : char(c);
        only_dots &= c == '.';
    }
    // An empty name also leaves only_dots true and becomes "_".
    if (only_dots) out = "_";
    return out;
}

}  // namespace travan::k7

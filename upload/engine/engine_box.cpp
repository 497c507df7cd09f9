/*
 * Shows engine texts in platform message boxes; the overload that takes only an id loads the text
 * and hands it to the other, so both share the caption and the bracket held until the box returns.
 */
#include "upload/engine/engine_box.h"

#include "hosting/active_bracket.h"
#include "platform/text.h"
#include "upload/engine/engine_strings.h"

namespace ulmar {

int EngineBox(unsigned id, unsigned type) {
    return EngineBox(EngineStrings().Load(id), id, type);
}

int EngineBox(const std::string& text, unsigned id, unsigned type) {
    platform::MessageBoxRequest box;
    box.text = text;
    box.caption = EngineStrings().Load(IDS_APP_TITLE);
    box.type = type;
    box.string_id = id;
    const ActiveBracket active;
    return platform::MessageBox(box);
}

std::string FormatString(unsigned id, std::string_view insert1, std::string_view insert2) {
    const std::string_view text = EngineStrings().Text(id);
    std::string out;
    // "%1 V%2" with "A" and "2.20" gives "A V2.20"; any other "%" is copied, and inserted text is
    // not scanned again.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            out += text[i + 1] == '1' ? insert1 : insert2;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string BoxText(std::string_view bytes) {
    return platform::Cp1252ToUtf8(bytes);
}

}  // namespace ulmar

#pragma once
// The text of the output preview: a sample of everything an instrument writes with a format.
// Each string is printed once with the variable pool's sample values; a data line stands for a
// measurement and is written three times, after the software string of each application it is
// assigned to, or after the slot's block header. Applications that no data string of a slot
// names are shown with the slot's default output string.
#include <cstdint>
#include <unordered_map>

#include "format_editor/model/wtext.h"

namespace rosmet {

class CDocFormat;
class CFormatTemplate;
class CFTFormat;
class PoolStringRecord;

// The ids text (3-digit groups) without every group equal to `id`.
WString RemoveApplicationId(WStringView ids, WStringView id);

class COutputPreview {
public:
    COutputPreview(CDocFormat& doc, CFormatTemplate& format_template);

    // File header, every output slot in template order, file footer.
    WString Build();
    // The default output string of `slot` for the applications in `remaining`; empty when the
    // slot's default output string has no text.
    WString BuildDefaultOutputPreview(CFTFormat& slot, WStringView remaining);

private:
    struct Texts {
        WString text, variables, ids;
    };
    Texts Read(uint32_t code);
    // The string's printed line followed by a line feed (memoised: software strings and block
    // headers print once however often they are shown).
    const WString& Printed(uint32_t code, const Texts& texts);
    // One data string with text: its lines for the applications of `ids`.
    void AppendDataString(WString& out, uint32_t code, const Texts& data, int slot_id,
                          WStringView ids, WString* remaining);

    CDocFormat& m_doc;
    CFormatTemplate& m_template;
    // The first string of each item code, as the document's own lookup finds it.
    std::unordered_map<uint32_t, PoolStringRecord*> m_byCode;
    std::unordered_map<uint32_t, WString> m_printed;
};

}  // namespace rosmet

/*
 * Builds a sample of a format's output as one text, finding each string by a numeric code made
 * from a base, a slot and a number. The constructor indexes the strings by code; Build then walks
 * the template's slots, fetches texts with Read and turns them into lines with Printed.
 * Applications named by a slot's data strings are struck from a list, and the rest go to the
 * default output. The index holds plain pointers into the format, so its strings must stay in
 * place while the object is in use.
 */
#include "format_editor/model/output_preview.h"

#include "format_editor/model/doc_format.h"
#include "format_editor/model/format_template.h"
#include "format_editor/model/utility.h"

namespace rosmet {
namespace {

constexpr uint32_t kFileHeader = 14000000;
constexpr uint32_t kFileFooter = 15000000;
constexpr uint32_t kDataString = 11000000;
constexpr uint32_t kBlockHeader = 12000000;
constexpr uint32_t kSoftware = 13000000;
constexpr uint32_t kDefaultOutput = 17000000;

// Three decimal digits are left for the number: slot 2 and number 5 on kDataString give 11002005.
// A number of 1000 would run into the next slot's codes.
uint32_t SlotCode(uint32_t base, int slot_id, int number = 0) {
    return base + static_cast<uint32_t>(slot_id) * 1000u + static_cast<uint32_t>(number);
}

}  // namespace

WString RemoveApplicationId(WStringView ids, WStringView id) {
    WString kept;
    // Steps by whole groups, so an id is not matched across a boundary: removing "120" from
    // "001200" changes nothing.
    for (size_t at = 0; at < ids.size(); at += 3) {
        const WStringView group = ids.substr(at, 3);
        if (group != id) kept += group;
    }
    return kept;
}

COutputPreview::COutputPreview(CDocFormat& doc, CFormatTemplate& format_template)
    : m_doc(doc), m_template(format_template) {
    // One walk over the strings in place of a search per code: a format of thousands of
    // strings is previewed in one pass.
    CFormatEx& format = doc.GetFormat();
    for (int i = 0; i < format.GetCount(); ++i)
        if (PoolStringRecord* r = format.GetPoolAt(i)) m_byCode.try_emplace(r->GetItemCode(), r);
}

COutputPreview::Texts COutputPreview::Read(uint32_t code) {
    Texts t;
    auto it = m_byCode.find(code);
    if (it != m_byCode.end()) m_doc.GetFormatString(code, t.text, t.variables, t.ids, it->second);
    return t;
}

const WString& COutputPreview::Printed(uint32_t code, const Texts& texts) {
    // The code alone is the key, so `texts` counts only on the first call for a code. Elements of
    // an unordered_map keep their address when it grows; AppendDataString relies on this when it
    // holds `line` across further calls.
    auto [it, added] = m_printed.try_emplace(code);
    if (added) {
        m_doc.PreviewFormatString(it->second, texts.text, texts.variables);
        it->second += u"\n";
    }
    return it->second;
}

void COutputPreview::AppendDataString(WString& out, uint32_t code, const Texts& data, int slot_id,
                                      WStringView ids, WString* remaining) {
    const WString& line = Printed(code, data);
    const uint32_t header_code = SlotCode(kBlockHeader, slot_id);
    const Texts header = Read(header_code);
    bool shown = false;
    for (size_t at = 0; at + 3 <= ids.size(); at += 3) {
        const WStringView id = ids.substr(at, 3);
        // Struck off even when the application has no software string, so it does not come back
        // with the default output.
        if (remaining) *remaining = RemoveApplicationId(*remaining, id);
        const uint32_t software_code = kSoftware + static_cast<uint32_t>(CUtility::StringToInt(id));
        const Texts software = Read(software_code);
        if (software.text.empty()) continue;
        shown = true;
        out += Printed(software_code, software);
        // Without a block header the three lines follow each software string; with one, they
        // follow the header once, after all the software strings.
        if (header.text.empty()) out += line + line + line;
    }
    if (!header.text.empty()) {
        shown = true;
        out += Printed(header_code, header);
        out += line + line + line;
    }
    // With neither a software string nor a header, the data lines still appear on their own.
    if (!shown) out += line + line + line;
}

WString COutputPreview::BuildDefaultOutputPreview(CFTFormat& slot, WStringView remaining) {
    WString out;
    const uint32_t code = SlotCode(kDefaultOutput, slot.m_nID);
    const Texts data = Read(code);
    if (data.text.empty()) return out;
    AppendDataString(out, code, data, slot.m_nID, remaining, nullptr);
    return out;
}

WString COutputPreview::Build() {
    WString out;
    if (const Texts header = Read(kFileHeader); !header.text.empty())
        out += Printed(kFileHeader, header);
    for (CFTExportFormat* slot = m_template.GetFirstExportFormat(); slot;
         slot = m_template.GetNextExportFormat()) {
        WString remaining;
        for (CFTAppl* a = m_template.GetFirstAppl(); a; a = m_template.GetNextAppl())
            remaining += CUtility::IntToString(a->m_nId, 3);
        // Number 0 is the slot's own code, which no string carries; read like the others.
        for (int n = 0; n <= slot->m_nStrCount; ++n) {
            const uint32_t code = SlotCode(kDataString, slot->m_nID, n);
            const Texts data = Read(code);
            if (data.text.empty()) continue;
            AppendDataString(out, code, data, slot->m_nID, data.ids, &remaining);
        }
        out += BuildDefaultOutputPreview(*slot, remaining);
    }
    if (const Texts footer = Read(kFileFooter); !footer.text.empty())
        out += Printed(kFileFooter, footer);
    return out;
}

}  // namespace rosmet

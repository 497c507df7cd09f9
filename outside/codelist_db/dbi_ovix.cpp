// Export of an open code list as an exchange file: the caller's header records, then the
// list header, layers, and every code followed by its attributes (each choice list's items
// just before the attribute that uses them).
#include <cstring>
#include <string>
#include <vector>

#include "outside/codelist_db/dbm.h"
#include "outside/codelist_db/dbm_state.h"
#include "outside/codelist_db/ovix_codes.h"
#include "outside/ovix/ovix_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"

using namespace codelist_db;

namespace {

template <typename T>
void Append(std::string* out, int type, const T& record) {
    std::string line;
    ovix::EncodeRecord(type, &record, &line);
    *out += line;
    *out += "\r\n";
}

// Builds the whole file in memory. A failing step returns at once and leaves `out` half filled, so
// the caller must use it only on DBM_OK.
int16_t Export(Store& store, const std::string& headerText, std::string* out) {
    ovix::FileLines lines;
    int bad = 0;
    std::string error;
    if (ovix::SplitFile(headerText, false, &lines, &bad, &error) != OVX_OK) return DBM_ERR_ARGUMENT;
    *out = std::string(ovix::kHeaderLine) + "\r\n";
    // Decoding is only a check here: the decoded record is discarded and the original line is
    // copied unchanged, so one undecodable header line refuses the export.
    std::vector<uint8_t> scratch;
    for (std::string_view line : lines.records) {
        int type = 0;
        if (!ovix::DecodeRecord(line, &type, &scratch, &error)) return DBM_ERR_ARGUMENT;
        *out += line;
        *out += "\r\n";
    }

    Header h;
    if (const int16_t rc = store.ReadHeader(&h); rc != DBM_OK) return rc;
    OVX_CODELIST list{};
    SetFieldText(list.name, sizeof list.name, h.name);
    SetFieldText(list.description, sizeof list.description, h.description);
    list.created = MjdToDateTime(h.created);
    list.listClass = h.listClass;
    Append(out, OVX_REC_CODELIST, list);

    std::vector<_DBM_LAYER> layers;
    if (const int16_t rc = store.AllLayers(&layers); rc != DBM_OK) return rc;
    for (const _DBM_LAYER& l : layers) {
        OVX_LAYER layer{};
        layer.number = l.number;
        SetFieldText(layer.name, sizeof layer.name, FieldText(l.name, sizeof l.name));
        Append(out, OVX_REC_LAYER, layer);
    }

    std::vector<_DBM_THEMCODE> codes;
    if (const int16_t rc = store.AllCodes(&codes); rc != DBM_OK) return rc;
    // Choice lists are numbered through the whole file, not per code. Numbers start at 1, so an
    // attribute whose choiceList stays 0 has no list.
    uint16_t nextChoiceList = 0;
    for (const _DBM_THEMCODE& c : codes) {
        OVX_CODE code{};
        code.number = c.number;
        // Kept for the attribute records below, which repeat the text of their code beside its
        // number.
        const std::string codeText = FieldText(c.code, sizeof c.code);
        SetFieldText(code.code, sizeof code.code, codeText);
        SetFieldText(code.description, sizeof code.description,
                     FieldText(c.description, sizeof c.description));
        code.kind = ToOvix(kKindCodes, c.kind);
        code.layer = c.layer;
        std::optional<uint16_t> shortcut;
        if (const int16_t rc = store.ShortcutOf(c.number, &shortcut); rc != DBM_OK) return rc;
        // A code without a shortcut is marked by flag 1, which keeps it apart from a code whose
        // shortcut is really 0.
        if (shortcut)
            code.shortcut = *shortcut;
        else
            code.flags = 1;
        Append(out, OVX_REC_CODE, code);

        std::vector<Store::Attribute> attributes;
        if (const int16_t rc = store.AttributesOf(c.number, &attributes); rc != DBM_OK) return rc;
        for (const Store::Attribute& a : attributes) {
            const _DBM_ATTRIB& r = a.record;
            OVX_ATTRIBUTE attr{};
            SetFieldText(attr.name, sizeof attr.name, FieldText(r.name, sizeof r.name));
            attr.valueType = ToOvix(kValueTypeCodes, r.valueType);
            attr.mandatory = (r.flags & DBM_ATTR_MANDATORY) ? OVX_OPTION_SET : 0;
            attr.codeNumber = c.number;
            SetFieldText(attr.code, sizeof attr.code, codeText);
            attr.value = r.value;
            // The first choice attribute takes number 1: its items are written with list 1, then
            // the attribute itself with choiceList 1 and flag bit 1. The bound stops the 16-bit
            // counter at 65535, so it cannot wrap to 0 and reuse numbers.
            if ((r.flags & DBM_ATTR_CHOICE) && nextChoiceList < 0xffff) {
                attr.choiceList = ++nextChoiceList;
                attr.flags |= 1;
                for (const std::string& text : a.items) {
                    OVX_CHOICE_ITEM item{};
                    item.list = attr.choiceList;
                    SetFieldText(item.text, sizeof item.text, text);
                    Append(out, OVX_REC_CHOICE_ITEM, item);
                }
            } else if ((r.flags & DBM_ATTR_RANGE) && a.items.size() >= 2) {
                // The first two items are the lower and upper bound as text. With fewer than two
                // items this branch is not taken and both bounds stay 0.
                attr.lowest = platform::LeadingDouble(a.items[0]);
                attr.highest = platform::LeadingDouble(a.items[1]);
            }
            // Bit 2 says that there is no default, so that the number in `value` is not read as
            // one. A choice attribute without a default therefore ends with flags 3.
            if (!(r.flags & DBM_ATTR_VALUE)) attr.flags |= 2;
            // Only a free text attribute carries its default as text. For a choice attribute the
            // record's text holds the items, and numeric defaults have already gone into `value`.
            if ((r.flags & DBM_ATTR_VALUE) && r.valueType == DBM_VALUE_TEXT &&
                !(r.flags & DBM_ATTR_CHOICE))
                SetFieldText(attr.valueText, sizeof attr.valueText, a.defaultText);
            attr.fixed = (r.flags & DBM_ATTR_FIXED) ? OVX_OPTION_SET : 0;
            attr.option = (r.flags & DBM_ATTR_OPTION) ? OVX_OPTION_SET : 0;
            Append(out, OVX_REC_ATTRIBUTE, attr);
        }
    }
    *out += std::string(ovix::kEndLine) + "\r\n";
    return DBM_OK;
}

}  // namespace

// The header file is read before the store is locked and the result written after it is released,
// so the lock covers only the export itself. Without a header file the fixed header line alone
// stands in for it. The output path is not touched unless the export succeeded.
int16_t DBI_WriteDBCodelistToOVIX(int16_t handle, const char* outputPath, const char* headerFile) {
    if (!outputPath) return DBM_ERR_ARGUMENT;
    std::string headerText(ovix::kHeaderLine);
    if (headerFile) {
        const auto text = platform::ReadFile(headerFile);
        if (!text) return DBM_ERR_NO_FILE;
        headerText = *text;
    }
    std::string content;
    const int16_t rc = WithStore(handle, [&](Store& s) { return Export(s, headerText, &content); });
    if (rc != DBM_OK) return rc;
    return platform::WriteFileAtomically(outputPath, content) ? DBM_OK : DBM_ERR_STORAGE;
}

/*
 * Answers questions about a pooled string for the user interface: its descriptive texts, the name
 * of its block type as the template manager knows it, and whether its variables exist.
 */
#include "format_editor/model/pool_rules.h"

#include "format_editor/model/format_editor_strings.h"
#include "format_editor/model/template_manager.h"

namespace rosmet {

PoolStringProperties& PoolStringProperties::operator=(const PoolStringInfo& info) {
    name = info.texts[0];
    about = info.texts[1];
    author = info.texts[2];
    date_created = info.texts[3];
    template_name = info.texts[4];
    return *this;
}

WString PoolBlockTypeName(CFormatTemplateManager* manager, int block_type,
                          const WString& template_name, int direction) {
    // A null manager is treated like a template that is not found.
    CFormatTemplate* t = manager ? manager->FindTemplate(template_name) : nullptr;
    if (!t) return LoadString(IDS_NO_TEMPLATE);
    // Slots count direction 1 for output and 0 for input.
    CFTFormat* slot = t->FindFormat(block_type, direction == 1 ? 1 : 0);
    return slot ? slot->m_strItem : LoadString(IDS_GENERAL_HEADER);
}

int FirstUnknownVariable(const FormatStringRecord& record, const CFormatTemplateManager& manager) {
    // Stops at the first miss; a record without variables gives -1.
    for (const FormatVariable& v : record.Variables())
        if (!manager.FindPoolVariable(v.code)) return v.code;
    return -1;
}

}  // namespace rosmet

#pragma once
// What the string pool's dialogs and commands decide without a window: the descriptive texts
// they show, the name of a data block type, and whether a pooled string's variables exist.
#include "format_editor/model/format.h"

namespace rosmet {

class CFormatTemplateManager;

// The descriptive texts of one pooled string as the dialogs show them.
struct PoolStringProperties {
    WString name, author, about, template_name, block_type, date_created, length;

    // Takes name, author, about, template and date created; block type and length stay.
    PoolStringProperties& operator=(const PoolStringInfo& info);
};

// The name of data block type `block_type` in the template `template_name` for strings of
// `direction` (1 output, 2 input): "*** no template ***" when there is no such template,
// "General Header" when the template has no such slot.
WString PoolBlockTypeName(CFormatTemplateManager* manager, int block_type,
                          const WString& template_name, int direction);

// The code of the first variable of `record` that the template file's variable pool lacks, or
// -1 when every one is there.
int FirstUnknownVariable(const FormatStringRecord& record, const CFormatTemplateManager& manager);

}  // namespace rosmet

#pragma once
// The format tree's commands that move whole format strings: a pooled string into the editor,
// the edited string into the pool (written at once), and the output preview of the format.
class CROSMETViewTree;

namespace rosmet_dialogs {

void OnPoolLoad(CROSMETViewTree& tree);
void OnPoolSave(CROSMETViewTree& tree);
void OnOutputPreview(CROSMETViewTree& tree);

}  // namespace rosmet_dialogs

#pragma once
// The commands of a format document's frame that open a dialog or sheet over the frame's tree
// view: assignment 133, properties 229, the two settings sheets, the string pool 164, the
// output preview, and the options of the editor's variable. The child frame runs them as the
// route reaches it (its OnFrameCmdMsg).
class CROSMETViewTree;

namespace rosmet_dialogs {

// Runs command `id` over `tree` when the tree's rule enables it; false when `id` is none of
// the frame's.
bool RunFrameCommand(int id, CROSMETViewTree& tree);

}  // namespace rosmet_dialogs

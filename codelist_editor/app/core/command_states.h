#pragma once
// Whether the file commands are enabled, by the pane that is the active view: the tree and the
// list views share Save, Save As, Save all and Print and differ in two rules (Save of a list
// never saved, Print).
#include <optional>

namespace kelmo {

// The pane a file command runs in: the tree, or one of the list views.
enum class FilePane { kTree, kList };

// What the rules look at: the object manager's current code list and its lists.
struct CodelistState {
    bool has_manager = false;   // an object manager is set
    bool named = false;         // the current code list has a name
    bool is_new = false;        // ... was never saved
    bool changed = false;       // ... has changed since it was saved
    bool any_modified = false;  // some code list is new or changed
};

// Save (57603), Save As (57604), Save all (32781) and Print (57607): enabled or not; nullopt
// for another command, and in the tree without an object manager, where the state stays as it
// is.
std::optional<bool> FileCommandEnabled(int id, FilePane pane, const CodelistState& state);

}  // namespace kelmo

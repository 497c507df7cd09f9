#pragma once
// The rule that enables each command of the point grid view, from the document's flags and the
// grid's selection.
namespace ostrin {

struct ViewCommandState {
    bool modified = false;                 // rows changed since the last save
    bool saved_under_chosen_name = false;  // the last Save As succeeded
    bool selection_valid = false;          // the grid's selection holds a cell
};

// For a command of the view's table: Save while the document was saved under a chosen name or
// is modified, Delete selected lines while the selection is valid, every other one always.
bool IsCommandEnabled(int id, const ViewCommandState& state);

}  // namespace ostrin

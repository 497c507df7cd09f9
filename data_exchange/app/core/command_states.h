#pragma once
// When the program's commands are enabled. A pane gives the state of its file commands from
// its selection; the frame gives Update's and Port settings' from the drivers.
namespace travan {

// What a pane's file commands depend on: its selected item.
struct PaneSelection {
    bool selected = false;          // an item is selected; the rest describes it
    bool may_rename = false;        // its data allows a rename
    bool may_delete = false;        // ... a deletion
    bool takes_new_folder = false;  // ... a new folder in it
    bool is_file = false;           // a file, on the PC or the instrument side
    bool folder_or_medium = false;  // a folder, a drive root or a port
    bool pc_path = false;           // its path is a PC path
    int drop_effect = 0;            // what the other pane would take of it: bit 1 move, bit 2 copy
};

// The file commands a pane carries out and whose state it gives: rename, delete, new folder,
// view file, view, copy, move, file information. Update and Port settings are not among them.
bool IsPaneCommand(int id);

// Whether the pane command `id` is enabled for `selection`; false for any other id.
bool IsPaneCommandEnabled(int id, const PaneSelection& selection);

// Update and Port settings wait while a driver is busy: a transfer holds its port until it has
// ended. Other ids: false.
bool IsDriverCommandEnabled(int id, bool driver_busy);

}  // namespace travan

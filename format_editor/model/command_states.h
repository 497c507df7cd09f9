#pragma once
// The program's command ids (the framework's and its own) and the rule that enables each
// command of the format tree from the tree's selection and what the program holds.
namespace rosmet {

class CDocFormat;
class CFormatTemplate;

enum CommandId : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_WINDOW_NEW = 57648,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_OUTPUT_PREVIEW = 32788,
    ID_POOL_LOAD = 32794,
    ID_POOL_SAVE = 32795,
    ID_ASSIGNED_SOFTWARE = 32796,
    ID_DEFAULT_SETTINGS = 32808,
    ID_FORMAT_SETTINGS = 32809,
    ID_CLEAR_STRING = 32822,
    ID_ATTRIBUTE = 32823,
    // No menu's: the editor asks for the options of the variable under its selection (a
    // double-click or Enter on a token), and the frame opens them.
    ID_VARIABLE_PROPERTIES = 32824,
};

// What the format tree's commands are enabled by.
struct TreeCommandState {
    int selected_level = -1;     // the level of the selected item, -1 for none
    long current_code = -1;      // the item code of the string the editor holds, -1 for none
    bool has_pool = false;       // the program has a string pool
    bool has_format = false;     // the document's format data is there
    bool slot_has_text = false;  // the output slot of AssignableSlot has a data string with text
};

// The commands of the format tree: the menus' Format and Option commands and "Clear string".
bool IsTreeCommand(int id);
// Whether tree command `id` is enabled; false for any other id.
bool IsTreeCommandEnabled(int id, const TreeCommandState& state);

// The output slot item that "Assigned software" works on for the selected item: the slot
// itself (level 1 under the output group, code 3) or the slot of a selected output string
// (level 2 under it); -1 otherwise.
long AssignableSlot(int level, long code, long parent_code, long root_code);
// Whether a data string of the template's output slot of item code `slot` has text.
bool SlotHasText(CFormatTemplate& format_template, CDocFormat& data, long slot);

}  // namespace rosmet

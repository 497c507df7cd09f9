/*
 * Gives the commands, menus, icons and tree items fixed numbers, so that code which builds them
 * and code which looks them up agree.
 */
#pragma once
// Command, menu and icon ids of Kelmo's windows: actions and menus carry them as object names.
namespace kelmo {

// An action is found by its number as decimal text: ID_LAYER_NEW is looked up as "41000". Two
// commands with the same value could not be told apart, and a changed value must reach the object
// name as well. The base type is unsigned, so callers that route a command as int cast it first.
enum CommandId : unsigned {
    ID_CODELIST_NEW = 41008,
    ID_CODELIST_INSERT = 41024,
    ID_CODELIST_DELETE = 41009,
    ID_CODELIST_PROPERTIES = 41012,
    ID_LAYER_NEW = 41000,
    ID_LAYER_INSERT = 41023,
    ID_LAYER_DELETE = 41001,
    ID_LAYER_PROPERTIES = 41004,
    ID_CODE_NEW = 41046,
    ID_CODE_INSERT = 41022,
    ID_CODE_DELETE = 41047,
    ID_CODE_PROPERTIES = 41048,
    ID_ATTRIBUTE_NEW = 41040,
    ID_ATTRIBUTE_INSERT = 41020,
    ID_ATTRIBUTE_DELETE = 41044,
    ID_ATTRIBUTE_PROPERTIES = 41042,
    ID_SHOW_LAYERS = 33042,
    ID_SAVE_ALL = 32781,
    ID_ENTRY_41038 = 41038,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PAGE_SETUP = 57605,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// These have a type of their own, so the compiler keeps a menu number from being passed as a
// CommandId without a cast.
enum MenuId : int {
    IDR_MAINFRAME = 128,
    IDR_KELMOTYPE = 129,
    IDR_ATTRIBUTE_MENU = 150,
    IDR_LAYER_MENU = 154,
    IDR_CODE_MENU = 158,
    IDR_CODELIST_LAYER_MENU = 179,
    IDR_CODELIST_MENU = 187,
    IDR_EMPTY_LAYER_MENU = 193,
    IDR_EMPTY_MENU = 210,
    IDR_TREE_MENU = 216,
};

enum IconId : int {
    IDI_ATTRIBUTE = 157,
    IDI_CODE = 160,
    IDI_CODELIST = 211,
    IDI_LAYER = 135,
};

// Item types of the tree; -1 stands for the list of code lists.
enum TreeItemType : int {
    kItemNone = -1,
    kItemCodelist = 0,
    kItemLayer = 1,
    kItemLayerCode = 2,
    kItemLayerAttribute = 3,
    kItemCode = 4,
    kItemAttribute = 5,
};

}  // namespace kelmo

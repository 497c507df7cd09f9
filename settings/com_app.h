#pragma once
// The settings library's application object: its message helpers and the switch that makes
// the library's own string table the source of resource loads.
#include <functional>
#include <string>

#include "platform/string_table.h"
#include "settings/export.h"

class SELVANE_API CComApp {
public:
    // The framework's initialisation; the library adds nothing of its own.
    bool InitInstance() { return true; }

    // A box with the exclamation icon showing the library's string `id`. The caption is the
    // title of the program's main window, or "Error Message" when it has none.
    static void ShowErrorMessage(unsigned id);
    // The framework's box with `text` (UTF-8) and the exclamation icon.
    static void ShowMessage(const std::string& text);

    // The program's window layer tells the library the title of its main window (empty: none).
    static void SetMainWindowTitleSource(std::function<std::string()> source);
    static bool HasMainWindowTitleSource();
};

SELVANE_API extern CComApp theComApp;

// Resource source switch. With enter = 1 the library's table becomes the source of resource
// loads (the previous source is saved on the outermost call); enter = 0 undoes one level and
// restores the saved source when the count reaches 0.
SELVANE_API void UseLibraryResources(int enter);
// The table resource loads use now (null: the program has set none).
SELVANE_API const platform::StringTable* CurrentResourceSource();
// The program's own table, as the program's resource handle; returns the previous source.
SELVANE_API const platform::StringTable* SetResourceSource(const platform::StringTable* table);

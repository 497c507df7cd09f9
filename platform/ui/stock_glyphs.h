#pragma once
// The stock glyphs every program's tool bars, menus and trees show, drawn once for the suite on
// the 32-unit grid of grid_icon.h: new, open, save, print, cut, copy, paste, a folder (closed
// and open, each with its highlighted form as the icon's selected mode, for the selected item
// of a tree), a sheet and the about button's question mark. Each is an icon maker a command
// table names directly:
//
//     {ID_FILE_NEW, "&New", "Ctrl+N", platform::ui::stock::New},
//
// and each drawing can go into a program's own glyph (DrawSheet(painter) under its arrow).
#include <QIcon>
#include <QPainter>

#include "platform/ui/export.h"

namespace platform::ui {

namespace stock {

PLATFORM_UI_API QIcon New();
PLATFORM_UI_API QIcon Open();
PLATFORM_UI_API QIcon Save();
PLATFORM_UI_API QIcon Print();
PLATFORM_UI_API QIcon Cut();
PLATFORM_UI_API QIcon Copy();
PLATFORM_UI_API QIcon Paste();
PLATFORM_UI_API QIcon Folder();
PLATFORM_UI_API QIcon OpenFolder();
PLATFORM_UI_API QIcon Sheet();
PLATFORM_UI_API QIcon About();

}  // namespace stock

// The drawings on the 32-unit grid, for glyphs of a program's own that contain them.
PLATFORM_UI_API void DrawPage(QPainter& p, const QColor& fill = Qt::white);  // corner folded
PLATFORM_UI_API void DrawSheet(QPainter& p);  // the page with lines of text on it
PLATFORM_UI_API void DrawFolder(QPainter& p, bool open, bool highlighted = false);

}  // namespace platform::ui

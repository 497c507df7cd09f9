#pragma once
// The tool bar's button bitmaps, drawn for the program: each holds four cells of equal width
// side by side (normal, pressed, hover, disabled).
#include <QPixmap>

namespace travan {

enum ButtonBitmap : int {
    IDB_COPY = 178,
    IDB_DELETE = 188,
    IDB_UPDATE = 194,
    IDB_MOVE = 197,
};

inline constexpr int kButtonCells = 4;
inline constexpr int kButtonCellSize = 24;

// The bitmap of `id`, or a null pixmap for an id that has none.
QPixmap LoadButtonBitmap(int id);

}  // namespace travan

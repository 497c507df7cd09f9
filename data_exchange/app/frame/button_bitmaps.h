#pragma once
// The tool bar's button bitmaps: four cells of equal width side by side (normal, pressed, hover,
// disabled), each the button's face with the command's glyph on it.
#include <QIcon>
#include <QPixmap>

namespace travan {

inline constexpr int kButtonCells = 4;
inline constexpr int kButtonCellSize = 24;

// The four cells of a button showing `glyph`; a null pixmap for a null glyph.
QPixmap LoadButtonBitmap(const QIcon& glyph);

}  // namespace travan

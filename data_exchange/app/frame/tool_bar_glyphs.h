#pragma once
// The glyphs of the commands on the tool bar that the stock set lacks, drawn on the 32-unit grid
// of platform/ui/grid_icon.h with the stock sheet in them; Copy takes the stock glyph itself.
#include <QIcon>

namespace travan {

QIcon MoveGlyph();    // a sheet and an arrow to the right
QIcon DeleteGlyph();  // a sheet with a red cross over it
QIcon UpdateGlyph();  // an instrument on its stand and the two arrows of an exchange

}  // namespace travan

#pragma once
// The install wizard's picture, drawn for the suite: down the left side of every page (bitmap
// 180). The folder chooser's folder images (bitmaps 176 to 179) are the stock folders of
// platform/ui/stock_glyphs.h.
#include <QPixmap>

namespace ulmar {

QPixmap WizardPicture();

}  // namespace ulmar

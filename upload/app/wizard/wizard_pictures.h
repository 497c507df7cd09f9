#pragma once
// The install wizard's pictures, drawn for the suite: the wizard picture down the left side of
// every page (bitmap 180) and the folder chooser's four folder images (bitmaps 176 to 179: a
// closed folder and an open one, each plain and highlighted).
#include <QIcon>
#include <QPixmap>

namespace ulmar {

QPixmap WizardPicture();
// A closed folder (a listed sub-folder) or an open one (a folder on the path), with its
// highlighted form as the icon's selected mode.
QIcon FolderIcon(bool open);

}  // namespace ulmar

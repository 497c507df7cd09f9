#pragma once
// The pictures of the instruments that the communication window shows, drawn in code.
#include <QPixmap>

namespace travan::ui {

enum PictureId : int {
    IDB_VK70 = 140,  // also when no instrument is registered on the selected port
    IDB_VKS600 = 342,
    IDB_RQN700 = 343,
};

// The picture of `id`; a null pixmap for an id that has none.
QPixmap InstrumentPicture(int id);

}  // namespace travan::ui

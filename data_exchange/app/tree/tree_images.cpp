#include "data_exchange/app/tree/tree_images.h"

#include <QPainter>

#include "platform/ui/grid_icon.h"
#include "platform/ui/stock_glyphs.h"

namespace travan::tree {

namespace {

const QColor kOutline(64, 64, 64);
const QColor kPaper(252, 252, 252);
const QColor kMetal(168, 172, 180);

// The drive box of the drive icons, on the 20-pixel canvas.
void DriveBox(QPainter& p) {
    p.setPen(kOutline);
    p.setBrush(kMetal);
    p.drawRect(1, 7, 17, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 212, 218));
    p.drawRect(2, 8, 15, 2);
}

// The drawings of the tree's own (drives, the plug, what a page carries) are made pixel by pixel
// on the 20-pixel canvas; this puts them over the stock drawings' 32-unit grid.
template <typename Draw>
void OnCanvas(QPainter& p, Draw draw) {
    p.save();
    p.scale(32.0 / kTreeIconSize, 32.0 / kTreeIconSize);
    p.setRenderHint(QPainter::Antialiasing, false);
    draw(p);
    p.restore();
}

// Folders and documents are the suite's stock drawings; the rest the tree's own.
void DrawImage(QPainter& p, int resource_id) {
    switch (resource_id) {
        case 170:
            platform::ui::DrawFolder(p, false);
            break;
        case 171:
            platform::ui::DrawFolder(p, true);
            break;
        case 175:  // CD-ROM drive: the drive with a disc above it
            OnCanvas(p, [](QPainter& c) {
                DriveBox(c);
                c.setPen(kOutline);
                c.setBrush(QColor(200, 220, 240));
                c.drawEllipse(5, 0, 9, 9);
                c.setBrush(kPaper);
                c.drawEllipse(8, 3, 3, 3);
                c.setPen(QColor(40, 160, 40));
                c.drawPoint(15, 13);
            });
            break;
        case 172:  // network drive: the drive on a cable
            OnCanvas(p, [](QPainter& c) {
                DriveBox(c);
                c.setPen(QPen(kOutline, 1));
                c.drawLine(9, 15, 9, 18);
                c.drawLine(3, 18, 16, 18);
                c.setPen(QColor(40, 160, 40));
                c.drawPoint(15, 13);
            });
            break;
        case 173:  // hard disk
            OnCanvas(p, [](QPainter& c) {
                DriveBox(c);
                c.setPen(QColor(40, 160, 40));
                c.drawPoint(15, 13);
                c.drawPoint(14, 13);
            });
            break;
        case 174:
            platform::ui::DrawSheet(p);
            break;
        case 176:  // network plug
            OnCanvas(p, [](QPainter& c) {
                c.setPen(kOutline);
                c.setBrush(kMetal);
                c.drawRect(5, 6, 10, 8);
                c.setBrush(QColor(200, 170, 60));
                c.drawRect(7, 2, 2, 4);
                c.drawRect(11, 2, 2, 4);
                c.setPen(QPen(kOutline, 2));
                c.drawLine(10, 14, 10, 19);
            });
            break;
        case 178:  // program document: a page with a window on it
            platform::ui::DrawPage(p, kPaper);
            OnCanvas(p, [](QPainter& c) {
                c.setPen(kOutline);
                c.setBrush(QColor(60, 90, 180));
                c.drawRect(6, 8, 8, 2);
                c.setBrush(kPaper);
                c.drawRect(6, 10, 8, 5);
            });
            break;
        case 134:  // document with a red exclamation mark
            platform::ui::DrawSheet(p);
            OnCanvas(p, [](QPainter& c) {
                c.setRenderHint(QPainter::Antialiasing, true);
                c.setPen(Qt::NoPen);
                c.setBrush(QColor(210, 30, 30));
                c.drawEllipse(QRectF(9.5, 9.5, 10, 10));
                c.setPen(QPen(Qt::white, 1.6));
                c.drawLine(QPointF(14.5, 11.5), QPointF(14.5, 15.5));
                c.drawPoint(QPointF(14.5, 17.5));
            });
            break;
    }
}

// The resource ids in the order of the image list (TreeImage).
constexpr int kResourceIds[] = {170, 171, 175, 172, 173, 174, 176, 178, 134};

bool Known(int resource_id) {
    for (const int id : kResourceIds)
        if (id == resource_id) return true;
    return false;
}

QIcon Draw(int resource_id) {
    if (!Known(resource_id)) return {};
    return QIcon(platform::ui::DrawOnGrid(
        kTreeIconSize, [resource_id](QPainter& p) { DrawImage(p, resource_id); }));
}

bool g_created = false;

}  // namespace

QIcon DrawTreeIcon(int resource_id) {
    return Draw(resource_id);
}

std::vector<QIcon>& SharedImageList() {
    static std::vector<QIcon> list;
    return list;
}

bool SharedImageListCreated() {
    return g_created;
}

void CreateSharedImageList() {
    std::vector<QIcon>& list = SharedImageList();
    list.clear();
    for (const int id : kResourceIds) list.push_back(Draw(id));
    g_created = true;
}

void ClearSharedImageListMark() {
    g_created = false;
}

int AddToSharedImageList(const QIcon& icon) {
    SharedImageList().push_back(icon);
    return int(SharedImageList().size()) - 1;
}

QIcon SharedImage(int index) {
    const std::vector<QIcon>& list = SharedImageList();
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : QIcon();
}

}  // namespace travan::tree

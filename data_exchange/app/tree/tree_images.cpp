#include "data_exchange/app/tree/tree_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace travan::tree {

namespace {

const QColor kOutline(64, 64, 64);
const QColor kFolderFill(236, 196, 80);
const QColor kFolderLight(250, 226, 140);
const QColor kPaper(252, 252, 252);
const QColor kMetal(168, 172, 180);

QPixmap Canvas() {
    QPixmap pixmap(kTreeIconSize, kTreeIconSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void Folder(QPainter& p, bool open) {
    p.setPen(kOutline);
    p.setBrush(kFolderFill);
    p.drawRect(2, 5, 15, 11);  // back
    p.drawRect(2, 3, 6, 2);    // tab
    if (open) {
        QPainterPath front;
        front.moveTo(2, 16);
        front.lineTo(6, 9);
        front.lineTo(19, 9);
        front.lineTo(16, 16);
        front.closeSubpath();
        p.setBrush(kFolderLight);
        p.drawPath(front);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(kFolderLight);
        p.drawRect(3, 7, 14, 2);
    }
}

// A sheet with a folded corner; `lines` of text marks on it.
void Document(QPainter& p, int lines) {
    QPainterPath sheet;
    sheet.moveTo(4, 1);
    sheet.lineTo(12, 1);
    sheet.lineTo(16, 5);
    sheet.lineTo(16, 18);
    sheet.lineTo(4, 18);
    sheet.closeSubpath();
    p.setPen(kOutline);
    p.setBrush(kPaper);
    p.drawPath(sheet);
    p.drawLine(12, 1, 12, 5);
    p.drawLine(12, 5, 16, 5);
    p.setPen(QColor(120, 140, 180));
    for (int i = 0; i < lines; ++i) p.drawLine(6, 8 + 2 * i, 14, 8 + 2 * i);
}

void DriveBox(QPainter& p) {
    p.setPen(kOutline);
    p.setBrush(kMetal);
    p.drawRect(1, 7, 17, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 212, 218));
    p.drawRect(2, 8, 15, 2);
}

QIcon Draw(int resource_id) {
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (resource_id) {
        case 170:
            Folder(p, false);
            break;
        case 171:
            Folder(p, true);
            break;
        case 175:  // CD-ROM drive: the drive with a disc above it
            DriveBox(p);
            p.setPen(kOutline);
            p.setBrush(QColor(200, 220, 240));
            p.drawEllipse(5, 0, 9, 9);
            p.setBrush(kPaper);
            p.drawEllipse(8, 3, 3, 3);
            p.setPen(QColor(40, 160, 40));
            p.drawPoint(15, 13);
            break;
        case 172:  // network drive: the drive on a cable
            DriveBox(p);
            p.setPen(QPen(kOutline, 1));
            p.drawLine(9, 15, 9, 18);
            p.drawLine(3, 18, 16, 18);
            p.setPen(QColor(40, 160, 40));
            p.drawPoint(15, 13);
            break;
        case 173:  // hard disk
            DriveBox(p);
            p.setPen(QColor(40, 160, 40));
            p.drawPoint(15, 13);
            p.drawPoint(14, 13);
            break;
        case 174:
            Document(p, 4);
            break;
        case 176: {  // network plug
            p.setPen(kOutline);
            p.setBrush(kMetal);
            p.drawRect(5, 6, 10, 8);
            p.setBrush(QColor(200, 170, 60));
            p.drawRect(7, 2, 2, 4);
            p.drawRect(11, 2, 2, 4);
            p.setPen(QPen(kOutline, 2));
            p.drawLine(10, 14, 10, 19);
            break;
        }
        case 178:  // program document: a sheet with a window on it
            Document(p, 0);
            p.setPen(kOutline);
            p.setBrush(QColor(60, 90, 180));
            p.drawRect(6, 8, 8, 2);
            p.setBrush(kPaper);
            p.drawRect(6, 10, 8, 5);
            break;
        case 134: {  // document with a red exclamation mark
            Document(p, 4);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(210, 30, 30));
            p.drawEllipse(QRectF(9.5, 9.5, 10, 10));
            p.setPen(QPen(Qt::white, 1.6));
            p.drawLine(QPointF(14.5, 11.5), QPointF(14.5, 15.5));
            p.drawPoint(QPointF(14.5, 17.5));
            break;
        }
        default:
            return {};
    }
    p.end();
    return QIcon(pixmap);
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
    for (const int id : {170, 171, 175, 172, 173, 174, 176, 178, 134}) {
        const QIcon icon = Draw(id);
        if (!icon.isNull()) list.push_back(icon);
    }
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

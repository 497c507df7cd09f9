#include "data_exchange/app/windows/instrument_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace travan::ui {

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 120;

const QColor kInk(40, 44, 52);
const QColor kBody(214, 220, 228);
const QColor kGlass(120, 160, 200);

// Every instrument stands on the same tripod; its head plate is at `top`.
void DrawTripod(QPainter& p, int top) {
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(48, top), QPointF(16, kHeight - 4));
    p.drawLine(QPointF(48, top), QPointF(80, kHeight - 4));
    p.drawLine(QPointF(48, top), QPointF(48, kHeight - 2));
    p.setBrush(kBody);
    p.drawRoundedRect(QRectF(30, top - 6, 36, 6), 2, 2);  // head plate
    p.drawRect(QRectF(36, top - 12, 24, 6));              // tribrach
}

// A body between two standards that carry the telescope, with a small display.
void DrawVk70(QPainter& p) {
    DrawTripod(p, 78);
    p.setPen(QPen(kInk, 2));
    p.setBrush(kBody);
    p.drawRect(QRectF(30, 48, 36, 18));  // lower body
    p.drawRect(QRectF(30, 20, 8, 28));   // left standard
    p.drawRect(QRectF(58, 20, 8, 28));   // right standard
    p.setBrush(QColor(170, 178, 190));
    p.drawRoundedRect(QRectF(38, 24, 20, 20), 4, 4);  // telescope
    p.setBrush(kGlass);
    p.drawEllipse(QPointF(48, 34), 6, 6);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(36, 52, 24, 9));  // display
}

// A tall body with a carrying handle, a large display and a keypad.
void DrawVks600(QPainter& p) {
    DrawTripod(p, 82);
    p.setPen(QPen(kInk, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath handle;
    handle.moveTo(32, 18);
    handle.lineTo(32, 8);
    handle.lineTo(64, 8);
    handle.lineTo(64, 18);
    p.drawPath(handle);
    p.setBrush(kBody);
    p.drawRoundedRect(QRectF(26, 18, 44, 52), 4, 4);
    p.setBrush(kGlass);
    p.drawEllipse(QPointF(48, 30), 8, 8);  // telescope front
    p.setBrush(Qt::white);
    p.drawRect(QRectF(32, 42, 32, 10));  // display
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) p.drawRect(QRectF(33 + col * 8, 56 + row * 6, 5, 3));
}

// A low, long body with the telescope along it, an eyepiece and a round bubble on top.
void DrawRqn700(QPainter& p) {
    DrawTripod(p, 74);
    p.setPen(QPen(kInk, 2));
    p.setBrush(kBody);
    p.drawRect(QRectF(22, 46, 52, 16));  // body
    p.setBrush(QColor(170, 178, 190));
    p.drawRect(QRectF(74, 48, 14, 12));  // objective
    p.drawRect(QRectF(12, 50, 10, 8));   // eyepiece
    p.setBrush(kGlass);
    p.drawEllipse(QPointF(88, 54), 3, 6);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(48, 40), 6, 4);  // bubble
    p.setPen(QPen(kInk, 1));
    p.drawEllipse(QPointF(48, 40), 2, 1.5);
    p.setPen(QPen(kInk, 2));
    p.drawLine(QPointF(40, 62), QPointF(40, 68));  // foot screws
    p.drawLine(QPointF(56, 62), QPointF(56, 68));
}

}  // namespace

QPixmap InstrumentPicture(int id) {
    void (*draw)(QPainter&) = nullptr;
    switch (id) {
        case IDB_VK70:
            draw = DrawVk70;
            break;
        case IDB_VKS600:
            draw = DrawVks600;
            break;
        case IDB_RQN700:
            draw = DrawRqn700;
            break;
        default:
            return {};
    }
    QPixmap picture(kWidth, kHeight);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return picture;
}

}  // namespace travan::ui

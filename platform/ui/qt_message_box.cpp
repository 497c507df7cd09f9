#include "platform/ui/qt_message_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

#include "platform/ui/qt_text.h"

namespace platform::ui {
namespace {

// What a window manager's title bar takes beside the caption: the icon and three buttons.
constexpr int kTitleBarButtons = 120;

QMessageBox::Icon IconOf(unsigned type) {
    switch (type & 0xF0) {
        case MB_ICONSTOP:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

std::vector<std::pair<QMessageBox::StandardButton, int>> ButtonsOf(unsigned type) {
    using B = QMessageBox;
    switch (type & 0xF) {
        case MB_OKCANCEL:
            return {{B::Ok, IDOK}, {B::Cancel, IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{B::Abort, IDABORT}, {B::Retry, IDRETRY}, {B::Ignore, IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{B::Yes, IDYES}, {B::No, IDNO}, {B::Cancel, IDCANCEL}};
        case MB_YESNO:
            return {{B::Yes, IDYES}, {B::No, IDNO}};
        case MB_RETRYCANCEL:
            return {{B::Retry, IDRETRY}, {B::Cancel, IDCANCEL}};
        default:
            return {{B::Ok, IDOK}};
    }
}

}  // namespace

int QtMessageBoxes::Show(const MessageBoxRequest& request) {
    if (!prompts_.OnGuiThread())
        return OnGuiThread([&] { return ShowHere(request); },
                           platform::DeclinedAnswer(request.type));
    return ShowHere(request);
}

int QtMessageBoxes::ShowHere(const MessageBoxRequest& request) {
    QString caption = FromUtf8(request.caption);
    if (caption.isEmpty()) caption = QApplication::applicationDisplayName();
    QMessageBox box(IconOf(request.type), caption, FromUtf8(request.text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    // The title bar shows the caption whole: the box is made wide enough for it, with room for
    // the title bar's own buttons (a short text beside a long caption would cut it).
    const int caption_width = box.fontMetrics().horizontalAdvance(caption) + kTitleBarButtons;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(caption_width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    const auto buttons = ButtonsOf(request.type);
    for (const auto& [button, id] : buttons) box.addButton(button);
    const size_t def = (request.type & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[def].first);
    if (request.type & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& [button, id] : buttons)
        if (button == clicked) return id;
    // Closed by Escape or the window manager: Cancel where the box has it, else its default.
    for (const auto& [button, id] : buttons)
        if (id == IDCANCEL) return id;
    return buttons.size() == 1 ? IDOK : DefaultAnswer(request.type);
}

}  // namespace platform::ui

/*
 * Builds a row of bitmap buttons that stand in for the frame's actions: a click triggers the
 * action, and a change of the action updates whether its button is enabled. The frame must have
 * made its commands before the bar is constructed. Hover is not tracked by the bar itself but set
 * for all buttons whenever UpdateHoverState is called.
 */
#include "data_exchange/app/frame/my_tool_bar.h"

#include <QAction>
#include <QCursor>
#include <QFontMetrics>
#include <algorithm>

#include "data_exchange/app/frame/tool_tip_button.h"
#include "data_exchange/app/travan_strings.h"
#include "platform/ui/command_frame.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

namespace {

constexpr int kFirstLeft = 10;
constexpr int kGap = 2;

// The height of the tallest of the filter texts in the bar's font.
int TallestFilterText(const QFontMetrics& metrics) {
    int tallest = 0;
    for (unsigned id = travan::IDS_FILTER_FIRST; id <= travan::IDS_FILTER_LAST; ++id) {
        const QString text = platform::ui::FromUtf8(travan::Strings().Text(id));
        tallest = std::max(tallest, metrics.size(Qt::TextSingleLine, text).height());
    }
    return tallest;
}

}  // namespace

CMyToolBar::CMyToolBar(const platform::ui::ToolBarDef& buttons, platform::ui::CommandFrame& frame,
                       QWidget* parent)
    : CDialogBar(kTemplateId, parent) {
    const int h = TallestFilterText(QFontMetrics(font()));
    // A text height of 20 gives top = 2 + 6 = 8 and a bar of 2 * 8 + 24 = 40 plus the border.
    // Below a height of 4 top can turn negative, which the bar's height counts as 0.
    const int top = (h - 16) / 2 + 6;
    int left = kFirstLeft;
    for (const int id : buttons) {
        // A command the frame has not made leaves the same 26-pixel gap as a separator, so the
        // later buttons keep their places: 10, 36, 62, 88.
        QAction* action = id == platform::ui::kSeparator ? nullptr : frame.Command(id);
        if (!action) {
            left += kButtonSize + kGap;
            continue;
        }
        auto* button = platform::ui::WithId(new CToolTipRessourceButton(this), id);
        button->setGeometry(left, top, kButtonSize, kButtonSize);
        button->SetBitmap(action->icon());
        button->SetToolTipText(action->toolTip().toUtf8().constData());
        button->SetHover(false);
        // The first state is copied by hand, because changed() reports only later changes.
        button->setEnabled(action->isEnabled());
        // With the button as context, Qt drops the connection when the button is destroyed.
        connect(action, &QAction::changed, button,
                [button, action] { button->setEnabled(action->isEnabled()); });
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        m_buttons.push_back(button);
        left += kButtonSize + kGap;
    }
    // The bar is as tall as the buttons with the same margin below them as above.
    setFixedHeight(std::max(top, 0) * 2 + kButtonSize + kBorderHeight);
}

CMyToolBar::~CMyToolBar() = default;

CToolTipRessourceButton* CMyToolBar::ButtonOf(int command) const {
    for (CToolTipRessourceButton* button : m_buttons)
        if (button->objectName() == platform::ui::ControlName(command)) return button;
    return nullptr;
}

void CMyToolBar::UpdateHoverState() {
    // Button geometry is relative to the bar, so the screen position is converted first.
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    for (CToolTipRessourceButton* button : m_buttons)
        button->SetHover(button->isEnabled() && button->geometry().contains(cursor));
}

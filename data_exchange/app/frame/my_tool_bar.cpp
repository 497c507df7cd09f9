#include "data_exchange/app/frame/my_tool_bar.h"

#include <QCursor>
#include <QFontMetrics>
#include <algorithm>

#include "data_exchange/app/frame/button_bitmaps.h"
#include "data_exchange/app/frame/tool_tip_button.h"
#include "data_exchange/app/travan_strings.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

namespace {

struct ButtonSpec {
    int left;
    int command;
    int bitmap;
    unsigned tip;
};

constexpr ButtonSpec kButtons[CMyToolBar::kButtonCount] = {
    {10, 32778, travan::IDB_MOVE, travan::IDS_TIP_MOVE},
    {36, 32777, travan::IDB_COPY, travan::IDS_TIP_COPY},
    {62, 32775, travan::IDB_DELETE, travan::IDS_TIP_DELETE},
    {88, 32776, travan::IDB_UPDATE, travan::IDS_TIP_UPDATE},
};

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

CMyToolBar::CMyToolBar(QWidget* parent) : CDialogBar(kTemplateId, parent) {
    OnCreate();
}

CMyToolBar::~CMyToolBar() = default;

void CMyToolBar::OnCreate() {
    const int h = TallestFilterText(QFontMetrics(font()));
    const int top = (h - 16) / 2 + 6;
    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonSpec& spec = kButtons[i];
        auto* button = platform::ui::WithId(new CToolTipRessourceButton(this), spec.command);
        button->setGeometry(spec.left, top, kButtonSize, kButtonSize);
        button->SetBitmap(spec.bitmap);
        button->SetToolTipText(travan::Strings().Text(spec.tip).data());
        button->SetHover(false);
        m_buttons[size_t(i)] = button;
        m_rects[size_t(i)] = button->geometry();
    }
    // The bar is as tall as the buttons with the same margin below them as above.
    setFixedHeight(std::max(top, 0) * 2 + kButtonSize + kBorderHeight);
}

CToolTipRessourceButton* CMyToolBar::Button(int index) const {
    return index >= 0 && index < kButtonCount ? m_buttons[size_t(index)] : nullptr;
}

CToolTipRessourceButton* CMyToolBar::ButtonOf(int command) const {
    for (int i = 0; i < kButtonCount; ++i)
        if (kButtons[i].command == command) return m_buttons[size_t(i)];
    return nullptr;
}

int CMyToolBar::CommandOf(int index) {
    return index >= 0 && index < kButtonCount ? kButtons[index].command : 0;
}

void CMyToolBar::UpdateHoverState() {
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    for (int i = 0; i < kButtonCount; ++i) {
        CToolTipRessourceButton* button = m_buttons[size_t(i)];
        button->SetHover(button->isEnabled() && m_rects[size_t(i)].contains(cursor));
    }
}

#pragma once
// The main frame's tool bar: an empty bar (template 112) that holds the four bitmap buttons at
// its left; the frame adds the filter label and combo at its right end.
#include <QRect>
#include <array>

#include "data_exchange/app/frame/dialog_bar.h"

class CToolTipRessourceButton;

class CMyToolBar : public CDialogBar {
public:
    static constexpr int kTemplateId = 112;
    static constexpr int kButtonCount = 4;
    static constexpr int kButtonSize = 24;

    explicit CMyToolBar(QWidget* parent = nullptr);
    ~CMyToolBar() override;

    // Button i from the left (0 to 3): Move, Copy, Delete, Update.
    CToolTipRessourceButton* Button(int index) const;
    // The button of `command`, or nullptr.
    CToolTipRessourceButton* ButtonOf(int command) const;
    static int CommandOf(int index);

    // Sets the hover state of each button from the cursor: only an enabled button under the
    // cursor hovers.
    void UpdateHoverState();

private:
    // The buttons, their bitmaps and tool tips.
    void OnCreate();

    std::array<CToolTipRessourceButton*, kButtonCount> m_buttons{};
    std::array<QRect, kButtonCount> m_rects{};
};

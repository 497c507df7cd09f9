#pragma once
// The main frame's tool bar: an empty bar (template 112) that holds bitmap buttons at its left,
// one for each command of a tool-bar definition of the frame's table; the frame adds the filter
// label and combo at its right end.
#include <vector>

#include "data_exchange/app/frame/dialog_bar.h"
#include "platform/ui/command_table.h"

class CToolTipRessourceButton;

namespace platform::ui {
class CommandFrame;
}

class CMyToolBar : public CDialogBar {
public:
    static constexpr int kTemplateId = 112;
    static constexpr int kButtonSize = 24;

    // A button for each command of `buttons` that `frame` has made, left to right 2 pixels
    // apart (a separator leaves a button's room): the command's glyph in four cells, its tool
    // tip, its enabling; a click triggers the command.
    CMyToolBar(const platform::ui::ToolBarDef& buttons, platform::ui::CommandFrame& frame,
               QWidget* parent = nullptr);
    ~CMyToolBar() override;

    const std::vector<CToolTipRessourceButton*>& Buttons() const { return m_buttons; }
    // The button of `command`, or nullptr.
    CToolTipRessourceButton* ButtonOf(int command) const;

    // Sets the hover state of each button from the cursor: only an enabled button under the
    // cursor hovers.
    void UpdateHoverState();

private:
    std::vector<CToolTipRessourceButton*> m_buttons;
};

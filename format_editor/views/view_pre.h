#pragma once
// CROSMETViewPre, the format string pane: read-only, it shows the sample output of the string
// being edited (empty for input strings). Only the editor changes its text.
#include <QTextEdit>

#include "format_editor/model/wtext.h"
#include "platform/ui/document.h"

class CROSMETViewPre : public QTextEdit, public platform::ui::View {
public:
    explicit CROSMETViewPre(platform::ui::Document* document, QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    // Print, Print Direct and Print Preview of the sample output; nothing else.
    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(platform::ui::CmdUI& ui) override;
    void SetText(const rosmet::WString& text);
};

// The font of the three text views: "Courier new" at 10 points.
QFont FormatTextFont();

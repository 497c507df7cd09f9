/*
 * Shows the sample output passed to SetText in a read-only, unwrapped box with no undo history,
 * and answers print commands only.
 */
#include "format_editor/views/view_pre.h"

#include "format_editor/views/print_commands.h"
#include "platform/ui/command_table.h"
#include "platform/ui/fixed_font.h"
#include "platform/ui/qt_text.h"

QFont FormatTextFont() {
    QFont font(QStringLiteral("Courier new"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(10);
    return platform::ui::FixedPitchFont(font);
}

CROSMETViewPre::CROSMETViewPre(platform::ui::Document* document, QWidget* parent)
    : QTextEdit(parent) {
    setObjectName(QStringLiteral("CROSMETViewPre"));
    setLineWrapMode(QTextEdit::NoWrap);
    setAcceptRichText(false);
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setFont(FormatTextFont());
    document->AddView(this);
}

void CROSMETViewPre::OnInitialUpdate() {
    // document() is the text control's own QTextDocument, not the format document that
    // GetDocument() returns, so clearing its flag leaves the format document's state alone.
    setPlainText(QString());
    document()->setModified(false);
}

bool CROSMETViewPre::OnCmdMsg(int id) {
    return rosmet_print::IsPrintCommand(id) &&
           rosmet_print::RunPrintCommand(
               id, this,
               rosmet_print::TextViewJob(*this, GetDocument() ? GetDocument()->GetTitle() : ""));
}

bool CROSMETViewPre::OnUpdateCmdUI(platform::ui::CmdUI& ui) {
    if (!rosmet_print::IsPrintCommand(ui.id)) return false;
    ui.Enable();
    return true;
}

void CROSMETViewPre::SetText(const rosmet::WString& text) {
    const QString shown = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    // setPlainText resets cursor and scroll position, so text that has not changed is not set
    // again.
    if (shown != toPlainText()) setPlainText(shown);
}

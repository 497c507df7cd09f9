/*
 * Asks whether an existing file may be overwritten and returns the chosen button's id.
 * AskOverwriteAppend makes the dialog on the GUI thread, gives it the question text and runs it.
 * DoModal first copies the two text members into the labels, then leaves the modal run to the base
 * class. The append button is wired to its own result but is hidden at construction and again at
 * each start.
 */
#include "data_exchange/app/windows/overwrite_append.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data_exchange/app/travan_strings.h"
#include "platform/text.h"
#include "platform/ui/control_id.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/prompt_service.h"
#include "platform/ui/qt_text.h"

using platform::ui::Du;
using platform::ui::FromBytes;
using platform::ui::WithId;

COverwriteAppend::COverwriteAppend(QWidget* parent) : HookedDialog(parent) {
    setObjectName(QString::number(kTemplateId));
    setWindowTitle("Warning");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    line2_ = WithId(new QLabel(frame), IDC_LINE2);
    line1_ = WithId(new QLabel(frame), IDC_LINE1);
    for (QLabel* line : {line1_, line2_}) line->setTextFormat(Qt::PlainText);
    auto* lines = new QVBoxLayout(frame);
    lines->addWidget(line2_);
    lines->addWidget(line1_);

    auto* overwrite = WithId(new QPushButton("Overwrite", this), ID_OVERWRITE);
    add_to_ = WithId(new QPushButton("Add to", this), ID_APPEND);
    auto* cancel = WithId(new QPushButton("Cancel", this), IDCANCEL);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {overwrite, add_to_, cancel}) {
        button->setFixedSize(Du(0, 0, 50, 14).size());
        // Tabbing to Overwrite must not make Enter overwrite the file: without auto-default, Enter
        // stays with the default button, Cancel.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    add_to_->hide();
    cancel->setDefault(true);  // Enter, like Escape, keeps the file
    setTabOrder(cancel, overwrite);
    connect(overwrite, &QPushButton::clicked, this, [this] { done(ID_OVERWRITE); });
    connect(add_to_, &QPushButton::clicked, this, [this] { done(ID_APPEND); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
}

COverwriteAppend::~COverwriteAppend() = default;

int COverwriteAppend::DoModal() {
    OnInitDialog();
    return HookedDialog::DoModal();
}

bool COverwriteAppend::OnInitDialog() {
    line1_->setText(FromBytes(m_strText1));
    line2_->setText(FromBytes(m_strText2));
    add_to_->hide();
    // Found by its id because the constructor keeps no pointer to it.
    if (auto* cancel = platform::ui::Control<QPushButton>(this, IDCANCEL)) cancel->setFocus();
    return true;
}

namespace travan::ui {

int AskOverwriteAppend(QWidget* parent) {
    return platform::ui::OnGuiThread(
        [parent] {
            // Made inside the call because Qt widgets may be created only on the GUI thread.
            COverwriteAppend dialog(parent);
            const std::string_view text = travan::Strings().Text(travan::IDS_FILE_EXISTS);
            // Members take code page bytes, so the UTF-8 table text is converted, or used
            // unchanged if that fails. m_strText1 stays empty.
            dialog.m_strText2 = platform::Utf8ToCp1252(text).value_or(std::string(text));
            return dialog.DoModal();
        },
        COverwriteAppend::IDCANCEL);
}

}  // namespace travan::ui

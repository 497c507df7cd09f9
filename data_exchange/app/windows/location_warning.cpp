/*
 * Puts a Yes/No question under four lines of text and reduces each way of leaving the window to
 * one of the two answers. The caller fills the text array and then calls DoModal, which copies the
 * texts into the labels before it runs the dialog. Each button ends the dialog with its own id as
 * the result.
 */
#include "data_exchange/app/windows/location_warning.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data_exchange/app/travan_strings.h"
#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/modal_result.h"
#include "platform/ui/qt_text.h"

using platform::ui::FromBytes;
using platform::ui::FromUtf8;
using platform::ui::WithId;

CLocationWarning::CLocationWarning(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(FromUtf8(travan::Strings().Text(travan::IDS_WARNING)));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    // Label i takes id i of kTextIds and later text i, so the array order is also the order from
    // top to bottom.
    for (int i = 0; i < 4; ++i) {
        labels_[i] = WithId(new QLabel(this), kTextIds[i]);
        labels_[i]->setTextFormat(Qt::PlainText);
        layout->addWidget(labels_[i]);
    }
    auto* yes = WithId(new QPushButton("&Yes", this), platform::IDYES);
    auto* no = WithId(new QPushButton("&No", this), platform::IDNO);
    yes->setDefault(true);
    // Without auto-default, No does not take Enter over when it has the focus; Enter still answers
    // Yes.
    no->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(yes, &QPushButton::clicked, this, [this] { done(platform::IDYES); });
    connect(no, &QPushButton::clicked, this, [this] { done(platform::IDNO); });
}

CLocationWarning::~CLocationWarning() = default;

int CLocationWarning::DoModal() {
    OnInitDialog();
    // Without a Cancel button, closing the window is the only other answer: No.
    const int result = platform::ui::ToDialogResult(exec());
    return result == platform::IDYES ? platform::IDYES : platform::IDNO;
}

bool CLocationWarning::OnInitDialog() {
    for (int i = 0; i < 4; ++i) labels_[i]->setText(FromBytes(m_strTexts[i]));
    return true;
}

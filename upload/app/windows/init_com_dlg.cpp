/*
 * Shows two lines of text beside a picture, with an optional Cancel button. The texts travel from
 * the string table into m_strLine1 and m_strLine2, and UpdateData copies them to the labels. One
 * object can be shown and hidden repeatedly with different messages.
 */
#include "upload/app/windows/init_com_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_place.h"
#include "upload/app/frame/tool_bar_icons.h"
#include "upload/app/ulmar_strings.h"

using platform::ui::WithId;

CInitComDlg::CInitComDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), owner_(parent) {
    setObjectName(QString::number(kTemplateId));
    setModal(false);
    line1_ = WithId(new QLabel(this), IDC_LINE1);
    line2_ = WithId(new QLabel(this), IDC_LINE2);
    for (QLabel* line : {line1_, line2_}) {
        line->setAlignment(Qt::AlignCenter);
        line->setTextFormat(Qt::PlainText);
        line->setMinimumWidth(220);
    }
    auto* bitmap = WithId(new QLabel(this), IDB_INSTRUMENT);
    bitmap->setPixmap(ulmar::ProgramIcon().pixmap(48, 48));
    cancel_ = WithId(new QPushButton(QStringLiteral("Cancel"), this), platform::IDCANCEL);
    // Pressing Cancel just hides the window; the press is not recorded in this class.
    connect(cancel_, &QPushButton::clicked, this, [this] { hide(); });

    auto* lines = new QVBoxLayout;
    lines->addStretch();
    lines->addWidget(line1_);
    lines->addWidget(line2_);
    lines->addStretch();
    lines->addWidget(cancel_, 0, Qt::AlignHCenter);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(bitmap);
    layout->addLayout(lines);
}

CInitComDlg::~CInitComDlg() = default;

bool CInitComDlg::Create() {
    m_strLine1.clear();
    m_strLine2.clear();
    // Pushes the emptied strings to the labels, so no earlier text is left when the window is next
    // shown.
    UpdateData();
    return true;
}

void CInitComDlg::ShowMessage(unsigned first_id, unsigned second_id, bool with_cancel) {
    cancel_->setVisible(with_cancel);
    platform::ui::CenterOver(this, owner_);
    show();
    m_strLine1 = ulmar::Strings().Load(first_id);
    m_strLine2 = ulmar::Strings().Load(second_id);
    UpdateData();
    // Paints the new lines at once, so they can be read even if the caller then blocks this thread
    // while it works.
    repaint();
}

void CInitComDlg::Hide() {
    hide();
}

// Copies one way, from the members to the labels. Code that changes a member must call this before
// the change can be seen.
void CInitComDlg::UpdateData() {
    line1_->setText(platform::ui::FromUtf8(m_strLine1));
    line2_->setText(platform::ui::FromUtf8(m_strLine2));
}

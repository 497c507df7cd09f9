/*
 * Shows which item a driver is deleting and lets the user stop it. Create stores the driver and
 * shows the window, StartDelete sets the caption, and each message from the worker then replaces
 * the name. Cancelling and destroying the window both go through StopWorker, so the driver passed
 * to Create must stay valid until the window is gone.
 */
#include "data_exchange/app/windows/delete_dlg.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/windows/dialog_helpers.h"
#include "data_exchange/app/windows/progress_dlg.h"
#include "platform/prompt.h"
#include "platform/ui/control_id.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_text.h"

using platform::ui::WithId;

CDelete::CDelete(QWidget* owner) : CDelete(kTemplateId, owner) {}

// The dialog gets no Qt parent, so whoever creates it must delete it; owner_ serves only to centre
// the window in Create.
CDelete::CDelete(int template_id, QWidget* owner) : QDialog(nullptr), owner_(owner) {
    setObjectName(QString::number(template_id));
    setWindowTitle("Delete");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    name_ = WithId(new QLabel(this), IDC_NAME);
    name_->setTextFormat(Qt::PlainText);
    name_->setMinimumWidth(240);
    auto* cancel = WithId(new QPushButton("Cancel", this), 2);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow("Delete file", name_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
}

CDelete::~CDelete() {
    StopWorker();
}

bool CDelete::Create(travan::WorkerControl* driver) {
    m_pDriver = driver;
    m_strName.clear();
    ShowName();
    travan::ui::CenterOver(this, owner_);
    show();
    return true;
}

int CDelete::StartDelete() {
    m_strName.clear();
    ShowName();
    // Without the title text the old caption stays, though the name has already been emptied.
    if (!travan::Strings().Has(travan::IDS_DELETE_TITLE)) return 0;
    setWindowTitle(travan::ui::FromTable(travan::IDS_DELETE_TITLE));
    return 1;
}

// QDialog also sends Escape and the window's close button here, so these stop the worker just as
// Cancel does.
void CDelete::reject() {
    StopWorker();
    QDialog::reject();
}

void CDelete::StopWorker() {
    if (!m_pDriver) return;
    // The queue is cleared before the running worker is cancelled, so that no queued job is left
    // to follow it.
    m_pDriver->ClearJobQueue();
    if (m_pDriver->IsWorkerRunning()) {
        const platform::GuiWaitScope waiting;  // a question of the worker is declined meanwhile
        m_pDriver->CancelWorkerAndWait();
    }
}

void CDelete::ShowName() {
    name_->setText(platform::ui::FromBytes(m_strName));
}

bool CDelete::event(QEvent* event) {
    if (event->type() == platform::ui::PostedMessage::TypeOf(platform::ui::WM_USER + 9)) {
        m_strName = travan::ui::DeletedNameOf(event);
        ShowName();
        return true;
    }
    return QDialog::event(event);
}

CDeleteQvl::CDeleteQvl(QWidget* owner) : CDelete(kTemplateId, owner) {}

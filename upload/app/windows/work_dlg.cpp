#include "upload/app/windows/work_dlg.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "platform/ui/control_id.h"
#include "platform/ui/window_place.h"
#include "upload/app/frame/main_frame.h"
#include "upload/app/swdl_app.h"

using platform::ui::WithId;

CDLGWork::CDLGWork() : QDialog(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus) {
    // The window comes and goes while the user types a folder, one scan a key: were it given
    // the focus, the keys typed while it is up would be lost to the folder box.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("search file"));
    text_ = WithId(new QLabel(this), IDC_TEXT);
    text_->setTextFormat(Qt::PlainText);
    text_->setMinimumWidth(260);
    m_Progress = WithId(new QProgressBar(this), IDC_PROGRESS);
    m_Progress->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(m_Progress);
}

CDLGWork::~CDLGWork() = default;

bool CDLGWork::Create(QWidget* parent) {
    if (!parent) {
        const CSwdlApp* app = AfxGetApp();
        parent = app ? app->MainFrame() : nullptr;
    }
    setParent(parent, windowFlags());
    platform::ui::CenterOver(this, parent);
    show();
    return isVisible();
}

void CDLGWork::SetText(const QString& text) {
    text_->setText(text);
}

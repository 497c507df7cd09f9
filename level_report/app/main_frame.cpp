#include "level_report/app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>

#include "hosting/ui/hosted_frame.h"
#include "level_report/app/lunmark_view.h"
#include "platform/ui/control_id.h"

CMainFrame::CMainFrame(platform::ui::Document* document) {
    // The hosted style comes first; the frame has no menu.
    hosting::ui::SetHostedFrameStyle(*this);
    SetDocument(document);
    setWindowTitle(QStringLiteral("Lunmark"));
    view_ = new CLunmarkView(this);
    view_->AttachDocument(document);
    setCentralWidget(view_);
    for (auto [id, keys] : {std::pair{ID_FILE_NEW, QKeySequence(QKeySequence::New)},
                            std::pair{ID_FILE_OPEN, QKeySequence(QKeySequence::Open)},
                            std::pair{ID_APP_ABOUT, QKeySequence(QKeySequence::HelpContents)}}) {
        auto* action = new QAction(this);
        action->setObjectName(platform::ui::ControlName(id));
        action->setShortcut(keys);
        addAction(action);
    }
    view_->OnInitialUpdate();
    adjustSize();
}

CMainFrame::~CMainFrame() = default;

QAction* CMainFrame::Command(int id) const {
    return findChild<QAction*>(platform::ui::ControlName(id), Qt::FindDirectChildrenOnly);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    DocumentFrame::closeEvent(event);
    // A tool window is not the last window to Qt: the program ends with its frame.
    if (event->isAccepted()) QCoreApplication::quit();
}

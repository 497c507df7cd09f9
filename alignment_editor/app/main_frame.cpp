#include "alignment_editor/app/main_frame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>

#include "alignment_editor/app/dorvek_doc.h"
#include "alignment_editor/app/dorvek_strings.h"
#include "alignment_editor/app/dorvek_view.h"
#include "alignment_editor/app/fix_pt_view.h"
#include "hosting/ui/hosted_frame.h"
#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/scrolling_form.h"

CMainFrame::CMainFrame(CDorvekDoc* document) : m_doc(document) {
    SetDocument(document);
    // Before creation: no maximise box, 900 x 700 in the screen's centre.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desk = screen ? screen->geometry() : QRect(0, 0, kWidth, kHeight);
    setGeometry(desk.x() + (desk.width() - kWidth) / 2, desk.y() + (desk.height() - kHeight) / 2,
                kWidth, kHeight);
    OnCreate();
    SwitchForm(CDorvekView::IDD);
}

CMainFrame::~CMainFrame() {
    if (m_doc->Link().IsConnected()) m_doc->Link().CloseLink();
    delete m_forms;  // the forms leave the document before the frame goes
    m_forms = nullptr;
}

void CMainFrame::OnCreate() {
    hosting::ui::SetHostedFrameStyle(*this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // 900 x 700 at first; hosted, the launcher's size, the forms scrolling within it.
    resize(kWidth, kHeight);
    m_forms = new QStackedWidget;
    setCentralWidget(platform::ui::ScrollingForm(m_forms));
    CreateCommands();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    AddBarToggles(m_toolBar);
}

// The message pane, then caps lock, num lock and scroll lock.
void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = DocumentFrame::CreateStatusBar();
    // The idle text stands under the fly-by help, which covers it while a command is pointed at.
    bar->addWidget(new QLabel(QStringLiteral("Ready")), 1);
    bar->setSizeGripEnabled(false);
    AddLockIndicators();
}

QWidget* CMainFrame::SwitchForm(int form) {
    QWidget* view =
        m_forms->findChild<QWidget*>(platform::ui::ControlName(form), Qt::FindDirectChildrenOnly);
    platform::ui::View* doc_view = nullptr;
    if (view) {
        doc_view = dynamic_cast<platform::ui::View*>(view);
    } else {
        if (form == CDorvekView::IDD) {
            auto* made = new CDorvekView(*m_doc);
            doc_view = made;
            view = made;
        } else {
            auto* made = new CFixPtView(*m_doc);
            doc_view = made;
            view = made;
        }
        m_forms->addWidget(view);
        doc_view->OnInitialUpdate();
    }
    m_forms->setCurrentWidget(view);
    SetActiveView(doc_view);
    RequestCommandUpdate();
    return view;
}

QWidget* CMainFrame::ActiveView() const {
    return m_forms ? m_forms->currentWidget() : nullptr;
}

CDorvekView* CMainFrame::CommunicationForm() const {
    return m_forms->findChild<CDorvekView*>(platform::ui::ControlName(CDorvekView::IDD));
}

CFixPtView* CMainFrame::AlignmentForm() const {
    return m_forms->findChild<CFixPtView*>(platform::ui::ControlName(CFixPtView::IDD));
}

bool CMainFrame::OnFrameCmdMsg(int id) {
    switch (id) {
        case dorvek::ID_DATA_ALIGNMENT:
            OnDataAlignment();
            return true;
        case dorvek::ID_DATA_COMMUNICATION:
            OnDataCommunication();
            return true;
        case dorvek::ID_FILE_SAVE:
            OnFileSave();
            return true;
        default:
            return DocumentFrame::OnFrameCmdMsg(id);
    }
}

// The closed state also after a failed Close Port, which left the form looking open.
void CMainFrame::CloseLinkAfterSwitch() {
    m_doc->Link().CloseLink();
    if (CDorvekView* form = CommunicationForm()) form->ShowClosedState();
}

void CMainFrame::OnDataAlignment() {
    SwitchForm(CFixPtView::IDD);
    CloseLinkAfterSwitch();
}

void CMainFrame::OnDataCommunication() {
    SwitchForm(CDorvekView::IDD);
    CloseLinkAfterSwitch();
}

// An empty file; a file that cannot be written is left as it was, and a box says so.
void CMainFrame::OnFileSave() {
    std::string path = m_doc->GetPathName();
    if (path.empty()) {
        const auto chosen = platform::ui::ShowFileDialog(this, {false, "", "", ""});
        if (!chosen) return;
        path = *chosen;
    }
    if (!m_doc->OnSaveDocument(path))
        platform::MessageBox(dorvek::Strings(), dorvek::IDS_WRITE_FAILED, {},
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void CMainFrame::changeEvent(QEvent* event) {
    DocumentFrame::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized)) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        resize(kWidth, kHeight);
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    DocumentFrame::closeEvent(event);
    // A tool window is no last window to Qt: the program ends with its frame.
    if (event->isAccepted()) QCoreApplication::quit();
}

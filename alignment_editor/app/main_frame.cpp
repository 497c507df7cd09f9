#include "alignment_editor/app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>

#include "alignment_editor/app/about_dlg.h"
#include "alignment_editor/app/dorvek_icon.h"
#include "alignment_editor/app/dorvek_strings.h"
#include "alignment_editor/app/dorvek_view.h"
#include "platform/ui/file_dialog.h"
#include "alignment_editor/app/fix_pt_view.h"
#include "hosting/ui/hosted_frame.h"
#include "platform/message_box.h"
#include "platform/ui/control_id.h"

CMainFrame::CMainFrame(platform::ui::Document* document, dorvek::LinkIo* io)
    : m_link(io ? std::make_unique<dorvek::StakeoutLink>(*io)
                : std::make_unique<dorvek::StakeoutLink>()) {
    SetDocument(document);
    // Before creation: no maximise box, no sizing frame, 900 x 700 in the screen's centre.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desk = screen ? screen->geometry() : QRect(0, 0, kWidth, kHeight);
    setGeometry(desk.x() + (desk.width() - kWidth) / 2, desk.y() + (desk.height() - kHeight) / 2,
                kWidth, kHeight);
    OnCreate();
    SwitchForm(CDorvekView::IDD);
}

CMainFrame::~CMainFrame() {
    if (m_link->IsConnected()) m_link->CloseLink();
    delete m_forms;  // the forms use the link: they go first
    m_forms = nullptr;
}

void CMainFrame::OnCreate() {
    hosting::ui::SetHostedFrameStyle(*this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFixedSize(kWidth, kHeight);
    m_forms = new QStackedWidget;
    setCentralWidget(m_forms);
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
}

QAction* CMainFrame::NewCommand(int id, const QString& text) {
    auto* action = new QAction(text, this);
    action->setObjectName(platform::ui::ControlName(id));
    addAction(action);  // its shortcut works wherever the focus is in the frame
    return action;
}

QAction* CMainFrame::Command(int id) const {
    return findChild<QAction*>(platform::ui::ControlName(id));
}

void CMainFrame::CreateMenus() {
    QMenu* data = menuBar()->addMenu(QStringLiteral("Data(&P)"));
    QAction* alignment = NewCommand(ID_DATA_ALIGNMENT, QStringLiteral("Horizental Alighnment(&H)"));
    QAction* communication =
        NewCommand(ID_DATA_COMMUNICATION, QStringLiteral("Data Communication(&T)"));
    data->addAction(alignment);
    data->addAction(communication);
    connect(alignment, &QAction::triggered, this, [this] { OnDataAlignment(); });
    connect(communication, &QAction::triggered, this, [this] { OnDataCommunication(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("View(&V)"));
    QAction* toolbar = NewCommand(ID_VIEW_TOOLBAR, QStringLiteral("Toolbar(&T)"));
    QAction* statusbar = NewCommand(ID_VIEW_STATUS_BAR, QStringLiteral("Statusbar(&S)"));
    for (QAction* a : {toolbar, statusbar}) {
        a->setCheckable(true);
        a->setChecked(true);
        view->addAction(a);
    }
    connect(toolbar, &QAction::toggled, this, [this](bool on) { m_toolBar->setVisible(on); });
    connect(statusbar, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help(&H)"));
    QAction* about = NewCommand(ID_APP_ABOUT, QStringLiteral("About DORVEK (&A)..."));
    help->addAction(about);
    connect(about, &QAction::triggered, this, [this] { OnAppAbout(); });

    // The accelerators of a generated single-document program.
    QAction* file_new = NewCommand(ID_FILE_NEW, QStringLiteral("New"));
    file_new->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(file_new, &QAction::triggered, this, [this] { OnFileNew(); });
    QAction* file_open = NewCommand(ID_FILE_OPEN, QStringLiteral("Open"));
    file_open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));      // nothing happens
    NewCommand(ID_FILE_PRINT_SETUP, QStringLiteral("Print Setup"));  // nothing happens
    QAction* file_save = NewCommand(ID_FILE_SAVE, QStringLiteral("Save"));
    file_save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(file_save, &QAction::triggered, this, [this] { OnFileSave(); });
    QAction* print = NewCommand(ID_FILE_PRINT, QStringLiteral("Print"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, this, [this] { OnFilePrint(); });
}

void CMainFrame::CreateToolBar() {
    m_toolBar = addToolBar(QStringLiteral("Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("128"));
    m_toolBar->setMovable(true);
    m_toolBar->setFloatable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_toolBar->setIconSize(QSize(16, 16));
    for (int id : {int(ID_DATA_COMMUNICATION), int(ID_DATA_ALIGNMENT), 0, int(ID_APP_ABOUT)}) {
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = Command(id);
        action->setIcon(dorvek::ui::CommandIcon(id));
        action->setToolTip(action->text().remove(QLatin1Char('&')));
        action->setStatusTip(action->toolTip());  // fly-by help in the message pane
        m_toolBar->addAction(action);
    }
}

// The message pane, then caps lock, num lock and scroll lock.
void CMainFrame::CreateStatusBar() {
    // The idle text stands under the fly-by help, which covers it while a command is pointed at.
    statusBar()->addWidget(new QLabel(QStringLiteral("Ready")), 1);
    statusBar()->setSizeGripEnabled(false);
    for (const char* text : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new QLabel(QString::fromLatin1(text));
        pane->setEnabled(false);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        statusBar()->addPermanentWidget(pane);
    }
}

QWidget* CMainFrame::SwitchForm(int form) {
    QWidget* view =
        m_forms->findChild<QWidget*>(platform::ui::ControlName(form), Qt::FindDirectChildrenOnly);
    if (!view) {
        platform::ui::View* doc_view = nullptr;
        if (form == CDorvekView::IDD) {
            auto* made = new CDorvekView(*m_link);
            doc_view = made;
            view = made;
        } else {
            auto* made = new CFixPtView;
            doc_view = made;
            view = made;
        }
        m_forms->addWidget(view);
        if (GetActiveDocument()) GetActiveDocument()->AddView(doc_view);
        doc_view->OnInitialUpdate();
    }
    m_forms->setCurrentWidget(view);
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

// The closed state also after a failed Close Port, which left the form looking open.
void CMainFrame::CloseLinkAfterSwitch() {
    m_link->CloseLink();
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

void CMainFrame::OnAppAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CMainFrame::OnFileNew() {
    if (platform::ui::Document* document = GetActiveDocument();
        document && document->SaveModified())
        document->OnNewDocument();
}

// The standard save of a document that stores nothing: an empty file. A file that cannot be
// written is left as it was, and a box says so.
void CMainFrame::OnFileSave() {
    platform::ui::Document* document = GetActiveDocument();
    if (!document) return;
    std::string path = document->GetPathName();
    if (path.empty()) {
        const auto chosen = platform::ui::ShowFileDialog(this, {false, "", "", ""});
        if (!chosen) return;
        path = *chosen;
    }
    if (!document->OnSaveDocument(path))
        platform::MessageBox(dorvek::Strings(), dorvek::IDS_WRITE_FAILED, {},
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// The communication form's standard printing: the form puts nothing on the page.
void CMainFrame::OnFilePrint() {
    if (ActiveView() != CommunicationForm()) return;
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    QPainter page(&printer);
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

// The frame's creation and layout: bars, filter controls, address texts, splitter and panes.
#include "data_exchange/app/frame/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QResizeEvent>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "data_exchange/app/document/travan_doc.h"
#include "data_exchange/app/frame/dialog_bar.h"
#include "data_exchange/app/frame/file_filter_box.h"
#include "data_exchange/app/frame/filter_rule.h"
#include "data_exchange/app/frame/my_tool_bar.h"
#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/tree/drive_view.h"
#include "hosting/ui/hosted_frame.h"
#include "platform/app_profile.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

using platform::ui::FromUtf8;

namespace {

constexpr int kAddressBarId = 125;
constexpr int kAddressBarHeight = 27;
// Pane ids of a one-row splitter: the first pane's id plus the column.
constexpr int kFirstPaneId = 59648;
constexpr uint32_t kLeftPaneFlags =
    CDriveViewEx::DVF_PORTS | CDriveViewEx::DVF_FILES | CDriveViewEx::DVF_CARDS;
constexpr uint32_t kRightPaneFlags = CDriveViewEx::DVF_FIXED | CDriveViewEx::DVF_FLOPPY_CD |
                                     CDriveViewEx::DVF_REMOTE | CDriveViewEx::DVF_RAMDISK |
                                     CDriveViewEx::DVF_FILES;

QString Text(unsigned id) {
    return FromUtf8(travan::Strings().Text(id));
}

}  // namespace

CMainFrame::CMainFrame(CTravanDoc* document, const std::string& class_name, PaneFactory make_pane)
    : m_strClassName(class_name), m_makePane(std::move(make_pane)), m_pDocument(document) {
    SetDocument(document);
    CreateCommands();  // the menu and the accelerators come with the frame, before its bars
    OnCreate();
    UpdateCommandUI();
    // The commands follow the pane the focus moves to at once (the kit has made it the active
    // view by then).
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (CDriveViewEx* pane : {m_pLeftView, m_pRightView})
            if (now && (now == pane || pane->isAncestorOf(now))) UpdateCommandUI();
    });
    InitialUpdateFrame();
}

void CMainFrame::InitialUpdateFrame() {
    m_pLeftView->OnInitialUpdate();
    m_pRightView->OnInitialUpdate();
}

CMainFrame::~CMainFrame() {
    m_bCreated = false;        // no layout while the children go
    disconnect(m_focusWatch);  // the panes go before the frame's connections do
}

CDriveViewEx* CMainFrame::LeftView() const {
    return m_pLeftView;
}

CDriveViewEx* CMainFrame::RightView() const {
    return m_pRightView;
}

void CMainFrame::OnCreate() {
    hosting::ui::SetHostedFrameStyle(*this);
    const QFont font = QApplication::font();
    setFont(font);
    const int window_width = width();

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(client);
    OnCreateClient(client);
    layout->addWidget(m_pSplitter, 1);

    const QFontMetrics metrics(font);
    m_nLabelWidth = metrics.horizontalAdvance(Text(travan::IDS_FILE_FILTERING));
    int widest = 0;
    for (unsigned id = travan::IDS_FILTER_FIRST; id <= travan::IDS_FILTER_LAST; ++id)
        widest = std::max(widest, metrics.horizontalAdvance(Text(id)));

    m_pToolBar = CreateToolBar(client);
    layout->insertWidget(0, m_pToolBar);
    m_bCreated = true;

    m_pFilterLabel = new QLabel(Text(travan::IDS_FILE_FILTERING), m_pToolBar);
    m_pFilterLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pFilterLabel->setFont(font);
    // (left, top, right, bottom) = (w - label - widest - 45, 10, w - widest - 45, 100).
    m_pFilterLabel->setGeometry(window_width - m_nLabelWidth - widest - 45, 10, m_nLabelWidth, 90);

    m_nComboWidth = widest + 26;
    m_pFilterBox = new CFileFilterBox(m_pToolBar);
    m_pFilterBox->setFont(font);
    m_pFilterBox->setGeometry(window_width - m_nComboWidth - 7, 7, m_nComboWidth,
                              m_pFilterBox->sizeHint().height());
    for (unsigned id = travan::IDS_FILTER_FIRST; id <= travan::IDS_FILTER_LAST; ++id)
        m_pFilterBox->addItem(Text(id));

    const std::string stored =
        platform::AppProfile::Current().GetString("Settings", "FileFilter", "All files (*.*)");
    const int index = m_pFilterBox->findText(FromUtf8(stored), Qt::MatchStartsWith);
    m_pFilterBox->setCurrentIndex(std::max(index, 0));
    ApplyFilter(stored);

    // The filter is the profile's at every start; the user does not change it here.
    m_pFilterLabel->hide();
    m_pFilterBox->hide();

    setWindowTitle(Text(travan::IDS_APP_TITLE));
    CreateStatusBar();
    AddLockIndicators();
    AddBarToggles(m_pToolBar);
    CreateAddressBar();
    layout->insertWidget(1, m_pAddressBar);
}

void CMainFrame::OnCreateClient(QWidget* parent) {
    m_pSplitter = new QSplitter(Qt::Horizontal, parent);
    const auto make = [this](QWidget* owner) {
        return m_makePane ? m_makePane(owner) : new CDriveViewEx(owner);
    };
    m_pLeftView = platform::ui::WithId(make(m_pSplitter), kFirstPaneId);
    m_pRightView = platform::ui::WithId(make(m_pSplitter), kFirstPaneId + 1);
    m_pSplitter->addWidget(m_pLeftView);
    m_pSplitter->addWidget(m_pRightView);
    const int half = width() / 2;
    m_pSplitter->setSizes({half, half});
    m_pLeftView->SetViewFlags(kLeftPaneFlags);
    m_pRightView->SetViewFlags(kRightPaneFlags);
    for (CDriveViewEx* pane : {m_pLeftView, m_pRightView}) {
        pane->AttachDocument(GetActiveDocument());
        pane->SetSizeHook([this](CDriveViewEx* view) { LayoutAddressBar(view); });
        // The commands follow the selection (the tool bar's buttons among them) at once.
        connect(pane, &QTreeWidget::currentItemChanged, this, [this] { UpdateCommandUI(); });
    }
}

void CMainFrame::CreateAddressBar() {
    m_pAddressBar = new CDialogBar(kAddressBarId, centralWidget());
    m_pAddressBar->setFixedHeight(kAddressBarHeight);
    m_nHalfWidth = width() / 2;
    const auto make = [this](const QRect& rect) {
        auto* text = new QLabel(m_pAddressBar);
        text->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        text->setWordWrap(false);
        text->setFont(font());
        text->setGeometry(rect);
        return text;
    };
    // The texts' rectangles, (left, top, right, bottom) written as (x, y, width, height).
    m_pLeftAddress = make(QRect(0, 4, m_nHalfWidth - 4, 23 - 4));
    m_pRightAddress = make(QRect(m_nHalfWidth - 2, 4, width() + 4 - (m_nHalfWidth - 2), 23 - 4));
    m_pLeftView->SetAddressField(m_pLeftAddress);
    m_pRightView->SetAddressField(m_pRightAddress);
}

void CMainFrame::ApplyFilter(const std::string& text) {
    m_pRightView->SetFilter(travan::FilterOfText(text));
    m_pRightView->Refresh(1, 0, 0);
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    DocumentFrame::resizeEvent(event);
    OnSize(event->size().width());
}

void CMainFrame::OnSize(int cx) {
    if (!m_bCreated) return;
    // The filter controls keep to the bar's right end, with at least 200 pixels left of them.
    int x = cx;
    if (cx - m_nComboWidth - m_nLabelWidth - 10 < 200) x = m_nComboWidth + m_nLabelWidth + 210;
    m_pFilterLabel->setGeometry(x - m_nLabelWidth - m_nComboWidth - 10, 10, m_nLabelWidth, 100);
    m_pFilterBox->setGeometry(x - m_nComboWidth, 7, m_nComboWidth,
                              m_pFilterBox->sizeHint().height());
}

void CMainFrame::LayoutAddressBar(CDriveViewEx* view) {
    // The panes exist before the address bar does.
    if (!m_bCreated || !view || !m_pAddressBar) return;
    const int h = m_pAddressBar->height();
    if (view == m_pLeftView) {
        m_nHalfWidth = view->width() + 4;
        m_pLeftAddress->setGeometry(0, 4, m_nHalfWidth - 2, h - 6);
    } else if (view != m_pRightView) {
        return;
    }
    m_pRightAddress->setGeometry(m_nHalfWidth + 1, 4, width() - m_nHalfWidth - 1, h - 6);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    DocumentFrame::closeEvent(event);
    // A tool window is not the application's last window in Qt's sense: end the program here.
    if (event->isAccepted()) QCoreApplication::quit();
}

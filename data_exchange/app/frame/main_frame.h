#pragma once
// CMainFrame, the program's only top-level window: tool bar, address bar, a splitter with the
// instrument pane on the left and the PC pane on the right, and the status bar. It is also the
// mailbox of the program's worker threads (posted WM_USER messages).
//
// Its menus, accelerators and tool bar come from the program's command table
// (main_frame_commands.cpp) on the frame kit. A command goes to the active pane first (its
// id-to-handler table), then the document (Save), then the frame's own commands (the bar
// toggles, port settings, the next and previous pane, the state of Update and Port settings),
// then the application's handlers (New, Open, About).
//
// What the application does with it: construct it over the document (what a pane needs before
// it fills goes into the pane factory); show it, then register its window under
// WindowClassName() for the single-instance guard. The frame is a caption-less tool window,
// which Qt does not count as the application's last window: once the document allowed the
// close, the frame ends the event loop itself (QCoreApplication::quit).
#include <QMetaObject>
#include <functional>
#include <string>

#include "platform/ui/document.h"

class CDriveViewEx;
class CFileFilterBox;
class CMyToolBar;
class CTravanDoc;
class QLabel;
class QSplitter;

class CMainFrame : public platform::ui::DocumentFrame {
public:
    // Makes a pane of the splitter; the default makes a CDriveViewEx. The browser view and
    // tests give their own.
    using PaneFactory = std::function<CDriveViewEx*(QWidget* parent)>;

    enum : unsigned {
        kMsgActivate = 2,         // WM_USER+2: a receive or download worker ended
        kMsgTimeout = 3,          // WM_USER+3: the instrument stopped answering
        kMsgActivateSend = 5,     // WM_USER+5: a send or upload worker ended
        kMsgActivateDelete = 10,  // WM_USER+10: a card deletion worker ended
        kMsgSuspendDrive = 11,    // WM_USER+11, wParam the drive index
        kMsgResumeDrive = 12,     // WM_USER+12, wParam the drive index
        kMsgForwardRight = 14,    // WM_USER+14, wParam the drive index
    };

    // The frame over `document`, with its window class name `class_name` (the single-instance
    // guard's name). Creates its commands, bars and both panes (OnCreate, OnCreateClient),
    // then gives the left pane and the right pane their initial update.
    CMainFrame(CTravanDoc* document, const std::string& class_name, PaneFactory make_pane = {});
    ~CMainFrame() override;

    CDriveViewEx* LeftView() const;   // the instrument side
    CDriveViewEx* RightView() const;  // the PC side
    // The filter as the combo shows it ("Coordinate files (*.crd)"), applied to the PC pane.
    void ApplyFilter(const std::string& text);
    void LayoutAddressBar(CDriveViewEx* view);

    const std::string& WindowClassName() const { return m_strClassName; }

    CMyToolBar* ToolBar() const { return m_pToolBar; }
    QWidget* AddressBar() const { return m_pAddressBar; }
    QLabel* AddressText(bool left) const { return left ? m_pLeftAddress : m_pRightAddress; }
    CFileFilterBox* FilterBox() const { return m_pFilterBox; }
    QLabel* FilterLabel() const { return m_pFilterLabel; }
    QSplitter* Splitter() const { return m_pSplitter; }

    void OnPortSettings();

protected:
    bool OnFrameCmdMsg(int id) override;
    bool OnFrameUpdateCmdUI(platform::ui::CmdUI& ui) override;
    // After each update pass: the tool bar's buttons hover only under the cursor.
    void OnUpdateFrameUI() override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnCreate();
    void InitialUpdateFrame();
    void OnCreateClient(QWidget* parent);
    void CreateCommands();
    CMyToolBar* CreateToolBar(QWidget* parent);
    void CreateAddressBar();
    void OnSize(int cx);
    void OnNextPane(bool next);
    void OnActivateRequest();
    void OnTimeoutMessage();
    void OnSuspendDriveRefresh(int drive_index);
    void OnResumeDriveRefresh(int drive_index);
    void OnForwardToRightView(int drive_index);

    std::string m_strClassName;
    PaneFactory m_makePane;
    CTravanDoc* m_pDocument = nullptr;

    CMyToolBar* m_pToolBar = nullptr;
    QWidget* m_pAddressBar = nullptr;
    QSplitter* m_pSplitter = nullptr;
    CDriveViewEx* m_pLeftView = nullptr;
    CDriveViewEx* m_pRightView = nullptr;
    QLabel* m_pLeftAddress = nullptr;
    QLabel* m_pRightAddress = nullptr;
    QLabel* m_pFilterLabel = nullptr;
    CFileFilterBox* m_pFilterBox = nullptr;
    int m_nComboWidth = 0;
    int m_nLabelWidth = 0;
    int m_nHalfWidth = 0;
    bool m_bCreated = false;
    QMetaObject::Connection m_focusWatch;
};

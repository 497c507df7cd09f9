#pragma once
// CMainFrame, the program's window: 900 x 700 pixels, centred, a caption-less tool window of
// fixed size, with the menu, the tool bar, the status bar and the two forms, of which one is
// shown. It holds the USB link, which the communication form drives.
#include <memory>

#include "alignment_editor/link/stakeout_link.h"
#include "platform/ui/document.h"

class CDorvekView;
class CFixPtView;
class QAction;
class QStackedWidget;
class QToolBar;

class CMainFrame : public platform::ui::DocumentFrame {
public:
    enum : int {
        ID_FILE_NEW = 57600,
        ID_FILE_OPEN = 57601,
        ID_FILE_SAVE = 57603,
        ID_FILE_PRINT_SETUP = 57606,
        ID_FILE_PRINT = 57607,
        ID_APP_ABOUT = 57664,
        ID_VIEW_TOOLBAR = 59392,
        ID_VIEW_STATUS_BAR = 59393,
        ID_DATA_ALIGNMENT = 32773,
        ID_DATA_COMMUNICATION = 32775,
    };
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 700;

    // The frame over `document`, its link over `io` (nullptr: the USB connection), with the
    // communication form shown.
    explicit CMainFrame(platform::ui::Document* document, dorvek::LinkIo* io = nullptr);
    // While connected: the link closed; then the forms go before the link.
    ~CMainFrame() override;

    // Shows form 101 or 131, made on first use and kept with its contents after; returns it.
    QWidget* SwitchForm(int form);
    QWidget* ActiveView() const;
    CDorvekView* CommunicationForm() const;
    CFixPtView* AlignmentForm() const;
    dorvek::StakeoutLink& Link() { return *m_link; }

    // The action of a menu, tool bar or accelerator command (object name: its id), or nullptr.
    QAction* Command(int id) const;
    QToolBar* ToolBar() const { return m_toolBar; }

    void OnDataAlignment();
    void OnDataCommunication();
    void OnAppAbout();
    void OnFileNew();
    void OnFileSave();
    void OnFilePrint();

protected:
    void closeEvent(QCloseEvent* event) override;
    // A maximise from the window system is undone: the frame keeps its size.
    void changeEvent(QEvent* event) override;

private:
    void OnCreate();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    QAction* NewCommand(int id, const QString& text);
    // Connected flag 0, the thread joined, the connection deleted; the communication form
    // shows the closed state.
    void CloseLinkAfterSwitch();

    std::unique_ptr<dorvek::StakeoutLink> m_link;
    QStackedWidget* m_forms = nullptr;
    QToolBar* m_toolBar = nullptr;
};

#pragma once
// CMainFrame, the upload program's main window: a caption-less tool window with the menu, the
// tool bar and the status bar (message pane, 0xE706, 0xE707, caps, num and scroll lock). It
// takes its last placement from "ULMAR.INI" when that fits the screen, carries the
// single-instance guard's class name, and on closing stops a running K7 transfer and stores
// its placement.
//
// The frame makes the program's commands from its table (main_commands.cpp) on the frame kit:
// each command goes to the view first (its handlers and enabling rule), then to the frame (the
// bar toggles), then to the application's handler (About).
#include <QLabel>
#include <string>

#include "platform/ui/document.h"
#include "upload/app/core/placement.h"

class CSwdlDoc;
class CSwdlView;
class QAction;
class QToolBar;

class CMainFrame : public platform::ui::DocumentFrame {
public:
    // PreCreateWindow and OnCreate: placement, bars and commands. The view is set afterwards.
    CMainFrame(CSwdlDoc* document, const std::string& class_name);
    ~CMainFrame() override;

    static std::string GetSettingsFilePath();
    static int CreateSettingsFile(const std::string& path);
    static int FitWindowToScreen(ulmar::CreateParams& cs, int width, int height) {
        return ulmar::FitWindowToScreen(cs, width, height);
    }

    // The placement PreCreateWindow chose (the frame's default when the stored one did not fit).
    const ulmar::CreateParams& CreatePlacement() const { return m_create; }

    void SetView(CSwdlView* view);
    CSwdlView* GetActiveView() const { return m_pView; }
    CSwdlDoc* Document() const;

    QToolBar* ToolBar() const { return m_wndToolBar; }
    // The status-bar pane of an indicator id (0xE706, 0xE707), or nullptr.
    QLabel* Pane(int id) const;
    // SetPaneInfo: no borders or normal, width in pixels (0: as wide as the text).
    void SetPaneInfo(int id, bool borders, int width);
    // `text` in the suite's byte text (an instrument name as the settings library gives it).
    void SetPaneText(int id, const std::string& text);
    // The text of string-table id `string_id`.
    void SetPaneString(int id, unsigned string_id);
    bool HasStatusBar() const { return m_wndStatusBar != nullptr; }

    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 480;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PreCreateWindow();
    void OnCreate();
    void CreateCommands();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void OnClose();

    ulmar::CreateParams m_create;
    CSwdlView* m_pView = nullptr;
    QStatusBar* m_wndStatusBar = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    bool m_bClosing = false;
};

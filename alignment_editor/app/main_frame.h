#pragma once
// CMainFrame, the program's window: 900 x 700 pixels at first, centred, a caption-less tool
// window that takes the size the launcher gives it (the forms scroll within it), with the menu,
// the tool bar, the status bar and the two forms over the document, of which one is shown.
//
// The frame makes the program's commands from its table (main_commands.cpp) on the frame kit:
// a command goes to the shown form first (Print), then to the document, then to the frame (the
// two Data commands, Save and the bar toggles), then to the application's handlers (New, Open,
// Print Setup, About).
#include "platform/ui/document.h"

class CDorvekDoc;
class CDorvekView;
class CFixPtView;
class QStackedWidget;
class QToolBar;

class CMainFrame : public platform::ui::DocumentFrame {
public:
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 700;

    // The frame over `document`, which outlives it, with the communication form shown.
    explicit CMainFrame(CDorvekDoc* document);
    // While connected: the link closed; then the forms go.
    ~CMainFrame() override;

    // Shows form 101 or 131, made on first use and kept with its contents after; returns it.
    QWidget* SwitchForm(int form);
    QWidget* ActiveView() const;
    CDorvekView* CommunicationForm() const;
    CFixPtView* AlignmentForm() const;

    QToolBar* ToolBar() const { return m_toolBar; }

protected:
    bool OnFrameCmdMsg(int id) override;
    void closeEvent(QCloseEvent* event) override;
    // A maximise from the window system is undone: the frame keeps its size.
    void changeEvent(QEvent* event) override;

private:
    void OnCreate();
    // main_commands.cpp: the table, the menus and the tool bar.
    void CreateCommands();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();

    void OnDataAlignment();
    void OnDataCommunication();
    // The standard save of a document that stores nothing; a failure is reported.
    void OnFileSave();
    // Connected flag 0, the thread joined, the connection deleted; the communication form
    // shows the closed state.
    void CloseLinkAfterSwitch();

    CDorvekDoc* m_doc;
    QStackedWidget* m_forms = nullptr;
    QToolBar* m_toolBar = nullptr;
};

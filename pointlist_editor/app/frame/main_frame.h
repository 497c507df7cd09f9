#pragma once
// CMainFrame, Ostrin's main window: a caption-less hosted tool window over the MDI area, with
// tool bar 128, the status bar (message, display unit 59143, resolution 59144, caps lock) and
// the menus 128 (no document) and 129 (a point list). Its close is the hosted main-frame close
// hook.
#include <QString>

#include "platform/ui/mdi.h"

class QLabel;
class QToolBar;

class CMainFrame : public platform::ui::MdiFrame {
public:
    enum : int {
        kIdResource = 128,
        kIdToolBar = 59392,
        kIdStatusBar = 59393,
        kIdUnitPane = 59143,
        kIdResolutionPane = 59144,
        kIdCapsPane = 59137,
    };

    CMainFrame();
    ~CMainFrame() override;

    QToolBar* ToolBar() const { return m_wndToolBar; }
    // Pane `index` (0 message, 1 unit, 2 resolution, 3 caps lock).
    QLabel* StatusPane(int index) const;
    // The pane's text, its width set to `width` first.
    void SetPaneText(int index, const QString& text, int width);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QAction* NewCommand(int id, const QString& text);
    void CreateCommands();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateMenus();

    QToolBar* m_wndToolBar = nullptr;
    QLabel* m_panes[4] = {};
};

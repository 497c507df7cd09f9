#pragma once
// The launcher's window: a tab per tool along the top edge, the hosted tool's window laid over
// the client area below it, the menu that adds and removes tabs, and the timer that closes the
// tools' "OpenConnection" boxes.
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "launcher/tool_host.h"
#include "platform/desktop/x11_windows.h"

class QTabBar;

class CBrevantDlg : public QDialog {
public:
    // `folder`: where the tools' program files lie (the launcher's own folder).
    explicit CBrevantDlg(std::string folder, QWidget* parent = nullptr,
                         brevant::ToolHost::Timing timing = {});
    ~CBrevantDlg() override;

    // Start-up: tabs from the remembered sequence, the first tool that starts. Runs once the
    // window is shown (from exec() or by a test).
    void OnInitDialog();

    int StartHostedProgram(int position);
    int CloseHostedProgram();
    int CanCloseTab(int tab);
    // Tab selection as a click on the tab does it; the index is the tab's.
    void OnTabSelected(int tab);
    void OnMenuToggle(unsigned command);
    void OnTimer();

    // For the window layer and tests.
    QTabBar* Tabs() const { return tabs_; }
    QMenu* Menu() { return &menu_; }
    const std::vector<int>& Sequence() const { return sequence_; }
    bool Started() const { return started_; }
    const brevant::ToolHost& Host() const { return host_; }
    brevant::Rect ToolRect() const;

    static constexpr int kTabStripHeight = 30;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Enter and Escape go through the closing procedure, so no tool is left running unhosted
    // and the sequence is kept.
    void accept() override { close(); }
    void reject() override { close(); }

private:
    int TabOfModule(int module) const;
    void AddTab(int module);
    void SelectTabQuietly(int tab);
    void UpdateMenuChecks();
    void RedrawHosted();

    std::string folder_;
    platform::desktop::X11Display x11_;
    brevant::ToolHost host_;
    QTabBar* tabs_ = nullptr;
    QMenu menu_;
    QTimer timer_;
    std::vector<int> sequence_;
    std::map<int, bool> in_sequence_;
    bool started_ = false;
    bool initialized_ = false;
    bool quiet_ = false;       // tab changes made by the launcher itself
    bool restarting_ = false;  // the one restart of the previous tool
    bool in_timer_ = false;
    int current_ = 0;  // list position of the running tool
    int running_module_ = -1;
    int selected_tab_ = 0;
};

#pragma once
// CMainFrame, Kelmo's MDI main window: a caption-less tool window that the launcher hosts, with
// the menus, the tool bar and the status bar of the command table (main_commands.cpp), the open
// dialog and the close handshake.
#include <functional>
#include <string>

#include "platform/ui/mdi.h"

namespace kelmo {

class CMainFrame : public platform::ui::MdiFrame {
public:
    CMainFrame();
    ~CMainFrame() override;

    // The open dialog; `own_frame` the main frame's (else the child frame's). An accepted path
    // is opened as a document.
    void OnFileOpen(bool own_frame = true);
    // Runs once the frame has really closed (the application ends its event loop).
    void SetOnClosed(std::function<void()> closed) { on_closed_ = std::move(closed); }
    // What the handshake decided the last time: the frame went.
    bool LastCloseClosed() const { return last_closed_; }

protected:
    bool OnFrameCmdMsg(int id) override;
    bool OnFrameUpdateCmdUI(platform::ui::CmdUI& ui) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The commands, the two menus, the tool bar and the status bar.
    void CreateCommands();
    // Some document holds a list changed since it was read or saved.
    bool AnyListChanged() const;

    std::function<void()> on_closed_;
    bool last_closed_ = false;
};

}  // namespace kelmo

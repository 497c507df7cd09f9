#pragma once
// CMainFrame, the level tool's window: a caption-less tool window without a menu around the
// form. Its commands (57600 new, 57601 open, 57664 about) are actions named by their id.
#include "platform/ui/document.h"

class CLunmarkView;
class QAction;

class CMainFrame : public platform::ui::DocumentFrame {
public:
    enum : int { ID_FILE_NEW = 57600, ID_FILE_OPEN = 57601, ID_APP_ABOUT = 57664 };

    // The frame over `document` with its one view; the view gets its initial update and the
    // frame shrinks to fit the form.
    explicit CMainFrame(platform::ui::Document* document);
    ~CMainFrame() override;

    CLunmarkView* View() const { return view_; }
    QAction* Command(int id) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CLunmarkView* view_ = nullptr;
};

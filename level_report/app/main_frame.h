#pragma once
// CMainFrame, the level tool's window: a caption-less tool window without a menu around the
// form. Its commands (57600 New, 57601 Open, 57664 About, by their keys) come from its table
// on the frame kit and go to the application's handlers.
#include "platform/ui/document.h"

class CLunmarkDoc;
class CLunmarkView;

class CMainFrame : public platform::ui::DocumentFrame {
public:
    // The frame over `document`, which outlives it, with its one view; the view gets its
    // initial update and the frame shrinks to fit the form.
    explicit CMainFrame(CLunmarkDoc* document);
    ~CMainFrame() override;

    CLunmarkView* View() const { return view_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CLunmarkView* view_ = nullptr;
};

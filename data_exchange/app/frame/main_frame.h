#pragma once
// CMainFrame, the program's only top-level window: tool bar, address bar, a splitter with the
// instrument pane on the left and the PC pane on the right, and the status bar. It is also the
// mailbox of the program's worker threads (posted WM_USER messages).
#include <string>

#include "platform/ui/document.h"

class CDriveViewEx;

class CMainFrame : public platform::ui::DocumentFrame {
public:
    // The frame over `document`, with its window class name `class_name` (the single-instance
    // guard's name). Creates its bars and both panes (OnCreate, OnCreateClient).
    CMainFrame(platform::ui::Document* document, const std::string& class_name);
    ~CMainFrame() override;

    CDriveViewEx* LeftView() const;   // the instrument side
    CDriveViewEx* RightView() const;  // the PC side
    // The filter as the combo shows it ("Coordinate files (*.crd)"), applied to the PC pane.
    void ApplyFilter(const std::string& text);
    void LayoutAddressBar(CDriveViewEx* view);
};

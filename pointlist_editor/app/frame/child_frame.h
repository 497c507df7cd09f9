#pragma once
// CChildFrame, the MDI child of a point list: its one view, the point grid, fills it; it opens
// maximized inside the main window.
#include "platform/ui/mdi.h"

class COstrinDoc;
class COstrinView;

class CChildFrame : public platform::ui::MdiChildFrame {
public:
    CChildFrame(COstrinDoc* document, QWidget* main);
    ~CChildFrame() override;

    COstrinView* View() const { return m_pView; }

private:
    COstrinView* m_pView = nullptr;
};

/*
 * Creates the MDI child with a COstrinView as its widget, sized to the main window beforehand when
 * one is given.
 */
#include "pointlist_editor/app/frame/child_frame.h"

#include "pointlist_editor/app/ostrin_doc.h"
#include "pointlist_editor/app/view/ostrin_view.h"

CChildFrame::CChildFrame(COstrinDoc* document, QWidget* main) : MdiChildFrame(document) {
    setWindowState(Qt::WindowMaximized);
    m_pView = new COstrinView(document, this);
    if (main) m_pView->resize(main->size());
    setWidget(m_pView);
}

CChildFrame::~CChildFrame() = default;

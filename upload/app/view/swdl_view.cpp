#include "upload/app/view/swdl_view.h"

#include <QPaintEvent>
#include <QPainter>

#include "platform/ui/posted_message.h"
#include "upload/app/frame/main_frame.h"
#include "upload/app/swdl_doc.h"

CSwdlView::CSwdlView(CMainFrame* frame) : QWidget(frame), m_pFrame(frame) {
    setObjectName(QStringLiteral("CSwdlView"));
    setAutoFillBackground(false);
}

CSwdlView::~CSwdlView() = default;

CSwdlDoc* CSwdlView::GetDocument() const {
    return static_cast<CSwdlDoc*>(platform::ui::View::GetDocument());
}

bool CSwdlView::event(QEvent* event) {
    using platform::ui::PostedMessage;
    if (event->type() == PostedMessage::TypeOf(WM_START_TRANSFER)) {
        OnStartTransfer();
        return true;
    }
    if (event->type() == PostedMessage::TypeOf(WM_CANCEL_TRANSFER)) {
        OnTransferCancelled();
        return true;
    }
    return QWidget::event(event);
}

void CSwdlView::paintEvent(QPaintEvent* event) {
    // No content of its own: the whole client area in the colour of button faces.
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Button));
}

void CSwdlView::OnInitialUpdate() {
    m_bTransferRunning = 0;
    if (CSwdlDoc* doc = GetDocument()) m_nInstrumentKind = doc->m_nInstrumentKind;
}

void CSwdlView::OnPortSettings() {}

void CSwdlView::OnTransferFiles() {}

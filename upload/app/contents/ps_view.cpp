/*
 * Gives a page its connected engine, guards the page's remote calls, and builds the sheet around
 * its three pages. ConnectForPage takes port, baud rate and kind from the document, and PageCalls
 * wraps each call so that a lost line is reported a single time. CPSView adds the pages, picks the
 * one shown first and maps the active page to its help topic.
 */
#include "upload/app/contents/ps_view.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>

#include "platform/ui/help.h"
#include "upload/app/swdl_app.h"
#include "upload/app/swdl_doc.h"
#include "upload/app/windows/table_text.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/vocabulary.h"

// `*kind` is written as soon as a document exists, even if the result is then null; without an
// application or document it stays untouched, so the caller should not read it after a null result
// unless it set it beforehand.
std::unique_ptr<CKRVDownload> ConnectForPage(int* kind) {
    const CSwdlApp* app = AfxGetApp();
    const CSwdlDoc* doc = app ? app->Document() : nullptr;
    if (!doc) return nullptr;
    *kind = doc->m_nInstrumentKind;
    if (*kind != ulmar::kKindKRV1000 && *kind != ulmar::kKindKRV1100 &&
        *kind != ulmar::kKindWMC1100)
        return nullptr;
    auto engine = std::make_unique<CKRVDownload>();
    engine->Init(doc->m_nPort, doc->m_nBaudRate, doc->m_nInstrumentKind, std::string());
    if (engine->Connect() != 0) {
        engine->Disconnect();
        return nullptr;
    }
    return engine;
}

// The call that finds the line lost still returns its own code; later ones return kNotAsked
// without running `call`, so whatever `call` would have filled keeps its earlier value.
short PageCalls::operator()(const char* name, const std::function<short()>& call) {
    if (lost_) return kNotAsked;
    const short code = call();
    if (CKRVDownload::LineLost(code)) {
        lost_ = true;
        engine_.ReportErrorCode(code, name);
    }
    return code;
}

CPSView::CPSView(QWidget* parent)
    : platform::ui::PropertySheet(ulmar::ui::FromTable(ulmar::IDS_VIEW_APPLICATION_CAPTION),
                                  parent) {
    // The order of adding fixes the page indexes: SetActivePage(2) in OnInitDialog relies on the
    // software page being third.
    AddPage(&m_pageGeneral);
    AddPage(&m_pageEnvironment);
    AddPage(&m_pageSoftware);
    if (auto* tabs = findChild<QTabWidget*>()) tabs->setUsesScrollButtons(true);  // one row
    if (QPushButton* help = Button(kHelp))
        connect(help, &QPushButton::clicked, this, [this] { OnHelp(); });
}

// The member pages are destroyed after this body and before the base sheet, so signals blocked
// here stay blocked while the pages leave.
CPSView::~CPSView() {
    // The pages go before the sheet's tabs: each one leaving would make the next the current
    // tab, and a page shown for the first time reads the instrument over a new connection.
    if (auto* tabs = findChild<QTabWidget*>()) tabs->blockSignals(true);
}

bool CPSView::OnInitDialog() {
    // The software page first; the sheet shows "Close" (its OK) and Help, no Apply, no Cancel.
    const bool shown = SetActivePage(2);
    if (QPushButton* ok = Button(kOk)) ok->setText(QStringLiteral("Close"));
    if (QPushButton* apply = Button(kApply)) {
        apply->setEnabled(false);
        apply->hide();
    }
    if (QPushButton* cancel = Button(kCancel)) cancel->hide();
    return shown;
}

void CPSView::OnHelp() {
    unsigned topic = CPPGeneralView::kHelpTopic;
    if (ActivePage() == &m_pageEnvironment) topic = CPPSysEnvView::kHelpTopic;
    if (ActivePage() == &m_pageSoftware) topic = CPPAppView::kHelpTopic;
    platform::ui::ShowHelpTopic(topic);
}

void CPSView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        OnHelp();
        event->accept();
        return;
    }
    platform::ui::PropertySheet::keyPressEvent(event);
}

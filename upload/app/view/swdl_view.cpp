/*
 * Turns the instrument registered on the selected port into what the commands may do. At start,
 * and again after the port settings sheet, the port, name and settings are read through CAfIni,
 * mapped to a kind and spread to the view, the document, the application's texts and the status
 * bar. OnTransferFiles picks a wizard or a file dialog by the application's instrument text. It
 * then either runs the upload sequence at once or leaves a file list in the document for a
 * WM_START_TRANSFER event. TransferRunning holds the busy flag that keeps a second command from
 * starting meanwhile.
 */
#include "upload/app/view/swdl_view.h"

#include <QPaintEvent>
#include <QPainter>

#include "hosting/active_bracket.h"
#include "platform/c_locale.h"
#include "platform/message_box.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_text.h"
#include "settings/af_ini.h"
#include "settings/ui/com_settings_page.h"
#include "upload/app/core/command_states.h"
#include "upload/app/frame/main_frame.h"
#include "upload/app/swdl_app.h"
#include "upload/app/swdl_doc.h"
#include "upload/app/ulmar_strings.h"
#include "upload/app/view/close_during_transfer.h"
#include "upload/app/view/view_dialogs.h"
#include "upload/app/wizard/inst_wizard_sheet.h"
#include "upload/engine/vocabulary.h"

namespace {

// The baud rate of a settings record: the number its text starts with.
int BaudRateOf(const SETTINGS& settings) {
    // The range test comes before the cast, so the int cannot overflow: "38400" gives 38400, while
    // a zero, negative or larger number gives 0.
    const long long rate = platform::LeadingInt(settings.baudRate);
    return rate > 0 && rate <= 0x7FFFFFFF ? int(rate) : 0;
}

}  // namespace

CSwdlView::CSwdlView(CMainFrame* frame) : QWidget(frame), m_pFrame(frame) {
    setObjectName(QStringLiteral("CSwdlView"));
    // paintEvent fills the exposed area itself, so Qt need not fill the background first.
    setAutoFillBackground(false);
}

CSwdlView::~CSwdlView() = default;

CSwdlDoc* CSwdlView::GetDocument() const {
    // The cast is unchecked: the document attached to this view must be a CSwdlDoc. With none
    // attached the result is null, which callers test for.
    return static_cast<CSwdlDoc*>(platform::ui::View::GetDocument());
}

bool CSwdlView::event(QEvent* event) {
    using platform::ui::PostedMessage;
    // Posted messages arrive as Qt events whose type is derived from the message number. The
    // handlers' results and the message parameters are not used here.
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

// Brackets may nest. The outermost finds 0 and installs the close question; an inner one finds 1,
// installs none, and puts 1 back at its end, so the command around it stays busy.
CSwdlView::TransferRunning::TransferRunning(CSwdlView& view)
    : view_(view), previous_(view.m_bTransferRunning) {
    view_.m_bTransferRunning = 1;
    view_.UpdateCommandUI();
    if (previous_ == 0)
        close_ = std::make_unique<CloseDuringTransfer>(view_.Frame(), [this] {
            // The document is looked up when the user answers Yes, not when the bracket starts.
            // The call only requests the cancel; the frame stays open until this bracket ends.
            if (CSwdlDoc* doc = view_.GetDocument()) doc->CancelTransfer();
        });
}

CSwdlView::TransferRunning::~TransferRunning() {
    // Goes first so that the event filter is off before the flag drops. A close the user asked for
    // is only queued here, and runs from the event loop after this destructor has finished.
    close_.reset();
    view_.m_bTransferRunning = previous_;
    view_.UpdateCommandUI();
}

bool CSwdlView::TransferRunning::CloseRequested() const {
    // An inner bracket has no close question of its own and answers false, even when the outer one
    // has been asked to close.
    return close_ && close_->CloseRequested();
}

void CSwdlView::SetInstrumentKind(int kind) {
    // Two copies are kept in step: the view's feeds the enabling rules, the document's decides
    // which engine a transfer uses. The update pass must follow the change, or menus and buttons
    // show the old kind.
    m_nInstrumentKind = kind;
    if (CSwdlDoc* doc = GetDocument()) doc->m_nInstrumentKind = kind;
    UpdateCommandUI();
}

void CSwdlView::ShowInstrument(const std::string& name) {
    // The application's texts are set even without a status bar, because OnTransferFiles chooses
    // its dialog by m_strInstrumentType.
    if (CSwdlApp* app = AfxGetApp()) {
        app->m_strInstrumentType = name;
        app->m_strInstrumentName = name;
    }
    if (!m_pFrame || !m_pFrame->HasStatusBar()) return;
    m_pFrame->SetPaneInfo(ulmar::ID_INDICATOR_INSTRUMENT, false, 0);
    m_pFrame->SetPaneText(ulmar::ID_INDICATOR_INSTRUMENT, name);
    m_pFrame->SetPaneInfo(ulmar::ID_INDICATOR_MAKER, true, 130);
    m_pFrame->SetPaneString(ulmar::ID_INDICATOR_MAKER, ulmar::IDS_TERVIK);
}

void CSwdlView::OnInitialUpdate() {
    m_bTransferRunning = 0;
    CSwdlDoc* doc = GetDocument();
    if (doc) m_nInstrumentKind = doc->m_nInstrumentKind;
    if (QWidget* main = window()) {
        main->raise();
        main->activateWindow();
    }
    unsigned port = 0;
    std::string name;
    // A failed lookup is treated like an empty name, whatever the call left in the string.
    if (!CAfIni::GetSelectedPortInstrument(port, name)) name.clear();
    const int kind = ulmar::InstrumentKindOf(name);
    if (kind == ulmar::kKindNone || !doc) {
        // Nothing usable: the texts, the panes, the port and the title stay as they were.
        SetInstrumentKind(ulmar::kKindNone);
        return;
    }
    m_nInstrumentKind = kind;
    ShowInstrument(name);
    SETTINGS settings;
    CAfIni::GetSettings(name, settings);  // a missing record leaves the record's defaults
    doc->m_nBaudRate = BaudRateOf(settings);
    doc->m_nPort = port;
    // Enables the commands only now that the document has its port and baud rate.
    SetInstrumentKind(kind);
    doc->SetTitle(ulmar::Strings().Load(ulmar::IDS_TERVIK));
}

void CSwdlView::OnPortSettings() {
    if (m_bTransferRunning) return;
    {
        // The inner block destroys the sheet, and then the page, before the launcher flag is set
        // and the settings are read again.
        const std::string caption = ulmar::Strings().Load(ulmar::IDS_COMM_SETTINGS);
        CComSettingsPage page;  // outlives the sheet that shows it
        page.SetMode(1);
        CMySheet sheet(caption.c_str(), m_pFrame);
        sheet.RemoveApplyButton(1);  // no Apply and no Help
        sheet.AddPage(&page);
        sheet.DoModal();  // the sheet holds "Active" at 0 while it is up
    }
    SetLauncherActiveFlag(1);

    unsigned port = 0;
    std::string name;
    // Read afresh, since the sheet may have changed the selected port or its instrument.
    if (!CAfIni::GetSelectedPortInstrument(port, name)) name.clear();
    if (m_pFrame)
        m_pFrame->setWindowTitle(
            platform::ui::FromUtf8(ulmar::Strings().Text(ulmar::IDS_TERVIK_ULMAR)));
    const int kind = ulmar::InstrumentKindOf(name);
    if (kind == ulmar::kKindNone) {
        // An empty name passes silently; the box is for a name that is registered but maps to no
        // kind.
        if (!name.empty()) {
            const ActiveBracket active;
            platform::MessageBox(ulmar::Strings(), ulmar::IDS_UNSUPPORTED_INSTRUMENT,
                                 ulmar::Strings().Load(ulmar::IDS_APP_TITLE));
        }
        SetInstrumentKind(ulmar::kKindNone);
        return;
    }
    SETTINGS settings;
    // Set ahead of the read, so an instrument without a record gets 19200 baud from BaudRateOf.
    settings.baudRate = "19200";
    settings.stopBits = "1";
    CAfIni::GetSettings(name, settings);
    if (CSwdlDoc* doc = GetDocument()) {
        doc->m_nBaudRate = BaudRateOf(settings);
        doc->m_nPort = port;
    }
    SetInstrumentKind(kind);
    ShowInstrument(name);
}

void CSwdlView::OnTransferFiles() {
    using namespace ulmar;
    if (m_bTransferRunning) return;
    CSwdlDoc* doc = GetDocument();
    const CSwdlApp* app = AfxGetApp();
    if (!doc || !app) return;
    // A copy, so the choice below holds while the modal dialogs process events.
    const std::string type = app->m_strInstrumentType;
    const ViewDialogs& dialogs = Dialogs();
    if (type == g_strKRV1000 || type == g_strKRV1100 || type == g_strWMC1100) {
        CInstWizardPropertySheet sheet(QString(), nullptr, 0);
        sheet.SetFullWizard(type == g_strWMC1100 ? 0 : 1);
        sheet.SetInstrumentName(type);
        sheet.AddWizardPages();
        if (sheet.DoModal() != ID_WIZFINISH) return;  // cancelled: nothing is loaded
        // The sequence raises the busy flag itself, so none is held while the wizard is up.
        RunUploadSequence(sheet.Selection());
    } else if (type == g_strVKS600 || type == g_strLVQ) {
        // The dialog posts WM_START_TRANSFER as its window goes, so the transfer starts after
        // this command has stored the selection.
        const std::optional<std::string> result =
            dialogs.serial_file_dialog ? dialogs.serial_file_dialog() : std::nullopt;
        // A dialog that is not installed counts as a cancelled one: the document keeps its file
        // list and kind.
        if (!result) return;
        doc->SetFileList(*result);
        doc->m_nInstrumentKind = type == g_strVKS600 ? kKindVKS600 : kKindLVQ;
    } else if (type == g_strVK70) {
        const std::optional<std::string> path =
            dialogs.k7_firmware_dialog ? dialogs.k7_firmware_dialog(*doc) : std::nullopt;
        if (!path) return;
        doc->SetFileList(*path);
        // Nothing is sent from here: StartTransferOfKind reads this kind when WM_START_TRANSFER
        // arrives.
        doc->m_nInstrumentKind = kKindVK70;
    }
}

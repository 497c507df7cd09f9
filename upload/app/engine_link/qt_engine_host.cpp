/*
 * Carries out the engines' requests on the document, the application and the Qt windows. The
 * windows it makes are handed over in small handles that keep a QPointer, so a handle whose window
 * the frame has destroyed turns its calls into nothing and deletes nothing twice. Calls that touch
 * widgets directly belong on the user-interface thread; the transfer dialog's Show and Post calls,
 * PostMainWindowCommand and PostDocumentTimeOut queue their work for it instead.
 */
#include "upload/app/engine_link/qt_engine_host.h"

#include <QApplication>
#include <QPointer>

#include "upload/app/frame/main_frame.h"
#include "upload/app/swdl_app.h"
#include "upload/app/swdl_doc.h"
#include "upload/app/view/swdl_view.h"
#include "upload/app/windows/gas_gauge.h"
#include "upload/app/windows/init_com_dlg.h"
#include "upload/app/windows/tran_dlg.h"

namespace ulmar {
namespace {

constexpr unsigned kWmCommand = 0x111;

// The windows are children of the main window: the engine's handle lets go of one the frame
// has already destroyed.
class GuardedGauge : public GaugeWindow {
public:
    explicit GuardedGauge(CDLGGasGauge* gauge) : gauge_(gauge) {}
    ~GuardedGauge() override { delete gauge_.data(); }
    CDLGGasGauge* Window() const { return gauge_.data(); }

    void EnableProgress() override { Do(&GaugeWindow::EnableProgress); }
    void Start(unsigned total, const std::string& name) override {
        if (gauge_) gauge_->Start(total, name);
    }
    void SetProgress(unsigned done) override {
        if (gauge_) gauge_->SetProgress(done);
    }
    void SetText(const std::string& text) override {
        if (gauge_) gauge_->SetText(text);
    }
    void ShowConnectIcon(bool show) override { Do(&GaugeWindow::ShowConnectIcon, show); }
    void ShowDeleteIcon(bool show) override { Do(&GaugeWindow::ShowDeleteIcon, show); }
    void ShowProgressBar(bool show) override { Do(&GaugeWindow::ShowProgressBar, show); }
    void ShowProgramIcon(bool show) override { Do(&GaugeWindow::ShowProgramIcon, show); }
    void EnableCancel(bool enable) override { Do(&GaugeWindow::EnableCancel, enable); }
    void SetCaption(const std::string& caption) override {
        if (gauge_) gauge_->SetCaption(caption);
    }
    void Redraw() override { Do(&GaugeWindow::Redraw); }

private:
    // Tests the window in one place for methods with plain arguments. Those taking a const
    // std::string& cannot use it: Args would be deduced as a reference from the method and as a
    // value from the argument, which does not compile.
    template <typename... Args>
    void Do(void (GaugeWindow::*call)(Args...), Args... args) {
        if (gauge_) (static_cast<GaugeWindow*>(gauge_.data())->*call)(args...);
    }

    QPointer<CDLGGasGauge> gauge_;
};

class GuardedInitCom : public InitComWindow {
public:
    explicit GuardedInitCom(CInitComDlg* window) : window_(window) {}
    ~GuardedInitCom() override { delete window_.data(); }
    void ShowMessage(unsigned first_id, unsigned second_id, bool with_cancel) override {
        if (window_) window_->ShowMessage(first_id, second_id, with_cancel);
    }
    void Hide() override {
        if (window_) window_->Hide();
    }

private:
    QPointer<CInitComDlg> window_;
};

// The K7 transfer dialog as its worker reaches it. Each call is queued to the user-interface
// thread and finds the dialog there (a weak pointer, read only on that thread), so the worker
// neither waits nor touches a window that may be gone.
class PostedTransferDialog : public TransferDialogWindow {
public:
    PostedTransferDialog(CCTranDlg* dialog, CSwdlView* view) : dialog_(dialog), view_(view) {
        if (view) view->m_pTransferDialog = dialog;
    }
    ~PostedTransferDialog() override {
        // Cleared only while the view still names this dialog, so that one set later by another
        // handle is left alone.
        if (view_ && view_->m_pTransferDialog == dialog_.data()) view_->m_pTransferDialog = nullptr;
        delete dialog_.data();
    }

    void SetPressHandler(std::function<void(bool ok)> handler) override {
        if (dialog_) dialog_->SetPressHandler(std::move(handler));
    }
    void Show() override {
        Post([](CCTranDlg& dialog) { dialog.Create(); });
    }
    void PostStatus(int code, unsigned string_id) override {
        Post([code, string_id](CCTranDlg& dialog) {
            QCoreApplication::postEvent(&dialog, new TransferStatusMessage(code, string_id, {}));
        });
    }
    void PostStatusText(int code, const std::string& text) override {
        // The text is captured by value, as the caller's string may be gone when the call runs.
        Post([code, text](CCTranDlg& dialog) {
            QCoreApplication::postEvent(&dialog, new TransferStatusMessage(code, 0, text));
        });
    }
    void PostProgress(int percent) override {
        Post([percent](CCTranDlg& dialog) {
            platform::ui::PostMessage(&dialog, CCTranDlg::WM_TRANSFER_PROGRESS, uintptr_t(percent));
        });
    }
    void PostClose() override {
        // Only hides; the dialog lives on until the handle is destroyed or the main window takes
        // it along.
        Post([](CCTranDlg& dialog) { dialog.hide(); });
    }

private:
    void Post(std::function<void(CCTranDlg&)> call) {
        // The call holds copies of the pointer and of its arguments, not this, so it may run after
        // the handle is gone. qApp as the context puts it on the user-interface thread, and calls
        // queued from one thread run in their order.
        QMetaObject::invokeMethod(
            qApp,
            [dialog = dialog_, call = std::move(call)] {
                if (dialog) call(*dialog);
            },
            Qt::QueuedConnection);
    }

    const QPointer<CCTranDlg> dialog_;
    const QPointer<CSwdlView> view_;
};

}  // namespace

std::unique_ptr<TransferDialogWindow> QtEngineHost::MakeTransferDialog(CSwdlView* view) {
    // Hidden until the engine shows it.
    return std::make_unique<PostedTransferDialog>(new CCTranDlg(app_.MainFrame()), view);
}

void QtEngineHost::PostMainWindowCommand(int id) {
    if (CMainFrame* frame = app_.MainFrame())
        platform::ui::PostMessage(frame, kWmCommand, uintptr_t(id));
}

void QtEngineHost::PostDocumentTimeOut(int value) {
    // The queued call uses this, so the host must live until the event loop has run it.
    QMetaObject::invokeMethod(
        qApp, [this, value] { SetDocumentTimeOut(value); }, Qt::QueuedConnection);
}

// Without a document the facts keep the defaults of DocumentFacts.
DocumentFacts QtEngineHost::ActiveDocument() const {
    DocumentFacts facts;
    if (const CSwdlDoc* doc = app_.Document()) {
        facts.port = doc->m_nPort;
        facts.baud_rate = doc->m_nBaudRate;
        facts.instrument_kind = doc->m_nInstrumentKind;
    }
    return facts;
}

void QtEngineHost::SetDocumentTimeOut(int seconds) {
    if (CSwdlDoc* doc = app_.Document()) doc->m_nTimeOut = seconds;
}

bool QtEngineHost::RecoveryMode() const {
    return app_.m_bRecoveryMode != 0;
}

// CFDlgKrv100::ScanFolder matches version records against these two texts.
void QtEngineHost::SetInstrumentIdentity(const std::string& name, const std::string& number) {
    app_.m_strInstrumentName = name;
    app_.m_strInstrumentNumber = number;
}

CSwdlView* QtEngineHost::ActiveView() const {
    return app_.View();
}

std::unique_ptr<GaugeWindow> QtEngineHost::MakeGauge(CSwdlView* view) {
    auto* gauge = new CDLGGasGauge(view);
    // No handle owns the gauge yet, so a failed Create must delete it here; callers get null and
    // have to test for it.
    if (!gauge->Create()) {
        delete gauge;
        return nullptr;
    }
    return std::make_unique<GuardedGauge>(gauge);
}

void QtEngineHost::SetViewGauge(CSwdlView* view, GaugeWindow* gauge) {
    if (!view) return;
    // The view gets the bare window, not the handle. Null, or a gauge that MakeGauge did not make,
    // clears the view's pointer.
    const auto* guarded = dynamic_cast<GuardedGauge*>(gauge);
    view->m_pGauge = guarded ? guarded->Window() : nullptr;
}

std::unique_ptr<InitComWindow> QtEngineHost::MakeInitComWindow(bool main_window_parent) {
    auto* window = new CInitComDlg(main_window_parent ? app_.MainFrame() : nullptr);
    window->Create();
    return std::make_unique<GuardedInitCom>(window);
}

void QtEngineHost::PumpMessage() {
    // Takes clicks and keys too, so handlers may run and change state before this returns to the
    // engine.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Override cursors stack: each call with true needs one with false, and after two with true the
// first false still leaves the wait cursor.
void QtEngineHost::SetWaitCursor(bool on) {
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

}  // namespace ulmar

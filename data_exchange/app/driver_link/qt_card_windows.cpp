// The card drivers' windows behind their interfaces: CProgressKRV1000 (or CProgressQVL), CDelete
// (or CDeleteQvl) and the file information dialog.
#include <QThread>
#include <memory>

#include "data_exchange/app/driver_link/qt_driver_link.h"
#include "data_exchange/app/windows/delete_dlg.h"
#include "data_exchange/app/windows/file_info_dlg.h"
#include "data_exchange/app/windows/progress_dlg.h"
#include "platform/ui/prompt_service.h"

namespace travan::ui {
namespace {

// Runs `work` on the window's thread: now when already there, else queued (never waiting, so a
// worker that ends while the user-interface thread waits for it cannot block).
template <typename Window, typename Work>
void OnWindowThread(Window& window, Work work) {
    // On the window's own thread the work is done by the time the call returns; from another
    // thread it may still be pending.
    if (QThread::currentThread() == window.thread()) {
        work(window);
        return;
    }
    // `work` is copied because it runs after this call has returned. The window is also the
    // context object, so Qt drops the queued call if the window is destroyed first.
    QMetaObject::invokeMethod(
        &window, [window = &window, work] { work(*window); }, Qt::QueuedConnection);
}

class QtCardProgressWindow : public CardProgressWindow {
public:
    // `dialog_` must stay declared before `link_`, which is built from its pointer. Members are
    // destroyed in reverse, so the link goes before the dialog it points to.
    QtCardProgressWindow(QWidget* owner, WorkerControl& control, int template_id)
        : dialog_(template_id == CProgressQVL::kTemplateId
                      ? std::unique_ptr<CProgressKRV1000>(std::make_unique<CProgressQVL>(owner))
                      : std::make_unique<CProgressKRV1000>(owner)),
          link_(dialog_.get()) {
        // The dialog gets a pointer to the control, not a copy, and is shown later, in Begin.
        dialog_->Open(&control);
    }

    // Touches the widgets directly, so it must be called on the window's thread, unlike End, which
    // a worker may call. The bar and the byte text are reset because one window can serve several
    // transfers and would otherwise show the last one's state.
    void Begin(unsigned title_id) override {
        CProgressKRV1000& dialog = *dialog_;
        dialog.SetTitle(title_id);
        dialog.CenterOnOwner();
        dialog.show();
        dialog.SetBar(0);
        dialog.m_strBytes.clear();
        dialog.UpdateControls();
        dialog.BeginTransfer(0);
    }
    void End() override {
        OnWindowThread(*dialog_, [](CProgressKRV1000& dialog) { dialog.EndTransfer(); });
    }
    TransferWindowLink& Link() override { return link_; }

private:
    std::unique_ptr<CProgressKRV1000> dialog_;
    PostingWindowLink link_;
};

class QtDeleteWindow : public DeleteWindow {
public:
    // Only the dialog object is made here; its window is created at the first Begin. The control
    // is therefore kept as a reference and must still exist then.
    QtDeleteWindow(QWidget* owner, WorkerControl& control, int template_id)
        : dialog_(template_id == CDeleteQvl::kTemplateId
                      ? std::unique_ptr<CDelete>(std::make_unique<CDeleteQvl>(owner))
                      : std::make_unique<CDelete>(owner)),
          link_(dialog_.get()),
          control_(control) {}

    void Begin() override {
        // The first deletion makes (and shows) the window; later ones show it again.
        if (!created_) created_ = dialog_->Create(&control_);
        // Runs for every deletion, after the window has been created. If Create returned false,
        // `created_` stays unset and the next Begin tries again.
        dialog_->StartDelete();
        dialog_->show();
    }
    // The dialog is hidden, not destroyed, so `created_` stays true and the next Begin reuses the
    // window. A worker may call this, but the hiding is then queued and may come after the return.
    void Hide() override {
        OnWindowThread(*dialog_, [](CDelete& dialog) { dialog.hide(); });
    }
    TransferWindowLink& Link() override { return link_; }

private:
    std::unique_ptr<CDelete> dialog_;
    PostingWindowLink link_;
    WorkerControl& control_;
    bool created_ = false;
};

}  // namespace

// The caller owns the returned window. `control` is passed on by reference and must outlive it.
std::unique_ptr<CardProgressWindow> QtDriverHost::MakeCardProgressWindow(WorkerControl& control,
                                                                         int template_id) {
    return std::make_unique<QtCardProgressWindow>(dialog_parent_.data(), control, template_id);
}

std::unique_ptr<DeleteWindow> QtDriverHost::MakeDeleteWindow(WorkerControl& control,
                                                             int template_id) {
    return std::make_unique<QtDeleteWindow>(dialog_parent_.data(), control, template_id);
}

void QtDriverHost::ShowFileInfo(const FileInfoTexts& texts) {
    platform::ui::OnGuiThread(
        [&] {
            // The dialog is built inside the lambda because Qt widgets must be created on the
            // user-interface thread, whichever thread asks. The texts are copied into its fields
            // before DoModal, and its result is not used.
            CFileInfoDlg dialog(dialog_parent_.data());
            dialog.m_strCaption = texts.caption;
            dialog.m_strFileName = texts.name;
            dialog.m_strLocation = texts.location;
            dialog.m_strSize = texts.size;
            dialog.m_strType = texts.type;
            dialog.m_strFormat = texts.format;
            dialog.m_strCreated = texts.created;
            return dialog.DoModal();
        },
        0);
}

}  // namespace travan::ui

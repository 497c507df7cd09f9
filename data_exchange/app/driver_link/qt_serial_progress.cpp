// The serial drivers' progress window: CProgressKRV100 behind the driver's interface.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QThread>

#include "data_exchange/app/driver_link/qt_driver_link.h"
#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/windows/progress_dlg.h"
#include "platform/ui/control_id.h"
#include "platform/ui/prompt_service.h"
#include "platform/ui/qt_text.h"

namespace travan::ui {
namespace {

class QtSerialProgressWindow : public SerialProgressWindow {
public:
    static constexpr int kButtonId = 1001;

    QtSerialProgressWindow(QWidget* owner, WorkerControl& control)
        : dialog_(owner), link_(&dialog_) {
        dialog_.Open(&control);
    }

    void Begin(const Setup& setup) override {
        // A driver may begin from its completion on a worker: the window is the GUI thread's.
        platform::ui::OnGuiThread(
            [&] {
                dialog_.SetTitle(setup.title_id);
                if (auto* button =
                        dialog_.findChild<QAbstractButton*>(platform::ui::ControlName(kButtonId)))
                    button->setText(platform::ui::FromBytes(Strings().Load(setup.button_id)));
                dialog_.m_strFileType = Strings().Load(setup.file_type_id);
                dialog_.SetSourceLabel(setup.source_label);
                dialog_.SetTargetLabel(setup.target_label);
                dialog_.ShowCounter(setup.start_count);
                return 0;
            },
            0);
    }

    void Hide() override {
        if (QThread::currentThread() == dialog_.thread()) {
            dialog_.EndTransfer();
            return;
        }
        // From a worker: the window is the GUI thread's; a window gone by then is left alone.
        QMetaObject::invokeMethod(
            &dialog_, [window = &dialog_] { window->EndTransfer(); }, Qt::QueuedConnection);
    }

    TransferWindowLink& Link() override { return link_; }

    CProgressKRV100& Dialog() { return dialog_; }

private:
    CProgressKRV100 dialog_;
    PostingWindowLink link_;
};

}  // namespace

std::unique_ptr<SerialProgressWindow> QtDriverHost::MakeSerialProgressWindow(
    WorkerControl& control) {
    return std::make_unique<QtSerialProgressWindow>(dialog_parent_.data(), control);
}

}  // namespace travan::ui

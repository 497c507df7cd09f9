// The view's side of a transfer: the start and cancel messages and the uploads after the
// install wizard's Finish.
#include <QTimer>

#include "hosting/active_bracket.h"
#include "platform/clock.h"
#include "platform/file_list.h"
#include "platform/message_box.h"
#include "upload/app/core/engines.h"
#include "upload/app/swdl_app.h"
#include "upload/app/swdl_doc.h"
#include "upload/app/ulmar_strings.h"
#include "upload/app/view/swdl_view.h"
#include "upload/engine/vocabulary.h"

namespace {

constexpr uint32_t kPauseBetweenGroupsMs = 2000;
// The device type's bit of the target-search hardware.
constexpr uint32_t kWideSweepHardware = 0x800;

std::string InstrumentType() {
    const CSwdlApp* app = AfxGetApp();
    return app ? app->m_strInstrumentType : std::string();
}

void ShowBox(unsigned id) {
    const ActiveBracket active;
    platform::MessageBox(ulmar::Strings(), id, ulmar::Strings().Load(ulmar::IDS_APP_TITLE));
}

}  // namespace

long CSwdlView::OnStartTransfer() {
    CSwdlDoc* doc = GetDocument();
    // A start while a transfer runs (a remote-call engine dispatching messages, a K7 worker) is
    // refused: it would free the running engine.
    if (!doc || m_bTransferRunning) return 0;
    {
        const TransferRunning busy(*this);  // until the engine has returned
        StartTransferOfKind(*doc);
    }
    if (doc->K7WorkerRunning()) HoldBusyWhileK7Runs();
    return 0;
}

void CSwdlView::HoldBusyWhileK7Runs() {
    m_bTransferRunning = 1;
    UpdateCommandUI();
    if (!k7_watch_) {
        k7_watch_ = new QTimer(this);
        k7_watch_->setInterval(100);
        QObject::connect(k7_watch_, &QTimer::timeout, this, [this] {
            const CSwdlDoc* doc = GetDocument();
            if (doc && doc->K7WorkerRunning()) return;
            k7_watch_->stop();
            m_bTransferRunning = 0;
            UpdateCommandUI();
        });
    }
    k7_watch_->start();
}

void CSwdlView::StartTransferOfKind(CSwdlDoc& document) {
    CSwdlDoc* doc = &document;
    switch (doc->m_nInstrumentKind) {
        case ulmar::kKindKRV1000:
        case ulmar::kKindKRV1100:
        case ulmar::kKindWMC1100:
            doc->StartRemoteCallTransfer(1);
            break;
        case ulmar::kKindVKS600:
        case ulmar::kKindLVQ:
            doc->StartSerialTransfer();
            break;
        case ulmar::kKindVK70:
            doc->StartK7Transfer();
            break;
        default:
            break;
    }
}

long CSwdlView::OnTransferCancelled() {
    if (CSwdlDoc* doc = GetDocument()) doc->CancelTransfer();
    return 0;
}

void CSwdlView::RunUploadSequence(const ulmar::InstallSelection& selection) {
    using namespace ulmar;
    CSwdlDoc* doc = GetDocument();
    if (!doc) return;
    const TransferRunning busy(*this);  // until the engine has returned
    const std::string type = InstrumentType();
    const auto selection_of = [&](int group, const std::string& files) {
        return selection.m_strGroupFolder[size_t(group)] + ">" + files;
    };

    if (selection.m_bGroupSelected[IG_SYSTEM_FIRMWARE]) {
        // System firmware goes alone, with the engine's own success message.
        doc->SetFileList(
            selection_of(IG_SYSTEM_FIRMWARE, selection.m_strGroupFiles[IG_SYSTEM_FIRMWARE]));
        doc->StartRemoteCallTransfer(1);
        return;
    }
    bool chosen = false;
    int files_sent = 0;
    for (const int group : {IG_SYSTEM_LANGUAGE, IG_EDM_FIRMWARE, IG_QLK_FIRMWARE,
                            IG_WIDESWEEP_FIRMWARE, IG_APPLICATIONS, IG_CONFIGURATION}) {
        if (!selection.m_bGroupSelected[size_t(group)]) continue;
        if (busy.CloseRequested()) return;  // cancelled to close: no further group
        chosen = true;
        std::string files = selection.m_strGroupFiles[size_t(group)];
        if (group == IG_WIDESWEEP_FIRMWARE && type == g_strKRV1100 && !CheckWideSweep()) return;
        if (group == IG_APPLICATIONS && type == g_strKRV1000) {
            // The first text file of the printer settings in the folder goes first.
            std::string folder = selection.m_strGroupFolder[size_t(group)];
            if (folder.empty() || folder.back() != '/') folder += '/';
            const platform::CFileList texts((folder + "PRTXT*.*").c_str());
            if (const platform::CFindData* first = texts.GetAt(0))
                files = std::string(first->cFileName) + ">" + files;
        }
        doc->SetFileList(selection_of(group, files));
        int sent = 0;
        if (doc->StartRemoteCallTransfer(0, &sent) != 0) return;  // the engine has reported it
        files_sent += sent;
        platform::Sleep(kPauseBetweenGroupsMs);
    }
    if (busy.CloseRequested()) return;
    // Success only when the instrument took a file; the checks may have kept every one out.
    unsigned end_text = IDS_ALL_FILES_UPLOADED;
    if (!chosen)
        end_text = IDS_NO_GROUP_CHOSEN;
    else if (files_sent == 0)
        end_text = IDS_NOTHING_UPLOADED;
    ShowBox(end_text);
}

bool CSwdlView::CheckWideSweep() {
    CSwdlDoc* doc = GetDocument();
    const auto& make = ulmar::Engines().remote_call;
    std::unique_ptr<CKRVDownload> engine = make ? make() : nullptr;
    if (!doc || !engine) return false;
    engine->Init(doc->m_nPort, doc->m_nBaudRate, doc->m_nInstrumentKind, std::string());
    if (engine->Connect() != 0) return false;  // the connect step has reported
    const std::string state = GetWideSweepState(*engine);
    engine->Disconnect();
    if (state == "no") {
        ShowBox(ulmar::IDS_NO_WIDESWEEP);
        return false;
    }
    return true;
}

std::string CSwdlView::GetWideSweepState(CKRVDownload& engine) {
    uint32_t device_type = 0;
    if (engine.GetDeviceType(&device_type) != 0) return "no";
    if ((device_type & kWideSweepHardware) == 0) return "no";
    engine.GetWideSweepVersion();  // whatever it answers, the hardware is there
    return "yes";
}

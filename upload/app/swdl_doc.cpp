#include "upload/app/swdl_doc.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>

#include "hosting/save_prompt.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "upload/app/core/engines.h"
#include "upload/app/core/settings_files.h"
#include "upload/engine/vocabulary.h"

CSensorDownload* g_pRunningEngine = nullptr;

namespace {

// g_pRunningEngine names the engine for exactly as long as it runs inside its start call.
class RunningEngine {
public:
    explicit RunningEngine(CSensorDownload* engine) { g_pRunningEngine = engine; }
    ~RunningEngine() { g_pRunningEngine = nullptr; }
    RunningEngine(const RunningEngine&) = delete;
    RunningEngine& operator=(const RunningEngine&) = delete;
};

// The result of a start whose engine does not exist in this build: failed, nothing sent.
constexpr short kNoEngine = 8;

}  // namespace

CSwdlDoc::CSwdlDoc() = default;

// A K7 engine's destructor stops and joins its worker.
CSwdlDoc::~CSwdlDoc() = default;

bool CSwdlDoc::OnNewDocument() {
    if (!platform::ui::Document::OnNewDocument()) return false;
    m_strSettingsFile = FindSettingsFile();
    m_strInstrumentIniFile = FindInstrumentIniFile();
    return true;
}

bool CSwdlDoc::SaveModified() {
    return SaveModifiedHook([this] { return platform::ui::Document::SaveModified(); });
}

std::string CSwdlDoc::FindSettingsFile() {
    return ulmar::FindSettingsFile(platform::WindowsDir(), platform::ProgramDir(),
                                   ulmar::DocumentSettingsDefaults());
}

std::string CSwdlDoc::FindInstrumentIniFile() {
    return ulmar::FindInstrumentIniFile(platform::WindowsDir());
}

int CSwdlDoc::CreateSettingsFile(const std::string& path) {
    return ulmar::CreateIniFile(path, ulmar::DocumentSettingsDefaults()) ? 1 : 0;
}

int CSwdlDoc::CreateInstrumentIniFile(const std::string& path) {
    return ulmar::CreateIniFile(path, ulmar::InstrumentIniDefaults()) ? 1 : 0;
}

short CSwdlDoc::RunEngine(int report_success, int* files_sent) {
    const auto& make = ulmar::Engines().remote_call;
    std::unique_ptr<CKRVDownload> engine = make ? make() : nullptr;
    if (!engine) return kNoEngine;
    engine->Init(m_nPort, m_nBaudRate, m_nInstrumentKind, m_strFileList);
    const RunningEngine running(engine.get());
    const short result = engine->Download(report_success);
    if (files_sent) *files_sent = engine->m_nFilesSent;
    return result;
}

short CSwdlDoc::StartRemoteCallTransfer(int report_success, int* files_sent) {
    if (files_sent) *files_sent = 0;
    switch (m_nInstrumentKind) {
        case ulmar::kKindKRV1000:
        case ulmar::kKindKRV1100:
        case ulmar::kKindVKS600:
        case ulmar::kKindWMC1100:
            return RunEngine(report_success, files_sent);
        default:
            return 0;
    }
}

short CSwdlDoc::StartSerialTransfer() {
    if (m_nInstrumentKind != ulmar::kKindVKS600 && m_nInstrumentKind != ulmar::kKindLVQ) return 0;
    return RunEngine(1);
}

short CSwdlDoc::StartK7Transfer() {
    if (m_nInstrumentKind != ulmar::kKindVK70 || m_bStoppingK7) return 0;
    // An engine whose worker still runs is never freed under it: it is cancelled and awaited.
    StopK7Worker();
    m_pK7Engine.reset();
    if (!ulmar::IsK7FirmwareKind(m_nK7FirmwareKind)) return 0;
    const auto& make = ulmar::Engines().k7;
    m_pK7Engine = make ? make(m_nK7FirmwareKind) : nullptr;
    if (!m_pK7Engine) return kNoEngine;
    m_pK7Engine->Init(m_nPort, m_nBaudRate, m_nInstrumentKind, m_strFileList);
    if (ulmar::IsK7EdmFirmwareKind(m_nK7FirmwareKind))
        m_pK7Engine->SetTargetKind(m_nK7FirmwareKind);
    // The worker goes on after Download returns; the gauge's cancel reaches it through its
    // own cancel event, not through the continue flag.
    g_pRunningEngine = m_pK7Engine.get();
    const short result = m_pK7Engine->Download(1);
    g_pRunningEngine = nullptr;
    return result;
}

void CSwdlDoc::CancelTransfer() {
    // Every remote-call engine, not only those of kinds 0 and 1: the gauge offers Cancel to
    // each of them, and a Cancel that does nothing lets the upload run on to its success.
    // A K7 worker is cancelled through its own event.
    if (m_nInstrumentKind == ulmar::kKindVK70) return;
    if (g_pRunningEngine) g_pRunningEngine->Cancel();
}

void CSwdlDoc::OnK7TransferDone() {
    // Posted by a distance-meter worker as its very last step. An engine whose worker is still
    // at its transfer is a later one that replaced the poster: it stays and goes on.
    if (m_bStoppingK7 || (m_pK7Engine && m_pK7Engine->WorkerRunning())) return;
    m_pK7Engine.reset();
}

void CSwdlDoc::StopK7Worker() {
    if (m_bStoppingK7 || !m_pK7Engine || !m_pK7Engine->WorkerRunning()) return;
    m_bStoppingK7 = true;
    CK7Download& engine = *m_pK7Engine;
    engine.RequestStop();
    {
        const platform::GuiWaitScope waiting;
        while (engine.WorkerRunning()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    engine.CancelWorker();  // the worker has left its transfer: the join is short
    m_bStoppingK7 = false;
}

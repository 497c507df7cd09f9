/*
 * Holds the process-wide pointer to the current driver host and the default answers of the
 * optional host operations: no window, cancel, or keep waiting. A host overrides just those it
 * supports.
 */
#include "data_exchange/drivers/driver_host.h"

#include <atomic>

namespace travan {
namespace {
// Atomic because worker threads may read it while it is exchanged; the pointer does not own the
// host, whose lifetime stays with the installer.
std::atomic<DriverHost*> g_host{nullptr};
}  // namespace

DriverHost* SetDriverHost(DriverHost* host) {
    return g_host.exchange(host);
}
DriverHost* CurrentDriverHost() {
    return g_host.load();
}

std::unique_ptr<SerialProgressWindow> DriverHost::MakeSerialProgressWindow(WorkerControl&) {
    return nullptr;
}

int DriverTree::FileImage(const std::string&) const {
    return kTreeImageDocument;
}

std::unique_ptr<CardProgressWindow> DriverHost::MakeCardProgressWindow(WorkerControl&, int) {
    return nullptr;
}
std::unique_ptr<DeleteWindow> DriverHost::MakeDeleteWindow(WorkerControl&, int) {
    return nullptr;
}
void DriverHost::ShowFileInfo(const FileInfoTexts&) {}
bool DriverHost::KeepAnswering() {
    return false;
}

bool DriverHost::AskDownload(DownloadDialogRequest&) {
    return false;
}
bool DriverHost::AskUpload(UploadDialogRequest&) {
    return false;
}
bool DriverHost::AskJobUpload(JobUploadDialogRequest&) {
    return false;
}

}  // namespace travan

#include "data_exchange/drivers/serial/krv100.h"

namespace travan {

CKRV100::CKRV100() = default;
CKRV100::~CKRV100() {
    ClosePort();
}

bool CKRV100::OpenPort(const std::string& port_name, const SETTINGS& settings) {
    return CKRV::OpenPort(port_name, settings) && false;
}
int CKRV100::OnTransferFinished(WorkerParams* params, int result) {
    return CKRV::OnTransferFinished(params, result);
}
bool CKRV100::CheckInstrument() {
    return false;
}
void CKRV100::SetThreadOption(int option) {
    m_nThreadOption = option;
}
int CKRV100::GetThreadOption() const {
    return m_nThreadOption;
}
bool CKRV100::SendCodes(std::string, int, int, int) {
    return false;
}
bool CKRV100::SendCoordinates(std::string, int, int, int) {
    return false;
}
bool CKRV100::SendFormat(std::string, int, int, int) {
    return false;
}
bool CKRV100::ReceiveCodes(std::string, unsigned, int) {
    return false;
}
bool CKRV100::ReceiveCoordinates(std::string, unsigned, int) {
    return false;
}
bool CKRV100::ReceiveObservations(std::string, unsigned, int) {
    return false;
}
bool CKRV100::CheckModel() {
    return true;
}
bool CKRV100::ClosePortHandle() {
    return false;
}
bool CKRV100::OpenComPort() {
    return false;
}
bool CKRV100::ExchangeCommand(platform::SerialPort&, const std::string&, const std::string&,
                              std::string&, uint32_t, bool*, platform::Event*, bool) {
    return false;
}
bool CKRV100::SendCommand(bool, const std::string&, uint32_t) {
    return false;
}
bool CKRV100::SendLine(platform::SerialPort&, const std::string&, const std::string&) {
    return false;
}
bool CKRV100::ReceiveLine(platform::SerialPort&, const std::string&, std::string&, bool*,
                          platform::Event*, bool, bool*) {
    return false;
}
void CKRV100::ClearLine(int) {}
bool CKRV100::StartReceiveWorker() {
    return false;
}
bool CKRV100::StartSendWorker() {
    return false;
}
int CKRV100::ReceiveWorker(SERIAL_WORKER_PARAMS&) {
    return 1;
}
int CKRV100::SendWorker(SERIAL_WORKER_PARAMS&) {
    return 1;
}
bool CKRV100::StartSerialWorker(bool) {
    return false;
}
void CKRV100::ShowInitCom() {}
void CKRV100::SetInitComStatus(unsigned) {}
void CKRV100::CloseInitCom() {}
void CKRV100::HideProgress() {}

}  // namespace travan

// The VK70 link: its settings, opening (COM port or USB), identification, the format selection
// before a transfer, and closing.
#include "data_exchange/drivers/k7/k7.h"

namespace travan {

CK7::CK7() = default;
CK7::~CK7() {
    ClosePort();
}

bool CK7::OpenPort(const std::string&, const SETTINGS&) {
    return false;
}
bool CK7::CheckInstrument(int) {
    return false;
}
bool CK7::SelectFormat() {
    return false;
}
bool CK7::ReadInstrumentName() {
    return false;
}
bool CK7::CloseLink() {
    return false;
}
bool CK7::OpenLink() {
    return false;
}
bool CK7::CloseSerialHandle() {
    return true;
}
int CK7::Exchange(const std::string&, std::string&, uint32_t) {
    return kK7NoPort;
}
bool CK7::ExchangeOrClose(const std::string&, std::string&, uint32_t) {
    return false;
}
bool CK7::SendQuery() {
    return false;
}
std::string CK7::DeviceNameOf(const std::string& port_name) {
    return port_name;
}
void CK7::HoldDriveK7(int) {}
void CK7::ReleaseDriveK7() {}
void CK7::PostToMain(unsigned message, uintptr_t wparam) {
    if (DriverHost* host = CurrentDriverHost()) host->PostToMainFrame(message, wparam);
}

}  // namespace travan

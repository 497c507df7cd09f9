// The VK70 transfer operations: the user's choices, the slots on the instrument, the PC files
// and the transfer command, before a worker takes over.
#include "data_exchange/drivers/k7/k7.h"

namespace travan {

bool CK7::SendCoordinates(const std::string&, int, int, int) {
    return false;
}
bool CK7::SendCodes(const std::string&, int, int, int) {
    return false;
}
bool CK7::ReceiveCoordinates(const std::string&, unsigned, int) {
    return false;
}
bool CK7::ReceiveObservations(const std::string&, unsigned, int) {
    return false;
}
bool CK7::ReceiveCodes(const std::string&, unsigned, int) {
    return false;
}
bool CK7::PrepareCodeReceive(std::string&, unsigned, int) {
    return false;
}
bool CK7::PrepareJobReceive(int, int, std::string&, unsigned) {
    return false;
}
bool CK7::SetTransferFormat(bool) {
    return false;
}
bool CK7::AskCodeTarget(const std::string&) {
    return false;
}
bool CK7::PrepareCodeSend(const std::string&, int) {
    return false;
}
bool CK7::AskJobTarget(const std::string&, int) {
    return false;
}
bool CK7::PrepareJobSend(const std::string&, int) {
    return false;
}

}  // namespace travan

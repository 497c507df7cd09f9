// The VK70 workers: the receive worker asks for each data line with "?" and writes it to the
// download's stream; the send worker sends the upload line by line and ends with the end mark.
#include "data_exchange/drivers/k7/k7.h"

namespace travan {

bool CK7::StartReceiveWorker() {
    return false;
}
bool CK7::StartSendWorker() {
    return false;
}
bool CK7::SendClosingText(const K7TransferParams&) {
    return false;
}

}  // namespace travan

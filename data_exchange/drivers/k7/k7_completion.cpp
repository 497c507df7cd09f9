// The end of a VK70 transfer: the received file becomes the destination (copied, converted or
// imported), a send's temporary file goes, and what the transfer opened is closed.
#include "data_exchange/drivers/k7/k7.h"

namespace travan {

int CK7::OnTransferFinished(WorkerParams* params, int failed) {
    CKRV::OnTransferFinished(params, failed);
    if (auto* k7 = dynamic_cast<K7TransferParams*>(params))
        PostToMain(k7->direction == kK7Send ? WM_SEND_ENDED : WM_RECEIVE_ENDED, 0);
    return 1;
}

}  // namespace travan

/*
 * Wraps the library's start, open, close and end calls and records their outcome in process-wide
 * atomics, which drivers read to take turns. InitLibrary comes before OpenConnection; EndLibrary
 * clears the connection state without closing the connection itself.
 */
#include "data_exchange/drivers/card/remote_turn.h"

#include <atomic>

namespace travan::remote {
namespace {

std::atomic<bool> g_bLibraryInitialised{false};
std::atomic<bool> g_bConnectionOpen{false};
std::atomic<const void*> g_owner{nullptr};

}  // namespace

bool LibraryInitialised() {
    return g_bLibraryInitialised.load();
}

bool ConnectionOpen() {
    return g_bConnectionOpen.load();
}

short InitLibrary() {
    const short code = COM_Init(INIT_MODE(2));
    if (code != 0) return code;
    g_bLibraryInitialised = true;
    COM_SetTimeOut(3);
    COM_SetConnDlgFlag(FALSE);
    return 0;
}

void EndLibrary() {
    if (g_bLibraryInitialised.exchange(false)) COM_End();
    g_bConnectionOpen = false;
    g_owner = nullptr;
}

short OpenConnection(const void* owner, int port_index, COM_BAUD_RATE& baud, short retries) {
    const short code = COM_OpenConnection(COM_PORT(port_index), baud, retries);
    // The owner is stored before the flag, so ConnectionOwner, which reads the flag first, does
    // not pair an open connection with the owner before it.
    g_owner = code == 0 ? owner : nullptr;
    g_bConnectionOpen = code == 0;
    return code;
}

const void* ConnectionOwner() {
    return g_bConnectionOpen.load() ? g_owner.load() : nullptr;
}

short CloseConnection() {
    const short code = COM_CloseConnection();
    g_bConnectionOpen = false;
    g_owner = nullptr;
    return code;
}

}  // namespace travan::remote

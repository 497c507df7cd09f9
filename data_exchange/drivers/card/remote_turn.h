#pragma once
// The remote-call library serves one connection per process at a time, shared by every driver
// that reaches a card through it (the card drivers of the remote-call instruments and the
// level's card). These process-wide flags are how the drivers of different ports take turns:
// whether the library is initialised (COM_Init done, COM_End not yet), and whether a
// connection is open. The flags may be read and changed from a worker that holds the turn.
#include "instrument_rpc/garvik107.h"

namespace travan::remote {

bool LibraryInitialised();
bool ConnectionOpen();

// COM_Init (2), then the drivers' set-up (a 3-second reply time-out, no connection dialogs
// of the library); marks the library initialised. 0, or the code of COM_Init.
short InitLibrary();
// COM_End when the library is initialised; clears both flags.
void EndLibrary();

// COM_OpenConnection (port index, baud code, retries); on 0 the connection counts as open and
// as `owner`'s (the driver that holds the turn).
short OpenConnection(const void* owner, int port_index, COM_BAUD_RATE& baud, short retries);
// The driver whose connection is open, null when none is.
const void* ConnectionOwner();
// COM_CloseConnection. Whatever it returns, the connection no longer counts as open: a close
// that failed leaves nothing the next connection could use, and keeping the flag would refuse
// every later connection of the process.
short CloseConnection();

}  // namespace travan::remote

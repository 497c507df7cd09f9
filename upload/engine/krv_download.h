#pragma once
// CKRVDownload, the remote-call upload engine, as the program's windows use it: a transfer
// (Download) and its own connection for the queries and commands of the main view.
#include <cstdint>

#include "upload/engine/sensor_download.h"

class CKRVDownload : public CSensorDownload {
public:
    // 0 when the connection is open; otherwise the failure has been reported to the user.
    virtual short Connect() = 0;
    virtual void Disconnect() = 0;
    // The device configuration's device-type field; a remote-call code, 0 on success.
    virtual int GetDeviceType(uint32_t* device_type) = 0;
    // Asks the target-search sensor for its version; the remote-call code.
    virtual int GetWideSweepVersion() = 0;
    // Switches the instrument to local mode; a failure is reported by the engine.
    virtual short SetLocalMode() = 0;
};

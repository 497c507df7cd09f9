#pragma once
// Where the program's windows get their transfer engines: one factory for the remote-call
// engine and one for the K7 engines by firmware kind code. The program installs the real
// engines at start-up; tests install recording ones.
#include <functional>
#include <memory>

#include "upload/engine/k7_download.h"
#include "upload/engine/krv_download.h"

namespace ulmar {

struct EngineFactory {
    // A new remote-call engine (also the serial instruments' engine).
    std::function<std::unique_ptr<CKRVDownload>()> remote_call;
    // The K7 engine of a firmware kind code of the K7 table (888, 999, 777, 670 to 672, 555,
    // 556), constructed as that code asks.
    std::function<std::unique_ptr<CK7Download>(int firmware_kind)> k7;
};

// Installs the factory in force (an empty one: no engines) and returns the previous one.
EngineFactory SetEngineFactory(EngineFactory factory);
const EngineFactory& Engines();

// Whether a K7 firmware kind code has an engine, and whether it is one of the distance-meter
// engine's codes (given after Init through SetTargetKind).
bool IsK7FirmwareKind(int code);
bool IsK7EdmFirmwareKind(int code);

}  // namespace ulmar

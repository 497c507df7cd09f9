#pragma once
// Engines that record what the program asks of them, in place of the real transfer engines.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "upload/app/core/engines.h"

namespace ulmar::testing {

struct EngineRun {
    std::string engine;  // "remote-call" or "k7:<code>"
    unsigned port = 0;
    int baud_rate = 0;
    int kind = 0;
    std::string file_list;
    int download_argument = -1;
    int target_kind = -1;
    uint64_t at_ms = 0;  // the clock when Download ran
};

struct EngineLog {
    std::vector<EngineRun> runs;
    std::deque<short> results;   // Download's results in turn, 0 when used up
    std::deque<int> files_sent;  // the files each run sent in turn; when used up, 1 on success
    std::function<void(CSensorDownload&)> during;  // runs inside Download
    short connect_result = 0;
    int device_config_result = 0;
    uint32_t device_type = 0x800;
    int connects = 0;
    int disconnects = 0;
    int destroyed = 0;
    int k7_cancelled = 0;
    bool k7_worker_running = false;
};

// Installs engines that write to `log` for the life of the object.
class RecordingEngines {
public:
    explicit RecordingEngines(EngineLog& log);
    ~RecordingEngines();
    RecordingEngines(const RecordingEngines&) = delete;
    RecordingEngines& operator=(const RecordingEngines&) = delete;

private:
    EngineFactory previous_;
};

}  // namespace ulmar::testing

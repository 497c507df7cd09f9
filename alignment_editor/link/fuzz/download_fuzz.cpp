// Random packages through the download step, and random records through the base-62 decoder.
// Input: the first byte picks the marker (its value modulo 5: "!", "#", "$", "&", "<>"); the
// rest is cut into packages at each 0x1F byte.
#include <mutex>
#include <string>
#include <string_view>

#include "alignment_editor/link/coordinate_record.h"
#include "alignment_editor/link/link_session.h"
#include "alignment_editor/link/tests/scripted_io.h"
#include "platform/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::FakeClock clock;  // the read waits cost nothing
    static platform::ScopedClock scope(clock);
    if (size == 0) return 0;
    static const char* const kMarkers[] = {"!", "#", "$", "&", "<>"};
    const std::string marker = kMarkers[data[0] % 5];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    dorvek::testing::ScriptedIo io;
    size_t packages = 0;
    for (size_t at = 0; at <= rest.size(); ++packages) {
        const size_t end = std::min(rest.find('\x1f', at), rest.size());
        io.Queue({std::string(rest.substr(at, end - at))});
        at = end + 1;
    }
    dorvek::LinkSession session;
    session.marker = marker;
    std::mutex mutex;
    for (size_t i = 0; i < packages; ++i) {
        const dorvek::StepReport report = dorvek::DownloadStep(io, session, mutex);
        // What is listed and what waits for more never holds a whole marker.
        for (const auto& entry : report.entries)
            if (entry.find(marker) != std::string::npos) __builtin_trap();
        if (session.receive_buffer.find(marker) != std::string::npos) __builtin_trap();
    }
    (void)dorvek::DecodeCoordinateRecord(rest);
    return 0;
}

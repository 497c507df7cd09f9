/*
 * Hands out shared event blocks from one mutex-guarded store for the process, with a slot per port
 * and a separate one for the K7 transfers.
 */
#include "upload/engine/models/port_events.h"

#include <array>
#include <mutex>

namespace ulmar {
namespace {

// One entry per port number the settings library can select.
constexpr int kPorts = 255;

struct Blocks {
    std::mutex mutex;
    std::array<std::shared_ptr<PORT_EVENTS>, kPorts> ports;
    std::shared_ptr<PORT_EVENTS> k7;
};

Blocks& TheBlocks() {
    static Blocks blocks;
    return blocks;
}

}  // namespace

std::shared_ptr<PORT_EVENTS> NewPortEvents(int port) {
    if (port < 1 || port > kPorts) return nullptr;
    Blocks& b = TheBlocks();
    const std::lock_guard lock(b.mutex);
    auto& entry = b.ports[size_t(port - 1)];
    // Drops only the table's reference: a model holding the earlier block keeps it alive, but
    // shares no events with holders of the new one.
    entry = std::make_shared<PORT_EVENTS>();
    return entry;
}

std::shared_ptr<PORT_EVENTS> K7Events() {
    Blocks& b = TheBlocks();
    const std::lock_guard lock(b.mutex);
    return b.k7;
}

void SetK7Events(std::shared_ptr<PORT_EVENTS> events) {
    Blocks& b = TheBlocks();
    const std::lock_guard lock(b.mutex);
    b.k7 = std::move(events);
}

}  // namespace ulmar

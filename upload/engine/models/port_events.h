#pragma once
// PORT_EVENTS: three auto-reset events (start, cancel, done), none set when made. The instrument
// models keep one block per port in a table of their own; the K7 transfers keep one block for
// the process while a K7 worker runs.
#include <memory>

#include "platform/event.h"

namespace ulmar {

struct PORT_EVENTS {
    platform::Event start{platform::Event::Reset::Auto};
    platform::Event cancel{platform::Event::Reset::Auto};
    platform::Event done{platform::Event::Reset::Auto};
};

// The models' block of port number `port` (1-based), replaced by a new one; null for a port
// number outside the table (1 to 255). A model holds its block as long as it lives.
std::shared_ptr<PORT_EVENTS> NewPortEvents(int port);

// The K7 transfers' block: null while no K7 worker runs. Any thread.
std::shared_ptr<PORT_EVENTS> K7Events();
void SetK7Events(std::shared_ptr<PORT_EVENTS> events);

}  // namespace ulmar

#pragma once
// The process-wide list of the serial ports the instrument pane offers: every COM port of the
// port map (ports.ini) that can be opened exclusively right now, in ascending order, and "USB"
// last. A port that another program holds is left out.
#include <string>
#include <vector>

namespace travan {

using PortList = std::vector<std::string>;

// Points `list` at the process-wide list and returns its count. The ports are probed on first
// use and again when `refresh` is set; otherwise the list stays as it is. User-interface thread.
int BuildPortList(const PortList** list, bool refresh);

// The probe alone: the COM ports (1 to 255) that open exclusively, then "USB".
PortList ProbePorts();

// Whether the device of `port_name` ("COM3", "USB") opens for reading and writing, not shared,
// right now. The line settings are left exactly as they are.
bool PortOpensExclusively(const std::string& port_name);

}  // namespace travan

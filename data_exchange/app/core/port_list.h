#pragma once
// The process-wide list of the serial ports the instrument pane offers: COM1 to COM4 and every
// COM port of the port map (ports.ini), whether a device is there or not, in ascending order,
// and "USB" last. Whether a port is shown in the pane is decided when its item is added.
#include <string>
#include <vector>

namespace travan {

using PortList = std::vector<std::string>;

// Points `list` at the process-wide list and returns its count. The list is made on first use
// and again when `refresh` is set; otherwise it stays as it is. User-interface thread.
int BuildPortList(const PortList** list, bool refresh);

// The list anew: COM1 to COM4 and the mapped COM ports (1 to 255), then "USB". Nothing is opened.
PortList OfferedPorts();

// Whether the device of `port_name` ("COM3", "USB") opens for reading and writing, not shared,
// right now. The line settings are left exactly as they are.
bool PortOpensExclusively(const std::string& port_name);

// Whether `port_name` has no device at all right now: the port map names none, or the device it
// names does not exist. A port that another program holds has one.
bool PortHasNoDevice(const std::string& port_name);

}  // namespace travan

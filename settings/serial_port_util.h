#pragma once
// Port tests of the settings library: whether a port is free, and the cached list of usable
// ports that the communication settings page shows.
#include <string>

#include "settings/export.h"

class SELVANE_API CSerialPortUtil {
public:
    // 1 when the port cannot be opened exclusively for reading and writing: busy, absent, or
    // not a device at all (such as "USB"); else 0.
    static int IsOpen(const std::string& port_name);
};

// An entry of the port list. Ports above COM9 carry the device prefix "\\.\".
struct PortListEntry {
    std::string name;
    int flag = 1;
};

// The ports that were free at the scan, in ascending order, then "USB". The list is built on
// the first call or when `refresh` is set, and kept for the process otherwise. Returns the
// number of entries; `*entries` points at the first.
SELVANE_API int EnumComPorts(const PortListEntry** entries, int refresh);

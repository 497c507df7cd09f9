#pragma once
// Port tests of the settings library: whether a port is free, and the cached list of the ports
// that the communication settings page offers.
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

// The ports an instrument can be registered on, in ascending order, then "USB": COM1 to COM4,
// every COM port the port map names and every port an instrument is registered on, whether a
// device is there or not (opening an absent port fails when a program connects). The list is
// built on the first call or when `refresh` is set, and kept for the process otherwise.
// Returns the number of entries; `*entries` points at the first.
SELVANE_API int EnumComPorts(const PortListEntry** entries, int refresh);

#pragma once
// The records the settings library hands to the programs: the serial-line settings of an
// instrument and an entry of the known instruments.
#include <string>

// Serial-line settings as the shared settings file holds them (texts as listed there).
struct SETTINGS {
    int parity = 1;                // 1 none, 2 even, 3 odd
    std::string endMark = "CRLF";  // "CRLF" or "CR"
    std::string dataBits = "7";
    std::string baudRate = "9600";
    std::string stopBits = "1";  // "1", "1.5" or "2"
};

// A known instrument and its instrument class.
struct INSTRUMENT {
    std::string name;
    std::string type;
};

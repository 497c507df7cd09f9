#pragma once
// The instrument factory's table: the driver class of each instrument name. Each driver class
// registers itself once (RegisterInstrumentDrivers lists them); a test registers its own.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "data_exchange/drivers/krv.h"

namespace travan {

class InstrumentFactory {
public:
    using Creator = std::function<std::unique_ptr<CKRV>()>;

    // The process's table, with every driver class of the program registered.
    static InstrumentFactory& Instance();

    // False, and the table unchanged, when the name has a class already.
    bool Register(const std::string& instrument, Creator creator);
    void Unregister(const std::string& instrument);
    // A new driver for the instrument name, compared exactly; null for a name not in the table.
    std::unique_ptr<CKRV> Create(const std::string& instrument) const;

private:
    std::map<std::string, Creator> creators_;
};

// The table's rows: one call per driver class of the program.
void RegisterInstrumentDrivers(InstrumentFactory& factory);

// The instrument registered on the port named `port_name` ("COM3", "USB") in the settings
// store; false when none is.
bool InstrumentOnPort(const std::string& port_name, std::string& instrument);

}  // namespace travan

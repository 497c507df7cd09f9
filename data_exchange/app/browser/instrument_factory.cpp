#include "data_exchange/app/browser/instrument_factory.h"

#include "settings/af_ini.h"

namespace travan {

InstrumentFactory& InstrumentFactory::Instance() {
    static InstrumentFactory* factory = [] {
        auto* made = new InstrumentFactory;  // lives to the end: drivers are made until then
        RegisterInstrumentDrivers(*made);
        return made;
    }();
    return *factory;
}

bool InstrumentFactory::Register(const std::string& instrument, Creator creator) {
    if (!creator) return false;
    return creators_.emplace(instrument, std::move(creator)).second;
}

void InstrumentFactory::Unregister(const std::string& instrument) {
    creators_.erase(instrument);
}

std::unique_ptr<CKRV> InstrumentFactory::Create(const std::string& instrument) const {
    const auto found = creators_.find(instrument);
    if (found == creators_.end()) return nullptr;
    return found->second();
}

bool InstrumentOnPort(const std::string& port_name, std::string& instrument) {
    // A non-empty name makes the store look the port's slot up by its name.
    std::string name = port_name;
    if (name.empty() || !CAfIni::GetInstrument(0, name)) return false;
    instrument = name;
    return !instrument.empty();
}

}  // namespace travan

// One row per driver class: the instrument name as the settings store keeps it and the class.
// The driver classes add their rows as they are built.
#include "data_exchange/app/browser/instrument_factory.h"

namespace travan {

void RegisterInstrumentDrivers(InstrumentFactory& /*factory*/) {}

}  // namespace travan

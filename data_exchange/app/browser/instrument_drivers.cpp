// One row per driver class: the instrument name as the settings store keeps it and the class.
// The driver classes add their rows as they are built.
#include "data_exchange/app/browser/instrument_factory.h"
#include "data_exchange/drivers/card/krv1000.h"
#include "data_exchange/drivers/k7/k7.h"
#include "data_exchange/drivers/lvq/qvl_new.h"
#include "data_exchange/drivers/serial/krv100new.h"
#include "data_exchange/drivers/serial/krv100old.h"
#include "data_exchange/drivers/serial/rqn700.h"

namespace travan {

void RegisterInstrumentDrivers(InstrumentFactory& factory) {
    factory.Register(CK7::kInstrumentName, [] { return std::make_unique<CK7>(); });
    factory.Register("VKS600", [] { return std::make_unique<CKRV100new>(); });
    factory.Register("KX600/800", [] { return std::make_unique<CKRV100old>(); });
    factory.Register("RQN700", [] { return std::make_unique<CRQN700>(); });
    factory.Register("LVQ", [] { return std::make_unique<CQVLnew>(); });
    factory.Register("KRV1000", [] { return std::make_unique<CKRV1000>(); });
    factory.Register("KRV1100", [] { return std::make_unique<CKRV1000E>(); });
    factory.Register("WMC1100", [] { return std::make_unique<CWMC1100>(); });
}

}  // namespace travan

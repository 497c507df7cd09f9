#include "upload/app/core/engines.h"

#include <utility>

namespace ulmar {
namespace {

EngineFactory& Current() {
    static EngineFactory factory;
    return factory;
}

}  // namespace

EngineFactory SetEngineFactory(EngineFactory factory) {
    return std::exchange(Current(), std::move(factory));
}

const EngineFactory& Engines() {
    return Current();
}

bool IsK7FirmwareKind(int code) {
    switch (code) {
        case 888:  // main firmware
        case 999:  // SMM firmware
        case 777:  // LCD firmware
        case 555:  // boot loader XLDR
        case 556:  // IPL
            return true;
        default:
            return IsK7EdmFirmwareKind(code);
    }
}

bool IsK7EdmFirmwareKind(int code) {
    return code >= 670 && code <= 672;  // distance-meter system, gamma and loader firmware
}

}  // namespace ulmar

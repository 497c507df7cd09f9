#include "data_exchange/drivers/driver_services.h"

#include <string>

#include "data_exchange/app/travan_strings.h"
#include "instrument_rpc/garvik107.h"
#include "platform/clock.h"
#include "platform/serial_port.h"

namespace travan {

bool ClearSerialLine(int count, platform::SerialPort& port, std::string_view end_mark) {
    const std::string line = "c" + std::string(end_mark);
    for (int i = 0; i < count; ++i) {
        port.Write(line);
        platform::Sleep(100);
    }
    port.Purge(true, true);
    return true;
}

void ReportRemoteError(unsigned caption_id, short code) {
    const std::string caption = Strings().Load(caption_id);
    COM_ViewError(code, caption.c_str());
}

}  // namespace travan

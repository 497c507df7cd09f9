/*
 * Wakes and identifies the digital level and starts its transfers. CheckInstrument lets the base
 * class check the instrument first, then reads the serial number and the name, changing a model
 * setting around those reads where needed. SelectFormat works from m_strCommand, m_nFormat,
 * m_nOperation and m_nProgressTitle, so these must be set before it runs. A required exchange that
 * fails leaves through ClosePortHandle, while the transfers themselves run in CKRV100new.
 */
#include "data_exchange/drivers/serial/rqn700.h"

#include "data_exchange/drivers/serial/serial_texts.h"
#include "platform/clock.h"

namespace travan {

namespace {

constexpr uint32_t DIF_DRAG = 0x02;
constexpr uint32_t DIF_FOLDER = 0x08;
constexpr uint32_t DIF_INSTRUMENT = 0x400;

// The serial number of a "GET//WI12" reply: behind the first "+" without the zeros that
// follow it and trailing blanks; a reply without "+" whole.
std::string CutReply(const std::string& reply) {
    const size_t plus = reply.find('+');
    if (plus == std::string::npos) return reply;
    std::string cut = reply.substr(plus + 1);
    // A number of zeros alone has no other digit to stop at, so all of it goes: "+00120 " gives
    // "120", "+0000" an empty string.
    cut.erase(0, cut.find_first_not_of('0') == std::string::npos ? cut.size()
                                                                 : cut.find_first_not_of('0'));
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    return cut;
}

}  // namespace

CRQN700::CRQN700() = default;

CRQN700::~CRQN700() {
    ClosePort();
}

// The number sits in the upper 16 bits above the flags: measurements of job 3 give 0x00030402, the
// job itself 0x00030400. The drag flag is set for fixed points and measurements alone, which makes
// them the items that can be copied off.
uint32_t CRQN700::ItemDataOf(Item item, int number, const SerialFormatEntry*) const {
    const uint32_t high = uint32_t(number & 0xFFFF) << 16;
    switch (item) {
        case Item::CodeFolder:
        case Item::FormatFolder:
            return DIF_INSTRUMENT | DIF_FOLDER;
        case Item::JobFolder:
            return DIF_INSTRUMENT;
        case Item::Code:
        case Item::Job:
        case Item::Format:
            return high | DIF_INSTRUMENT;
        case Item::FixedPoints:
        case Item::Measurements:
            return high | DIF_INSTRUMENT | DIF_DRAG;
    }
    return DIF_INSTRUMENT;
}

bool CRQN700::ShowsParts(const SerialJobEntry& job) const {
    return job.name != Text(IDS_EMPTY_PORT);
}

bool CRQN700::OpenAndWake(int) {
    ShowInitCom();
    return WakeWithReopen(5000);
}

bool CRQN700::SelectFormat() {
    if (m_nProgressTitle != IDS_CODE && m_nProgressTitle != IDS_FORMAT_FILES &&
        !Command(FormatCommand(serial_command::kSelectFormat, m_nFormat), 100))
        return ClosePortHandle();
    if (!Command(m_strCommand, 0)) return ClosePortHandle();
    // SendLine only writes, so the answer, the first data line, stays on the line for the
    // receiving side. An upload asks for nothing.
    if (m_nOperation != kSend && !SendLine(m_port, serial_command::kNext, m_strEndMark))
        return ClosePortHandle();
    m_nStartCount = 1;
    CloseInitCom();
    return true;
}

bool CRQN700::CheckInstrument() {
    if (!CKRV100::CheckInstrument()) return false;
    if (!SendCommand(true, serial_command::kModelSetting, 100)) return ClosePortHandle();
    const std::string setting = Trimmed(m_reply);
    const size_t slash = setting.find('/');
    if (slash == std::string::npos || slash == 0) return ClosePortHandle();
    // A reply with nothing behind its slash counts as setting 0.
    const bool zero = NumberAfterSlash(setting).value_or(0) == 0;
    m_strName.clear();
    if (zero) {
        // With setting 0 the level is put into setting 1 for the two reads and back to 0 at the
        // end.
        if (!SendCommand(true, serial_command::kSetModelSetting1, 1000)) return ClosePortHandle();
        // The serial number may be missing: a failed read leaves it empty and the check goes on,
        // whereas a failed name read ends it.
        m_strSerialNumber =
            SendCommand(true, serial_command::kSerialNumber, 500) ? CutReply(m_reply) : "";
        if (!SendCommand(true, serial_command::kInstrumentName, 1000)) return ClosePortHandle();
        const auto name = InstrumentNameFromReply(m_reply, true);
        if (!name) return ClosePortHandle();
        m_strName = *name;
        if (!SendCommand(true, serial_command::kSetModelSetting0, 1000)) return ClosePortHandle();
        return true;
    }
    m_strSerialNumber =
        SendCommand(true, serial_command::kSerialNumber, 500) ? CutReply(m_reply) : "";
    if (!SendCommand(true, serial_command::kInstrumentName, 1000)) return ClosePortHandle();
    const auto name = InstrumentNameFromReply(m_reply, false);
    if (!name) return ClosePortHandle();
    m_strName = *name;
    return true;
}

int CRQN700::OnTransferFinished(WorkerParams* params, int result) {
    // A download is never followed by an erase here: the level's items only copy.
    return CKRV100new::OnTransferFinished(params, result);
}

bool CRQN700::Transfer(std::string source, unsigned source_flags, std::string target,
                       unsigned target_flags, intptr_t instrument_item, int) {
    return CKRV100new::Transfer(std::move(source), source_flags, std::move(target), target_flags,
                                instrument_item, 0);
}

bool CRQN700::Rename(std::string, std::string, TreeItem) {
    return false;
}

bool CRQN700::Delete(std::string, TreeItem) {
    return false;
}

}  // namespace travan

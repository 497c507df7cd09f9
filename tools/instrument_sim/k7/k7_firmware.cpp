// What the simulated K7 instrument checks of the firmware it is sent: the boot image against
// its announced length and CRC (30016), the sensor module's image header (30011), and the
// remote calls tunnelled to its distance meter (1008 carries a call, 1009 fetches the answer).
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "tools/instrument_sim/k7/k7_instrument.h"

namespace instrument_sim {
namespace {

constexpr int kChecksumError = 29955;
constexpr uint32_t kMagic = 0x15263748;
constexpr size_t kModuleHeader = 256;

uint32_t Crc(std::string_view bytes) {
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

uint32_t Sum(std::string_view bytes) {
    uint32_t sum = 0;
    for (const char c : bytes) sum += static_cast<unsigned char>(c);
    return sum;
}

uint32_t Le32(std::string_view bytes, size_t at) {
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

// The module image's header: SMM (kind 0) with CRC-32 checksums, LCD (kind 1) with the magic
// twice and byte sums. The data's length when the header is right, else nothing.
bool ModuleHeaderRight(std::string_view image, int kind, uint32_t* start) {
    if (image.size() < kModuleHeader || Le32(image, 0) != kMagic) return false;
    const std::string_view data = image.substr(kModuleHeader);
    const std::string_view checked = image.substr(0, 252);
    if (kind == 1) {
        *start = Le32(image, 16);
        return Le32(image, 4) == kMagic && Le32(image, 8) == Sum(data) &&
               Le32(image, 12) == data.size() && Le32(image, 252) == Sum(checked);
    }
    *start = Le32(image, 12);
    return Le32(image, 4) == Crc(data) && Le32(image, 8) == data.size() &&
           Le32(image, 252) == Crc(checked);
}

}  // namespace

int K7Instrument::FirmwareCode(int request, const std::string& arg) {
    switch (request) {
        case 30017:
            state_.boot_kind = std::atoi(arg.c_str());
            return 0;
        case 30016: {
            const auto length = state_.args.find(30018);
            const auto crc = state_.args.find(30019);
            const bool right =
                state_.image_complete && length != state_.args.end() && crc != state_.args.end() &&
                std::strtoull(length->second.c_str(), nullptr, 10) == state_.image.size() &&
                crc->second.size() == 10 &&
                std::strtoul(crc->second.c_str(), nullptr, 10) == Crc(state_.image);
            state_.boot_accepted = right;
            return right ? 0 : kChecksumError;
        }
        case 30011: {
            uint32_t start = 0;
            const int kind = std::atoi(state_.args[30012].c_str());
            const bool right =
                state_.image_complete && ModuleHeaderRight(state_.image, kind, &start);
            state_.module_accepted = right;
            if (right) {
                state_.module_data = state_.image.substr(kModuleHeader);
                state_.module_start = start;
            }
            return right ? 0 : kChecksumError;
        }
        case 30007:  // "N871N<kind>N<number>N"
            if (arg.rfind("N871N", 0) == 0) state_.edm_kind = std::atoi(arg.c_str() + 5);
            return 0;
        case 1008: {
            // "\"%R1Q,<procedure>:\"" and, for a firmware line, the line and "\"\"".
            static constexpr std::string_view kCall = "\"%R1Q,";
            tunnel_arg_ = arg;
            tunnel_procedure_ = 0;
            tunnel_line_.clear();
            if (arg.compare(0, kCall.size(), kCall) != 0) return 0;
            tunnel_procedure_ = std::atoi(arg.c_str() + kCall.size());
            state_.tunnel_calls.push_back(tunnel_procedure_);
            const size_t open = arg.find(":\"");
            if (open != std::string::npos && arg.size() >= open + 4 &&
                arg.compare(arg.size() - 2, 2, "\"\"") == 0)
                tunnel_line_ = arg.substr(open + 2, arg.size() - open - 4);
            return 0;
        }
        default:
            return 0;
    }
}

std::string K7Instrument::TunnelAnswer() {
    const int index = tunnel_answers_++;
    TunnelReply reply;
    if (const auto it = tunnel_replies_.find(index); it != tunnel_replies_.end()) {
        reply = it->second;
        tunnel_replies_.erase(it);
    }
    if (reply.drop) return {};
    if (reply.echo) return "%K7P,1009,0:0," + tunnel_arg_;
    if (reply.k7_code == 0 && reply.code == 0) ApplyTunnelCall();
    return "%K7P,1009,0:" + std::to_string(reply.k7_code) + ",\"%R1P,0," +
           std::to_string(reply.code) + ":\"";
}

void K7Instrument::ApplyTunnelCall() {
    switch (tunnel_procedure_) {
        case 1050:  // open the transfer
            state_.edm_open = true;
            state_.edm_lines.clear();
            break;
        case 1052:
            if (state_.edm_open) state_.edm_lines.push_back(tunnel_line_);
            break;
        case 1053:  // close it: the firmware is kept
            if (!state_.edm_open) break;
            state_.edm_open = false;
            state_.edm_stored = state_.edm_lines;
            if (memory_) memory_->StoreEdmFirmware(state_.edm_kind, state_.edm_stored);
            break;
        default:  // 1051 erases: nothing to keep
            break;
    }
    tunnel_procedure_ = 0;  // an answer fetched twice changes nothing more
}

void K7Instrument::ScriptTunnelReply(int answer_index, TunnelReply reply) {
    std::lock_guard lock(mutex_);
    tunnel_replies_[answer_index] = reply;
}

}  // namespace instrument_sim

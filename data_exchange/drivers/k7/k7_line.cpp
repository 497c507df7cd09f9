// The VK70 line exchanges over a serial port and over the USB connection.
#include "data_exchange/drivers/k7/k7_line.h"

namespace travan {

K7Reply ClassifyReply(std::string_view) {
    return K7Reply::Data;
}
bool IsCompleteReply(std::string_view) {
    return false;
}
std::string CutEndMark(std::string_view, std::string_view) {
    return {};
}
std::optional<K7CodeListLine> ParseCodeListLine(std::string_view) {
    return std::nullopt;
}
std::optional<K7JobListLine> ParseJobListLine(std::string_view) {
    return std::nullopt;
}
int ExchangeSerial(platform::SerialPort*, std::string_view, std::string_view, std::string&,
                   uint32_t) {
    return kK7NoPort;
}
int ExchangeUsb(std::string_view, std::string_view, std::string&, uint32_t) {
    return kK7UsbWriteFailed;
}
bool SendLineSerial(platform::SerialPort*, std::string_view, std::string_view, uint32_t) {
    return false;
}
bool SendLineUsb(std::string_view, std::string_view, uint32_t) {
    return false;
}
bool HandshakeSerial(std::string&, platform::SerialPort*, std::string_view, std::string_view,
                     uint32_t, int*, platform::Event*) {
    return false;
}
bool HandshakeUsb(std::string&, std::string_view, std::string_view, uint32_t, int*,
                  platform::Event*) {
    return false;
}
bool ReceiveDataLineSerial(platform::SerialPort*, std::string_view, std::string&, int*,
                           platform::Event*) {
    return false;
}
bool ReceiveDataLineUsb(std::string&, std::string_view, int*, platform::Event*) {
    return false;
}
bool SendDataLineSerial(platform::SerialPort*, std::string_view, std::string_view, std::string&,
                        int*, platform::Event*) {
    return false;
}
bool SendDataLineUsb(std::string_view, std::string_view, std::string&, int*, platform::Event*) {
    return false;
}
bool K7SendClearCommand(int, std::string_view, platform::SerialPort*) {
    return true;
}
bool DrainUsbInput() {
    return true;
}

int K7Line::Exchange(std::string_view request, std::string& reply, uint32_t limit) const {
    return port ? ExchangeSerial(port, endMark, request, reply, limit)
                : ExchangeUsb(endMark, request, reply, limit);
}
bool K7Line::SendLine(std::string_view text, uint32_t delay_ms) const {
    return port ? SendLineSerial(port, endMark, text, delay_ms)
                : SendLineUsb(endMark, text, delay_ms);
}
bool K7Line::Handshake(std::string& reply, std::string_view text, uint32_t limit, int* cancelled,
                       platform::Event* cancel) const {
    return port ? HandshakeSerial(reply, port, endMark, text, limit, cancelled, cancel)
                : HandshakeUsb(reply, endMark, text, limit, cancelled, cancel);
}
bool K7Line::ReceiveDataLine(std::string& line, int* cancelled, platform::Event* cancel) const {
    return port ? ReceiveDataLineSerial(port, endMark, line, cancelled, cancel)
                : ReceiveDataLineUsb(line, endMark, cancelled, cancel);
}
bool K7Line::SendDataLine(std::string_view line, std::string& reply, int* cancelled,
                          platform::Event* cancel) const {
    return port ? SendDataLineSerial(port, endMark, line, reply, cancelled, cancel)
                : SendDataLineUsb(endMark, line, reply, cancelled, cancel);
}

}  // namespace travan

/*
 * Puts the USB connection's free functions behind the LinkIo interface, passing arguments and
 * results through unchanged, and hands out one shared object for it.
 */
#include "alignment_editor/link/link_io.h"
#include "outside/usb_connection/pordex.h"

namespace dorvek {
namespace {

class UsbIo final : public LinkIo {
public:
    int GetStatus() override { return GetPordexStatus(); }
    int CreateConnection() override { return CreatePordexConnection(); }
    int DeleteConnection() override { return DeletePordexConnection(); }
    int WriteDataPackage(const void* data, int length, int* count) override {
        return WritePordexDataPackage(data, length, count);
    }
    int ReadDataPackage(void* buffer, int size, int* count) override {
        return ReadPordexDataPackage(buffer, size, count);
    }
};

}  // namespace

LinkIo& UsbLinkIo() {
    // Built on the first call, once even if threads race for it.
    static UsbIo io;
    return io;
}

}  // namespace dorvek

#pragma once
// The five connection operations the stake-out link calls, as an interface, so that the link's
// steps run over the real USB connection in the program and over a scripted one in tests.
// Each returns non-zero for success, as the USB connection does.

namespace dorvek {

class LinkIo {
public:
    virtual ~LinkIo() = default;
    virtual int GetStatus() = 0;
    virtual int CreateConnection() = 0;
    virtual int DeleteConnection() = 0;
    // Sends up to `length` bytes; `count` gets how many went out.
    virtual int WriteDataPackage(const void* data, int length, int* count) = 0;
    // Returns at once with at most `size` pending bytes; `count` gets how many (0: none).
    virtual int ReadDataPackage(void* buffer, int size, int* count) = 0;
};

// The process's USB connection (outside/usb_connection).
LinkIo& UsbLinkIo();

}  // namespace dorvek

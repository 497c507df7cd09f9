#pragma once
// What the document holds of the instrument side: the ports the instrument pane offers, the
// driver of each port (made by the instrument factory, owned here), whether a new driver waits
// to be opened until the user asks, and which ports still refresh at their first expansion.
// The panes show it and change it; no Qt here.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace travan {

class CKRV;

class InstrumentSide {
public:
    // Ports "COM1" to "COM254" have a first-expansion flag each; "USB" shares that of 99.
    static constexpr int kPortFlagCount = 255;
    static constexpr int kUsbPortNumber = 99;

    InstrumentSide();
    // Every driver is closed, then destroyed.
    ~InstrumentSide();
    InstrumentSide(const InstrumentSide&) = delete;
    InstrumentSide& operator=(const InstrumentSide&) = delete;

    // The port list as start-up or the last refresh probed it ("COM1", ..., "USB").
    const std::vector<std::string>& Ports() const { return ports_; }
    void SetPorts(std::vector<std::string> ports) { ports_ = std::move(ports); }

    // The driver stored for `port` ("COM3", "USB"), or nullptr.
    CKRV* DriverOf(const std::string& port) const;
    void StoreDriver(const std::string& port, std::unique_ptr<CKRV> driver);
    // The driver of `port` is closed, destroyed and forgotten; nothing when there is none.
    void CloseDriver(const std::string& port);
    void CloseDrivers();
    // The stored drivers in the order of their port names (byte-wise).
    std::vector<CKRV*> Drivers() const;
    bool AnyDriverBusy() const;

    // Set until the first refresh that reopens: drivers made meanwhile are stored unopened.
    bool DeferredOpen() const { return deferred_open_; }
    void EndDeferredOpen() { deferred_open_ = false; }

    // Whether port `number` still refreshes at its first expansion; numbers outside the table
    // count as refreshed.
    bool PortNeedsRefresh(int number) const;
    // True only the first time for a port that needs its refresh: the flag is cleared.
    bool TakeFirstExpansion(int number);
    void ClearPortRefreshFlags();

private:
    std::vector<std::string> ports_;
    std::map<std::string, std::unique_ptr<CKRV>> drivers_;
    bool deferred_open_ = true;
    std::array<bool, kPortFlagCount> needs_refresh_;
};

}  // namespace travan

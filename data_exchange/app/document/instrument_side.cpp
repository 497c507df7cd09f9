/*
 * Keeps one driver per port name in an ordered map, and one flag per port number for the first
 * expansion. Pointers given out by the lookups are borrowed: they end when the driver is closed or
 * replaced. Both close methods call ClosePort while the driver still exists, then drop it from the
 * map, which destroys it.
 */
#include "data_exchange/app/document/instrument_side.h"

#include <algorithm>

#include "data_exchange/drivers/krv.h"

namespace travan {

InstrumentSide::InstrumentSide() {
    // The array has no initializer of its own, so without this the flags would start with
    // indeterminate values.
    needs_refresh_.fill(true);
}

InstrumentSide::~InstrumentSide() {
    CloseDrivers();
}

CKRV* InstrumentSide::DriverOf(const std::string& port) const {
    const auto found = drivers_.find(port);
    return found == drivers_.end() ? nullptr : found->second.get();
}

void InstrumentSide::StoreDriver(const std::string& port, std::unique_ptr<CKRV> driver) {
    // A null driver leaves the map untouched. Any other replaces, and so destroys, a driver
    // already stored under that port.
    if (driver) drivers_[port] = std::move(driver);
}

void InstrumentSide::CloseDriver(const std::string& port) {
    const auto found = drivers_.find(port);
    if (found == drivers_.end()) return;
    found->second->ClosePort();
    drivers_.erase(found);
}

void InstrumentSide::CloseDrivers() {
    for (auto& [port, driver] : drivers_) driver->ClosePort();
    drivers_.clear();
}

std::vector<CKRV*> InstrumentSide::Drivers() const {
    std::vector<CKRV*> drivers;
    for (const auto& [port, driver] : drivers_) drivers.push_back(driver.get());
    return drivers;
}

bool InstrumentSide::AnyDriverBusy() const {
    return std::any_of(drivers_.begin(), drivers_.end(),
                       [](const auto& entry) { return entry.second->IsBusy(); });
}

bool InstrumentSide::PortNeedsRefresh(int number) const {
    // The range test must come first: as a size_t, -1 would become a huge index.
    return number >= 0 && number < kPortFlagCount && needs_refresh_[size_t(number)];
}

bool InstrumentSide::TakeFirstExpansion(int number) {
    if (!PortNeedsRefresh(number)) return false;
    needs_refresh_[size_t(number)] = false;
    return true;
}

void InstrumentSide::ClearPortRefreshFlags() {
    needs_refresh_.fill(false);
}

}  // namespace travan

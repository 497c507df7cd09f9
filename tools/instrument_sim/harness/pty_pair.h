#pragma once
// A pseudo-terminal pair for link tests: the code under test opens the slave path as its serial
// device; the simulated instrument reads and writes the master.
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/unique_fd.h"

namespace instrument_sim {

// The line settings the PC side set on the slave, as the master sees them. A pseudo-terminal
// carries no framing, so only baud, stop bits and the parity check (INPCK, PARODD) are visible.
struct MasterLine {
    uint32_t baud = 0;
    bool two_stop_bits = false;
    bool parity_check = false;  // INPCK: parity even or odd was asked for
    bool parity_odd = false;    // PARODD

    bool operator==(const MasterLine&) const = default;
};

class PtyPair {
public:
    // Opens a new pair; Ok() tells whether it worked, Error() why not.
    PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ok() const { return bool(master_); }
    const std::string& Error() const { return error_; }
    // The device path the code under test opens ("/dev/pts/N").
    const std::string& SlavePath() const { return slave_path_; }
    // Non-blocking master descriptor for the simulator.
    int MasterFd() const { return master_.get(); }
    // What the PC side set last (tcgetattr on the master).
    MasterLine Line() const;
    // Whether a descriptor other than the pair's own holds the slave open (any process of the
    // user; after a hang-up, of this process only): the PC side's device is open.
    bool SlaveOpenElsewhere() const;
    // Bytes sent to the PC that it has not read yet.
    size_t PendingForPc() const;
    // Bytes the PC wrote that the simulator has not read yet (any thread, until HangUp).
    size_t PendingFromPc() const;
    // Closes both ends held here: the PC side's reads and writes fail from now on, as with an
    // unplugged device. Only the runner calls it, from its thread.
    void HangUp();

private:
    platform::UniqueFd master_;
    // Held open so that the master never sees a hang-up while the PC closes and reopens.
    platform::UniqueFd slave_keeper_;
    std::string slave_path_;
    std::atomic<bool> hung_up_{false};
    std::string error_;
};

}  // namespace instrument_sim

#pragma once
// A pseudo-terminal pair for link tests: the code under test opens the slave path as its serial
// device; the simulated instrument reads and writes the master.
#include <cstdint>
#include <string>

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
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ok() const { return master_ >= 0; }
    const std::string& Error() const { return error_; }
    // The device path the code under test opens ("/dev/pts/N").
    const std::string& SlavePath() const { return slave_path_; }
    // Non-blocking master descriptor for the simulator.
    int MasterFd() const { return master_; }
    // What the PC side set last (tcgetattr on the master).
    MasterLine Line() const;

private:
    int master_ = -1;
    // Held open so that the master never sees a hang-up while the PC closes and reopens.
    int slave_keeper_ = -1;
    std::string slave_path_;
    std::string error_;
};

}  // namespace instrument_sim

#pragma once
// The instrument's loader as the upload program meets it: objects open, arrive in blocks and
// close into the program slots, the language texts or the character-set table, taking their
// size from the memory (a deleted program frees memory but leaves it in pieces until it is
// reorganised); an open transfer is cancelled, and a cancel with nothing open is no fault. The
// system loader (started by LDR_StartSLDR: from then on it listens at 19200 baud and knows
// only its own procedures) and the sensor loaders take S-record lines; an S0 line whose text
// ends in "r.vv" gives the new version, and closing the system loader restarts the instrument
// with it. Also the configuration and parameter calls, the text files of the internal memory,
// the power check and the display texts. Installed after ProgramModel, whose programs,
// languages and character sets it fills, and whose handlers of the same procedures it replaces.
//
// Its settings in model.txt (RpcModel::Get/Set), besides ProgramModel's:
//   text_modules=<language slot>:<module>,...   the system text modules loaded
//   takes_namesakes=1                            a program opens while one of its name is
//                                                loaded (by default the open refuses, 2052)
//   limits=<six numbers>, limits_answer          LDR_GetApplSWVersionLimits (default
//                                                1,0,3,9,0,0; an answer makes it fail)
//   power_active, battery_capacity               CSV_CheckPower (default 1: external, 80)
//   system_open_answer, edm_open_answer, ata_open_answer, ata_qy_open_answer
//                                                the answer of a loader's open call (16: low
//                                                power)
//   param_file, text_file                        the last file CNF_LoadParam and
//                                                LDR_LoadTextFile took (a file of "C:")
//   display                                      the last text BMM_WriteText showed
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tools/instrument_sim/rpc/model.h"
#include "tools/instrument_sim/rpc/programs.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"

namespace instrument_sim::rpc {

class LoaderModel {
public:
    struct Block {
        size_t size = 0;
        uint16_t number = 0;  // the second argument
        int32_t memory = 0;   // the memory kind
    };
    enum class End { Open, Closed, Cancelled, Refused };
    struct Transfer {
        uint16_t procedure = 0;   // the open call
        int type = 0;             // the header's object type
        std::string name;         // the header's name
        std::string application;  // a text's application (its record's name)
        uint8_t language = 0;     // a text's language slot
        std::string bytes;        // the blocks' bytes, in order
        std::vector<Block> blocks;
        End end = End::Open;
        uint16_t code = 0;  // why the open or the close refused it
    };

    LoaderModel(RpcModel& model, ProgramModel& programs) : model_(model), programs_(programs) {}
    void Install(RpcInstrument& instrument);

    // What happened (any thread).
    std::vector<Transfer> Transfers() const;
    bool InSystemLoader() const;
    // The S-record lines a loader ("system", "edm", "ata", "ata_qy") took since its open.
    std::vector<std::string> FirmwareLines(const std::string& loader) const;

    // Memory as the instrument counts it: free bytes, the largest free block, bytes used.
    struct Memory {
        uint64_t free = 0;
        uint64_t largest = 0;
        uint64_t used = 0;
    };
    Memory GetMemory() const;
    void SetMemory(const Memory& memory);

private:
    struct Firmware {
        std::string loader;
        std::string version_prefix;  // the model keys of its version
        bool open = false;
        std::string major, minor;  // from its S0 line
    };

    uint16_t CheckOpen(const Transfer& t, uint32_t size, bool basic_1100);
    uint16_t Close();
    void InstallObjects(RpcInstrument& sim);
    void InstallFirmware(RpcInstrument& sim, size_t index, uint16_t open, uint16_t erase,
                         uint16_t transfer, uint16_t close, bool takes_kind);
    void InstallSettings(RpcInstrument& sim);
    bool MemoryOfSmallBoard() const;
    int TextModuleOffset() const;

    RpcModel& model_;
    ProgramModel& programs_;
    mutable std::mutex mutex_;  // the log below; handlers run on the instrument's thread
    std::vector<Transfer> transfers_;
    bool open_ = false;
    uint32_t size_ = 0;          // the object size the open call announced
    uint32_t counted_size_ = 0;  // a Tarnbasic application's two parts
    uint32_t article_ = 0;
    int16_t major_ = 0, minor_ = 0, build_ = 0;
    uint16_t module_ = 0;  // a text's system module, 0 for an application's text
    bool system_loader_ = false;
    std::vector<Firmware> firmware_;
};

}  // namespace instrument_sim::rpc

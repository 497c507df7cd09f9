#pragma once
// What the simulated instrument holds for the upload program and how it looks after itself:
// the loaded programs in their slots (16 in the classic family, 51 in the 1100 family) with
// headers, handles and the languages loaded for each; three language slots with their character
// sets; the character-set table with its free places; the flash and RAM codes and the memory
// figures; the device class and option bits; the distance-meter, QLK and WideSweep versions;
// the motor gear; re-initialising (a restart) and reorganising. Installed after RpcModel, whose
// handlers of the same procedures it replaces. Its state lives in model.txt (RpcModel::Get/Set):
//
//   family=classic | 1100
//   program<slot>=<name>\t<release>\t<version>\t<subversion>\t<article>\t<language slots, ",">
//                 \t<type>\t<size>                 (both optional)
//   lang<0..2>=<name>\t<character set>            (a missing key is an empty slot)
//   charset<index>=<number>\t<name>                 (the table, index 0, 1, ... without gaps)
//   charset_places=<places of the table>
//   flash_code, ram_code                            (1 and 4: the small board)
//   memory, flash                                   (RpcModel's figures; tidied by reorganising)
//   edm_answer, qlk_answer, widesweep_answer        (the code of the version call; 6: EDM not
//                                                    fully loaded)
//   edm_major/minor/build, qlk_..., widesweep_...   (the versions)
//   edm_device=<kind>,<guide light>,<distance laser>,<laser pointer>
//   gear
//   reinit_answer                                   (the answer to re-initialising in mode 3)
//   reorganize_answer                               (the answer to reorganising: 0, 16, 1543)
//   restart_ms                                      (how long a restart keeps it silent)
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/instrument_sim/rpc/model.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"

namespace instrument_sim::rpc {

class ProgramModel {
public:
    struct Program {
        std::string name;
        int16_t release = 1;
        int16_t version = 0;
        int16_t subversion = 0;
        uint32_t article = 0;
        std::vector<int> languages;  // language slots; more than three is a fault to test
        int16_t type = 0;            // the object type; 0: a C application of the family
        uint32_t size = 4096;        // the bytes it takes in memory
    };
    struct Language {
        std::string name;
        int charset = 0;
    };
    struct CharSet {
        int number = 0;
        std::string name;
    };

    explicit ProgramModel(RpcModel& model) : model_(model) {}
    void Install(RpcInstrument& instrument);

    // The slots of the family: 16 or 51.
    int Slots() const;
    // Programs by slot.
    std::map<int, Program> Programs() const;
    void SetProgram(int slot, const Program& program);
    void ClearProgram(int slot);
    // Languages by slot (0 to 2).
    std::map<int, Language> Languages() const;
    void SetLanguage(int slot, const Language& language);
    std::vector<CharSet> CharSets() const;
    void SetCharSets(const std::vector<CharSet>& sets);

private:
    void ClearLanguage(int slot);
    // Memory in one block after reorganising or re-initialising.
    void TidyMemory();
    int Number(const std::string& key, int fallback) const;

    RpcModel& model_;
};

}  // namespace instrument_sim::rpc

#pragma once
// The stateful instrument behind the simulator: identity, versions, date and time, device
// configuration, memory, languages and character sets, the loader and a memory-card file system.
// Everything lives in one folder:
//   model.txt            key=value settings (written back on every change)
//   card/, internal/     the memory card and the internal memory (RpcCard, card.h)
//   loaded/<name>        each object that arrived through the loader, byte for byte
//   loaded/<name>.head   the open call's header and object record as they came on the line
//   firmware/<loader>.srec  the S-record lines each system loader received, one per line
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/instrument_sim/rpc/card.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"

namespace instrument_sim::rpc {

// The fields of a value of model.txt, as `separator` parts them ("a,b" gives "a" and "b").
std::vector<std::string> Split(const std::string& value, char separator);

class RpcModel {
public:
    explicit RpcModel(std::filesystem::path folder);

    // Installs a handler for every procedure the model serves.
    void Install(RpcInstrument& instrument);

    // Settings by key (name, user_name, serial, version, date_time, ...); saved at once.
    std::string Get(const std::string& key) const;
    void Set(const std::string& key, const std::string& value);
    // A setting's leading number, `fallback` when the setting is empty.
    int64_t Number(const std::string& key, int64_t fallback = 0) const;

    std::filesystem::path Folder() const { return folder_; }
    RpcCard& Card() { return card_; }

private:
    struct Loading {
        bool open = false;
        std::string name;
        std::string head;
        std::string bytes;
        uint16_t blocks = 0;
    };

    void Load();
    void Save() const;
    void Firmware(RpcInstrument& instrument, const std::string& loader, uint16_t open,
                  uint16_t erase, uint16_t transfer, uint16_t close, bool open_takes_kind);

    std::filesystem::path folder_;
    std::map<std::string, std::string> values_;
    RpcCard card_;
    Loading loading_;
    std::map<std::string, bool> firmware_open_;
};

}  // namespace instrument_sim::rpc

#pragma once
// The stateful instrument behind the simulator: identity, versions, date and time, device
// configuration, memory, languages and character sets, the loader and a memory-card file system.
// Everything lives in one folder:
//   model.txt            key=value settings (written back on every change)
//   card/                the memory card ("A:\DIR\FILE.TXT" is card/DIR/FILE.TXT)
//   loaded/<name>        each object that arrived through the loader, byte for byte
//   loaded/<name>.head   the open call's header and object record as they came on the line
//   firmware/<loader>.srec  the S-record lines each system loader received, one per line
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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

    std::filesystem::path Folder() const { return folder_; }
    std::filesystem::path CardPath(const std::string& instrument_path) const;
    uint32_t CardCapacity() const { return 2 * 1024 * 1024; }
    uint32_t CardFree() const;

private:
    struct OpenFile {
        std::filesystem::path path;
        uint32_t position = 0;
        bool write = false;
    };
    struct Loading {
        bool open = false;
        std::string name;
        std::string head;
        std::string bytes;
        uint16_t blocks = 0;
    };

    void Load();
    void Save() const;
    int64_t Number(const std::string& key) const;
    // Resolves an instrument path against the current directory; empty when it is not safe.
    std::filesystem::path Resolve(const std::string& instrument_path) const;
    void Firmware(RpcInstrument& instrument, const std::string& loader, uint16_t open,
                  uint16_t erase, uint16_t transfer, uint16_t close, bool open_takes_kind);

    std::filesystem::path folder_;
    std::map<std::string, std::string> values_;
    std::string current_dir_;  // below the card root, with '/' separators
    std::map<uint32_t, OpenFile> files_;
    uint32_t next_handle_ = 1;
    std::vector<std::filesystem::path> listing_;
    size_t listing_index_ = 0;
    bool listing_open_ = false;
    Loading loading_;
    std::map<std::string, bool> firmware_open_;
};

}  // namespace instrument_sim::rpc

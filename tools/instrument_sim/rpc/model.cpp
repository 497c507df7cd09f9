/*
 * Simulates an instrument that answers numbered procedures from key=value settings kept on disk.
 * The constructor creates the folders and fills the settings from built-in defaults overlaid with
 * model.txt; Install then binds a handler to each procedure number. A typical handler takes its
 * arguments in line order, reads or changes settings through Get and Set, writes its results and
 * returns a code, so a change made by one call shows in the next answer. Object loading carries
 * its state in loading_ from open through blocks to close, and firmware loading keeps one open
 * flag per loader. Many handlers capture the model's pointer, so the model must outlive their use.
 */
#include "tools/instrument_sim/rpc/model.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include "platform/c_locale.h"

namespace instrument_sim::rpc {
namespace fs = std::filesystem;

// Empty fields between separators are kept, but a trailing separator adds none: "a,,b" gives three
// fields, "a," gives one, and an empty string gives an empty vector. Callers that index the result
// therefore resize it or check its size first.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, sep)) out.push_back(item);
    return out;
}

namespace {

// These values hold until model.txt overrides them, so a new folder works without a settings file.
// The comma lists are positional: the handlers that split "memory", "flash" and "date_time" fix
// the meaning and width of each place.
const std::map<std::string, std::string> kDefaults = {
    {"name", "KRV1000"},
    {"user_name", "Site 1"},
    {"serial", "612345"},
    {"password", ""},
    {"version", "2.12"},
    {"version_date", "Mar 14 2003"},
    {"sw_major", "2"},
    {"sw_minor", "12"},
    {"sw_build", "7"},
    {"csv_major", "3"},
    {"csv_minor", "4"},
    {"edm_major", "1"},
    {"edm_minor", "5"},
    {"edm_build", "2"},
    {"creation_date", "Mar 14 2003"},
    {"date_time", "2003,3,14,12,0,0"},
    {"device_class", "5"},
    {"device_options", "7"},
    {"accuracy", "15"},
    {"config", "1"},
    {"memory", "1048576,3,524288,262144,65536"},
    {"flash", "4194304,2097152,1048576,12,3"},
    {"languages", "1:ENGLISH,2:DEUTSCH"},
    {"language", "1"},
    {"charsets", "1,2"},
    {"label", "CARD1"},
    {"battery", "7.2"},
    {"temperature", "21.5"},
};

// Decides whether a name from the line can serve as a single file name under loaded/. The loop
// variable is unsigned so that bytes from 0x80 up pass; as negative signed chars they would fall
// below 0x20 and be refused.
bool SafeComponent(const std::string& c) {
    if (c.empty() || c == "." || c == "..") return false;
    for (unsigned char ch : c)
        if (ch < 0x20 || ch == '/' || ch == ':' || ch == 0x7F) return false;
    return true;
}

Reply Ok() {
    return Reply{};
}
Reply Code(uint16_t code) {
    return Reply{code, {}};
}
// Replaces any earlier content, and an empty string leaves an empty file behind. The stream is a
// temporary, so the file is flushed and closed by the end of the statement.
void WriteAll(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

// The parameter has been moved from by the time the body runs, so everything here uses folder_. It
// is declared before card_ and is thus ready when card_ is built from it. The loaded folder must
// exist early, because iterating a missing directory throws.
RpcModel::RpcModel(fs::path folder) : folder_(std::move(folder)), card_(folder_) {
    fs::create_directories(folder_ / "loaded");
    fs::create_directories(folder_ / "firmware");
    Load();
}

// Defaults go in first so that a missing file, or a key absent from it, still has a value. On a
// repeated key the last line wins.
void RpcModel::Load() {
    values_ = kDefaults;
    std::ifstream in(folder_ / "model.txt");
    std::string line;
    while (std::getline(in, line)) {
        // The split is at the first '=', so a value may itself contain one: "label=A=B" sets label
        // to "A=B". A line without '=' is skipped.
        size_t eq = line.find('=');
        if (eq != std::string::npos) values_[line.substr(0, eq)] = line.substr(eq + 1);
    }
}

// Writes the whole map, defaults included. After the first Set the folder thus holds its own copy
// of each default, and a later change to kDefaults no longer reaches that folder.
void RpcModel::Save() const {
    std::ofstream out(folder_ / "model.txt", std::ios::trunc);
    for (const auto& [k, v] : values_) out << k << '=' << v << '\n';
}

// An unknown key and an empty value both come back as an empty string, so callers can't tell them
// apart, and Number uses its fallback for both. Looking up with find keeps a read from adding keys
// to the map, which Save would write out.
std::string RpcModel::Get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

void RpcModel::Set(const std::string& key, const std::string& value) {
    values_[key] = value;
    Save();
}

int64_t RpcModel::Number(const std::string& key, int64_t fallback) const {
    const std::string value = Get(key);
    return value.empty() ? fallback : platform::LeadingInt(value);
}

// Binds the four steps of one firmware loader, which are tied together by the flag
// firmware_open_[loader]. The handlers run long after this call returns, so they copy the loader's
// name and the file path instead of referring to them.
void RpcModel::Firmware(RpcInstrument& sim, const std::string& loader, uint16_t open,
                        uint16_t erase, uint16_t transfer, uint16_t close, bool open_takes_kind) {
    fs::path file = folder_ / "firmware" / (loader + ".srec");
    sim.SetHandler(
        open, [this, loader, file, open_takes_kind](const Request&, ArgReader& in, ResultWriter&) {
            // Some loaders send a kind before anything else; its value is not used, but it has to
            // be taken for Ok to vouch for the argument.
            if (open_takes_kind) in.Enum();
            if (!in.Ok()) return Code(3080);
            firmware_open_[loader] = true;
            // Opening empties the file, even when this loader is already open, so the file holds
            // the lines since the latest open.
            WriteAll(file, "");
            return Ok();
        });
    sim.SetHandler(erase, [this, loader](const Request&, ArgReader&, ResultWriter&) {
        // For a loader that was never opened, operator[] inserts a false entry, so the answer is
        // 799 just as after a close.
        return firmware_open_[loader] ? Ok() : Code(799);
    });
    sim.SetHandler(transfer, [this, loader, file](const Request&, ArgReader& in, ResultWriter&) {
        if (!firmware_open_[loader]) return Code(799);
        std::string line = in.SRecord();
        // A line needs at least four characters and a leading 'S': "S0" alone gives 803. A refused
        // line is not written and the loader stays open, so the sender can go on with another
        // line.
        if (!in.Ok() || line.size() < 4 || line[0] != 'S') return Code(803);
        std::ofstream(file, std::ios::binary | std::ios::app) << line << '\n';
        return Ok();
    });
    sim.SetHandler(close, [this, loader](const Request&, ArgReader&, ResultWriter&) {
        if (!firmware_open_[loader]) return Code(799);
        // Closing clears the flag but leaves the file, so the received lines can be read until the
        // next open empties it.
        firmware_open_[loader] = false;
        return Ok();
    });
}

void RpcModel::Install(RpcInstrument& sim) {
    // This and the next helpers build handlers from setting keys. The inner lambda copies the key
    // because the helper's argument is gone when a call arrives, and it looks the setting up at
    // call time, so answers follow later changes.
    auto text = [this](const std::string& key) {
        return [this, key](const Request&, ArgReader&, ResultWriter& out) {
            out.Text(Get(key));
            return Ok();
        };
    };
    auto set_text = [this](const std::string& key) {
        return [this, key](const Request&, ArgReader& in, ResultWriter&) {
            std::string v = in.Text();
            // The check comes before Set, so an argument that can't be read leaves the stored
            // setting and model.txt as they were.
            if (!in.Ok()) return Code(3080);
            Set(key, v);
            return Ok();
        };
    };
    auto shorts = [this](std::vector<std::string> keys) {
        return [this, keys](const Request&, ArgReader&, ResultWriter& out) {
            // The order of the keys is the order of the results on the line: for procedure 110 the
            // defaults give 2, 12 and 7.
            for (auto& k : keys) out.Short(static_cast<int16_t>(Number(k)));
            return Ok();
        };
    };
    auto accept = [](const Request&, ArgReader&, ResultWriter&) { return Ok(); };
    auto accept_enum = [](const Request&, ArgReader& in, ResultWriter&) {
        in.Enum();
        return in.Ok() ? Ok() : Code(3080);
    };

    // Communication
    sim.SetHandler(100, [this](const Request&, ArgReader&, ResultWriter& out) {
        out.Text(Get("name")).Text(Get("version")).Text(Get("version_date"));
        return Ok();
    });
    sim.SetHandler(104, [](const Request&, ArgReader& in, ResultWriter& out) {
        in.Short();
        in.Enum();
        out.Enum(55).Enum(1).Enum(1).Text("\r\n").Enum(1).UShort(1);
        return in.Ok() ? Ok() : Code(3080);
    });
    sim.SetHandler(106, accept_enum);
    sim.SetHandler(107, [this](const Request&, ArgReader& in, ResultWriter&) {
        int16_t v = in.Short();
        // Both ends are allowed: 0 and 15 are stored, while -1 and 16 return code 2 and leave the
        // setting unchanged.
        if (v < 0 || v > 15) return Code(2);
        Set("accuracy", std::to_string(v));
        return Ok();
    });
    sim.SetHandler(108, shorts({"accuracy"}));
    sim.SetHandler(109, [](const Request&, ArgReader& in, ResultWriter&) {
        in.Short();
        return Ok();
    });
    sim.SetHandler(110, shorts({"sw_major", "sw_minor", "sw_build"}));
    sim.SetHandler(111, accept_enum);
    sim.SetHandler(114, accept_enum);
    sim.SetHandler(32768, accept);

    // Central services
    sim.SetHandler(5001, shorts({"csv_major", "csv_minor"}));
    sim.SetHandler(5002, set_text("password"));
    sim.SetHandler(5003, [this](const Request&, ArgReader&, ResultWriter& out) {
        out.Long(static_cast<int32_t>(Number("serial")));
        return Ok();
    });
    sim.SetHandler(5004, text("name"));
    sim.SetHandler(5005, set_text("user_name"));
    sim.SetHandler(5006, text("user_name"));
    sim.SetHandler(5007, [this](const Request&, ArgReader& in, ResultWriter&) {
        std::string v = std::to_string(in.Short());
        // The year is a short and the five parts after it are bytes, taken one per pass in line
        // order. 2003 followed by 3, 14, 12, 0, 0 is stored as "2003,3,14,12,0,0", the form that
        // procedure 5008 splits again.
        for (int i = 0; i < 5; ++i) v += "," + std::to_string(in.Byte());
        if (!in.Ok()) return Code(3080);
        Set("date_time", v);
        return Ok();
    });
    sim.SetHandler(5008, [this](const Request&, ArgReader&, ResultWriter& out) {
        auto v = Split(Get("date_time"), ',');
        // Pads a short value so that the six indexes below exist: "2003,3" answers 2003, 3, 0, 0,
        // 0, 0. A field that is present must begin with a number, since std::stoi throws
        // otherwise.
        v.resize(6, "0");
        out.Short(static_cast<int16_t>(std::stoi(v[0])));
        for (int i = 1; i < 6; ++i) out.Byte(static_cast<uint8_t>(std::stoi(v[i])));
        return Ok();
    });
    auto dbl = [this](const std::string& key) {
        return [this, key](const Request&, ArgReader&, ResultWriter& out) {
            out.Double(platform::LeadingDouble(Get(key)));
            return Ok();
        };
    };
    sim.SetHandler(5009, dbl("battery"));
    sim.SetHandler(5011, dbl("temperature"));
    sim.SetHandler(5028, dbl("temperature"));
    sim.SetHandler(5016, [this](const Request&, ArgReader& in, ResultWriter&) {
        int32_t v = in.Long();
        if (!in.Ok()) return Code(3080);
        Set("serial", std::to_string(v));
        return Ok();
    });
    sim.SetHandler(5017, set_text("name"));
    sim.SetHandler(5034, shorts({"sw_major", "sw_minor", "sw_build"}));
    sim.SetHandler(5035, [this](const Request&, ArgReader&, ResultWriter& out) {
        out.Enum(static_cast<int32_t>(Number("device_class")))
            .Enum(static_cast<int32_t>(Number("device_options")));
        return Ok();
    });
    sim.SetHandler(5038, text("creation_date"));
    sim.SetHandler(5039, [](const Request&, ArgReader&, ResultWriter& out) {
        out.UShort(80).Enum(1).Enum(1);
        return Ok();
    });
    // Control, distance meter, sensors, automation
    sim.SetHandler(12001, accept_enum);
    sim.SetHandler(12002, [](const Request&, ArgReader&, ResultWriter& out) {
        out.Enum(0);
        return Ok();
    });
    sim.SetHandler(12003, [](const Request&, ArgReader&, ResultWriter& out) {
        out.Short(3).Short(42);
        return Ok();
    });
    sim.SetHandler(1012, accept_enum);
    sim.SetHandler(1054, shorts({"edm_major", "edm_minor", "edm_build"}));
    sim.SetHandler(1056, [](const Request&, ArgReader&, ResultWriter& out) {
        out.Enum(1).Enum(2).Enum(3).Enum(4).ULong(5).Double(0.5);
        return Ok();
    });
    sim.SetHandler(16057, shorts({"edm_major", "edm_minor", "edm_build"}));
    sim.SetHandler(16090, shorts({"edm_major", "edm_minor", "edm_build"}));
    sim.SetHandler(9018, accept_enum);

    // Character sets and display, configuration, memory, user interface, texts
    auto charsets = [this] { return Split(Get("charsets"), ','); };
    sim.SetHandler(11012, [charsets](const Request&, ArgReader& in, ResultWriter&) {
        // Sets are compared as decimal text, so byte 2 becomes "2" and must equal a whole field of
        // the setting; a space after a comma in the list would prevent the match.
        std::string set = std::to_string(in.Byte());
        auto sets = charsets();
        return std::find(sets.begin(), sets.end(), set) != sets.end() ? Ok() : Code(2307);
    });
    sim.SetHandler(11013, [charsets](const Request&, ArgReader&, ResultWriter& out) {
        out.UShort(static_cast<uint16_t>(charsets().size())).UShort(8).UShort(4096);
        return Ok();
    });
    sim.SetHandler(11015, [this, charsets](const Request&, ArgReader& in, ResultWriter&) {
        std::string set = std::to_string(in.Byte());
        in.Enum();
        in.Enum();
        auto sets = charsets();
        auto it = std::find(sets.begin(), sets.end(), set);
        if (it == sets.end()) return Code(2307);
        // Removing set 1 from "1,2" leaves "2". Removing the last set stores an empty string,
        // which splits into no fields, so the count of procedure 11013 becomes 0 and 11017 refuses
        // each index.
        sets.erase(it);
        std::string joined;
        for (auto& s : sets) joined += (joined.empty() ? "" : ",") + s;
        Set("charsets", joined);
        return Ok();
    });
    sim.SetHandler(11017, [charsets](const Request&, ArgReader& in, ResultWriter& out) {
        uint16_t index = in.UShort();
        auto sets = charsets();
        // The index counts from zero, so with two sets 0 and 1 are answered and 2 gives 2307. It
        // is a position in the list, not the set's number.
        if (index >= sets.size()) return Code(2307);
        out.Byte(static_cast<uint8_t>(std::stoi(sets[index]))).Text("CHARSET" + sets[index]);
        return Ok();
    });
    sim.SetHandler(11036, accept);
    sim.SetHandler(21000, shorts({"config"}));
    sim.SetHandler(21001, [this](const Request&, ArgReader& in, ResultWriter&) {
        Set("config", std::to_string(in.Short()));
        return Ok();
    });
    for (uint16_t n : {21002, 21003, 21004, 21005, 15011}) sim.SetHandler(n, accept);
    sim.SetHandler(15001, [this](const Request&, ArgReader&, ResultWriter& out) {
        auto v = Split(Get("memory"), ',');
        // Missing fields count as 0. The second field goes out as a short and the others as
        // unsigned longs, which is why it is written apart from the loop; the default sends
        // 1048576, 3, 524288, 262144, 65536.
        v.resize(5, "0");
        out.ULong(static_cast<uint32_t>(std::stoul(v[0])))
            .Short(static_cast<int16_t>(std::stoi(v[1])));
        for (int i = 2; i < 5; ++i) out.ULong(static_cast<uint32_t>(std::stoul(v[i])));
        return Ok();
    });
    sim.SetHandler(15002, [](const Request&, ArgReader&, ResultWriter& out) {
        out.Enum(1).Enum(1);
        return Ok();
    });
    sim.SetHandler(15005, [this](const Request&, ArgReader&, ResultWriter& out) {
        auto v = Split(Get("flash"), ',');
        v.resize(5, "0");
        // The first three fields are unsigned longs and the last two unsigned shorts, so the
        // default ends with 12 and 3 in the narrower type.
        for (int i = 0; i < 3; ++i) out.ULong(static_cast<uint32_t>(std::stoul(v[i])));
        for (int i = 3; i < 5; ++i) out.UShort(static_cast<uint16_t>(std::stoul(v[i])));
        return Ok();
    });
    // Parses "1:ENGLISH,2:DEUTSCH" into slot 1 and slot 2. An item without a colon is skipped, and
    // a slot given twice keeps its last name. The map sorts by slot, which fixes the order in
    // which save_languages writes them and procedure 13014 lists them.
    auto languages = [this] {
        std::map<int, std::string> out;
        for (auto& item : Split(Get("languages"), ',')) {
            size_t colon = item.find(':');
            if (colon != std::string::npos)
                out[std::stoi(item.substr(0, colon))] = item.substr(colon + 1);
        }
        return out;
    };
    auto save_languages = [this](const std::map<int, std::string>& langs) {
        std::string joined;
        for (auto& [n, name] : langs)
            joined += (joined.empty() ? "" : ",") + std::to_string(n) + ":" + name;
        Set("languages", joined);
    };
    sim.SetHandler(19001, [this, languages](const Request&, ArgReader& in, ResultWriter&) {
        int n = in.Byte();
        if (!languages().count(n)) return Code(2562);
        Set("language", std::to_string(n));
        return Ok();
    });
    sim.SetHandler(19002, [this, languages](const Request&, ArgReader&, ResultWriter& out) {
        int n = static_cast<int>(Number("language"));
        // Here languages() returns a temporary map, so operator[] can't alter the setting. If the
        // chosen slot has since been deleted, it yields an empty name while the number still goes
        // out, because procedure 10003 leaves "language" alone.
        out.Byte(static_cast<uint8_t>(n)).Text(languages()[n]);
        return Ok();
    });
    sim.SetHandler(6024, [](const Request&, ArgReader&, ResultWriter& out) {
        out.Enum(2);
        return Ok();
    });
    sim.SetHandler(10001,
                   [languages, save_languages](const Request&, ArgReader& in, ResultWriter& out) {
                       std::string name = in.Text();
                       in.Byte();
                       if (!in.Ok()) return Code(3080);
                       auto langs = languages();
                       for (auto& [n, existing] : langs)
                           if (existing == name) return Code(2571);
                       // Takes the lowest free slot, so gaps left by deletions are filled first:
                       // with 1 and 3 in use the new language gets 2. That number is returned, and
                       // the later language calls expect it.
                       int next = 1;
                       while (langs.count(next)) ++next;
                       langs[next] = name;
                       save_languages(langs);
                       out.Byte(static_cast<uint8_t>(next));
                       return Ok();
                   });
    sim.SetHandler(10002, [languages](const Request&, ArgReader& in, ResultWriter& out) {
        auto langs = languages();
        int n = in.Byte();
        if (!langs.count(n)) return Code(2562);
        out.Text(langs[n]);
        return Ok();
    });
    sim.SetHandler(10003,
                   [languages, save_languages](const Request&, ArgReader& in, ResultWriter&) {
                       auto langs = languages();
                       // The erase returns how many entries went, so 0 means an unused slot and
                       // nothing is saved.
                       if (!langs.erase(in.Byte())) return Code(2562);
                       save_languages(langs);
                       return Ok();
                   });
    sim.SetHandler(10005, [](const Request&, ArgReader& in, ResultWriter& out) {
        in.Byte();
        out.Enum(1);
        return Ok();
    });
    sim.SetHandler(10006, [](const Request&, ArgReader& in, ResultWriter& out) {
        in.Byte();
        out.Byte(1);
        return Ok();
    });
    sim.SetHandler(10007, accept);

    // The memory card and the internal memory; the card's label is kept here.
    card_.SetLabelSource([this] { return Get("label"); });
    card_.Install(sim);
    sim.SetHandler(7014, [this](const Request&, ArgReader& in, ResultWriter&) {
        // The first text is read and dropped to reach the second, which is the label; without this
        // read the first argument would be stored instead.
        in.Text();
        Set("label", in.Text());
        return Ok();
    });
    sim.SetHandler(7020, [this](const Request&, ArgReader& in, ResultWriter& out) {
        in.Text();
        out.Text(Get("label"));
        return Ok();
    });

    // The loader: objects arrive block by block and are stored byte for byte.
    auto open_transfer = [this](const Request& r, ArgReader& in, ResultWriter&) {
        // One transfer at a time: a second open gives 2048 until the first is closed or cancelled,
        // which keeps the blocks of two objects from mixing.
        if (loading_.open) return Code(2048);
        // Procedures 13041 to 13044 send a longer header: an unsigned short and three shorts where
        // the others send an enum and two shorts. The right branch must run, or the name after it
        // would be read from the wrong place.
        bool gen_1100 = r.number >= 13041 && r.number <= 13044;
        in.UShort();
        if (gen_1100) {
            in.UShort();
            in.Short();
            in.Short();
            in.Short();
        } else {
            in.Enum();
            in.Short();
            in.Short();
        }
        std::string name = in.Text();
        for (int i = 0; i < 4; ++i) in.ULong();
        // The four sizes are read before this test so that a header cut short is refused too. The
        // name is checked here because the close call uses it as a file name.
        if (!in.Ok() || !SafeComponent(name)) return Code(2054);
        // Replaces the whole state, so no bytes remain from an earlier transfer. The raw arguments
        // are kept to be written unchanged as the .head file.
        loading_ = Loading{true, name, r.args, {}, 0};
        return Ok();
    };
    for (uint16_t n : {13001, 13002, 13003, 13022, 13041, 13042, 13043, 13044})
        sim.SetHandler(n, open_transfer);
    auto transfer = [this](const Request&, ArgReader& in, ResultWriter&) {
        if (!loading_.open) return Code(2050);
        std::string block = in.Block();
        in.UShort();
        in.Enum();
        // A block of 450 bytes is taken and one of 451 is refused. A refusal adds nothing and
        // leaves the transfer open.
        if (!in.Ok() || block.size() > 450) return Code(2054);
        loading_.bytes += block;
        ++loading_.blocks;
        return Ok();
    };
    sim.SetHandler(13023, transfer);
    sim.SetHandler(13045, transfer);
    sim.SetHandler(13004, [this](const Request&, ArgReader&, ResultWriter&) {
        if (!loading_.open) return Code(2050);
        // Files are written only at the close, so a cancelled transfer leaves the loaded folder
        // untouched and an object of the same name is replaced only by a finished one. The state
        // is cleared last because both writes still need its name and bytes.
        WriteAll(folder_ / "loaded" / loading_.name, loading_.bytes);
        WriteAll(folder_ / "loaded" / (loading_.name + ".head"), loading_.head);
        loading_ = Loading{};
        return Ok();
    });
    sim.SetHandler(13005, [this](const Request&, ArgReader&, ResultWriter&) {
        if (!loading_.open) return Code(2050);
        loading_ = Loading{};
        return Ok();
    });
    auto loaded = [this] {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(folder_ / "loaded"))
            if (e.path().extension() != ".head") names.push_back(e.path().filename().string());
        // Directory iteration has no specified order, so the sort is what makes handles and
        // indexes repeatable between calls. They are positions in this list and shift when it
        // changes: after handle 1 of A, B, C is deleted, B has handle 1.
        std::sort(names.begin(), names.end());
        return names;
    };
    sim.SetHandler(13006, [loaded](const Request&, ArgReader& in, ResultWriter& out) {
        std::string name = in.Text();
        auto names = loaded();
        auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end()) return Code(2051);
        // Handles count from one, so the first name gives 1; procedure 13008 accepts 1 up to the
        // number of names and subtracts one again.
        out.Short(static_cast<int16_t>(it - names.begin() + 1));
        return Ok();
    });
    sim.SetHandler(13008, [this, loaded](const Request&, ArgReader& in, ResultWriter&) {
        int16_t handle = in.Short();
        auto names = loaded();
        if (handle < 1 || handle > static_cast<int>(names.size())) return Code(2053);
        fs::remove(folder_ / "loaded" / names[handle - 1]);
        // The header file goes with its object. fs::remove merely returns false when a file
        // doesn't exist, so an object without a .head file is deleted as well.
        fs::remove(folder_ / "loaded" / (names[handle - 1] + ".head"));
        return Ok();
    });
    // Writes the header in the layout the matching open call reads, long or short form, so the
    // name lands where the caller expects it. The first size is that of the stored file, and the
    // other three go out as 0.
    auto header = [this](ResultWriter& out, const std::string& name, bool gen_1100) {
        uint32_t size = static_cast<uint32_t>(fs::file_size(folder_ / "loaded" / name));
        if (gen_1100)
            out.UShort(1).UShort(0).Short(1).Short(0).Short(0);
        else
            out.UShort(1).Enum(1).Short(1).Short(0);
        out.Text(name).ULong(size).ULong(0).ULong(0).ULong(0);
    };
    for (uint16_t n : {13011, 13046}) {
        // Copies n, since the loop variable is gone by the time the handler runs; 13046 selects
        // the long header and 13011 the short one.
        sim.SetHandler(n, [n, loaded, header](const Request&, ArgReader& in, ResultWriter& out) {
            std::string name = in.Text();
            auto names = loaded();
            if (std::find(names.begin(), names.end(), name) == names.end()) return Code(2051);
            out.Short(static_cast<int16_t>(names.size()));
            header(out, name, n == 13046);
            return Ok();
        });
    }
    for (uint16_t n : {13018, 13047}) {
        sim.SetHandler(n, [n, loaded, header](const Request&, ArgReader& in, ResultWriter& out) {
            int16_t index = in.Short();
            auto names = loaded();
            // This index counts from zero, unlike the handle of 13008: for three objects it runs
            // from 0 to 2.
            if (index < 0 || index >= static_cast<int>(names.size())) return Code(2051);
            header(out, names[index], n == 13047);
            return Ok();
        });
    }
    sim.SetHandler(13014, [languages](const Request&, ArgReader& in, ResultWriter& out) {
        in.Short();
        auto langs = languages();
        // The reply has room for three languages, so the count is capped at 3 even when more are
        // loaded.
        out.Short(static_cast<int16_t>(std::min<size_t>(langs.size(), 3)));
        auto it = langs.begin();
        for (int i = 0; i < 3; ++i) {
            if (it != langs.end()) {
                out.Byte(static_cast<uint8_t>(it->first)).Text(it->second);
                ++it;
            } else {
                // Unused places are filled with slot 0 and an empty name to keep the reply's
                // length fixed. The default languages give 2, then 1 ENGLISH, 2 DEUTSCH, and one
                // filler.
                out.Byte(0).Text("");
            }
        }
        return Ok();
    });
    sim.SetHandler(13017, accept);
    sim.SetHandler(13036, [](const Request&, ArgReader&, ResultWriter& out) {
        out.Short(1).Short(0).Short(3).Short(9).Short(0).Short(0);
        return Ok();
    });
    for (uint16_t n : {13037, 13038, 13039, 13040, 16121})
        sim.SetHandler(n, [](const Request&, ArgReader& in, ResultWriter&) {
            in.Text();
            return in.Ok() ? Ok() : Code(3080);
        });

    // System and sensor loaders
    Firmware(sim, "system", 90, 92, 93, 91, false);
    // The numbers go in the order open, erase, transfer, close. The last argument is true for the
    // two loaders whose open call carries a kind.
    Firmware(sim, "edm", 1050, 1051, 1052, 1053, true);
    Firmware(sim, "ata", 16050, 16051, 16052, 16053, true);
    Firmware(sim, "ata_qy", 16117, 16118, 16119, 16120, false);
    sim.SetHandler(95, shorts({"sw_major", "sw_minor", "sw_build"}));
    sim.SetHandler(96, [](const Request&, ArgReader&, ResultWriter& out) {
        out.Long(1205);
        return Ok();
    });
}

}  // namespace instrument_sim::rpc

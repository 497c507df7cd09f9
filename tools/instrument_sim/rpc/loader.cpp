/*
 * Answers the simulated instrument's load calls for programs, texts, character sets and firmware,
 * along with a few settings calls. An object load runs open, blocks, close: the open parses and
 * checks the arguments and appends a transfer, blocks add to the last transfer, and the close
 * compares the byte count before it enters the object in the program model and takes its memory.
 * One object can be open at a time, so its size, version and module number sit in members shared
 * by these handlers. Firmware loads run beside this with an open flag per loader, and write each
 * line straight to a file. A system loader flag decides which procedure numbers are known at all.
 */
#include "tools/instrument_sim/rpc/loader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/c_locale.h"

namespace instrument_sim::rpc {
namespace {

namespace fs = std::filesystem;

constexpr uint16_t kBadArguments = 3080;
constexpr uint16_t kPending = 2048;
constexpr uint16_t kSlotsFull = 2049;
constexpr uint16_t kNothingOpen = 2050;
constexpr uint16_t kNotFound = 2051;
constexpr uint16_t kExists = 2052;
// Answers both a block that is malformed or too long and a close whose byte total is not the
// announced one.
constexpr uint16_t kSizeError = 2054;
constexpr uint16_t kMemoryError = 2055;
constexpr uint16_t kNoProgram = 2056;
constexpr uint16_t kNoLanguage = 2562;
constexpr uint16_t kTextPresent = 2564;
constexpr uint16_t kNoTextModule = 2567;
constexpr uint16_t kLoaderNotOpen = 799;
constexpr uint16_t kBadLine = 803;
// The longest block accepted; one of 451 bytes is refused and none of it is stored.
constexpr size_t kBlockBytes = 450;
// The bytes of the block argument that ends a character set open; they are read past, not kept.
constexpr size_t kCharSetBytes = 310;
// The line speed handed over in the reply that enters the system loader.
constexpr uint32_t kSystemLoaderBaud = 19200;

Reply Code(uint16_t code) {
    return Reply{code, {}};
}

enum class Kind { C, Basic, Text, CharSet };

// The default covers the character set opens 13022 and 13044. An open number added to the handler
// list without a case here would be parsed and stored as a character set.
Kind KindOf(uint16_t open) {
    switch (open) {
        case 13001:
        case 13041:
            return Kind::C;
        case 13002:
        case 13042:
            return Kind::Basic;
        case 13003:
        case 13043:
            return Kind::Text;
        default:
            return Kind::CharSet;
    }
}

// The text of an S0 line, or empty for any other line.
std::string S0Text(const std::string& line) {
    // Ten characters are the shortest complete line: two for the type, two for the count, four for
    // the address and two for the checksum, with no data.
    if (line.size() < 10 || line.compare(0, 2, "S0") != 0) return {};
    std::string text;
    // "S0", the count, a two-byte address, the data, the checksum.
    for (size_t i = 8; i + 3 < line.size(); i += 2) {
        // Each data byte is two hex digits, so "41" becomes 'A'. The loop bound leaves the last
        // two characters, the checksum, out: a line of 12 characters gives exactly one byte.
        const char pair[3] = {line[i], line[i + 1], '\0'};
        const char c = char(std::strtoul(pair, nullptr, 16));
        // A zero byte ends the text. A pair that does not begin with a number, such as "ZZ",
        // converts to 0 as well and ends it too.
        if (c == '\0') break;
        text += c;
    }
    return text;
}

// The "r.vv" a text ends in, as its two numbers; false when it ends otherwise.
bool TrailingVersion(const std::string& text, std::string& major, std::string& minor) {
    // Takes the part after the last blank, or the whole text when there is none: "LOADER 2.05"
    // gives "2" and "05". An empty text has no dot and fails, which is how lines other than S0
    // drop out.
    const size_t start =
        text.find_last_of(' ') == std::string::npos ? 0 : text.find_last_of(' ') + 1;
    const std::string last = text.substr(start);
    const size_t dot = last.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == last.size()) return false;
    auto digits = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    major = last.substr(0, dot);
    minor = last.substr(dot + 1);
    // The split is at the first dot, so "2.0.5" leaves "0.5" as the second part and fails here.
    // Both outputs are already written by then, so a caller may use them only after true.
    return digits(major) && digits(minor);
}

// "slot:module" pairs of text_modules.
std::vector<std::pair<int, int>> Modules(const RpcModel& model) {
    // The first number of a pair is the language of the text, the second the system module:
    // "3:2,3:5" is language 3 for modules 2 and 5. Items without a colon are skipped, and so are
    // lost when the list is next written back.
    std::vector<std::pair<int, int>> out;
    for (const std::string& item : Split(model.Get("text_modules"), ',')) {
        const size_t colon = item.find(':');
        if (colon == std::string::npos) continue;
        out.emplace_back(int(platform::LeadingInt(item.substr(0, colon))),
                         int(platform::LeadingInt(item.substr(colon + 1))));
    }
    return out;
}

// Replaces the whole list, so callers read it with Modules, change it and hand all of it back. An
// empty list is stored as an empty string, from which Modules reads no pairs.
void SetModules(RpcModel& model, const std::vector<std::pair<int, int>>& modules) {
    std::string joined;
    for (const auto& [slot, module] : modules)
        joined += (joined.empty() ? "" : ",") + std::to_string(slot) + ":" + std::to_string(module);
    model.Set("text_modules", joined);
}

}  // namespace

// Returns a copy made under the lock, so the caller can go through it while further blocks arrive.
std::vector<LoaderModel::Transfer> LoaderModel::Transfers() const {
    std::lock_guard lock(mutex_);
    return transfers_;
}

bool LoaderModel::InSystemLoader() const {
    std::lock_guard lock(mutex_);
    return system_loader_;
}

// Reads back the file that the transfer handler of this loader appends to, in order of arrival. A
// loader without a file gives an empty list.
std::vector<std::string> LoaderModel::FirmwareLines(const std::string& loader) const {
    std::ifstream in(model_.Folder() / "firmware" / (loader + ".srec"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Decides which of two settings holds the memory figures and in which order, so GetMemory and
// SetMemory both have to ask it.
bool LoaderModel::MemoryOfSmallBoard() const {
    return model_.Number("flash_code", 1) == 1 && model_.Number("ram_code", 4) == 4;
}

// The small board's memory is that of MEM_GetMemInfo (free, -, largest, used, -), the other
// boards' that of MEM_FlashStatus (free, used, largest, -, -).
LoaderModel::Memory LoaderModel::GetMemory() const {
    const bool small = MemoryOfSmallBoard();
    std::vector<std::string> v = Split(model_.Get(small ? "memory" : "flash"), ',');
    // Pads a short list with zeros, so the fixed positions below exist.
    v.resize(5, "0");
    auto at = [&v](size_t i) { return uint64_t(platform::LeadingInt(v[i])); };
    // The order here is free, largest, used. With "500,100,400" another board has 500 free, 400 in
    // the largest piece and 100 used; the small board would take its used figure from the fourth
    // place.
    return small ? Memory{at(0), at(2), at(3)} : Memory{at(0), at(2), at(1)};
}

void LoaderModel::SetMemory(const Memory& m) {
    const bool small = MemoryOfSmallBoard();
    const std::string key = small ? "memory" : "flash";
    // Starts from the stored list, not an empty one, so that the places which are none of the
    // three figures keep their values.
    std::vector<std::string> v = Split(model_.Get(key), ',');
    v.resize(5, "0");
    v[0] = std::to_string(m.free);
    v[2] = std::to_string(m.largest);
    v[small ? 3 : 1] = std::to_string(m.used);
    std::string joined;
    for (const std::string& item : v) joined += (joined.empty() ? "" : ",") + item;
    model_.Set(key, joined);
}

// The distance between a program's handle and the module number that names its text in procedure
// 10007.
int LoaderModel::TextModuleOffset() const {
    return model_.Get("family") == "1100" ? 5 : 11;
}

// Answers 0 or the code of the refusal and changes nothing. The caller holds the mutex and has
// already set module_ for this object, since the text and character set checks read it.
uint16_t LoaderModel::CheckOpen(const Transfer& t, uint32_t size, bool basic_1100) {
    // The lookup below returns iterators into this local, which therefore has to live as long as
    // they are used.
    const auto programs = programs_.Programs();
    auto program_named = [&programs](const std::string& name) {
        return std::find_if(programs.begin(), programs.end(),
                            [&name](const auto& p) { return p.second.name == name; });
    };
    switch (KindOf(t.procedure)) {
        case Kind::C:
        case Kind::Basic:
            // A name already present is refused unless the model's "takes_namesakes" is set; the
            // name is tested before the slots, so a namesake on a full instrument answers kExists.
            if (program_named(t.name) != programs.end() && !model_.Number("takes_namesakes", 0))
                return kExists;
            if (int(programs.size()) >= programs_.Slots()) return kSlotsFull;
            // Applies to procedure 13042 alone: such a program needs one named "BasicInterpreter"
            // loaded before it.
            if (basic_1100 && program_named("BasicInterpreter") == programs.end())
                return kNoProgram;
            break;
        case Kind::Text: {
            if (!programs_.Languages().count(t.language)) return kNoLanguage;
            // A module number other than 0 means a system text, looked up by language and module.
            // With 0 the text belongs to the program named in the open, which must exist and must
            // not have this language yet.
            if (module_ != 0) {
                const auto modules = Modules(model_);
                if (std::find(modules.begin(), modules.end(),
                              std::pair<int, int>(t.language, module_)) != modules.end())
                    return kTextPresent;
                break;
            }
            const auto it = program_named(t.application);
            if (it == programs.end()) return kNoProgram;
            const auto& langs = it->second.languages;
            if (std::find(langs.begin(), langs.end(), t.language) != langs.end())
                return kTextPresent;
            break;
        }
        case Kind::CharSet: {
            const auto sets = programs_.CharSets();
            if (std::any_of(sets.begin(), sets.end(),
                            [this](const ProgramModel::CharSet& s) { return s.number == module_; }))
                return kExists;
            if (int(sets.size()) >= model_.Number("charset_places", 8)) return kSlotsFull;
            break;
        }
    }
    // The object must fit in one piece, so the largest piece counts and not the free total: with
    // 300 free and a largest piece of 200, a size of 200 passes and 201 is refused.
    if (size > GetMemory().largest) return kMemoryError;
    return 0;
}

// Takes no lock itself; the handler that calls it holds the mutex.
uint16_t LoaderModel::Close() {
    if (!open_) return kNothingOpen;
    // Cleared before the size check, so a refused close ends the transfer too and the next open is
    // not answered with kPending.
    open_ = false;
    Transfer& t = transfers_.back();
    const Kind kind = KindOf(t.procedure);
    uint64_t counted = 0;
    for (const Block& b : t.blocks)
        counted += kind == Kind::C ? b.size - std::min<size_t>(b.size, b.number) : b.size;
    // A Basic object is measured against the sum taken from its own tables in the open, the other
    // kinds against the announced size.
    if (counted != (kind == Kind::Basic ? counted_size_ : size_)) {
        // The instrument keeps nothing of an object that did not arrive whole.
        t.end = End::Refused;
        t.code = kSizeError;
        return kSizeError;
    }
    switch (kind) {
        case Kind::C:
        case Kind::Basic: {
            const auto programs = programs_.Programs();
            // Takes the lowest free slot: with 0, 1 and 3 in use the program goes to 2. Slots
            // count from 0, the handles in calls from 1.
            int slot = 0;
            while (programs.count(slot)) ++slot;
            ProgramModel::Program p;
            p.name = t.name;
            p.release = major_;
            p.version = minor_;
            p.subversion = build_;
            p.article = article_;
            p.type = int16_t(t.type);
            // Deleting the program gives back this figure, so it has to be the same amount that is
            // taken from the memory below.
            p.size = size_;
            programs_.SetProgram(slot, p);
            break;
        }
        case Kind::Text:
            if (module_ != 0) {
                auto modules = Modules(model_);
                modules.emplace_back(t.language, module_);
                SetModules(model_, modules);
            } else {
                // The loop variables are copies, so the added language takes effect through
                // SetProgram. The first program of that name gets it and the search stops.
                for (auto [slot, p] : programs_.Programs())
                    if (p.name == t.application) {
                        p.languages.push_back(t.language);
                        programs_.SetProgram(slot, p);
                        break;
                    }
            }
            break;
        case Kind::CharSet: {
            auto sets = programs_.CharSets();
            sets.push_back({module_, t.name});
            programs_.SetCharSets(sets);
            break;
        }
    }
    // The size comes off both the free total and the largest piece, each stopping at 0: 1000 free,
    // 600 largest and 0 used become 600, 200 and 400 after an object of 400 bytes.
    Memory m = GetMemory();
    m.free -= std::min<uint64_t>(m.free, size_);
    m.largest -= std::min<uint64_t>(m.largest, size_);
    m.used += size_;
    SetMemory(m);
    t.end = End::Closed;
    // Just the last part of the name is used, so a name with folders in it still lands directly in
    // loaded/. Opening a stream makes no folder, so loaded/ must exist beforehand.
    std::ofstream(model_.Folder() / "loaded" / fs::path(t.name).filename(),
                  std::ios::binary | std::ios::trunc)
        << t.bytes;
    return 0;
}

void LoaderModel::InstallObjects(RpcInstrument& sim) {
    // One handler serves all eight opens. Arguments are read strictly in sequence, so even those
    // without a use must be read, or each later one would be taken from the wrong place.
    auto open = [this](const Request& r, ArgReader& in, ResultWriter&) {
        // Numbers from 13041 on use the 1100 layout, which has a build number and other positions
        // for size and article.
        const bool series_1100 = r.number >= 13041;
        Transfer t;
        t.procedure = r.number;
        uint32_t words[4] = {};
        in.UShort();  // the data offset of the file
        if (series_1100) {
            t.type = in.UShort();
            major_ = in.Short();
            minor_ = in.Short();
            build_ = in.Short();
        } else {
            t.type = in.Enum();
            major_ = in.Short();
            minor_ = in.Short();
            build_ = 0;
        }
        t.name = in.Text();
        // Of these four words the 1100 layout has the article in the first and the size in the
        // last; the other layout has the size in the second and the article in the third.
        for (uint32_t& w : words) w = in.ULong();
        const uint32_t size = series_1100 ? words[3] : words[1];
        article_ = series_1100 ? words[0] : words[2];
        module_ = 0;
        counted_size_ = 0;
        switch (KindOf(r.number)) {
            case Kind::C:
                break;  // its tables do not matter here
            case Kind::Basic: {
                // Twenty-four rounds: three pairs of text and number, one number alone at index 3,
                // then twenty more pairs.
                for (int i = 0; i < 3 + 1 + 20; ++i) {
                    if (i == 3) {
                        in.Short();
                        continue;
                    }
                    in.Text();
                    in.Short();
                }
                uint32_t v[4] = {};
                for (uint32_t& x : v) x = in.ULong();
                // The second and fourth words together are the bytes Close expects in the blocks:
                // 1000 and 200 make 1200.
                counted_size_ = v[1] + v[3];
                break;
            }
            case Kind::Text: {
                t.application = in.Text();
                in.Short();  // the handle
                in.Long();   // the article number
                t.language = in.Byte();
                in.Short();
                const uint16_t module = in.UShort();
                in.Byte();  // the character set
                if (series_1100) {
                    in.Text();
                    in.Text();
                }
                // The system's modules go by thousands (2000 is module 2).
                module_ = module >= 1000 ? uint16_t(module / 1000) : module;
                break;
            }
            case Kind::CharSet:
                // Just the low byte is the set's number, so 0x0105 is set 5.
                module_ = uint16_t(in.Short() & 0xFF);
                if (series_1100) {
                    in.Byte();
                    in.Byte();
                }
                in.Short();
                in.Bytes(kCharSetBytes);
                break;
        }
        if (!in.Ok()) return Code(kBadArguments);
        std::lock_guard lock(mutex_);
        // Tested before anything is appended, so while an object is open the last transfer is that
        // object. The block, close and cancel handlers rely on this.
        if (open_) return Code(kPending);
        size_ = size;
        // A refused open is recorded with its code but leaves open_ false, so blocks sent after it
        // answer kNothingOpen. An open with bad arguments, or one during another load, leaves no
        // record.
        if (const uint16_t code = CheckOpen(t, size, r.number == 13042)) {
            t.end = End::Refused;
            t.code = code;
            transfers_.push_back(std::move(t));
            return Code(code);
        }
        open_ = true;
        transfers_.push_back(std::move(t));
        return Reply{};
    };
    for (uint16_t n : {13001, 13002, 13003, 13022, 13041, 13042, 13043, 13044})
        sim.SetHandler(n, open);

    auto block = [this](const Request&, ArgReader& in, ResultWriter&) {
        Block b;
        const std::string bytes = in.Block();
        // Size and number are kept for each block because Close needs both to count the bytes of a
        // C object.
        b.size = bytes.size();
        b.number = in.UShort();
        b.memory = in.Enum();
        // A refused block adds nothing and leaves the transfer open, so the sender can go on or
        // cancel.
        if (!in.Ok() || bytes.size() > kBlockBytes) return Code(kSizeError);
        std::lock_guard lock(mutex_);
        if (!open_) return Code(kNothingOpen);
        transfers_.back().bytes += bytes;
        transfers_.back().blocks.push_back(b);
        return Reply{};
    };
    sim.SetHandler(13023, block);
    sim.SetHandler(13045, block);
    sim.SetHandler(13004, [this](const Request&, ArgReader&, ResultWriter&) {
        std::lock_guard lock(mutex_);
        return Code(Close());
    });
    // Nothing open is nothing to cancel: the upload program cancels before every object.
    sim.SetHandler(13005, [this](const Request&, ArgReader&, ResultWriter&) {
        std::lock_guard lock(mutex_);
        // Programs and memory change in Close alone, so cancelling has nothing to undo there. The
        // bytes received so far stay in the transfer record.
        if (open_) {
            open_ = false;
            transfers_.back().end = End::Cancelled;
        }
        return Reply{};
    });

    // A deleted program frees its memory, which stays in pieces until it is reorganised.
    sim.SetHandler(13008, [this](const Request&, ArgReader& in, ResultWriter&) {
        // Handles count from 1, slots from 0.
        const int slot = in.Short() - 1;
        const auto programs = programs_.Programs();
        const auto it = programs.find(slot);
        if (it == programs.end()) return Code(kNotFound);
        programs_.ClearProgram(slot);
        Memory m = GetMemory();
        // The largest piece stays as it was, so an object smaller than the free total can still be
        // refused with kMemoryError.
        m.free += it->second.size;
        m.used -= std::min<uint64_t>(m.used, it->second.size);
        SetMemory(m);
        return Reply{};
    });
    sim.SetHandler(10007, [this](const Request&, ArgReader& in, ResultWriter&) {
        const int language = in.Byte();
        const int module = in.Short();
        in.Enum();
        if (!in.Ok()) return Code(kBadArguments);
        // With an offset of 11, module 14 is handle 3 and so slot 2.
        const int slot = module - TextModuleOffset() - 1;  // an application's text: handle + offset
        // Programs are searched first. If the program in that slot lacks the language, or the slot
        // is empty, the unchanged module number is looked up among the system texts.
        for (auto [program_slot, p] : programs_.Programs()) {
            auto& langs = p.languages;
            const auto found = std::find(langs.begin(), langs.end(), language);
            if (program_slot != slot || found == langs.end()) continue;
            langs.erase(found);
            // The language was erased from a copy, so the program has to be stored again.
            programs_.SetProgram(program_slot, p);
            return Reply{};
        }
        auto modules = Modules(model_);
        const auto found =
            std::find(modules.begin(), modules.end(), std::pair<int, int>(language, module));
        if (found == modules.end()) return Code(kNoTextModule);
        modules.erase(found);
        SetModules(model_, modules);
        return Reply{};
    });

    sim.SetHandler(13017, [this](const Request&, ArgReader&, ResultWriter&) {
        std::lock_guard lock(mutex_);
        system_loader_ = true;
        Reply reply;
        reply.baud_after = kSystemLoaderBaud;
        return reply;
    });
    // In the system loader just 0 and 90 to 96 are known; outside it everything but 90 to 96 is.
    // Procedure 13017 must therefore come before a system load, and the close of that load brings
    // the other procedures back.
    sim.SetKnown([this](uint16_t number) {
        std::lock_guard lock(mutex_);
        const bool loader_call = number >= 90 && number <= 96;
        return system_loader_ ? loader_call || number == 0 : !loader_call;
    });
}

// The four handlers share one entry of firmware_ through its index, so the list must be filled
// before this runs: the file name is taken from the entry here, at installation.
void LoaderModel::InstallFirmware(RpcInstrument& sim, size_t index, uint16_t open, uint16_t erase,
                                  uint16_t transfer, uint16_t close, bool takes_kind) {
    const fs::path file = model_.Folder() / "firmware" / (firmware_[index].loader + ".srec");
    sim.SetHandler(open,
                   [this, index, file, takes_kind](const Request&, ArgReader& in, ResultWriter&) {
                       if (takes_kind) in.Enum();
                       if (!in.Ok()) return Code(kBadArguments);
                       std::lock_guard lock(mutex_);
                       Firmware& f = firmware_[index];
                       // A nonzero "<loader>_open_answer" in the model makes the open fail with
                       // that code, before the flag, the version or the file is touched.
                       if (const int64_t answer = model_.Number(f.loader + "_open_answer", 0))
                           return Code(uint16_t(answer));
                       f.open = true;
                       // Forgets the version of an earlier load, so that a load without one does
                       // not store the old numbers again at its close.
                       f.major.clear();
                       f.minor.clear();
                       // The temporary stream empties the file at once. Transfers append to it, so
                       // without this a second load would follow the lines of the first.
                       std::ofstream(file, std::ios::trunc);
                       return Reply{};
                   });
    // Just checks that the loader is open; the file was already emptied by the open.
    sim.SetHandler(erase, [this, index](const Request&, ArgReader&, ResultWriter&) {
        std::lock_guard lock(mutex_);
        return firmware_[index].open ? Reply{} : Code(kLoaderNotOpen);
    });
    sim.SetHandler(transfer, [this, index, file](const Request&, ArgReader& in, ResultWriter&) {
        const std::string line = in.SRecord();
        std::lock_guard lock(mutex_);
        Firmware& f = firmware_[index];
        if (!f.open) return Code(kLoaderNotOpen);
        if (!in.Ok() || line.size() < 4 || line[0] != 'S') return Code(kBadLine);
        // Opened and closed for each line, so the file holds all lines accepted so far even if the
        // load is never closed.
        std::ofstream(file, std::ios::binary | std::ios::app) << line << '\n';
        std::string major, minor;
        // If several S0 lines end in a version, the last one counts.
        if (TrailingVersion(S0Text(line), major, minor)) {
            f.major = major;
            f.minor = minor;
        }
        return Reply{};
    });
    sim.SetHandler(close, [this, index](const Request&, ArgReader&, ResultWriter&) {
        std::lock_guard lock(mutex_);
        Firmware& f = firmware_[index];
        if (!f.open) return Code(kLoaderNotOpen);
        f.open = false;
        // The version reaches the model at the close, not while lines arrive, so a load broken off
        // leaves the old one in place. Without a version in the lines the model keeps its numbers.
        if (!f.major.empty()) {
            model_.Set(f.version_prefix + "_major", f.major);
            model_.Set(f.version_prefix + "_minor", f.minor);
            // The minor number is padded to two digits: "2" and "5" give "2.05", as do "2" and
            // "05".
            if (f.loader == "system")
                model_.Set("version", f.major + "." + (f.minor.size() < 2 ? "0" : "") + f.minor);
        }
        Reply reply;
        // The restart belongs to the system loader state; closing any of the other three loaders
        // just ends its load.
        if (f.loader == "system" && system_loader_) {
            // The instrument starts its new system and comes back at its own line settings.
            system_loader_ = false;
            reply.restart_ms = uint32_t(model_.Number("restart_ms", 300));
        }
        return reply;
    });
}

void LoaderModel::InstallSettings(RpcInstrument& sim) {
    sim.SetHandler(13036, [this](const Request&, ArgReader&, ResultWriter& out) {
        if (const int64_t answer = model_.Number("limits_answer", 0)) return Code(uint16_t(answer));
        std::vector<std::string> v = Split(model_.Get("limits"), ',');
        // A list with fewer than six numbers is replaced as a whole, not filled up.
        if (v.size() < 6) v = {"1", "0", "3", "9", "0", "0"};
        for (size_t i = 0; i < 6; ++i) out.Short(int16_t(platform::LeadingInt(v[i])));
        return Reply{};
    });
    sim.SetHandler(5039, [this](const Request&, ArgReader&, ResultWriter& out) {
        out.UShort(uint16_t(model_.Number("battery_capacity", 80)))
            .Enum(int32_t(model_.Number("power_active", 1)))
            .Enum(0);
        return Reply{};
    });
    // Files of the internal memory that the instrument takes in.
    auto takes_file = [this](const std::string& key, bool with_mode) {
        // The returned handler holds its own copies of the key and the flag, because it runs long
        // after this call has ended.
        return [this, key, with_mode](const Request&, ArgReader& in, ResultWriter&) {
            if (with_mode) in.Enum();
            const std::string path = in.Text();
            if (!in.Ok()) return Code(kBadArguments);
            const fs::path disk = model_.Card().PathOf(path);
            std::error_code error;
            // The path is empty when the instrument would not accept it. The error argument makes
            // a missing file a plain false instead of an exception.
            if (disk.empty() || !fs::is_regular_file(disk, error)) return Code(kFileNotFound);
            // Keeps the path as the caller sent it, not the place on the PC.
            model_.Set(key, path);
            return Reply{};
        };
    };
    sim.SetHandler(21003, takes_file("param_file", true));
    sim.SetHandler(13039, takes_file("text_file", false));
    sim.SetHandler(19001, [this](const Request&, ArgReader& in, ResultWriter&) {
        const int language = in.Byte();
        if (!in.Ok()) return Code(kBadArguments);
        // A language must be loaded before it can be chosen; a refusal keeps the current one.
        if (!programs_.Languages().count(language)) return Code(kNoLanguage);
        model_.Set("language", std::to_string(language));
        return Reply{};
    });
    sim.SetHandler(11036, [this](const Request&, ArgReader& in, ResultWriter&) {
        // Two numbers precede the text and are not used, but must be read to reach it.
        in.UShort();
        in.UShort();
        const std::string text = in.Text();
        if (!in.Ok()) return Code(kBadArguments);
        model_.Set("display", text);
        return Reply{};
    });
}

void LoaderModel::Install(RpcInstrument& sim) {
    // Emptied first so that a second call does not append four more entries. The order of the list
    // below fixes the indexes 0 to 3 passed to InstallFirmware.
    firmware_.clear();
    for (const auto& [loader, prefix] : {std::pair<const char*, const char*>{"system", "sw"},
                                         {"edm", "edm"},
                                         {"ata", "qlk"},
                                         {"ata_qy", "widesweep"}}) {
        Firmware f;
        f.loader = loader;
        f.version_prefix = prefix;
        firmware_.push_back(f);
    }
    InstallObjects(sim);
    // The numbers are given as open, erase, transfer, close. The system loader's close is 91, so
    // its numbers do not run in sequence as those of the others do.
    InstallFirmware(sim, 0, 90, 92, 93, 91, false);
    InstallFirmware(sim, 1, 1050, 1051, 1052, 1053, true);
    InstallFirmware(sim, 2, 16050, 16051, 16052, 16053, true);
    InstallFirmware(sim, 3, 16117, 16118, 16119, 16120, false);
    InstallSettings(sim);
}

}  // namespace instrument_sim::rpc

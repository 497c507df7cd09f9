/*
 * Keeps a simulated instrument's programs, languages and character sets as text records in the
 * RpcModel and answers the remote procedures that read or change them. The getters parse the
 * records afresh into a map or vector and the setters write them back, so changing a returned copy
 * does nothing until it is handed to a setter. Install registers handlers that read arguments from
 * an ArgReader, go through these getters and setters, and either fill the ResultWriter or return
 * an answer code. The handlers capture this object by pointer, so it must live as long as the
 * instrument may call them.
 */
#include "tools/instrument_sim/rpc/programs.h"

#include <algorithm>

#include "platform/c_locale.h"

namespace instrument_sim::rpc {
namespace {

constexpr uint16_t kNotFound = 2051;
constexpr uint16_t kNoLanguage = 2562;
constexpr uint16_t kLanguagesFull = 2563;
constexpr uint16_t kUnknownCharSet = 2307;
constexpr uint16_t kInvalid = 2;
// Bounds the reading of lang0 to lang2 and the search for a free slot in 10001. The three records
// of 13014 are a separate limit, on the languages listed for one program.
constexpr int kLanguageSlots = 3;

int ToInt(const std::string& text) {
    return int(platform::LeadingInt(text));
}

Reply Code(uint16_t code) {
    return Reply{code, {}};
}

// "a,b,c,d,e" with field `to` set to field `from`.
std::string CopyField(const std::string& figures, size_t from, size_t to) {
    // With from 0 and to 2, "900,4,350" becomes "900,4,900". Figures with too few fields for
    // either index come back unchanged, so a missing model key stays as it is.
    std::vector<std::string> v = Split(figures, ',');
    if (v.size() <= std::max(from, to)) return figures;
    v[to] = v[from];
    std::string joined;
    for (const std::string& item : v) joined += (joined.empty() ? "" : ",") + item;
    return joined;
}

}  // namespace

int ProgramModel::Number(const std::string& key, int fallback) const {
    return int(model_.Number(key, fallback));
}

// Any family value other than "1100", a missing one included, gives the 16 slots.
int ProgramModel::Slots() const {
    return model_.Get("family") == "1100" ? 51 : 16;
}

std::map<int, ProgramModel::Program> ProgramModel::Programs() const {
    std::map<int, Program> out;
    for (int slot = 0; slot < Slots(); ++slot) {
        const std::string value = model_.Get("program" + std::to_string(slot));
        if (value.empty()) continue;
        std::vector<std::string> f = Split(value, '\t');
        // Records may end early, since type and size are optional. Padding to eight fields keeps
        // the indexing below in range and leaves the absent ones empty.
        f.resize(8);
        Program p;
        p.name = f[0];
        p.release = int16_t(ToInt(f[1]));
        p.version = int16_t(ToInt(f[2]));
        p.subversion = int16_t(ToInt(f[3]));
        // Cast straight from LeadingInt instead of through ToInt, so that a large article number
        // is not narrowed to int on the way.
        p.article = uint32_t(platform::LeadingInt(f[4]));
        for (const std::string& n : Split(f[5], ','))
            if (!n.empty()) p.languages.push_back(ToInt(n));
        p.type = int16_t(ToInt(f[6]));
        // An empty size field keeps the default of the struct, 4096, instead of turning into a
        // parsed number.
        if (!f[7].empty()) p.size = uint32_t(platform::LeadingInt(f[7]));
        out[slot] = p;
    }
    return out;
}

// Writes all eight fields, so a record that came without type and size gains them when it is
// stored again. The slot must lie below Slots(), because Programs() looks no further.
void ProgramModel::SetProgram(int slot, const Program& p) {
    std::string languages;
    for (int n : p.languages) languages += (languages.empty() ? "" : ",") + std::to_string(n);
    model_.Set("program" + std::to_string(slot),
               p.name + "\t" + std::to_string(p.release) + "\t" + std::to_string(p.version) + "\t" +
                   std::to_string(p.subversion) + "\t" + std::to_string(p.article) + "\t" +
                   languages + "\t" + std::to_string(p.type) + "\t" + std::to_string(p.size));
}

void ProgramModel::ClearProgram(int slot) {
    // An empty value is what Programs() takes for a free slot.
    model_.Set("program" + std::to_string(slot), "");
}

std::map<int, ProgramModel::Language> ProgramModel::Languages() const {
    std::map<int, Language> out;
    for (int slot = 0; slot < kLanguageSlots; ++slot) {
        const std::string value = model_.Get("lang" + std::to_string(slot));
        if (value.empty()) continue;
        std::vector<std::string> f = Split(value, '\t');
        f.resize(2);
        out[slot] = Language{f[0], ToInt(f[1])};
    }
    return out;
}

void ProgramModel::SetLanguage(int slot, const Language& language) {
    model_.Set("lang" + std::to_string(slot),
               language.name + "\t" + std::to_string(language.charset));
}

void ProgramModel::ClearLanguage(int slot) {
    model_.Set("lang" + std::to_string(slot), "");
    // The texts of every program in that language go with it.
    for (auto [program_slot, program] : Programs()) {
        auto& langs = program.languages;
        // Closes the gap and keeps the order of the rest: clearing slot 2 turns 0,2,1 into 0,1. A
        // program without the language is skipped and its record stays untouched. The loop runs
        // over a snapshot, so storing programs inside it does not disturb the iteration.
        const auto end = std::remove(langs.begin(), langs.end(), slot);
        if (end == langs.end()) continue;
        langs.erase(end, langs.end());
        SetProgram(program_slot, program);
    }
}

std::vector<ProgramModel::CharSet> ProgramModel::CharSets() const {
    std::vector<CharSet> out;
    for (int index = 0;; ++index) {
        const std::string value = model_.Get("charset" + std::to_string(index));
        // The first empty key ends the table, so an entry behind a gap would not be seen.
        // SetCharSets therefore has to write the indexes without holes.
        if (value.empty()) break;
        std::vector<std::string> f = Split(value, '\t');
        f.resize(2);
        out.push_back(CharSet{ToInt(f[0]), f[1]});
    }
    return out;
}

void ProgramModel::SetCharSets(const std::vector<CharSet>& sets) {
    // The old length must be taken before anything is written. If four sets shrink to three,
    // charset0 to charset2 are rewritten and charset3 is blanked; otherwise the old last entry
    // would still be read as part of the table.
    const size_t before = CharSets().size();
    for (size_t i = 0; i < sets.size(); ++i)
        model_.Set("charset" + std::to_string(i),
                   std::to_string(sets[i].number) + "\t" + sets[i].name);
    for (size_t i = sets.size(); i < before; ++i) model_.Set("charset" + std::to_string(i), "");
}

void ProgramModel::TidyMemory() {
    model_.Set("memory", CopyField(model_.Get("memory"), 0, 2));  // largest block = free
    model_.Set("flash", CopyField(model_.Get("flash"), 0, 2));
}

// Registers a handler for each procedure, replacing one already set for the same number. The
// handlers run while the instrument holds its own lock, so they work on the model and must not
// call the locking methods of sim.
void ProgramModel::Install(RpcInstrument& sim) {
    auto versions = [this](const std::string& prefix) {
        // The prefix is captured by value because the handler is called long after versions() has
        // returned. A nonzero <prefix>_answer is sent alone, before any version number is written:
        // edm_answer=6 gives code 6 without results.
        return [this, prefix](const Request&, ArgReader&, ResultWriter& out) {
            if (const int answer = Number(prefix + "_answer", 0)) return Code(uint16_t(answer));
            out.Short(int16_t(Number(prefix + "_major", 1)))
                .Short(int16_t(Number(prefix + "_minor", 0)))
                .Short(int16_t(Number(prefix + "_build", 0)));
            return Reply{};
        };
    };
    sim.SetHandler(1054, versions("edm"));
    sim.SetHandler(16057, versions("qlk"));
    sim.SetHandler(16090, versions("widesweep"));
    sim.SetHandler(1056, [this](const Request&, ArgReader&, ResultWriter& out) {
        std::vector<std::string> d = Split(model_.Get("edm_device"), ',');
        // Fields missing at the end are sent as 0, so the reply has at least four device values.
        d.resize(4, "0");
        for (const std::string& v : d) out.Enum(ToInt(v));
        out.ULong(0).Double(0.0);
        return Reply{};
    });
    sim.SetHandler(6024, [this](const Request&, ArgReader&, ResultWriter& out) {
        out.Enum(Number("gear", 1));
        return Reply{};
    });
    sim.SetHandler(15002, [this](const Request&, ArgReader&, ResultWriter& out) {
        out.Enum(Number("flash_code", 1)).Enum(Number("ram_code", 4));
        return Reply{};
    });

    // Re-initialising (mode 1 deletes every program and restarts; mode 3 is the older
    // firmware's reorganisation) and reorganising.
    sim.SetHandler(12001, [this](const Request&, ArgReader& in, ResultWriter&) {
        const int mode = in.Enum();
        // An argument that cannot be read is refused before the mode is looked at, so a malformed
        // request cannot delete programs.
        if (!in.Ok()) return Code(3080);
        if (mode == 1) {
            for (int slot = 0; slot < Slots(); ++slot) ClearProgram(slot);
            TidyMemory();
            // The reply still goes out; the instrument starts its silence of restart_ms once the
            // answer has been framed. Languages and character sets are left alone by this mode.
            Reply restart;
            restart.restart_ms = uint32_t(Number("restart_ms", 300));
            return restart;
        }
        if (mode == 3) {
            const int answer = Number("reinit_answer", 7);
            // Both 0 and 7 count as a reorganisation that took place. Another configured answer
            // stands for a refusal and leaves the memory figures as they were.
            if (answer == 0 || answer == 7) TidyMemory();
            return Code(uint16_t(answer));
        }
        return Reply{};
    });
    sim.SetHandler(15011, [this](const Request&, ArgReader&, ResultWriter&) {
        const int answer = Number("reorganize_answer", 0);
        if (answer == 0) TidyMemory();
        return Code(uint16_t(answer));
    });

    // Programs: handle = slot + 1.
    auto slot_of = [this](const std::string& name) {
        for (const auto& [slot, program] : Programs())
            if (program.name == name) return slot;
        return -1;
    };
    // The header in the form the procedure gives (13011 and 13018 the classic one, 13046 and
    // 13047 that of the 1100 series), with the program's type and size.
    auto header = [this](ResultWriter& out, const Program& p, bool form_1100) {
        const bool family_1100 = model_.Get("family") == "1100";
        // A stored type of 0 is replaced by the family's own, 102 or 2. This goes by the family of
        // the model, not by the form of the header, so a classic header from an 1100 still carries
        // 102.
        const int16_t type = p.type != 0 ? p.type : int16_t(family_1100 ? 102 : 2);
        if (form_1100)
            out.UShort(0)
                .UShort(uint16_t(type))
                .Short(p.release)
                .Short(p.version)
                .Short(p.subversion);
        else
            out.UShort(0).Enum(type).Short(p.release).Short(p.version);
        out.Text(p.name).ULong(0).ULong(p.size).ULong(p.article).ULong(p.size);
    };
    sim.SetHandler(13006, [slot_of](const Request&, ArgReader& in, ResultWriter& out) {
        const int slot = slot_of(in.Text());
        if (slot < 0) return Code(kNotFound);
        out.Short(int16_t(slot + 1));
        return Reply{};
    });
    sim.SetHandler(13008, [this](const Request&, ArgReader& in, ResultWriter&) {
        // Handle 1 is slot 0. Handle 0 becomes slot -1, which the map never holds, and is answered
        // as not found.
        const int slot = in.Short() - 1;
        if (!Programs().count(slot)) return Code(kNotFound);
        ClearProgram(slot);
        return Reply{};
    });
    for (uint16_t n : {13011, 13046})
        sim.SetHandler(
            n, [this, n, slot_of, header](const Request&, ArgReader& in, ResultWriter& out) {
                const int slot = slot_of(in.Text());
                if (slot < 0) return Code(kNotFound);
                out.Short(int16_t(slot + 1));
                header(out, Programs()[slot], n == 13046);
                return Reply{};
            });
    for (uint16_t n : {13018, 13047})
        sim.SetHandler(n, [this, n, header](const Request&, ArgReader& in, ResultWriter& out) {
            // The argument is the slot itself here, with no 1 taken off: 0 asks for the first
            // slot, where 13008 and 13014 take handle 1 for it.
            const int slot = in.Short();
            const auto programs = Programs();
            const auto it = programs.find(slot);
            if (it == programs.end()) return Code(kNotFound);
            header(out, it->second, n == 13047);
            return Reply{};
        });
    sim.SetHandler(13014, [this](const Request&, ArgReader& in, ResultWriter& out) {
        const int slot = in.Short() - 1;
        const auto programs = Programs();
        const auto it = programs.find(slot);
        if (it == programs.end()) return Code(kNotFound);
        const auto languages = Languages();
        // The count as the program holds it, even beyond the three records that follow.
        out.Short(int16_t(it->second.languages.size()));
        // Three records are sent whatever the count, filled up with 0 and an empty name. A program
        // with five languages reports 5 and lists the first three. A language slot that is no
        // longer loaded keeps its number but gets an empty name.
        for (size_t i = 0; i < 3; ++i) {
            if (i < it->second.languages.size()) {
                const int n = it->second.languages[i];
                const auto l = languages.find(n);
                out.Byte(uint8_t(n)).Text(l == languages.end() ? std::string() : l->second.name);
            } else {
                out.Byte(0).Text("");
            }
        }
        return Reply{};
    });

    // Languages.
    sim.SetHandler(10001, [this](const Request&, ArgReader& in, ResultWriter& out) {
        const std::string name = in.Text();
        const int set = in.Byte();
        if (!in.Ok()) return Code(3080);
        const auto languages = Languages();
        // Takes the lowest free slot and returns its number. Names are not compared, so loading
        // the same name twice fills two slots.
        for (int slot = 0; slot < kLanguageSlots; ++slot)
            if (!languages.count(slot)) {
                SetLanguage(slot, Language{name, set});
                out.Byte(uint8_t(slot));
                return Reply{};
            }
        return Code(kLanguagesFull);
    });
    sim.SetHandler(10002, [this](const Request&, ArgReader& in, ResultWriter& out) {
        const auto languages = Languages();
        const auto it = languages.find(in.Byte());
        if (it == languages.end()) return Code(kNoLanguage);
        out.Text(it->second.name);
        return Reply{};
    });
    sim.SetHandler(10003, [this](const Request&, ArgReader& in, ResultWriter&) {
        const int slot = in.Byte();
        if (!Languages().count(slot)) return Code(kNoLanguage);
        ClearLanguage(slot);
        return Reply{};
    });
    sim.SetHandler(10005, [this](const Request&, ArgReader& in, ResultWriter& out) {
        const int set = in.Byte();
        bool used = false;
        for (const auto& [slot, language] : Languages()) used = used || language.charset == set;
        out.Enum(used ? 1 : 0);
        return Reply{};
    });
    sim.SetHandler(10006, [this](const Request&, ArgReader& in, ResultWriter& out) {
        const auto languages = Languages();
        const auto it = languages.find(in.Byte());
        if (it == languages.end()) return Code(kNoLanguage);
        out.Byte(uint8_t(it->second.charset));
        return Reply{};
    });
    // Does nothing, but has to be registered: a procedure without a handler is answered with 3081.
    sim.SetHandler(10007, [](const Request&, ArgReader&, ResultWriter&) { return Reply{}; });

    // Character sets.
    auto find_set = [this](int number) {
        const auto sets = CharSets();
        // Gives back a bool and not the iterator, because the searched vector is a local copy that
        // ends with the call.
        return std::find_if(sets.begin(), sets.end(), [number](const CharSet& s) {
                   return s.number == number;
               }) != sets.end();
    };
    sim.SetHandler(11012, [find_set](const Request&, ArgReader& in, ResultWriter&) {
        return find_set(in.Byte()) ? Reply{} : Code(kUnknownCharSet);
    });
    sim.SetHandler(11013, [this](const Request&, ArgReader&, ResultWriter& out) {
        const int places = Number("charset_places", 8);
        const int count = int(CharSets().size());
        // With 8 places and 3 sets the reply is 8, 3, 5. The free places stop at 0 if the model
        // lists more sets than places, which keeps the unsigned value from wrapping.
        out.UShort(uint16_t(places))
            .UShort(uint16_t(count))
            .UShort(uint16_t(std::max(0, places - count)));
        return Reply{};
    });
    sim.SetHandler(11015, [this](const Request&, ArgReader& in, ResultWriter&) {
        const int number = in.Byte();
        in.Enum();
        in.Enum();
        std::vector<CharSet> sets = CharSets();
        const auto it = std::find_if(sets.begin(), sets.end(),
                                     [number](const CharSet& s) { return s.number == number; });
        if (it == sets.end()) return Code(kUnknownCharSet);
        // A set a language still uses stays.
        for (const auto& [slot, language] : Languages())
            if (language.charset == number) return Code(kInvalid);
        sets.erase(it);
        // Storing the shortened list moves the later sets down one index, so the indexes that
        // 11017 accepts change after a deletion.
        SetCharSets(sets);
        return Reply{};
    });
    sim.SetHandler(11017, [this](const Request&, ArgReader& in, ResultWriter& out) {
        const uint16_t index = in.UShort();
        const auto sets = CharSets();
        // The argument is a position in the table, not a character set number. A caller can count
        // up from 0 until this answer marks the end.
        if (index >= sets.size()) return Code(kInvalid);
        out.Byte(uint8_t(sets[index].number)).Text(sets[index].name);
        return Reply{};
    });
}

}  // namespace instrument_sim::rpc

/*
 * Emulates the instrument's two drives on host folders, A: under "card" and C: under "internal",
 * and answers numbered file procedures against them. Install registers the handlers. A path
 * argument goes through Resolve into a Location, Note records the call and may inject a fault, and
 * Disk gives the host path to work on. Open files, the current folder and the running directory
 * listing are kept between calls, so a listing must be started before it is continued and a file
 * opened before it is read. Test-side methods and the stateful handlers share this state under
 * mutex_.
 */
#include "tools/instrument_sim/rpc/card.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <fstream>
#include <system_error>

#include "tools/instrument_sim/rpc/model.h"

namespace instrument_sim::rpc {
namespace fs = std::filesystem;

namespace {

// Largest block, in bytes, that handlers 7027 and 7028 accept; 7016 and 7017 carry their data as
// text and are not held to it.
constexpr uint16_t kBlockCapacity = 450;

// The cast to unsigned char matters: std::toupper is undefined for negative values, which a plain
// char may hold for bytes above 0x7F.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

Reply Ok() {
    return Reply{};
}
Reply Code(uint16_t code) {
    return Reply{code, {}};
}

// DOS wildcards without regard to case: "*" any run, "?" one character; "*.*" everything.
bool Matches(const std::string& pattern, const std::string& name) {
    // Taken apart from the general loop because "*.*" must also match names without a dot, where
    // the loop would look for a literal one.
    if (pattern == "*.*" || pattern == "*") return true;
    const std::string p = Upper(pattern), n = Upper(name);
    // Greedy match with one point of return: star is the last "*" seen and resume the place in the
    // name it was last tried from. For "A*B" against "AXBYB" the first B is taken, Y then finds
    // the pattern used up, so the star swallows more until the last B ends both.
    size_t pi = 0, ni = 0, star = std::string::npos, resume = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            resume = ni;
        } else if (star != std::string::npos) {
            // Let the last "*" take one more character and retry what follows it. Earlier stars
            // need no retry, as the latest one can absorb whatever they could.
            pi = star + 1;
            ni = ++resume;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // Only trailing stars may be left once the name is used up; a remaining "?" or letter means no
    // match.
    return pi == p.size();
}

// The entry of `dir` that is `name` without regard to case, else `name` itself.
std::string OnDiskName(const fs::path& dir, const std::string& name) {
    // With the error code, a folder that is missing or unreadable skips or ends the loop instead
    // of throwing, and the name comes back as given. That is what lets Resolve name files that do
    // not exist yet.
    std::error_code error;
    const std::string wanted = Upper(name);
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
        if (Upper(it->path().filename().string()) == wanted) return it->path().filename().string();
    return name;
}

// Writes one directory record in the order 7011 and 7012 share: name, extension, attribute byte,
// time, date, size. Attributes, times and size are read from disk at the moment of the call, not
// when the listing was started.
void WriteEntry(ResultWriter& out, const std::string& name, const fs::path& disk) {
    std::string base = name, extension;
    // The dot entries are kept whole; splitting at the last dot would leave "." with an empty
    // name.
    if (name != "." && name != "..") {
        if (const size_t dot = name.rfind('.'); dot != std::string::npos) {
            base = name.substr(0, dot);
            extension = name.substr(dot + 1);
        }
    }
    base.resize(8, ' ');  // the name field is blank-padded
    std::error_code error;
    const bool folder = fs::is_directory(disk, error);
    const fs::file_time_type when = fs::last_write_time(disk, error);
    const uint64_t size = folder ? 0 : fs::file_size(disk, error);
    out.Text(base).Text(extension).Byte(folder ? 0x10 : 0x20);
    out.UShort(DosTime(when)).UShort(DosDate(when)).ULong(static_cast<uint32_t>(size));
}

// Local calendar time for the DOS stamps, never earlier than 1 January 1980. DosDate subtracts 80
// from tm_year, so an earlier year would give a negative number that does not fit the packed
// field.
std::tm LocalTime(fs::file_time_type when) {
    const auto system = std::chrono::file_clock::to_sys(when);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
    std::tm local{};
    localtime_r(&seconds, &local);
    if (local.tm_year < 80) local = std::tm{0, 0, 0, 1, 0, 80, 0, 0, 0, 0, nullptr};
    return local;
}

}  // namespace

// Accepts 8.3 names: 1 to 8 characters, then optionally a dot and 1 to 3 more. The split is at the
// first dot and a dot is also a refused character, so "A.B.C" fails on its extension "B.C". "."
// and ".." fail on their empty base, so callers handle them first.
bool IsCardName(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string::npos && (extension.empty() || extension.size() > 3)) return false;
    for (const std::string* part : {&base, &extension})
        for (unsigned char c : *part)
            if (c <= 0x20 || c == 0x7F ||
                std::string_view("\"*+,/:;<=>?[\\]|.").find(char(c)) != std::string_view::npos)
                return false;
    return true;
}

// Packs hours, minutes and two-second steps into 5, 6 and 5 bits. 13:45:30 gives 13<<11 | 45<<5 |
// 15 = 28079; an odd second is rounded down.
uint16_t DosTime(fs::file_time_type when) {
    const std::tm t = LocalTime(when);
    return static_cast<uint16_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
}

// Packs years since 1980, month 1 to 12 and day into 7, 4 and 5 bits. 15 March 2024 gives 44<<9 |
// 3<<5 | 15 = 22639. tm_mon counts from 0, hence the added 1.
uint16_t DosDate(fs::file_time_type when) {
    const std::tm t = LocalTime(when);
    return static_cast<uint16_t>((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
}

// Creates both drive folders, keeping what they already hold. These calls have no error code, so a
// folder that cannot be made throws. Default capacities are 2 MiB for A and 512 KiB for C.
RpcCard::RpcCard(fs::path folder) : folder_(std::move(folder)) {
    fs::create_directories(folder_ / "card");
    fs::create_directories(folder_ / "internal" / "CODE");
    capacity_['A'] = 2u << 20;
    capacity_['C'] = 512u << 10;
}

void RpcCard::AddSamplesIfEmpty() {
    std::lock_guard lock(mutex_);
    std::error_code error;
    // On an error is_empty returns false, so an unreadable card folder is left alone just like one
    // with content.
    if (!fs::is_empty(Root('A'), error)) return;
    fs::create_directories(Root('A') / "JOBS" / "SITE2", error);
    std::ofstream(Root('A') / "JOBS" / "ROAD1.QXF", std::ios::binary)
        << "FP1 1000.000 2000.000 100.000\r\nFP2 1050.000 2010.000 101.500\r\n";
    std::ofstream(Root('A') / "JOBS" / "SITE2" / "POINTS.CRD", std::ios::binary)
        << "PT 200 10.0000 90.0000 10.000\r\n";
}

// Marks the card absent and drops its open files, so their handles are unknown from then on. The
// host folder and current_ are untouched: a relative path on A fails with kNoMedium until the card
// is back, then works from the same folder.
void RpcCard::RemoveCard() {
    std::lock_guard lock(mutex_);
    present_ = false;
    fresh_ = false;
    // What was open on the card is gone with it.
    for (auto it = files_.begin(); it != files_.end();)
        it = it->second.where.drive == 'A' ? files_.erase(it) : std::next(it);
}

void RpcCard::InsertCard() {
    std::lock_guard lock(mutex_);
    // A second insert without a removal must not set fresh_ again, or Medium would report a card
    // change that did not happen.
    if (present_) return;
    present_ = true;
    fresh_ = true;
}

bool RpcCard::CardPresent() const {
    std::lock_guard lock(mutex_);
    return present_;
}

void RpcCard::SetCapacity(char drive, uint64_t bytes) {
    std::lock_guard lock(mutex_);
    capacity_[char(std::toupper(drive))] = bytes;
}

// Uses find rather than operator[], which would add an entry and is not available on a const map;
// a drive without an entry has capacity 0.
uint64_t RpcCard::Capacity(char drive) const {
    std::lock_guard lock(mutex_);
    const auto found = capacity_.find(char(std::toupper(drive)));
    return found == capacity_.end() ? 0 : found->second;
}

// The lambda limits the lock to the Used scan, so it is released before Capacity takes the same
// mutex. When the files exceed the capacity, as after a lowered SetCapacity, the result is 0
// instead of a wrapped unsigned difference.
uint64_t RpcCard::Free(char drive) const {
    const uint64_t used = [&] {
        std::lock_guard lock(mutex_);
        return Used(char(std::toupper(drive)));
    }();
    const uint64_t capacity = Capacity(drive);
    return used >= capacity ? 0 : capacity - used;
}

fs::path RpcCard::Root(char drive) const {
    return folder_ / (std::toupper(drive) == 'C' ? "internal" : "card");
}

// Host path for an instrument path that names its drive. A relative path, an unresolvable one, or
// one on A while the card is out gives an empty path; the file itself need not exist.
fs::path RpcCard::PathOf(const std::string& instrument_path) const {
    std::lock_guard lock(mutex_);
    Location where;
    if (instrument_path.size() < 2 || instrument_path[1] != ':') return {};
    if (Resolve(instrument_path, where) != 0) return {};
    return Disk(where);
}

void RpcCard::SetEndOfFileWithLastBlock(bool on) {
    std::lock_guard lock(mutex_);
    end_with_last_block_ = on;
}

void RpcCard::SetLabelSource(std::function<std::string()> label) {
    std::lock_guard lock(mutex_);
    label_ = std::move(label);
}

// Arms a one-time fault for Note to deliver. The path is compared with the full resolved form,
// such as "A:\JOBS\ROAD1.QXF", in any case; an empty path matches each call of the procedure. skip
// is how many matching calls pass first.
void RpcCard::FailOn(uint16_t procedure, const std::string& path, uint16_t code, int skip) {
    std::lock_guard lock(mutex_);
    faults_.push_back(Fault{procedure, Upper(path), code, skip});
}

std::vector<std::pair<uint16_t, std::string>> RpcCard::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void RpcCard::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// Turns instrument text into a drive and a list of folder and file names, taking each name's case
// from disk where an entry exists. With A:\JOBS current, "..\jobs\road1.qxf" drops JOBS, finds it
// again and ends as A:\JOBS\ROAD1.QXF. out is written only on success, and existence is left to
// the caller. The caller must hold mutex_.
uint16_t RpcCard::Resolve(const std::string& text, Location& out, std::string* requested) const {
    Location where = current_;
    std::string rest = text;
    if (rest.size() >= 2 && rest[1] == ':') {
        const char drive = char(std::toupper(static_cast<unsigned char>(rest[0])));
        if (drive != 'A' && drive != 'C') return kIllegalDrive;
        where = Location{drive, {}};
        // Naming a drive starts at its root even without a backslash, so "A:JOBS" equals
        // "A:\JOBS"; only one current folder is kept, not one per drive.
        rest.erase(0, 2);
    } else if (!rest.empty() && rest[0] == '\\') {
        where.parts.clear();
    }
    // Checked before walking the parts, so the host folder of a removed card is never searched. It
    // also covers relative paths, whose drive comes from current_.
    if (where.drive == 'A' && !present_) return kNoMedium;
    for (const std::string& part : Split(rest, '\\')) {
        // Empty parts come from a leading, doubled or trailing backslash and have no meaning of
        // their own.
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (where.parts.empty()) return kInvalidPath;  // never above the root
            where.parts.pop_back();
            continue;
        }
        if (!IsCardName(part)) return kInvalidPath;
        where.parts.push_back(OnDiskName(Disk(where), part));
        // Keeps the last name in the case the caller typed, which OnDiskName may have replaced;
        // the rename handlers need it.
        if (requested) *requested = part;
    }
    out = std::move(where);
    return 0;
}

fs::path RpcCard::Disk(const Location& where) const {
    fs::path path = Root(where.drive);
    for (const std::string& part : where.parts) path /= part;
    return path;
}

// Canonical text of a location, used for the current folder, the call record and fault matching.
// The root already ends in a backslash, so only later parts get one in front.
std::string RpcCard::Shown(const Location& where) const {
    std::string text = std::string(1, where.drive) + ":\\";
    for (size_t i = 0; i < where.parts.size(); ++i) text += (i ? "\\" : "") + where.parts[i];
    return text;
}

// Sums the sizes of regular files by walking the whole drive folder; folders count as nothing.
// Nothing is cached, so changes made directly on the host are seen too. An iteration error ends
// the walk with the sum so far.
uint64_t RpcCard::Used(char drive) const {
    uint64_t used = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(Root(drive), error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file(error)) used += it->file_size(error);
    return used;
}

// Records the call and returns the code of a due fault, or 0 to carry on. Callers must hold mutex_
// and call it before they change anything, so that an injected failure leaves the state as it was.
uint16_t RpcCard::Note(uint16_t procedure, const Location* where) {
    const std::string shown = where ? Shown(*where) : std::string();
    calls_.emplace_back(procedure, shown);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->procedure != procedure || (!it->path.empty() && it->path != Upper(shown))) continue;
        // With skip 2 the first two matching calls pass, and the third gets the code and removes
        // the fault. The first matching fault decides the call, so a later one for the same call
        // waits until this one is gone.
        if (it->skip-- > 0) return 0;
        const uint16_t code = it->code;
        faults_.erase(it);
        return code;
    }
    return 0;
}

// State of a drive. The first query of A after an insertion answers kFreshlyInserted and clears
// the flag, so the next one answers 0. The other handlers do not look at fresh_.
uint16_t RpcCard::Medium(char drive) {
    drive = char(std::toupper(static_cast<unsigned char>(drive)));
    if (drive == 'C') return 0;
    if (drive != 'A') return kIllegalDrive;
    if (!present_) return kNoMedium;
    if (fresh_) {
        fresh_ = false;
        return kFreshlyInserted;
    }
    return 0;
}

// Registers the handlers with sim. They capture this, so the RpcCard must stay alive and in place
// for as long as sim can call them.
void RpcCard::Install(RpcInstrument& sim) {
    // Every handler holds the card's lock: tests take the card out from their own thread.
    using Body = std::function<Reply(const Request&, ArgReader&, ResultWriter&)>;
    // Holds mutex_ for the whole body, so bodies use the helpers that do not lock, such as
    // Resolve, Note, Medium and Used, and not the public methods that lock for themselves.
    const auto locked = [this](Body body) {
        return [this, body = std::move(body)](const Request& r, ArgReader& in, ResultWriter& out) {
            std::lock_guard lock(mutex_);
            return body(r, in, out);
        };
    };
    // Reads a path argument and resolves it; `procedure` is recorded with it.
    const auto path_of = [this](uint16_t procedure, ArgReader& in, Location& where,
                                std::string* requested = nullptr) -> uint16_t {
        const std::string text = in.Text();
        if (!in.Ok()) return 3080;
        // An unresolvable path has no Location to show, so it is recorded as received and no fault
        // is looked up for it.
        if (const uint16_t code = Resolve(text, where, requested)) {
            calls_.emplace_back(procedure, text);
            return code;
        }
        return Note(procedure, &where);
    };
    // Finds an open file and records the call with the path it was opened by; an unknown handle is
    // recorded with no path. The pointer goes into files_, so it must not be used after that entry
    // is erased or kept beyond the handler.
    const auto file_of = [this](uint16_t procedure, uint32_t handle, OpenFile*& file) -> uint16_t {
        const auto found = files_.find(handle);
        if (found == files_.end()) {
            Note(procedure, nullptr);
            return kIllegalDescriptor;
        }
        file = &found->second;
        return Note(procedure, &file->where);
    };

    sim.SetHandler(7029, locked([this](const Request&, ArgReader& in, ResultWriter&) {
                       const std::string device = in.Text();
                       Note(7029, nullptr);
                       // An empty device name becomes '?', which Medium answers with
                       // kIllegalDrive.
                       return Code(Medium(device.empty() ? '?' : device[0]));
                   }));
    sim.SetHandler(7008, locked([this, path_of](const Request&, ArgReader& in, ResultWriter&) {
                       Location where;
                       if (const uint16_t code = path_of(7008, in, where)) return Code(code);
                       if (!fs::is_directory(Disk(where))) return Code(kInvalidPath);
                       // Set only after the folder is known to exist; a failed change keeps the
                       // old current folder.
                       current_ = where;
                       return Ok();
                   }));
    sim.SetHandler(7009, locked([this](const Request&, ArgReader&, ResultWriter& out) {
                       out.Text(Shown(current_));
                       return Ok();
                   }));
    sim.SetHandler(7002, locked([this, path_of](const Request&, ArgReader& in, ResultWriter& out) {
                       Location where;
                       if (const uint16_t code = path_of(7002, in, where)) return Code(code);
                       std::error_code error;
                       const fs::file_status status = fs::status(Disk(where), error);
                       if (!fs::exists(status)) return Code(kFileNotFound);
                       out.Byte(fs::is_directory(status) ? 0x10 : 0x20);
                       return Ok();
                   }));
    sim.SetHandler(7003, locked([this, path_of](const Request&, ArgReader& in, ResultWriter&) {
                       Location from, to;
                       // Each path is noted separately, so one copy makes two records and counts
                       // twice for a fault with an empty path: skip 1 fails the target of the
                       // first copy.
                       if (const uint16_t code = path_of(7003, in, from)) return Code(code);
                       if (const uint16_t code = path_of(7003, in, to)) return Code(code);
                       std::error_code error;
                       fs::copy_file(Disk(from), Disk(to), fs::copy_options::overwrite_existing,
                                     error);
                       return error ? Code(kFileNotFound) : Ok();
                   }));
    sim.SetHandler(7004, locked([this, path_of](const Request&, ArgReader& in, ResultWriter&) {
                       Location where;
                       if (const uint16_t code = path_of(7004, in, where)) return Code(code);
                       const fs::path disk = Disk(where);
                       std::error_code error;
                       // Tested first so that a folder gives kCannotDeleteFile, while a name that
                       // is not there gives kFileNotFound.
                       if (fs::is_directory(disk, error)) return Code(kCannotDeleteFile);
                       if (!fs::is_regular_file(disk, error)) return Code(kFileNotFound);
                       return fs::remove(disk, error) ? Ok() : Code(kCannotDeleteFile);
                   }));
    sim.SetHandler(7005, locked([this, file_of](const Request&, ArgReader& in, ResultWriter&) {
                       const uint32_t handle = in.ULong();
                       OpenFile* file = nullptr;
                       if (const uint16_t code = file_of(7005, handle, file)) return Code(code);
                       // Reached only when file_of returned 0; an injected fault on close leaves
                       // the handle open.
                       files_.erase(handle);
                       return Ok();
                   }));
    sim.SetHandler(7006, locked([this, path_of](const Request&, ArgReader& in, ResultWriter&) {
                       Location where;
                       if (const uint16_t code = path_of(7006, in, where)) return Code(code);
                       // The root always exists and has no name to create. Below it
                       // create_directory makes a single level, so a missing parent ends in
                       // kCannotCreateDirectory.
                       if (where.parts.empty()) return Code(kDirectoryExists);
                       const fs::path disk = Disk(where);
                       std::error_code error;
                       if (fs::exists(disk, error)) return Code(kDirectoryExists);
                       return fs::create_directory(disk, error) ? Ok()
                                                                : Code(kCannotCreateDirectory);
                   }));
    sim.SetHandler(
        7007, locked([this, path_of](const Request&, ArgReader& in, ResultWriter&) {
            Location where;
            if (const uint16_t code = path_of(7007, in, where)) return Code(code);
            const fs::path disk = Disk(where);
            std::error_code error;
            // Refusing the root here also keeps the size() - 1 further down from wrapping.
            if (where.parts.empty() || !fs::is_directory(disk, error)) return Code(kInvalidPath);
            // Only empty folders are removed. With A:\JOBS\SITE2 current and being removed,
            // current_ is cut to one part and becomes A:\JOBS.
            if (!fs::is_empty(disk, error)) return Code(kCannotDeleteFile);
            // Removing the current folder (or one above it) steps out of it.
            if (current_.drive == where.drive && current_.parts.size() >= where.parts.size() &&
                std::equal(where.parts.begin(), where.parts.end(), current_.parts.begin()))
                current_.parts.resize(where.parts.size() - 1);
            return fs::remove(disk, error) ? Ok() : Code(kCannotDeleteFile);
        }));
    // Builds the handler for folders (7010) or files (7031). The two differ only in the kind of
    // entry accepted; the wrong kind is answered as not found.
    const auto rename = [this, path_of](bool folder) {
        const uint16_t procedure = folder ? 7010 : 7031;
        return [this, path_of, folder, procedure](const Request&, ArgReader& in, ResultWriter&) {
            Location from, to;
            std::string requested;
            if (const uint16_t code = path_of(procedure, in, from)) return Code(code);
            if (const uint16_t code = path_of(procedure, in, to, &requested)) return Code(code);
            const fs::path old_disk = Disk(from), found = Disk(to);
            std::error_code error;
            const bool is_folder = fs::is_directory(old_disk, error);
            if (!fs::exists(old_disk, error) || is_folder != folder) return Code(kFileNotFound);
            // A name another entry holds (in any case) is refused; an entry may change the
            // case of its own name, which keeps the case it was given.
            if (fs::exists(found, error) && !fs::equivalent(old_disk, found, error))
                return Code(kRenameFailed);
            // The order of these tests matters: to.parts is not empty and both lists have equal
            // length, so from.parts is not empty either and end() - 1 is valid.
            if (to.parts.empty() || from.drive != to.drive ||
                from.parts.size() != to.parts.size() ||
                !std::equal(from.parts.begin(), from.parts.end() - 1, to.parts.begin()))
                return Code(kRenameFailed);  // a rename stays in its folder
            // Resolve gave the target the case found on disk, so renaming ROAD1.QXF to road1.qxf
            // would otherwise change nothing. The typed name is put back before the target path is
            // built.
            to.parts.back() = requested;
            fs::rename(old_disk, Disk(to), error);
            return error ? Code(kRenameFailed) : Ok();
        };
    };
    sim.SetHandler(7010, locked(rename(true)));
    sim.SetHandler(7031, locked(rename(false)));

    sim.SetHandler(7011, locked([this](const Request&, ArgReader& in, ResultWriter& out) {
                       std::string text = in.Text();
                       if (!in.Ok()) return Code(3080);
                       // The old listing is dropped before any check, so a start that fails leaves
                       // none to continue.
                       listing_ = Listing{};
                       std::string folder, pattern = text;
                       // Splits off the pattern, because Resolve refuses "*" and "?".
                       // "A:\JOBS\*.QXF" gives "A:\JOBS\" and "*.QXF"; "A:*.*" gives "A:" and
                       // "*.*"; a bare "*.*" leaves the folder empty, which resolves to the
                       // current one. Keeping the backslash makes "\*.*" mean the root.
                       if (const size_t cut = text.find_last_of('\\'); cut != std::string::npos) {
                           folder = text.substr(0, cut + 1);
                           pattern = text.substr(cut + 1);
                       } else if (text.size() >= 2 && text[1] == ':') {
                           folder = text.substr(0, 2);
                           pattern = text.substr(2);
                       }
                       Location where;
                       if (const uint16_t code = Resolve(folder, where)) {
                           calls_.emplace_back(7011, text);
                           return Code(code);
                       }
                       if (const uint16_t code = Note(7011, &where)) return Code(code);
                       const fs::path disk = Disk(where);
                       std::error_code error;
                       if (!fs::is_directory(disk, error)) return Code(kInvalidPath);
                       std::vector<std::pair<std::string, fs::path>> entries;
                       // The root has no dot entries; elsewhere they come first, and only if the
                       // pattern matches them.
                       if (!where.parts.empty())
                           for (const char* dots : {".", ".."})
                               if (Matches(pattern, dots))
                                   entries.emplace_back(
                                       dots, std::string(dots) == "." ? disk : disk.parent_path());
                       std::vector<std::pair<std::string, fs::path>> names;
                       for (fs::directory_iterator it(disk, error), end; !error && it != end;
                            it.increment(error)) {
                           const std::string name = it->path().filename().string();
                           // A name the card cannot hold is not there for the instrument.
                           if (IsCardName(name) && Matches(pattern, name) &&
                               (it->is_regular_file(error) || it->is_directory(error)))
                               names.emplace_back(name, it->path());
                       }
                       // directory_iterator promises no order, so sorting keeps the replies the
                       // same from host to host.
                       std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
                           return Upper(a.first) < Upper(b.first);
                       });
                       entries.insert(entries.end(), names.begin(), names.end());
                       // Set even when nothing matched: a following 7012 then answers
                       // kFileNotFound, not kListNotStarted.
                       listing_.open = true;
                       listing_.entries = std::move(entries);
                       if (listing_.entries.empty()) return Code(kNoMatch);
                       WriteEntry(out, listing_.entries[0].first, listing_.entries[0].second);
                       // The first entry went out with this reply, so 7012 carries on from the
                       // second.
                       listing_.next = 1;
                       return Ok();
                   }));
    sim.SetHandler(7012, locked([this](const Request&, ArgReader&, ResultWriter& out) {
                       Note(7012, nullptr);
                       if (!listing_.open) return Code(kListNotStarted);
                       // This is how the end of the list is told. The listing stays open, and
                       // repeated calls get the same answer until 7013 or a new 7011 resets it.
                       if (listing_.next >= listing_.entries.size()) return Code(kFileNotFound);
                       const auto& [name, disk] = listing_.entries[listing_.next];
                       WriteEntry(out, name, disk);
                       ++listing_.next;
                       return Ok();
                   }));
    sim.SetHandler(7013, locked([this](const Request&, ArgReader&, ResultWriter&) {
                       Note(7013, nullptr);
                       listing_ = Listing{};
                       return Ok();
                   }));
    sim.SetHandler(7015, locked([this](const Request&, ArgReader& in, ResultWriter& out) {
                       const std::string device = in.Text();
                       Note(7015, nullptr);
                       const char drive = device.empty() ? '?' : char(std::toupper(device[0]));
                       if (drive != 'A' && drive != 'C') return Code(kIllegalDrive);
                       if (drive == 'A' && !present_) return Code(kNoMedium);
                       const uint64_t capacity = capacity_[drive], used = Used(drive);
                       // label_ runs while mutex_ is held, so it must not wait for a thread that
                       // needs this card.
                       out.Text(drive == 'A' ? label_() : "INTERNAL")
                           .ULong(static_cast<uint32_t>(capacity))
                           .ULong(static_cast<uint32_t>(used >= capacity ? 0 : capacity - used))
                           .Text(drive == 'A' ? "PC-Card" : "Internal memory");
                       return Ok();
                   }));
    sim.SetHandler(7025, locked([this](const Request&, ArgReader&, ResultWriter& out) {
                       out.Enum(present_ ? 1 : 0).Enum(0).Enum(0);
                       return Ok();
                   }));
    sim.SetHandler(
        7030, locked([this](const Request&, ArgReader& in, ResultWriter& out) {
            const std::string device = in.Text();
            in.Enum();
            // Unlike 7015, an empty device name stands for drive A here.
            const char drive = device.empty() ? 'A' : char(std::toupper(device[0]));
            const uint64_t capacity = capacity_[drive], used = Used(drive);
            out.ULong(static_cast<uint32_t>(used >= capacity ? 0 : capacity - used)).Enum(0);
            return Ok();
        }));
    // Touches no card state, so it needs no lock.
    sim.SetHandler(7023, [](const Request&, ArgReader&, ResultWriter&) { return Ok(); });

    // Opening: mode 0 reads (and tells that the file is there); any other mode writes, 2 at
    // the end of what the file holds, the others from an emptied file.
    const auto open = [this](const Location& where, bool write, bool append,
                             ResultWriter& out) -> Reply {
        const fs::path disk = Disk(where);
        std::error_code error;
        if (where.parts.empty() || fs::is_directory(disk, error)) return Code(kInvalidPath);
        if (write) {
            // A file may have one writer at a time. Readers are not checked, so a file being
            // written can also be opened for reading.
            for (const auto& [handle, file] : files_)
                if (file.write && Disk(file.where) == disk) return Code(kAlreadyOpenForWrite);
            // O_CREAT makes the file but not its folder, so the parent must already be there.
            if (!fs::is_directory(disk.parent_path(), error)) return Code(kInvalidPath);
        } else if (!fs::is_regular_file(disk, error)) {
            return Code(kFileNotFound);
        }
        // Without append, an existing file loses its content at the moment of opening, before the
        // first write.
        const int flags = write ? O_RDWR | O_CREAT | (append ? 0 : O_TRUNC) : O_RDONLY;
        platform::UniqueFd fd(::open(disk.c_str(), flags | O_CLOEXEC, 0644));
        if (!fd) return Code(kInvalidPath);
        struct stat st {};
        ::fstat(fd.get(), &st);
        const uint32_t handle = next_handle_++;
        // The position is kept here because pread and pwrite do not move the descriptor's offset.
        // Appending only sets the start: O_APPEND is not used, so a later write with an explicit
        // position can still replace earlier bytes.
        files_[handle] = OpenFile{where, std::move(fd), append ? uint64_t(st.st_size) : 0u, write};
        out.ULong(handle);
        return Ok();
    };
    sim.SetHandler(7018, locked([path_of, open](const Request&, ArgReader& in, ResultWriter& out) {
                       Location where;
                       const uint16_t code = path_of(7018, in, where);
                       const uint16_t mode = in.UShort();
                       in.Byte();
                       // All arguments are read before any code is returned, so a malformed
                       // request is reported ahead of a path error.
                       if (!in.Ok()) return Code(3080);
                       if (code) return Code(code);
                       return open(where, mode != 0, mode == 2, out);
                   }));
    sim.SetHandler(
        7019, locked([path_of, open](const Request&, ArgReader& in, ResultWriter& out) {
            Location where;
            const uint16_t code = path_of(7019, in, where);
            const std::string mode = in.Text();
            // Only the first character counts, so "r+" opens for reading only. A bad mode is
            // reported ahead of a path error.
            if (!in.Ok() || mode.empty() || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a'))
                return Code(kIllegalOpenType);
            if (code) return Code(code);
            return open(where, mode[0] != 'r', mode[0] == 'a', out);
        }));
    // Reads at position, or where the last access ended if it is negative. A short read succeeds
    // and only the next one reports the end: with a 31-byte file and count 20 the calls give 20
    // bytes, 11 bytes, then kEndOfFile. A count of 0 also gives kEndOfFile.
    const auto read = [](OpenFile& file, int32_t position, size_t count, std::string& bytes) {
        if (position >= 0) file.position = uint64_t(position);
        bytes.resize(count);
        const ssize_t got = ::pread(file.fd.get(), bytes.data(), count, off_t(file.position));
        if (got <= 0) {
            bytes.clear();
            return Code(kEndOfFile);
        }
        bytes.resize(size_t(got));
        file.position += uint64_t(got);
        return Ok();
    };
    // Writes at position, or at the kept position if it is negative. A handle opened for reading
    // gets the same code as an unknown one.
    const auto write = [this](OpenFile& file, int32_t position, const std::string& bytes) {
        if (!file.write) return Code(kIllegalDescriptor);
        if (position >= 0) file.position = uint64_t(position);
        struct stat st {};
        ::fstat(file.fd.get(), &st);
        const uint64_t end = file.position + bytes.size();
        // Only bytes past the present end take new space. Writing 50 bytes at 80 into a 100-byte
        // file ends at 130 and grows it by 30; a gap left by writing beyond the end counts as
        // well.
        const uint64_t growth = end > uint64_t(st.st_size) ? end - uint64_t(st.st_size) : 0;
        if (Used(file.where.drive) + growth > capacity_[file.where.drive]) return Code(kMediumFull);
        if (::pwrite(file.fd.get(), bytes.data(), bytes.size(), off_t(file.position)) !=
            ssize_t(bytes.size()))
            return Code(kMediumFull);
        // Moved only after the full write, so a refused one leaves the kept position where this
        // call set it.
        file.position = end;
        return Ok();
    };
    sim.SetHandler(7016, locked([file_of, read](const Request&, ArgReader& in, ResultWriter& out) {
                       const uint32_t handle = in.ULong();
                       in.UShort();
                       const uint16_t count = in.UShort();
                       const int32_t position = in.Long();
                       OpenFile* file = nullptr;
                       if (const uint16_t code = file_of(7016, handle, file)) return Code(code);
                       std::string bytes;
                       const Reply reply = read(*file, position, count, bytes);
                       if (reply.code) return reply;
                       // The count is the number of bytes really read, which near the end of the
                       // file is less than was asked for.
                       out.Text(bytes).UShort(static_cast<uint16_t>(bytes.size()));
                       return Ok();
                   }));
    sim.SetHandler(7017, locked([file_of, write](const Request&, ArgReader& in, ResultWriter& out) {
                       const uint32_t handle = in.ULong();
                       in.UShort();
                       in.UShort();
                       const std::string data = in.Text();
                       const int32_t position = in.Long();
                       // Checked before file_of, so a malformed write is neither recorded nor
                       // counted against a fault.
                       if (!in.Ok()) return Code(3080);
                       OpenFile* file = nullptr;
                       if (const uint16_t code = file_of(7017, handle, file)) return Code(code);
                       const Reply reply = write(*file, position, data);
                       if (reply.code) return reply;
                       out.UShort(static_cast<uint16_t>(data.size()));
                       return Ok();
                   }));
    sim.SetHandler(7027,
                   locked([this, file_of, read](const Request&, ArgReader& in, ResultWriter& out) {
                       const uint32_t handle = in.ULong();
                       const uint16_t count = in.UShort();
                       const int32_t position = in.Long();
                       // Refused before the handle is looked up, so an oversized request leaves no
                       // record.
                       if (count > kBlockCapacity) return Code(2);
                       OpenFile* file = nullptr;
                       if (const uint16_t code = file_of(7027, handle, file)) return Code(code);
                       std::string bytes;
                       const Reply reply = read(*file, position, count, bytes);
                       if (reply.code) return reply;
                       out.Block(bytes);
                       struct stat st {};
                       // With this setting the block that reaches the end already carries
                       // kEndOfFile: in the 31-byte example it comes with the 11 bytes. Otherwise
                       // the caller learns of the end from one more read.
                       if (end_with_last_block_ && ::fstat(file->fd.get(), &st) == 0 &&
                           file->position >= uint64_t(st.st_size))
                           return Code(kEndOfFile);  // the results written above go with it
                       return Ok();
                   }));
    sim.SetHandler(7028, locked([file_of, write](const Request&, ArgReader& in, ResultWriter&) {
                       const uint32_t handle = in.ULong();
                       const std::string block = in.Block();
                       const int32_t position = in.Long();
                       // A block above the limit gets the same code as a malformed request, and
                       // nothing is written or recorded.
                       if (!in.Ok() || block.size() > kBlockCapacity) return Code(3080);
                       OpenFile* file = nullptr;
                       if (const uint16_t code = file_of(7028, handle, file)) return Code(code);
                       return write(*file, position, block);
                   }));
}

}  // namespace instrument_sim::rpc

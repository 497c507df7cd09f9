/*
 * Implements the code-list calls on top of Store. One process-wide table maps 16-bit handles to
 * open stores, and a single mutex guards it, held for the whole of the store work, so calls on
 * different handles run one after another. Calls that take a list record turn it into a path in
 * the calling thread's working folder, so DBM_SetWorkDB has to come first on that thread. Calls on
 * records inside a list go through WithStore with a handle from DBM_Open, and DBM_Close commits
 * and frees it.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "outside/codelist_db/dbm.h"
#include "outside/codelist_db/dbm_state.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace codelist_db {
namespace {

// `lock` guards both other members. It is not recursive, so code running under it must not call
// another function here that takes it.
struct State {
    std::mutex lock;
    std::map<int16_t, std::unique_ptr<Store>> handles;
    int16_t lastHandle = 0;
};

State& TheState() {
    static State state;
    return state;
}

// Byte between the items of a choice list or a range in an attribute record's text.
constexpr char kItemSeparator = '\x01';

// The working folder belongs to the calling thread: a driver's worker that selects a folder and
// then opens a database there cannot be misled by another thread's choice in between.
thread_local std::string t_workFolder;

constexpr uint8_t kLibraryMajor = 1;
constexpr uint8_t kLibraryMinor = 0;

// What a list record resolves to. `control` is set for a ".ref" file, where `listName` is needed
// to pick one of several lists.
struct Target {
    std::string path;
    std::string listName;
    bool control = false;
};

bool EndsWithNoCase(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && platform::EqualsNoCase(s.substr(s.size() - end.size()), end);
}

// Which field of the record names the file: Any prefers the file name and falls back on the list
// name, while File with an empty file name is refused.
enum class By { Any, Name, File };

// The file a list record names in the working folder: its file name, else its list name (".crf"
// added to either unless it ends in ".crf" or ".ref"). Names that would leave the folder are
// refused.
int16_t Resolve(const State&, const _DBM_CODELIST& rec, By by, Target* out) {
    if (t_workFolder.empty()) return DBM_ERR_FOLDER;
    std::string file = FieldText(rec.fileName, sizeof rec.fileName);
    out->listName = FieldText(rec.name, sizeof rec.name);
    if (by == By::Name || (by == By::Any && file.empty())) {
        // A list named "ROADS" gives "ROADS.crf"; one already ending in ".crf" is taken as it is.
        file = out->listName.empty() ? "" : out->listName + ".crf";
        if (EndsWithNoCase(out->listName, ".crf")) file = out->listName;
    } else if (!file.empty()) {
        file = DatabaseFileName(file);
    }
    if (file.empty() || !platform::IsSafeFileName(file) || file.find('\\') != std::string::npos)
        return DBM_ERR_ARGUMENT;
    out->path = platform::JoinPath(t_workFolder, file);
    out->control = EndsWithNoCase(file, ".ref");
    return DBM_OK;
}

// Compares the files themselves, not the spelling of their paths, so a link to an open database is
// recognised too. A path that does not exist matches nothing. The caller must hold the lock for as
// long as it uses the pointer.
Store* OpenStoreOn(State& st, const std::string& path) {
    std::error_code ec;
    for (auto& [h, store] : st.handles)
        if (std::filesystem::equivalent(store->path(), path, ec)) return store.get();
    return nullptr;
}

// Clears the whole record first, so nothing of the caller's search values survives. The file name
// is stored without its folder, the form that Resolve accepts again.
void FillList(_DBM_CODELIST* rec, const Header& h, const std::string& path) {
    *rec = {};
    SetFieldText(rec->name, sizeof rec->name, h.name);
    SetFieldText(rec->description, sizeof rec->description, h.description);
    rec->created = h.created;
    SetFieldText(rec->fileName, sizeof rec->fileName, platform::BaseName(path));
    rec->listClass = h.listClass;
}

Header HeaderOf(const _DBM_CODELIST& rec) {
    Header h;
    h.name = FieldText(rec.name, sizeof rec.name);
    h.description = FieldText(rec.description, sizeof rec.description);
    h.created = rec.created;
    h.listClass = rec.listClass;
    return h;
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the end. 1970-01-01 becomes year
    // 1969, era 4, year of era 369, day of year 306 and day of era 135080; 4 * 146097 + 135080 -
    // 719468 = 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 to round down.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

// Modified Julian date of 1970-01-01, which joins the day counts of the two conversions below.
constexpr int64_t kMjdOfUnixEpoch = 40587;

}  // namespace

std::string DatabaseFileName(std::string_view name) {
    if (EndsWithNoCase(name, ".crf") || EndsWithNoCase(name, ".ref")) return std::string(name);
    return std::string(name) + ".crf";
}

// The lock stays held while `work` runs, so no other thread can close the store under it. `work`
// must not keep the reference.
int16_t WithStore(int16_t handle, const std::function<int16_t(Store&)>& work) {
    State& st = TheState();
    std::lock_guard lock(st.lock);
    const auto it = st.handles.find(handle);
    if (it == st.handles.end()) return DBM_ERR_HANDLE;
    return work(*it->second);
}

}  // namespace codelist_db

using namespace codelist_db;

int16_t DBM_SetWorkDB(const char* folder) {
    std::error_code ec;
    if (!folder || !*folder || !std::filesystem::is_directory(folder, ec)) return DBM_ERR_FOLDER;
    // A refused folder leaves the thread's earlier choice in force. Trailing slashes are dropped,
    // but a lone "/" is kept as the root.
    t_workFolder = folder;
    while (t_workFolder.size() > 1 && t_workFolder.back() == '/') t_workFolder.pop_back();
    return DBM_OK;
}

int16_t DBM_Open(_DBM_CODELIST* list, int16_t* handle, int mode) {
    if (!list || !handle || (mode != DBM_OPEN_READ && mode != DBM_OPEN_WRITE))
        return DBM_ERR_ARGUMENT;
    State& st = TheState();
    std::lock_guard lock(st.lock);
    Target t;
    if (const int16_t rc = Resolve(st, *list, By::Any, &t); rc != DBM_OK) return rc;
    // Fewer handles than the 32766 possible numbers may be open, so the search for a free one
    // below always ends.
    if (st.handles.size() >= 0x7000) return DBM_ERR_FULL;
    std::unique_ptr<Store> store;
    if (const int16_t rc =
            Store::Open(t.path, mode == DBM_OPEN_WRITE, t.control, t.listName, &store);
        rc != DBM_OK)
        return rc;
    int16_t h = st.lastHandle;
    do {
        // Numbers run from 1 to 0x7ffe and then start again at 1. Going on from the last number,
        // not the lowest free one, means that a handle just closed is not soon reissued for
        // another store.
        h = h >= 0x7ffe ? 1 : int16_t(h + 1);
    } while (st.handles.count(h));
    st.lastHandle = h;
    st.handles.emplace(h, std::move(store));
    *handle = h;
    return DBM_OK;
}

int16_t DBM_Create(_DBM_CODELIST* list) {
    if (!list) return DBM_ERR_ARGUMENT;
    State& st = TheState();
    std::lock_guard lock(st.lock);
    Target t;
    if (const int16_t rc = Resolve(st, *list, By::Any, &t); rc != DBM_OK) return rc;
    Header h = HeaderOf(*list);
    // A record without a list name takes the file's name without its ending: "ROADS.crf" gives
    // "ROADS".
    if (h.name.empty()) {
        const std::string base = platform::BaseName(t.path);
        h.name = base.substr(0, base.rfind('.'));
    }
    return Store::Create(t.path, t.control, h);
}

// The handle is gone even when the commit fails; the result then is the commit's error, and the
// call cannot be repeated.
int16_t DBM_Close(int16_t handle) {
    State& st = TheState();
    std::lock_guard lock(st.lock);
    const auto it = st.handles.find(handle);
    if (it == st.handles.end()) return DBM_ERR_HANDLE;
    const int16_t rc = it->second->Commit();
    st.handles.erase(it);
    return rc;
}

int16_t DBM_SetSecurityLevel(int16_t handle, int level) {
    if (level < 0 || level > 2) return DBM_ERR_ARGUMENT;
    return WithStore(handle, [](Store&) { return DBM_OK; });
}

int16_t DBM_Read(int16_t handle, _DBM_LAYER* layer, int sequence) {
    if (!layer) return DBM_ERR_ARGUMENT;
    return WithStore(handle, [&](Store& s) { return s.ReadLayer(layer, sequence); });
}

int16_t DBM_Read(int16_t handle, _DBM_THEMCODE* code, int sequence) {
    if (!code) return DBM_ERR_ARGUMENT;
    return WithStore(handle, [&](Store& s) { return s.ReadCode(code, sequence); });
}

// The separator goes along because a record packs all items of a choice list or range into its one
// text field.
int16_t DBM_Read(int16_t handle, _DBM_ATTRIB* attribute, int sequence) {
    if (!attribute) return DBM_ERR_ARGUMENT;
    return WithStore(
        handle, [&](Store& s) { return s.ReadAttribute(attribute, sequence, kItemSeparator); });
}

int16_t DBM_Find(_DBM_CODELIST* list, int key, int /*comparison*/) {
    if (!list || (key != DBM_KEY_LIST_NAME && key != DBM_KEY_LIST_FILE)) return DBM_ERR_ARGUMENT;
    State& st = TheState();
    std::lock_guard lock(st.lock);
    Target t;
    if (const int16_t rc = Resolve(st, *list, key == DBM_KEY_LIST_FILE ? By::File : By::Name, &t);
        rc != DBM_OK)
        return rc;
    Header h;
    // A list that is already open is read through its own store instead of being opened a second
    // time.
    if (Store* open = OpenStoreOn(st, t.path)) {
        if (const int16_t rc = open->ReadHeader(&h); rc != DBM_OK) return rc;
    } else {
        std::unique_ptr<Store> store;
        const int16_t rc = Store::Open(t.path, false, t.control, t.listName, &store);
        // A missing file is an ordinary answer to a search, unlike in DBM_Open, where it is an
        // error.
        if (rc == DBM_ERR_NO_FILE) return DBM_NOT_FOUND;
        if (rc != DBM_OK) return rc;
        if (const int16_t r = store->ReadHeader(&h); r != DBM_OK) return r;
    }
    FillList(list, h, t.path);
    return DBM_OK;
}

// The comparison argument is ignored in all the overloads; the key alone decides how to search.
int16_t DBM_Find(int16_t handle, _DBM_LAYER* layer, int key, int /*comparison*/) {
    if (!layer) return DBM_ERR_ARGUMENT;
    return WithStore(handle, [&](Store& s) { return s.FindLayer(layer, key); });
}

int16_t DBM_Find(int16_t handle, _DBM_THEMCODE* code, int key, int /*comparison*/) {
    if (!code) return DBM_ERR_ARGUMENT;
    return WithStore(handle, [&](Store& s) { return s.FindCode(code, key); });
}

int16_t DBM_Find(int16_t handle, _DBM_ATTRIB* attribute, int key, int /*comparison*/) {
    if (!attribute) return DBM_ERR_ARGUMENT;
    return WithStore(handle,
                     [&](Store& s) { return s.FindAttribute(attribute, key, kItemSeparator); });
}

int16_t DBM_Find(int16_t handle, DBM_CODE_SHORTCUT* shortcut, int key, int /*comparison*/) {
    if (!shortcut) return DBM_ERR_ARGUMENT;
    return WithStore(handle, [&](Store& s) { return s.FindShortcut(shortcut, key); });
}

int16_t DBM_Add(int16_t handle, _DBM_LAYER* layer) {
    if (!layer) return DBM_ERR_ARGUMENT;
    return WithStore(handle, [&](Store& s) { return s.AddLayer(layer); });
}

int16_t DBM_Add(int16_t handle, _DBM_THEMCODE* code) {
    if (!code) return DBM_ERR_ARGUMENT;
    return WithStore(handle, [&](Store& s) { return s.AddCode(code); });
}

int16_t DBM_Add(int16_t handle, _DBM_ATTRIB* attribute) {
    if (!attribute) return DBM_ERR_ARGUMENT;
    return WithStore(handle, [&](Store& s) { return s.AddAttribute(attribute, kItemSeparator); });
}

int16_t DBM_Add(int16_t handle, DBM_CODE_SHORTCUT* shortcut) {
    if (!shortcut) return DBM_ERR_ARGUMENT;
    return WithStore(handle, [&](Store& s) { return s.AddShortcut(shortcut); });
}

// A change made through an open writable handle is not committed here; that happens when the
// handle is closed.
int16_t DBM_Update(_DBM_CODELIST* list) {
    if (!list) return DBM_ERR_ARGUMENT;
    State& st = TheState();
    std::lock_guard lock(st.lock);
    Target t;
    if (const int16_t rc = Resolve(st, *list, By::Any, &t); rc != DBM_OK) return rc;
    // The list is normally open for writing by its importer: change it through that handle.
    if (Store* open = OpenStoreOn(st, t.path); open && open->writable())
        return open->UpdateHeader(HeaderOf(*list));
    // No writable handle exists, so the file is opened for this one change, which must be
    // committed before the store goes out of scope.
    std::unique_ptr<Store> store;
    if (const int16_t rc = Store::Open(t.path, true, t.control, t.listName, &store); rc != DBM_OK)
        return rc;
    if (const int16_t rc = store->UpdateHeader(HeaderOf(*list)); rc != DBM_OK) return rc;
    return store->Commit();
}

int16_t DBM_Remove(_DBM_CODELIST* list) {
    if (!list) return DBM_ERR_ARGUMENT;
    State& st = TheState();
    std::lock_guard lock(st.lock);
    Target t;
    if (const int16_t rc = Resolve(st, *list, By::Any, &t); rc != DBM_OK) return rc;
    // Removing a control database would take its other lists along, and an open file must not
    // vanish under its handle.
    if (t.control || OpenStoreOn(st, t.path)) return DBM_ERR_ARGUMENT;
    std::error_code ec;
    if (!std::filesystem::exists(t.path, ec)) return DBM_NOT_FOUND;
    if (!std::filesystem::remove(t.path, ec)) return DBM_ERR_STORAGE;
    // A journal left beside the file would otherwise meet a later database of the same name. Its
    // absence is no error.
    std::filesystem::remove(t.path + "-journal", ec);
    return DBM_OK;
}

// The time of day becomes the fraction: 1970-01-01 12:00:00 gives 40587.5. Second 60 is accepted
// for leap seconds and counts as the start of the next minute.
int16_t DBM_DTtoMJD(const _OVX_DATIME* dt, double* mjd) {
    if (!dt || !mjd || dt->month < 1 || dt->month > 12 || dt->day < 1 || dt->day > 31 ||
        dt->hour > 23 || dt->minute > 59 || dt->second > 60)
        return DBM_ERR_ARGUMENT;
    const int64_t days = DaysFromCivil(dt->year, dt->month, dt->day) + kMjdOfUnixEpoch;
    *mjd = double(days) + (dt->hour * 3600.0 + dt->minute * 60.0 + dt->second) / 86400.0;
    return DBM_OK;
}

_OVX_DATIME codelist_db::MjdToDateTime(double mjd) {
    // Rounding to whole seconds comes before the split into fields, so a tiny floating-point error
    // cannot turn 12:00:00 into 11:59:59.
    const int64_t totalSeconds = int64_t(std::llround((mjd - kMjdOfUnixEpoch) * 86400.0));
    // Rounds down for times before 1970 too: -1 second gives day -1 and second 86399 of that day,
    // never a negative time.
    int64_t z = (totalSeconds >= 0 ? totalSeconds : totalSeconds - 86399) / 86400;
    const int64_t secs = totalSeconds - z * 86400;
    z += 719468;
    // Reverses DaysFromCivil. Day 0 is 719468 after the shift: era 4, day of era 135080, year of
    // era 369, day of year 306, month index 10 counted from March, hence 1 January, and the year
    // goes up by one to 1970.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = int64_t(yoe) + era * 400 + (m <= 2);
    _OVX_DATIME out{};
    // Keeps the year within its 16-bit field; the other fields are not adjusted when it is
    // clamped.
    out.year = uint16_t(std::clamp<int64_t>(y, 0, 65535));
    out.month = uint16_t(m);
    out.day = uint16_t(d);
    out.hour = uint16_t(secs / 3600);
    out.minute = uint16_t(secs / 60 % 60);
    out.second = uint16_t(secs % 60);
    return out;
}

int16_t DBM_GetVersion(int16_t handle, int databaseType, _DBM_RELEASE* release) {
    if (!release || databaseType != DBM_TYPE_CODELIST) return DBM_ERR_ARGUMENT;
    return WithStore(handle, [&](Store& s) { return s.Version(release); });
}

// Reports the version of this library, not of a database, so it needs neither a handle nor the
// lock.
int16_t DBM_GetDBMVersion(int databaseType, _DBM_RELEASE* release) {
    if (!release || databaseType != DBM_TYPE_CODELIST) return DBM_ERR_ARGUMENT;
    *release = {};
    release->major = kLibraryMajor;
    release->minor = kLibraryMinor;
    return DBM_OK;
}

int16_t DBM_ExtractCLstFromCtrlDB(_DBM_CODELIST* list) {
    if (!list) return DBM_ERR_ARGUMENT;
    State& st = TheState();
    std::lock_guard lock(st.lock);
    Target target;
    _DBM_CODELIST byName{};
    // Only the name is taken over, so a file name in the caller's record has no say in where the
    // copy goes.
    std::memcpy(byName.name, list->name, sizeof byName.name);
    if (const int16_t rc = Resolve(st, byName, By::Name, &target); rc != DBM_OK) return rc;
    std::error_code ec;
    // An existing database is never overwritten.
    if (std::filesystem::exists(target.path, ec)) return DBM_EXISTS;
    std::vector<std::string> controls;
    for (const auto& entry : std::filesystem::directory_iterator(t_workFolder, ec))
        if (entry.is_regular_file(ec) && EndsWithNoCase(entry.path().filename().string(), ".ref"))
            controls.push_back(entry.path().string());
    // Directory order is unspecified; sorting makes the same control database win each time when
    // several hold the list.
    std::sort(controls.begin(), controls.end());
    for (const std::string& control : controls) {
        std::unique_ptr<Store> source;
        // A control database that cannot be opened for this list is passed over and the next one
        // tried.
        if (Store::Open(control, false, true, target.listName, &source) != DBM_OK) continue;
        Header h;
        if (const int16_t rc = source->ReadHeader(&h); rc != DBM_OK) return rc;
        // The id is read while the source is open, because CopyContentsFrom gets the control
        // database by path and the list by this id.
        const int64_t sourceList = source->listId();
        source.reset();
        if (const int16_t rc = Store::Create(target.path, false, h); rc != DBM_OK) return rc;
        std::unique_ptr<Store> copy;
        int16_t rc = Store::Open(target.path, true, false, {}, &copy);
        if (rc == DBM_OK) rc = copy->CopyContentsFrom(control, sourceList);
        // The store is closed before its file may be removed. A failed copy must not stay behind,
        // or the next attempt would stop at DBM_EXISTS.
        copy.reset();
        if (rc != DBM_OK) std::filesystem::remove(target.path, ec);
        return rc;
    }
    return DBM_NOT_FOUND;
}

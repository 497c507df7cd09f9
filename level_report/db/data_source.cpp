/*
 * Finds the ODBC files and folders of the user and puts a level database and its data source entry
 * in place. SetUpLevelDataSource runs the whole path: it checks the database path, has
 * CreateLevelTables make a missing file, reads the odbc.ini and appends a section only when
 * IniSection finds none of that name. The other public functions supply the usual arguments for
 * it: the ini file, the database path and the driver library. Failures come back as text, and an
 * empty text means success.
 */
#include "level_report/db/data_source.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "outside/sqlite/sqlite_statement.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace fs = std::filesystem;

// unixODBC's installer library names the user's odbc.ini with this call (what "odbcinst -j"
// prints); its declaration stands only in a header meant for unixODBC's own build.
extern "C" int _odbcinst_UserINI(char* file_name, int verify);

namespace lunmark {
namespace {

// A variable that is not set and one set to nothing give the same empty text.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The account's entry in the user database stands in when HOME is empty; the result is empty when
// that has no answer either.
std::string HomeDir() {
    std::string home = Env("HOME");
    if (home.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
    }
    return home;
}

std::string Lower(std::string text) {
    return platform::ToLowerAscii(text);
}

std::string Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return std::string(text);
}

// The entries of an ini section (names compare without regard to case); nullopt when the text
// has no such section.
std::optional<std::map<std::string, std::string>> IniSection(const std::string& ini,
                                                             const std::string& name) {
    // Stays nullopt until a matching heading is met, so a section without entries (an empty map)
    // differs from a missing one. Sections that repeat the name add to the same map.
    std::optional<std::map<std::string, std::string>> found;
    bool inside = false;
    for (const auto& raw : platform::SplitLines(ini, platform::LineEnds::CrLf)) {
        const std::string line = Trim(raw);
        if (!line.empty() && line.front() == '[' && line.find(']') != std::string::npos) {
            inside =
                Lower(Trim(std::string_view(line).substr(1, line.find(']') - 1))) == Lower(name);
            if (inside && !found) found.emplace();
        } else if (inside && line.find('=') != std::string::npos) {
            const auto eq = line.find('=');
            // Splits at the first '=', so "Database = /a=b" gives the key "database" and the value
            // "/a=b". The value keeps its case, and emplace keeps the first entry when a key comes
            // twice.
            found->emplace(Lower(Trim(std::string_view(line).substr(0, eq))),
                           Trim(std::string_view(line).substr(eq + 1)));
        }
    }
    return found;
}

// A value written into an ini line must not end the line or start another entry.
bool FitsIniValue(const std::string& value) {
    // The bytes are compared as unsigned char, since a signed char would make the UTF-8 bytes of a
    // path negative and so less than 0x20. An empty value fails too, which is how a driver that
    // was not found is noticed.
    return !value.empty() &&
           std::none_of(value.begin(), value.end(), [](unsigned char c) { return c < 0x20; });
}

// The system's own ODBC files, which this set-up never writes.
bool IsSystemOdbcFile(const std::string& path) {
    std::error_code ec;
    // Links and ".." are resolved on both sides, so a link that leads to a system file counts as
    // that file. The weak form also accepts a path whose last parts do not exist yet.
    const fs::path target = fs::weakly_canonical(path, ec);
    std::vector<std::string> system_dirs = {"/etc"};
    if (!Env("ODBCSYSINI").empty()) system_dirs.push_back(Env("ODBCSYSINI"));
    for (const auto& dir : system_dirs) {
        for (const char* name : {"odbc.ini", "odbcinst.ini"}) {
            if (fs::weakly_canonical(fs::path(dir) / name, ec) == target) return true;
        }
    }
    return false;
}

}  // namespace

std::string UserOdbcIni() {
    // The driver manager's own answer ($ODBCINI, else the account's home folder, which need not
    // be $HOME), so that the entry goes where the driver manager looks for it.
    std::array<char, 4096> file{};
    // The buffer is filled with zeros, so the result is an empty text if the call leaves it
    // untouched.
    _odbcinst_UserINI(file.data(), 0);
    return file.data();
}

std::string DefaultLevelDatabase() {
    std::string data = Env("XDG_DATA_HOME");
    if (data.empty()) data = HomeDir() + "/.local/share";
    return data + "/tervik/lunmark/LVQ.db";
}

std::string SqliteOdbcDriver() {
    std::vector<std::string> dirs;
#ifdef LUNMARK_ODBC_DRIVER_DIR
    // A folder set at build time is searched before the usual ones, because the first match wins.
    dirs.push_back(LUNMARK_ODBC_DRIVER_DIR);
#endif
    dirs.insert(dirs.end(), {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc",
                             "/usr/lib/odbc", "/usr/lib64/odbc", "/usr/local/lib/odbc"});
    std::error_code ec;
    for (const auto& dir : dirs) {
        const std::string path = dir + "/libsqlite3odbc.so";
        if (fs::is_regular_file(path, ec)) return path;
    }
    return {};
}

std::string CreateLevelTables(const std::string& database) {
    // SQLite creates a missing database file but not the folder it belongs in.
    if (!platform::MakeDirs(platform::DirName(database)))
        return "cannot create the folder of " + database;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(database.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle is wrapped before the result is looked at, because sqlite3_open_v2 usually hands
    // one out even when opening fails, and that one needs closing too.
    const sqlite_util::Connection db(raw);
    if (rc != SQLITE_OK) return "cannot open " + database + ": " + sqlite3_errstr(rc);
    char* message = nullptr;
    if (sqlite3_exec(db.get(), LevelSchemaScript().c_str(), nullptr, nullptr, &message) !=
        SQLITE_OK) {
        // The text is copied into the error before sqlite3_free releases it; without a text from
        // sqlite3_exec the connection's own message is used.
        std::string error = "cannot create the level tables in " + database + ": " +
                            (message ? message : sqlite3_errmsg(db.get()));
        sqlite3_free(message);
        return error;
    }
    return {};
}

DataSourceSetup SetUpLevelDataSource(const std::string& odbc_ini, const std::string& database,
                                     const std::string& driver) {
    // Returned early at each failure; `created` may then already name the database, which stays in
    // place although no entry was written.
    DataSourceSetup setup;
    std::error_code ec;
    // The check for an empty path comes first, so front() is only called on a text that has a
    // character.
    if (!FitsIniValue(database) || database.front() != '/') {
        setup.error = "the level database path must be an absolute path on one line: " + database;
        return setup;
    }
    // A file that exists is taken as it is; the schema script is not run on it.
    if (!fs::exists(database, ec)) {
        setup.error = CreateLevelTables(database);
        if (!setup.error.empty()) return setup;
        setup.created.push_back(database);
    }

    // A missing ini file counts as empty, but one that cannot be read is an error: taken as empty,
    // it would be replaced below and its other entries lost.
    const auto old = fs::exists(odbc_ini, ec) ? platform::ReadFile(odbc_ini)
                                              : std::optional<std::string>(std::string());
    if (!old) {
        setup.error = "cannot read " + odbc_ini;
        return setup;
    }
    // An entry that is already there ends the work before the system file and driver checks, so it
    // is accepted in a system file and without a driver found here. The paths are compared as
    // plain text.
    if (const auto users = IniSection(*old, kDataSourceName)) {
        const auto named = users->find("database");
        if (named == users->end() || named->second != database)
            setup.notes.push_back(
                std::string("data source \"") + kDataSourceName + "\" in " + odbc_ini + " names " +
                (named == users->end() ? "no database" : named->second) + ", kept");
        return setup;
    }
    if (IsSystemOdbcFile(odbc_ini)) {
        setup.error = odbc_ini + " is the system's ODBC file; set ODBCINI to a file of your own";
        return setup;
    }
    if (!FitsIniValue(driver)) {
        setup.error = "the SQLite 3 ODBC driver (Debian package libsqliteodbc) is not installed";
        return setup;
    }
    std::string ini = *old;
    // Without this a last line such as "A=1" would run into the new heading as "A=1[LVQ]".
    if (!ini.empty() && ini.back() != '\n') ini += '\n';
    if (!ini.empty()) ini += '\n';
    ini += std::string("[") + kDataSourceName + "]\n";
    ini += "Description=Level data report tables\n";
    ini += "Driver=" + driver + "\n";
    ini += "Database=" + database + "\n";
    // A database file that went away is an error, not a new empty file.
    ini += "NoCreat=1\n";
    // A link (a user's odbc.ini kept elsewhere) stays a link: the file it names is replaced.
    const std::string target =
        fs::is_symlink(odbc_ini, ec) ? fs::weakly_canonical(odbc_ini, ec).string() : odbc_ini;
    // The target is empty when the link could not be resolved.
    if (target.empty() || !platform::MakeDirs(platform::DirName(target))) {
        setup.error = "cannot create the folder of " + odbc_ini;
        return setup;
    }
    std::string error;
    // The text holds all the old content followed by the new section, since the file is replaced
    // as a whole.
    if (!platform::WriteFileAtomically(target, ini, &error)) {
        setup.error = "cannot write " + odbc_ini + ": " + error;
        return setup;
    }
    setup.created.push_back(std::string("data source \"") + kDataSourceName + "\" in " + odbc_ini);
    return setup;
}

}  // namespace lunmark

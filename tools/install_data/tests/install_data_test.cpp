/*
 * Runs the built install-data program as a child process against a temporary folder and then
 * inspects exit code, output, files and registry values. The fixture points the registry root into
 * that folder through the environment, so the program and the test's own registry keys see the
 * same values. Run installs from a small fixture tree; tests that need other defaults start the
 * program themselves. Repeated runs inside one test show what is kept and what is filled in again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/fixture.h"
#include "platform/testing/run_program.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "settings/af_ini.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// Both keys are built before a fixture sets SUITE_REGISTRY_ROOT, so the tests count on the root
// being looked up at each read or write, not when the key is made.
const platform::RegistryKey kShared(platform::RegRoot::LocalMachine, platform::keys::kShared);
const platform::RegistryKey kApp(platform::RegRoot::LocalMachine, platform::keys::kSondrix);

// The members depend on their order: tmp_ gives root_, and root_ gives folder_ and the registry
// root. They are destroyed in reverse, so the environment is restored before the temporary folder
// goes.
class InstallData : public ::testing::Test {
protected:
    // Runs the program; returns its exit code and keeps what it printed.
    int Run() {
        auto result =
            platform::testing::RunProgram({INSTALL_DATA, "--defaults", defaults_, folder_});
        output_ = std::move(result.output);
        return result.exit_code;
    }

    // Every file below the root with its bytes and modification time, and the two values.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> all;
        for (const auto& e : fs::recursive_directory_iterator(root_)) {
            // Lock files are left out so that they cannot make two snapshots differ.
            if (!e.is_regular_file() ||
                e.path().filename().string().find(".lock") != std::string::npos)
                continue;
            struct stat st {};
            ::stat(e.path().c_str(), &st);
            // The time goes down to nanoseconds, so a file rewritten with the same bytes still
            // shows as changed.
            all[e.path().string()] = platform::ReadFile(e.path().string()).value_or("") + "@" +
                                     std::to_string(st.st_mtim.tv_sec) + "." +
                                     std::to_string(st.st_mtim.tv_nsec);
        }
        // File keys are full paths, so these two plain names cannot clash with them.
        all["Path"] = kShared.GetString(platform::keys::kSharedPath).value_or("<none>");
        all["ApplicationPath"] =
            kApp.GetString(platform::keys::kApplicationPath).value_or("<none>");
        return all;
    }

    const platform::testing::ScopedTempDir tmp_{"install-data-test"};
    const std::string root_ = tmp_.path();
    // Not created here: the program has to make it.
    const std::string folder_ = root_ + "/suite";
    // The program inherits the registry root.
    const platform::testing::ScopedEnv registry_{"SUITE_REGISTRY_ROOT", root_ + "/registry"};
    const std::string defaults_ = platform::testing::FixturePath("tools/install_data", "defaults");
    std::string output_;
};

}  // namespace

TEST_F(InstallData, NewInstallationIsCompleteAndTheSettingsLibraryLoadsIt) {
    ASSERT_EQ(Run(), 0) << output_;
    EXPECT_EQ(kShared.GetString(platform::keys::kSharedPath), folder_);
    EXPECT_EQ(kApp.GetString(platform::keys::kApplicationPath), folder_);
    const auto ini = platform::ReadFile(folder_ + "/Global/af.ini");
    ASSERT_TRUE(ini);
    // rfind from position 0 can only match at the start, which makes this a prefix test; the lines
    // end in CRLF.
    EXPECT_EQ(ini->rfind("[FileHeader]\r\nType=AF_INI\r\n", 0), 0u);
    EXPECT_EQ(platform::ReadFile(folder_ + "/Templates/Sample/sample.tpl"),
              platform::ReadFile(defaults_ + "/Templates/Sample/sample.tpl"));
    EXPECT_TRUE(platform::FileExists(folder_ + "/notes.txt"));

    // Every class the file names is complete for the store and the settings page.
    ASSERT_EQ(CAfIni::Initialize(), 1);
    Strings classes;
    ASSERT_EQ(CAfIni::GetInstalledClasses(classes), 1);
    // The loop after this one checks only the classes that were returned, so this one makes sure
    // that none of the eight is missing.
    for (const char* name :
         {"VK70", "LVQ", "VKS600", "KX600/800", "RQN700", "KRV1000", "KRV1100", "WMC1100"})
        EXPECT_NE(std::find(classes.begin(), classes.end(), name), classes.end()) << name;
    for (const auto& type : classes) {
        EXPECT_EQ(CAfIni::FindClass(type), type);
        SETTINGS current, defaults;
        EXPECT_EQ(CAfIni::GetSettings(type, current), 1) << type;
        EXPECT_EQ(CAfIni::GetDefaultSettings(type, defaults), 1) << type;
        EXPECT_EQ(current.dataBits, "8") << type;
        Strings values;
        EXPECT_EQ(CAfIni::GetBaudrates(type, values), 1) << type;
        // The preset 9600 has to be among the rates the class offers.
        EXPECT_NE(std::find(values.begin(), values.end(), current.baudRate), values.end());
        EXPECT_EQ(CAfIni::GetParities(type, values), 1) << type;
        EXPECT_EQ(CAfIni::GetDatabits(type, values), 1) << type;
        EXPECT_EQ(CAfIni::GetEndmarks(type, values), 1) << type;
        EXPECT_EQ(CAfIni::GetStopBits(type, values), 1) << type;
    }
    Strings baud;
    CAfIni::GetBaudrates("KRV1000", baud);
    EXPECT_EQ(std::find(baud.begin(), baud.end(), "115200"), baud.end())
        << "the remote-call instruments refuse 115200";
}

TEST_F(InstallData, SecondRunChangesNothingAndUserFilesSurvive) {
    ASSERT_EQ(Run(), 0) << output_;
    const std::string ini = folder_ + "/Global/af.ini";
    // Both edits come before the snapshot, so the second run is compared with a state that differs
    // from the defaults.
    ASSERT_TRUE(platform::WriteProfileString(ini, "COM", "Selected", "2"));
    ASSERT_TRUE(platform::WriteFileAtomically(folder_ + "/notes.txt", "my own notes\n"));
    const auto before = Snapshot();

    ASSERT_EQ(Run(), 0) << output_;
    EXPECT_EQ(Snapshot(), before);
    EXPECT_NE(output_.find("nothing to add"), std::string::npos) << output_;

    // A removed default comes back, and only that one.
    fs::remove(folder_ + "/Templates/Sample/sample.tpl");
    ASSERT_EQ(Run(), 0) << output_;
    // The whole output is compared, so one extra created line or a note would fail. No note
    // appears because the registry values equal folder_.
    EXPECT_EQ(output_, "install-data: created " + folder_ + "/Templates/Sample/sample.tpl\n");
    EXPECT_EQ(platform::GetProfileString(ini, "COM", "Selected", ""), "2");
    EXPECT_EQ(platform::ReadFile(folder_ + "/notes.txt"), "my own notes\n");
}

TEST_F(InstallData, AnEmptyDefaultFolderIsMadeOnceAndKeepsWhatUsersPutThere) {
    const std::string defaults = root_ + "/defaults";
    fs::create_directories(defaults + "/Format");
    // Global gets a file below, so only Format is an empty folder and takes the path through
    // AddFolder.
    fs::create_directories(defaults + "/Global");
    ASSERT_TRUE(platform::WriteFileAtomically(defaults + "/Global/a.ini", "[a]\r\n"));
    auto run = [&] {
        auto result =
            platform::testing::RunProgram({INSTALL_DATA, "--defaults", defaults, folder_});
        output_ = std::move(result.output);
        return result.exit_code;
    };
    ASSERT_EQ(run(), 0) << output_;
    EXPECT_TRUE(fs::is_directory(folder_ + "/Format"));
    // The newline ends the match at the folder itself, so a line for something inside Format would
    // not pass.
    EXPECT_NE(output_.find("created " + folder_ + "/Format\n"), std::string::npos) << output_;
    ASSERT_TRUE(platform::WriteFileAtomically(folder_ + "/Format/mine.frt", "x"));
    ASSERT_EQ(run(), 0) << output_;
    // The folder is present now, so AddFolder returns before it reports anything.
    EXPECT_NE(output_.find("nothing to add"), std::string::npos) << output_;
    EXPECT_EQ(platform::ReadFile(folder_ + "/Format/mine.frt"), "x");
}

// The suite's own defaults (beside the program) lay out every folder and file the tools look
// for below the shared folder: the templates of the three editors, the point-list editor's
// template folder (its import wizard writes "ostrin.tpl" there), Rosmet's profile and format
// folder, and the shared settings file.
TEST_F(InstallData, TheSuitesDefaultsHoldWhatEachToolLooksFor) {
    // The level tool's data source goes into files of the test's own.
    const platform::testing::ScopedEnv odbc("ODBCINI", root_ + "/odbc.ini");
    const platform::testing::ScopedEnv data("XDG_DATA_HOME", root_ + "/data");
    // Without --defaults the program takes the defaults folder beside itself.
    const auto result = platform::testing::RunProgram({INSTALL_DATA, folder_});
    ASSERT_EQ(result.exit_code, 0) << result.output;
    for (const char* file : {"Templates/Codelist/KELMO.tpl", "Templates/Rosmet/ROSMET.tpl",
                             "Global/ROSMET.ini", "Global/af.ini"})
        EXPECT_TRUE(fs::is_regular_file(folder_ + "/" + file)) << file;
    for (const char* folder : {"Templates/ostrin", "Format"})
        EXPECT_TRUE(fs::is_directory(folder_ + "/" + folder)) << folder;
}

TEST_F(InstallData, RegistryValuesThatExistAreKeptAndNameWhereTheDataGoes) {
    // Three different folders are in play: shared, app and the one on the command line, so each
    // file shows by its place which value was used.
    ASSERT_TRUE(kShared.SetString(platform::keys::kSharedPath, root_ + "/shared"));
    ASSERT_TRUE(kApp.SetString(platform::keys::kApplicationPath, root_ + "/app"));
    ASSERT_TRUE(platform::MakeDirs(root_ + "/app/Global"));
    ASSERT_TRUE(platform::WriteFileAtomically(root_ + "/app/Global/af.ini", "not ours\n"));

    ASSERT_EQ(Run(), 0) << output_;
    EXPECT_NE(
        output_.find("SOFTWARE\\Tervik\\Sondrix\\ApplicationPath names " + root_ + "/app, kept"),
        std::string::npos)
        << output_;
    EXPECT_EQ(kShared.GetString(platform::keys::kSharedPath), root_ + "/shared");
    EXPECT_EQ(kApp.GetString(platform::keys::kApplicationPath), root_ + "/app");
    // The content is not a valid settings file, yet its presence alone is enough to keep it.
    EXPECT_EQ(platform::ReadFile(root_ + "/app/Global/af.ini"), "not ours\n");
    EXPECT_TRUE(platform::FileExists(root_ + "/shared/Templates/Sample/sample.tpl"));
    // Nothing may go to the folder given as argument when both values name others.
    EXPECT_FALSE(fs::exists(folder_));
}

#ifdef INSTALL_LEVEL_DATA_SOURCE
// The level tool's data source goes to the user's own odbc.ini and a database file of the user's.
TEST_F(InstallData, LevelDataSourceIsMadeOnceInTheUsersOwnFiles) {
    // Neither home nor data exists yet, so the program has to make the folders too.
    const std::string ini = root_ + "/home/odbc.ini";
    const platform::testing::ScopedEnv odbc("ODBCINI", ini);
    const platform::testing::ScopedEnv data("XDG_DATA_HOME", root_ + "/data");
    const std::string db = root_ + "/data/tervik/lunmark/LVQ.db";
    ASSERT_EQ(Run(), 0) << output_;
    EXPECT_NE(output_.find("created " + db), std::string::npos) << output_;
    const auto text = platform::ReadFile(ini);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("[LVQ]\n"), std::string::npos);
    EXPECT_NE(text->find("Database=" + db + "\n"), std::string::npos);
    // sqlite3 pads the names into columns, so the expected text includes the trailing spaces.
    EXPECT_EQ(platform::testing::RunProgram({"sqlite3", db, ".tables"}).output,
              "Info_tbl         Observation_tbl  Result_tbl     \n");

    // The user's own changes to "LVQ" stay.
    const std::string edited = "[LVQ]\nDriver=/opt/other.so\nDatabase=/srv/levels.db\n";
    // The database path differs from db, so a rewrite would show in the final comparison.
    ASSERT_TRUE(platform::WriteFileAtomically(ini, edited));
    ASSERT_EQ(Run(), 0) << output_;
    EXPECT_NE(output_.find("names /srv/levels.db, kept"), std::string::npos) << output_;
    EXPECT_EQ(platform::ReadFile(ini), edited);
}
#endif

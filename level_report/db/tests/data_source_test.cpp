/*
 * Checks how the data source is set up for a user: an entry in odbc.ini and a database file, made
 * where absent and left alone where present. Each test works in a temporary folder and passes its
 * own paths to SetUpLevelDataSource, then compares the files' contents with what stood there
 * before. The last test checks the default paths instead, taking the driver manager's own
 * installer as the reference.
 */
#include "level_report/db/data_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "level_report/db/level_tables.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/run_program.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace lunmark {
namespace {

using platform::testing::ScopedEnv;
using platform::testing::ScopedTempDir;
using ::testing::HasSubstr;

TEST(LevelDataSource, AFreshSetUpIsReachableThroughTheDriver) {
    ASSERT_NE(SqliteOdbcDriver(), "") << "libsqliteodbc is missing";
    ScopedTempDir dir;
    const std::string ini = dir.Write("odbc.ini", "; mine\n[Other]\nDriver=x\n");
    const std::string db = dir.File("data/LVQ.db");
    const DataSourceSetup setup = SetUpLevelDataSource(ini, db, SqliteOdbcDriver());
    ASSERT_EQ(setup.error, "");
    EXPECT_EQ(setup.created.size(), 2u);
    const std::string text = *platform::ReadFile(ini);
    // The user's comment and section stay in front unchanged, and a blank line sets the new
    // section off from them.
    EXPECT_THAT(text, ::testing::StartsWith("; mine\n[Other]\nDriver=x\n\n[LVQ]\n"));
    EXPECT_THAT(text, HasSubstr("Driver=" + SqliteOdbcDriver() + "\nDatabase=" + db + "\n"));

    // Reached through the driver by a program of its own (the driver manager of this process
    // may keep an earlier test's odbc.ini).
    const ScopedEnv env("ODBCINI", ini);
    // The child process inherits ODBCINI, so `env` has to be in place before this call. The new
    // table is empty, so the count printed is 0.
    const auto isql = platform::testing::RunProgram(
        {"/bin/sh", "-c", "echo 'SELECT COUNT(*) FROM Observation_tbl' | isql -b -d'|' LVQ"});
    EXPECT_EQ(isql.exit_code, 0) << isql.output;
    EXPECT_THAT(isql.output, HasSubstr("0"));
    EXPECT_THAT(isql.output, ::testing::Not(HasSubstr("ERROR")));

    // A second run finds everything in place and adds nothing.
    const DataSourceSetup again = SetUpLevelDataSource(ini, db, SqliteOdbcDriver());
    EXPECT_EQ(again.error, "");
    EXPECT_TRUE(again.created.empty());
    EXPECT_TRUE(again.notes.empty());
    // The whole text is compared, so a second [LVQ] section or a rewritten line would show.
    EXPECT_EQ(*platform::ReadFile(ini), text);
}

// Section names match whatever their case: the user's [lvq] counts as LVQ, so no second entry is
// added and the one note tells which database it names. The database file here is not even SQLite,
// which shows that an existing file is left as it is.
TEST(LevelDataSource, KeepsWhatTheUserHas) {
    ScopedTempDir dir;
    const std::string users = "[lvq]\nDriver=/opt/theirs.so\nDatabase=/srv/their.db\n";
    const std::string ini = dir.Write("odbc.ini", users);
    const std::string db = dir.Write("LVQ.db", "not touched");
    const DataSourceSetup setup = SetUpLevelDataSource(ini, db, SqliteOdbcDriver());
    EXPECT_EQ(setup.error, "");
    EXPECT_TRUE(setup.created.empty());
    ASSERT_EQ(setup.notes.size(), 1u);
    EXPECT_THAT(setup.notes[0], HasSubstr("names /srv/their.db, kept"));
    EXPECT_EQ(*platform::ReadFile(ini), users);
    EXPECT_EQ(*platform::ReadFile(db), "not touched");
}

// A user's odbc.ini that is a link to a file kept elsewhere: the entry goes into that file and
// the link stays.
TEST(LevelDataSource, AnOdbcIniThatIsALinkStaysALink) {
    ScopedTempDir dir;
    ASSERT_TRUE(platform::MakeDirs(dir.File("dotfiles")));
    const std::string real = dir.Write("dotfiles/odbc.ini", "[Other]\nDriver=x\n");
    const std::string ini = dir.File("odbc.ini");
    ASSERT_EQ(::symlink(real.c_str(), ini.c_str()), 0);
    const DataSourceSetup setup = SetUpLevelDataSource(ini, dir.File("LVQ.db"), SqliteOdbcDriver());
    ASSERT_EQ(setup.error, "");
    // Replacing the file at the link's own path would leave a plain file here and the real one
    // without the entry.
    EXPECT_TRUE(std::filesystem::is_symlink(ini));
    EXPECT_THAT(*platform::ReadFile(real), ::testing::StartsWith("[Other]\nDriver=x\n\n[LVQ]\n"));
}

TEST(LevelDataSource, RefusesTheSystemFilesAndValuesThatWouldBreakTheIni) {
    ScopedTempDir dir;
    // ODBCSYSINI names the folder of the system's odbc.ini, so the file written next becomes the
    // system file for this test.
    const ScopedEnv sys("ODBCSYSINI", dir.path());
    const std::string system_ini = dir.Write("odbc.ini", "[Other]\n");
    EXPECT_THAT(SetUpLevelDataSource(system_ini, dir.File("a.db"), SqliteOdbcDriver()).error,
                HasSubstr("system's ODBC file"));
    EXPECT_EQ(*platform::ReadFile(system_ini), "[Other]\n");

    const std::string ini = dir.File("user.ini");
    // A line break in the path would end the Database line and begin a section of its own, here
    // [Evil].
    EXPECT_NE(SetUpLevelDataSource(ini, dir.File("a\n[Evil]\nx.db"), SqliteOdbcDriver()).error, "");
    EXPECT_NE(SetUpLevelDataSource(ini, "relative.db", SqliteOdbcDriver()).error, "");
    EXPECT_THAT(SetUpLevelDataSource(ini, dir.File("b.db"), "").error, HasSubstr("libsqliteodbc"));
    // The three refusals come before anything is written, so the ini file does not even exist.
    EXPECT_FALSE(platform::FileExists(ini));
}

// The user's odbc.ini as the driver manager's own installer names it ("odbcinst -j"), also with
// a HOME other than the account's home folder.
std::string InstallersUserFile() {
    // Cuts out the rest of the line after the key: "USER DATA SOURCES..: /tmp/x/odbc.ini" gives
    // "/tmp/x/odbc.ini". Without the key the whole output comes back behind "? ", which matches no
    // path and so shows up in the failed comparison.
    const auto listed = platform::testing::RunProgram({"odbcinst", "-j"});
    const std::string key = "USER DATA SOURCES..: ";
    const auto at = listed.output.find(key);
    if (at == std::string::npos) return "? " + listed.output;
    const auto end = listed.output.find('\n', at);
    return listed.output.substr(at + key.size(), end - at - key.size());
}

TEST(LevelDataSource, UserFilesFollowTheEnvironment) {
    {
        // The inner block ends this setting before the next one removes ODBCINI, so that the path
        // then has to come from HOME.
        const ScopedEnv ini("ODBCINI", "/tmp/x/odbc.ini");
        EXPECT_EQ(UserOdbcIni(), "/tmp/x/odbc.ini");
        EXPECT_EQ(UserOdbcIni(), InstallersUserFile());
    }
    const ScopedEnv no_ini("ODBCINI", std::nullopt);
    const ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(UserOdbcIni(), InstallersUserFile());
    const ScopedEnv data("XDG_DATA_HOME", "/d");
    EXPECT_EQ(DefaultLevelDatabase(), "/d/tervik/lunmark/LVQ.db");
}

}  // namespace
}  // namespace lunmark

/*
 * Exercises a registry that is kept as files. The fixture points the registry root at a temporary
 * folder, and the tests work on it through RegistryKey objects that meet only in those files. Some
 * tests write through one object and read through another, or look at the key file itself, so the
 * stored form is checked along with the calls. The last test forks two writers against one reader,
 * to show that updates of one key neither tear nor undo each other.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace platform {
namespace {

using testing::ScopedEnv;
using testing::ScopedTempDir;

class RegistryTest : public ::testing::Test {
protected:
    // Must stay above root: members are initialised in this order, and root reads dir.path().
    ScopedTempDir dir;
    ScopedEnv root{"SUITE_REGISTRY_ROOT", dir.path()};
    RegistryKey key{RegRoot::LocalMachine, platform::keys::kBrevant};

    // Key names are lower case on disk while the hive folder keeps its capitals, so this path
    // depends on both rules.
    std::string KeyFilePath() const {
        return dir.File("HKEY_LOCAL_MACHINE/software/tervik/brevant/key.values");
    }
};

TEST_F(RegistryTest, TypedValuesWithNamesWithoutRegardToCase) {
    EXPECT_EQ(RegistryRoot(), dir.path());
    EXPECT_FALSE(key.Exists());
    EXPECT_FALSE(key.GetDword("Active"));
    ASSERT_TRUE(key.SetDword("Active", 0xFFFFFFFFu));
    EXPECT_TRUE(key.Exists());
    // The length is given so that exactly these 20 bytes are stored. The tab, line break,
    // backslash, control byte and two bytes above 0x7F must all survive the text form of the file.
    const std::string odd("tab\there\r\nline \\ \x01\xE9\xFF", 20);
    ASSERT_TRUE(key.SetString(platform::keys::kSharedPath, odd));
    ASSERT_TRUE(key.SetString("Empty", ""));

    // The same key in another case and with a backslash at both ends, neither of which may matter.
    RegistryKey other_case(RegRoot::LocalMachine, "\\software\\TERVIK\\brevant\\");
    EXPECT_EQ(other_case.GetDword("ACTIVE"), 0xFFFFFFFFu);
    EXPECT_EQ(other_case.GetString("path"), odd);
    EXPECT_EQ(other_case.GetString("Empty"), "");
    // A value of the other type reads as missing.
    EXPECT_FALSE(other_case.GetString("Active"));
    EXPECT_FALSE(other_case.GetDword("Path"));

    ASSERT_TRUE(other_case.SetDword("active", 1));
    // The names come in the order of first writing. The overwrite through "active" keeps both the
    // place and the spelling of the first write.
    EXPECT_EQ(key.ValueNames(), (std::vector<std::string>{"Active", "Path", "Empty"}));
    EXPECT_EQ(key.GetDword("Active"), 1u);
    // The other hive is apart.
    EXPECT_FALSE(RegistryKey(RegRoot::CurrentUser, key.Path()).GetDword("Active"));
}

TEST_F(RegistryTest, KeysSubKeysAndDeletes) {
    RegistryKey tervik(RegRoot::LocalMachine, platform::keys::kCompany);
    ASSERT_TRUE(RegistryKey(RegRoot::LocalMachine, platform::keys::kShared).Create());
    ASSERT_TRUE(key.SetDword("BeClosed", 0));
    // Shared was made first, so the expected list is not in order of creation. The names keep
    // their capitals although the folders are lower case.
    EXPECT_EQ(tervik.SubKeyNames(), (std::vector<std::string>{"Brevant", "Shared"}));
    EXPECT_TRUE(key.DeleteValue("beclosed"));
    EXPECT_FALSE(key.DeleteValue("BeClosed"));
    EXPECT_FALSE(key.GetDword("BeClosed"));
    // Losing its last value does not remove a key.
    EXPECT_TRUE(key.Exists());
    // Deleting a key takes its subkeys along but leaves the parent. The empty path below means the
    // hive itself, which is refused.
    EXPECT_TRUE(tervik.Delete());
    EXPECT_FALSE(key.Exists());
    EXPECT_TRUE(RegistryKey(RegRoot::LocalMachine, "SOFTWARE").Exists());
    EXPECT_FALSE(RegistryKey(RegRoot::LocalMachine, "").Delete());
}

TEST_F(RegistryTest, NamesCannotLeaveTheRoot) {
    RegistryKey sneaky(RegRoot::CurrentUser, "..\\..\\a/b\\.");
    ASSERT_TRUE(sneaky.SetString("v", "x"));
    EXPECT_EQ(sneaky.GetString("v"), "x");
    EXPECT_EQ(RegistryKey(RegRoot::CurrentUser, "..").SubKeyNames(),
              (std::vector<std::string>{".."}));
    // Taken as real folders, the two ".." would climb from HKEY_CURRENT_USER past the root, and
    // "a" would appear beside the temporary folder.
    EXPECT_FALSE(FileExists(DirName(dir.path()) + "/a"));
    EXPECT_TRUE(FileExists(dir.File("HKEY_CURRENT_USER/%2E%2E")));
}

TEST_F(RegistryTest, AForeignFileReadsAsMissingAndIsKeptAside) {
    ASSERT_TRUE(key.SetDword("Active", 1));
    // Each text breaks the format in its own way: binary bytes, a missing end line without and
    // with a value, a negative number, an unknown escape.
    for (const std::string& garbage :
         {std::string("\x00\xFF garbage\n", 11), std::string("tervik registry key 1\nname x\n"),
          std::string("tervik registry key 1\nname x\nd Active\t1\n"),
          std::string("tervik registry key 1\nname x\nd Active\t-5\nend\n"),
          std::string("tervik registry key 1\nname x\ns A\tbad\\q\nend\n")}) {
        ASSERT_TRUE(WriteFileAtomically(KeyFilePath(), garbage));
        EXPECT_FALSE(key.GetDword("Active"));
        EXPECT_TRUE(key.ValueNames().empty());
        EXPECT_EQ(ReadFile(KeyFilePath()), garbage) << "a read must not rewrite it";
    }
    const std::string last = *ReadFile(KeyFilePath());
    EXPECT_FALSE(key.DeleteValue("Active"));
    EXPECT_EQ(ReadFile(KeyFilePath()), last) << "nothing to delete, nothing to rewrite";
    // Only a write that must store something replaces the foreign file, whose bytes are then found
    // under the .foreign-1 name.
    ASSERT_TRUE(key.SetDword("Active", 0));
    EXPECT_EQ(key.GetDword("Active"), 0u);
    EXPECT_EQ(ReadFile(KeyFilePath() + ".foreign-1"), last);
}

// Two processes write one key at once (each its own value, counting up) while this one reads:
// every read must see a whole value of each, never a torn, missing or older one (a write that
// was lost to the other writer's rewrite would show an older count).
std::string Text(int i) {
    // The length varies with the count, from 1000 to 2800 fill characters, so a mix of two writes
    // does not compare equal. For i = 8, 8 % 7 = 1 gives 1300.
    return std::to_string(i) + ":" + std::string(1000 + i % 7 * 300, 'x');
}

int CountOf(const std::optional<std::string>& text) {
    if (!text) return -1;
    const auto colon = text->find(':');
    if (colon == std::string::npos) return -1;
    const int i = std::stoi(text->substr(0, colon));
    return *text == Text(i) ? i : -1;
}

TEST_F(RegistryTest, TwoWritersAndAReaderNeverSeeATornMissingOrLostValue) {
    // Both values exist before the fork, so a read that finds one missing is a real failure.
    ASSERT_TRUE(key.SetString("Text", Text(0)));
    ASSERT_TRUE(key.SetDword("Active", 0));
    constexpr int kWrites = 300;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        // The child leaves through _exit, so it runs neither the remaining tests nor the
        // destructors of the fixture it shares with the parent.
        if (children[c] == 0) {
            bool ok = true;
            for (int i = 1; i <= kWrites; ++i)
                ok &= c == 0 ? key.SetString("Text", Text(i)) : key.SetDword("Active", i);
            ::_exit(ok ? 0 : 1);
        }
    }
    int reads = 0, bad = 0, running = 2, last_text = 0;
    uint32_t last_active = 0;
    while (running > 0) {
        const int text = CountOf(key.GetString("Text"));
        const auto active = key.GetDword("Active");
        // A missing or torn text counts as -1, which is below last_text from the start. After a
        // read of 57, a 56 is bad as well.
        bad += text < last_text || !active || *active < last_active;
        last_text = std::max(text, last_text);
        last_active = std::max(active.value_or(0), last_active);
        ++reads;
        for (pid_t& child : children) {
            int status = 0;
            // WNOHANG keeps the reads going while the writers run. A reaped child is set to 0 so
            // that it is not waited for again.
            if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                child = 0;
                --running;
            }
        }
    }
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    EXPECT_GT(reads, 10);
    // A count below 300 here would mean that the other writer's last rewrite put back an old
    // value.
    EXPECT_EQ(CountOf(key.GetString("Text")), kWrites);
    EXPECT_EQ(key.GetDword("Active"), uint32_t(kWrites));
}

}  // namespace
}  // namespace platform

/*
 * Checks, on real files in temporary directories, how folder entries are read and flagged, when a
 * folder counts as having sub-items, and which drive index a path gets. The permission tests
 * follow a fixed order: create the files, hand them to an ordinary user, set the modes, then read
 * as that user. The drive test supplies its own mount table and home folder, so its result does
 * not hang on the machine's real mounts. Since the drive list is shared by the process, each
 * reread replaces what later index lookups use.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>

#include "data_exchange/app/core/folder_listing.h"
#include "data_exchange/drivers/files/pc_drives.h"
#include "platform/paths.h"
#include "platform/testing/ordinary_user.h"
#include "platform/testing/temp_dir.h"

using platform::testing::HandToOrdinaryUser;
using platform::testing::ScopedOrdinaryUser;
using platform::testing::ScopedTempDir;
using travan::FolderEntry;

namespace {

// Lets the tests look entries up whatever order they were read in. Two entries of one name would
// collapse into one here, so the caller compares the sizes as well.
std::map<std::string, FolderEntry> ByName(const std::vector<FolderEntry>& entries) {
    std::map<std::string, FolderEntry> out;
    for (const auto& e : entries) out[e.name] = e;
    return out;
}

}  // namespace

TEST(ReadFolder, KindsHiddenReadOnlyAndOddNames) {
    ScopedTempDir dir;
    // A Linux file name may hold any byte except the slash and NUL. These names, one of them
    // invalid UTF-8, must come back byte for byte, since they are looked up below by the same
    // strings.
    const std::string odd_names[] = {"tab\there", "bad\xff\xfe utf8", "back\\slash", "new\nline"};
    dir.Write("plain.txt", "x");
    dir.Write(".dotfile", "x");
    const std::string locked = dir.Write("locked.txt", "x");
    ASSERT_TRUE(platform::MakeDirs(dir.File("sub")));
    ASSERT_TRUE(platform::MakeDirs(dir.File("ro")));
    // Link targets are relative and resolve from the link's own folder, so `sub` means the one
    // inside the temporary directory.
    ASSERT_EQ(::symlink("sub", dir.File("to_sub").c_str()), 0);
    ASSERT_EQ(::symlink("plain.txt", dir.File("to_file").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", dir.File("broken").c_str()), 0);
    // A link to itself exists as an entry but cannot be followed: resolving it fails, just as for
    // the broken link.
    ASSERT_EQ(::symlink("loop", dir.File("loop").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
    for (const auto& name : odd_names) dir.Write(name, "x");
    // When the test runs as root, files still owned by root would look read-only to the ordinary
    // user, and plain.txt would fail its check. The modes follow, so that the two locked entries
    // differ from the rest.
    HandToOrdinaryUser(dir.path());
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.File("ro").c_str(), 0555), 0);

    std::optional<ScopedOrdinaryUser> user;  // root may write anything
    user.emplace();
    const auto entries = travan::ReadFolder(dir.path());
    user.reset();
    ASSERT_TRUE(entries);
    const auto by_name = ByName(*entries);
    // Equal sizes prove that no name was reported twice.
    EXPECT_EQ(entries->size(), by_name.size());
    EXPECT_FALSE(by_name.count(".") || by_name.count(".."));
    struct Want {
        std::string name;
        bool folder, read_only, hidden;
    };
    // Links that resolve take the kind of their target. Those that do not are expected as
    // read-only, hidden non-folders, while the fifo is hidden yet writable.
    std::vector<Want> want = {
        {"plain.txt", false, false, false}, {".dotfile", false, false, true},
        {"locked.txt", false, true, false}, {"sub", true, false, false},
        {"ro", true, true, false},          {"to_sub", true, false, false},
        {"to_file", false, false, false},   {"broken", false, true, true},
        {"loop", false, true, true},        {"fifo", false, false, true},
    };
    for (const auto& name : odd_names) want.push_back({name, false, false, false});
    // Ten fixed names and four odd ones make 14 entries. With the sizes equal, finding each wanted
    // name also proves that nothing else was listed.
    ASSERT_EQ(by_name.size(), want.size());
    for (const auto& w : want) {
        ASSERT_TRUE(by_name.count(w.name)) << w.name;
        const FolderEntry& e = by_name.at(w.name);
        EXPECT_EQ(e.is_folder, w.folder) << w.name;
        EXPECT_EQ(e.read_only, w.read_only) << w.name;
        EXPECT_EQ(e.hidden, w.hidden) << w.name;
    }
}

TEST(ReadFolder, UnreadableOrMissingFolderIsNullopt) {
    ScopedTempDir dir;
    EXPECT_FALSE(travan::ReadFolder(dir.File("missing")));
    // A path that exists but is a file fails like a missing one.
    EXPECT_FALSE(travan::ReadFolder(dir.Write("file", "x")));
    ASSERT_TRUE(platform::MakeDirs(dir.File("closed")));
    HandToOrdinaryUser(dir.path());
    ASSERT_EQ(::chmod(dir.File("closed").c_str(), 0), 0);
    {
        const ScopedOrdinaryUser user;  // root reads every folder
        EXPECT_FALSE(travan::ReadFolder(dir.File("closed")));
    }
    ASSERT_TRUE(platform::MakeDirs(dir.File("empty")));
    // An empty folder gives a present but empty list, which keeps it apart from the failures
    // above.
    const auto empty = travan::ReadFolder(dir.File("empty"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(HasSubItems, StopsAtWhatCounts) {
    ScopedTempDir dir;
    const auto folder = [&](const char* name) {
        const std::string path = dir.File(name);
        EXPECT_TRUE(platform::MakeDirs(path));
        return path;
    };
    const std::string empty = folder("empty");
    const std::string with_folder = folder("with_folder");
    folder("with_folder/inner");
    const std::string with_link = folder("with_link");
    // The link leads up to the temporary directory, so it counts as a sub-folder once followed.
    ASSERT_EQ(::symlink("..", (with_link + "/up").c_str()), 0);
    const std::string files = folder("files");
    dir.Write("files/a.b.txt", "x");
    dir.Write("files/notes.TXT", "x");
    const std::string hidden = folder("hidden");
    dir.Write("hidden/.secret.txt", "x");
    ASSERT_EQ(::symlink("gone.txt", (hidden + "/broken.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo((hidden + "/pipe.txt").c_str(), 0644), 0);

    // With `list_files` false only folders count, so `files` gives false for "*". The three
    // entries of `hidden` end in .txt and still do not count, with or without the filter. A
    // missing folder gives false rather than an error.
    const struct {
        std::string folder;
        bool list_files;
        const char* filter;
        bool want;
    } cases[] = {
        {empty, true, "*", false},     {with_folder, false, "*", true},
        {with_link, false, "*", true}, {files, false, "*", false},
        {files, true, "*", true},      {files, true, "txt", true},
        {files, true, "crd", false},   {hidden, true, "*", false},
        {hidden, true, "txt", false},  {dir.File("missing"), true, "*", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(travan::HasSubItems(c.folder, c.list_files, c.filter), c.want)
            << c.folder << " " << c.list_files << " " << c.filter;
}

TEST(PcDrives, IndexFollowsTheListReadLast) {
    ScopedTempDir dir;
    const std::string table = dir.Write("mounts",
                                        "/dev/sda2 / ext4 rw 0 0\n"
                                        "/dev/sdb1 /media/ann/STICK vfat rw 0 0\n");
    const auto drives = travan::RereadPcDrives({table, dir.File("block"), "/home/ann"});
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(travan::PcDrives().size(), 3u);
    // This path lies under both "/" and the home folder; the more specific home entry wins.
    EXPECT_EQ(travan::PcDriveIndexOf("/home/ann/jobs/a.txt"), 0);
    EXPECT_EQ(travan::PcDriveIndexOf("/etc/hosts"), 1);
    EXPECT_EQ(travan::PcDriveIndexOf("/media/ann/STICK/x"), 2);
    EXPECT_EQ(travan::PcDriveIndexOf("COM1\\JOBS"), -1);
    travan::RereadPcDrives({dir.File("none"), dir.File("block"), "/home/ann"});
    // With no mount table to read, the stick is gone from the list and its path falls back to the
    // root entry at index 1.
    EXPECT_EQ(travan::PcDriveIndexOf("/media/ann/STICK/x"), 1);
}

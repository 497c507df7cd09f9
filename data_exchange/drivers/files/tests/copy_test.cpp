// The copy and delete helpers on real temporary folders, with an owner that records every box
// and answers from a queue.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <deque>

#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/files/file_utils.h"
#include "data_exchange/drivers/files/pc_drives.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/ordinary_user.h"
#include "platform/testing/temp_dir.h"
#include "platform/unique_fd.h"

using namespace travan;
using platform::FileExists;
using platform::ReadFile;
using platform::testing::FileSizeLimit;
using platform::testing::HandToOrdinaryUser;
using platform::testing::ScopedOrdinaryUser;
using platform::testing::ScopedTempDir;

namespace {

// Stands in for the window: Ask notes the request and answers at once from the queue, so a test
// sets the answers first, runs the copy, then compares what was asked and posted.
class RecordingOwner : public CopyOwner {
public:
    // Used from the front, one for each box, error boxes included.
    std::deque<int> answers;
    std::vector<platform::MessageBoxRequest> asked;
    std::vector<int> posted;

    int Ask(const platform::MessageBoxRequest& request) override {
        asked.push_back(request);
        // A box the test did not foresee is answered with Cancel, so it can never overwrite a
        // file. Error boxes usually get this answer too, as the tests queue answers only for
        // questions.
        if (answers.empty()) return platform::IDCANCEL;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void PostDriveChanged(int drive_index) override { posted.push_back(drive_index); }

    // The string ids in the order the boxes came, which lets a test compare the whole sequence at
    // once.
    std::vector<unsigned> Ids() const {
        std::vector<unsigned> ids;
        for (const auto& r : asked) ids.push_back(r.string_id);
        return ids;
    }
};

// Nothing is left beside the destination: no temporary folder, no partial copy.
std::vector<std::string> Names(const std::string& folder) {
    // A folder that cannot be opened gives an empty list as well, so an empty result alone does
    // not prove that the folder exists.
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..")
                names.emplace_back(e->d_name);
        ::closedir(dir);
    }
    // readdir promises no order; sorting lets the tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(CopyOneFile, NewFileIntoAFolderAndAsAName) {
    ScopedTempDir dir;
    // The odd 17 bytes leave a short last piece for a copy that works in round blocks.
    const std::string big(3 * 1024 * 1024 + 17, 'x');
    const std::string source = dir.Write("a.txt", big);
    ASSERT_TRUE(platform::MakeDirs(dir.File("to")));
    RecordingOwner owner;
    // A destination ending in '/' is a folder, and the file keeps its own name there; without the
    // '/' the last part is the new name.
    EXPECT_TRUE(CopyOneFile(owner, source, dir.File("to") + "/", 0, false));
    EXPECT_EQ(ReadFile(dir.File("to/a.txt")), big);
    // A backslash and a control byte are plain name bytes on Linux and must arrive unchanged. The
    // escape ends after 01 because 'n' is no hex digit.
    EXPECT_TRUE(CopyOneFile(owner, source, dir.File("to/b\\odd\x01name"), 0, false));
    EXPECT_EQ(ReadFile(dir.File("to/b\\odd\x01name")), big);
    EXPECT_TRUE(FileExists(source));
    EXPECT_TRUE(owner.asked.empty());
    // An empty file is a file too.
    EXPECT_TRUE(CopyOneFile(owner, dir.Write("empty", ""), dir.File("to/"), 0, false));
    EXPECT_EQ(ReadFile(dir.File("to/empty")), "");
}

TEST(CopyOneFile, AFileOfTheKernelIsReadNotTakenAsEmpty) {
    // The kernel's own files say size 0 and refuse an in-kernel copy: their bytes are read.
    ScopedTempDir dir;
    RecordingOwner owner;
    EXPECT_TRUE(CopyOneFile(owner, "/proc/self/status", dir.File("status"), 0, false));
    const auto copy = ReadFile(dir.File("status"));
    ASSERT_TRUE(copy);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(copy->rfind("Name:", 0), 0u);
}

// No skips the file but returns true, so a larger copy goes on; Cancel returns false. Neither
// deletes the source of a move, as nothing was copied, but a temporary source goes in both cases.
TEST(CopyOneFile, ExistingDestinationAsksAndKeepsWhatTheAnswerSays) {
    const struct {
        int answer;
        unsigned flags;
        bool result;
        const char* destination_after;
        bool source_after;
    } cases[] = {
        {platform::IDNO, 0, true, "old", true},
        {platform::IDNO, kCopyMove, true, "old", true},
        {platform::IDNO, kCopyTemporarySource, true, "old", false},
        {platform::IDCANCEL, kCopyMove, false, "old", true},
        {platform::IDCANCEL, kCopyTemporarySource, false, "old", false},
        {platform::IDYES, 0, true, "new", true},
        {platform::IDYES, kCopyMove, true, "new", false},
    };
    for (const auto& c : cases) {
        ScopedTempDir dir;
        const std::string source = dir.Write("src.txt", "new");
        const std::string destination = dir.Write("dst.txt", "old");
        RecordingOwner owner;
        owner.answers = {c.answer};
        EXPECT_EQ(CopyOneFile(owner, source, destination, c.flags, false), c.result) << c.answer;
        EXPECT_EQ(ReadFile(destination), c.destination_after) << c.answer;
        EXPECT_EQ(FileExists(source), c.source_after) << c.answer << " " << c.flags;
        ASSERT_EQ(owner.asked.size(), 1u);
        const auto& box = owner.asked[0];
        EXPECT_EQ(box.string_id, IDS_FILE_EXISTS);
        EXPECT_EQ(box.text, destination + "\n\nFile already exists, overwrite it?");
        EXPECT_EQ(box.caption, "Warning");
        EXPECT_EQ(box.type, platform::MB_YESNOCANCEL | platform::MB_ICONWARNING);
        // The destination is always there and the source adds one when it stays; a higher count
        // means that a partial copy was left in the folder.
        EXPECT_EQ(Names(dir.path()).size(), size_t(1 + c.source_after)) << "left-overs";
    }
}

// The source is four times the size limit, so the write breaks off midway, after the user has
// already agreed to lose the old file. The old content must survive that, which it could not if
// the destination were opened and emptied first.
TEST(CopyOneFile, YesKeepsTheOldFileWhenTheCopyFails) {
    ScopedTempDir dir;
    const std::string source = dir.Write("src.txt", std::string(256 * 1024, 'n'));
    const std::string destination = dir.Write("dst.txt", "old");
    // An unusual mode, so that a replacement created with default rights would show in the check
    // at the end.
    ASSERT_EQ(::chmod(destination.c_str(), 0640), 0);
    RecordingOwner owner;
    owner.answers = {platform::IDYES};
    {
        // The limit lasts only for this block; the second copy below needs to write all 256 KiB.
        FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(CopyOneFile(owner, source, destination, kCopyMove, false));
    }
    EXPECT_EQ(ReadFile(destination), "old");
    EXPECT_TRUE(FileExists(source));
    // The question comes first, then the error; the failed move has therefore kept its source for
    // another try.
    EXPECT_EQ(owner.Ids(), (std::vector<unsigned>{IDS_FILE_EXISTS, IDS_GENERAL_ERROR}));
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"dst.txt", "src.txt"}));
    // And a replacement that works keeps the old file's mode.
    owner.answers = {platform::IDYES};
    // No move this time, so only the replacement itself is under test.
    EXPECT_TRUE(CopyOneFile(owner, source, destination, 0, false));
    struct stat st {};
    ASSERT_EQ(::stat(destination.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadFile(destination)->size(), 256u * 1024);
}

TEST(CopyOneFile, AFailedWriteRemovesOnlyTheNewPartialCopy) {
    // The card flag changes only which message the user sees; the clean-up and the kept source are
    // the same for both.
    for (const bool card : {false, true}) {
        ScopedTempDir dir;
        const std::string source = dir.Write("src.txt", std::string(512 * 1024, 'n'));
        RecordingOwner owner;
        {
            // 100 KiB of 512 fit, so a partial file does exist before the error and has to be
            // removed.
            FileSizeLimit limit(100 * 1024);
            EXPECT_FALSE(CopyOneFile(owner, source, dir.File("dst.txt"), kCopyMove, card));
        }
        EXPECT_FALSE(FileExists(dir.File("dst.txt")));
        EXPECT_TRUE(FileExists(source));
        ASSERT_EQ(owner.asked.size(), 1u);
        EXPECT_EQ(owner.asked[0].string_id, card ? IDS_MEMORY_CARD_FULL : IDS_GENERAL_ERROR);
        EXPECT_EQ(owner.asked[0].text,
                  card ? "Memory card is full" : "General Error. Please try again!");
        EXPECT_EQ(owner.asked[0].caption, "Error");
        EXPECT_EQ(owner.asked[0].type, platform::MB_OK | platform::MB_ICONERROR);
    }
}

// Renaming over a file needs write permission on the folder, not on the file. The system alone
// would therefore let the replacement through, and the copy has to look at the old file's own
// rights.
TEST(CopyOneFile, YesDoesNotReplaceAReadOnlyFile) {
    ScopedTempDir dir;
    const std::string source = dir.Write("src.txt", "new");
    const std::string destination = dir.Write("dst.txt", "old");
    // The hand-over comes before the switch of user below, while the test still has the rights to
    // do it.
    HandToOrdinaryUser(dir.path());
    ASSERT_EQ(::chmod(destination.c_str(), 0444), 0);
    RecordingOwner owner;
    owner.answers = {platform::IDYES};
    const ScopedOrdinaryUser user;  // root may write every file
    EXPECT_FALSE(CopyOneFile(owner, source, destination, kCopyMove, false));
    EXPECT_EQ(ReadFile(destination), "old");
    EXPECT_TRUE(FileExists(source));
    EXPECT_EQ(owner.Ids(), (std::vector<unsigned>{IDS_FILE_EXISTS, IDS_GENERAL_ERROR}));
}

TEST(CopyOneFile, CopyOntoItselfIsAnErrorAndLosesNothing) {
    ScopedTempDir dir;
    const std::string file = dir.Write("same.txt", "keep");
    // A hard link is the same file under another name, so comparing the two paths would not notice
    // it.
    ASSERT_EQ(::link(file.c_str(), dir.File("hard.txt").c_str()), 0);
    for (const std::string& destination : {file, dir.File("hard.txt")}) {
        RecordingOwner owner;
        owner.answers = {platform::IDYES};
        // Asked for as a move, the worst case: deleting the source after a copy onto itself would
        // lose the only content.
        EXPECT_FALSE(CopyOneFile(owner, file, destination, kCopyMove, false));
        EXPECT_EQ(ReadFile(file), "keep");
        EXPECT_EQ(owner.Ids(), (std::vector<unsigned>{IDS_FILE_EXISTS, IDS_GENERAL_ERROR}));
    }
}

// Two kinds of failure are kept apart. A source that is missing or no regular file fails silently,
// while a destination that cannot be made shows a box and posts the drive's index.
TEST(CopyOneFile, MissingSourceOrDestinationFolder) {
    ScopedTempDir dir;
    RecordingOwner owner;
    // No source: false without a box, and nothing made.
    EXPECT_FALSE(CopyOneFile(owner, dir.File("none"), dir.File("dst"), 0, false));
    EXPECT_FALSE(CopyOneFile(owner, dir.path(), dir.File("dst"), 0, false));  // a folder
    // Opening a fifo for reading normally blocks until someone writes to it, so a copy that simply
    // opened its source would hang here.
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
    EXPECT_FALSE(CopyOneFile(owner, dir.File("fifo"), dir.File("dst"), 0, false));  // no wait
    EXPECT_TRUE(owner.asked.empty());
    EXPECT_FALSE(FileExists(dir.File("dst")));
    // A destination that cannot be made: "no medium", and the drive is told.
    travan::RereadPcDrives({dir.File("no-table"), dir.File("no-block"), dir.path()});
    const std::string source = dir.Write("src.txt", "x");
    const std::string temporary = dir.Write("tmp.txt", "x");
    EXPECT_FALSE(CopyOneFile(owner, source, dir.File("gone/dst.txt"), 0, false));
    // /dev/full is a device and not a folder, so nothing can be created below it, not even by
    // root. It lies outside the temporary folder and so belongs to the other drive.
    EXPECT_FALSE(CopyOneFile(owner, source, "/dev/full/dst.txt", 0, false));
    EXPECT_FALSE(
        CopyOneFile(owner, temporary, dir.File("gone/dst.txt"), kCopyTemporarySource, false));
    EXPECT_FALSE(FileExists(temporary));  // ours: gone whatever the outcome
    EXPECT_TRUE(FileExists(source));
    // Round brackets on purpose: three times the same id. With braces it would be a list of the
    // two values 3 and the id.
    EXPECT_EQ(owner.Ids(), (std::vector<unsigned>(3, IDS_NO_VALID_MEDIUM)));
    EXPECT_EQ(owner.asked[0].text, "No valid medium found in drive.");
    EXPECT_EQ(owner.asked[0].caption, "Error");
    EXPECT_EQ(owner.posted, (std::vector<int>{0, 1, 0}));  // the temporary folder, then "/"
}

// The tree holds each kind of entry that could lead the delete astray: a link to an outside
// folder, one to an outside file, one back up to its own parent's parent, and a fifo.
TEST(DeleteDirectoryTree, RemovesLinksNeverTheirTargets) {
    ScopedTempDir dir;
    ASSERT_TRUE(platform::MakeDirs(dir.File("outside/deep")));
    const std::string precious = dir.Write("outside/deep/precious.txt", "keep");
    ASSERT_TRUE(platform::MakeDirs(dir.File("tree/a/b")));
    dir.Write("tree/a/b/f.txt", "x");
    dir.Write("tree/.hidden", "x");
    ASSERT_EQ(::symlink(dir.File("outside").c_str(), dir.File("tree/a/to_outside").c_str()), 0);
    ASSERT_EQ(::symlink(precious.c_str(), dir.File("tree/to_file").c_str()), 0);
    ASSERT_EQ(::symlink("..", dir.File("tree/a/b/up").c_str()), 0);  // a loop
    ASSERT_EQ(::mkfifo(dir.File("tree/fifo").c_str(), 0644), 0);
    EXPECT_TRUE(DeleteDirectoryTree(dir.File("tree") + "/"));
    EXPECT_FALSE(FileExists(dir.File("tree")));
    EXPECT_EQ(ReadFile(precious), "keep");

    // A link given as the folder: the link goes.
    ASSERT_EQ(::symlink(dir.File("outside").c_str(), dir.File("link").c_str()), 0);
    // With a trailing '/' the system resolves the link to the folder behind it, so the slash must
    // be dropped for the link itself to be removed.
    EXPECT_TRUE(DeleteDirectoryTree(dir.File("link") + "/"));
    // access follows links, but the target still exists, as the next check shows; -1 therefore
    // means that the link is gone.
    EXPECT_EQ(::access(dir.File("link").c_str(), F_OK), -1);
    EXPECT_EQ(ReadFile(precious), "keep");
    EXPECT_FALSE(DeleteDirectoryTree(dir.File("missing")));
}

// A bound folder has the same device number as the tree around it, so comparing device numbers
// finds the tmpfs but not the bind; both cases are needed.
TEST(DeleteDirectoryTree, NeverEntersAMountInside) {
    // Another file system, and a folder of the same one bound in from outside the tree.
    for (const bool bind : {false, true}) {
        ScopedTempDir dir;
        ASSERT_TRUE(platform::MakeDirs(dir.File("tree/sub/mnt")));
        ASSERT_TRUE(platform::MakeDirs(dir.File("outside")));
        dir.Write("tree/sub/f.txt", "x");
        // Unmounts on every way out, a failed assertion included. It is declared after the
        // temporary folder and so destroyed before it, which means the mount is gone when that
        // folder is cleaned up.
        struct Mount {
            std::string point;
            ~Mount() { ::umount2(point.c_str(), MNT_DETACH); }
        } mount{dir.File("tree/sub/mnt")};
        const int made = bind ? ::mount(dir.File("outside").c_str(), mount.point.c_str(), nullptr,
                                        MS_BIND, nullptr)
                              : ::mount("none", mount.point.c_str(), "tmpfs", 0, "size=64k");
        if (made != 0) GTEST_SKIP() << "no right to mount here";
        dir.Write("tree/sub/mnt/elsewhere.txt", "keep");
        // False because the mount point cannot be removed, and with it sub and tree stay; the
        // plain file beside it is deleted all the same.
        EXPECT_FALSE(DeleteDirectoryTree(dir.File("tree")));
        EXPECT_EQ(ReadFile(dir.File("tree/sub/mnt/elsewhere.txt")), "keep") << bind;
        EXPECT_FALSE(FileExists(dir.File("tree/sub/f.txt")));
        // Once unmounted, mnt is an ordinary empty folder and the same call succeeds. The
        // destructor's later unmount finds nothing, and its result is ignored.
        ASSERT_EQ(::umount2(mount.point.c_str(), MNT_DETACH), 0);
        EXPECT_TRUE(DeleteDirectoryTree(dir.File("tree")));
        // Through the bind the file was written into outside and must still be there; on the tmpfs
        // it never reached that folder.
        EXPECT_EQ(FileExists(dir.File("outside/elsewhere.txt")), bind);
    }
}

// Unlinking asks only for rights on the folder, so keeping a read-only file is the helper's own
// rule. One kept file makes the result false but does not stop the delete: other.txt goes
// whichever entry is read first.
TEST(DeleteDirectoryTree, AReadOnlyFileStaysAndSoDoItsFolders) {
    ScopedTempDir dir;
    ASSERT_TRUE(platform::MakeDirs(dir.File("tree/sub")));
    const std::string locked = dir.Write("tree/sub/locked.txt", "x");
    dir.Write("tree/other.txt", "x");
    HandToOrdinaryUser(dir.path());
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    const ScopedOrdinaryUser user;  // root may write every file
    EXPECT_FALSE(DeleteDirectoryTree(dir.File("tree")));
    EXPECT_TRUE(FileExists(locked));
    EXPECT_FALSE(FileExists(dir.File("tree/other.txt")));
}

// One source tree goes through a copy, a copy of a folder's contents and a move, in that order,
// since the move takes the source away.
TEST(CopyDirectoryTree, CopiesAndMovesATree) {
    ScopedTempDir dir;
    ASSERT_TRUE(platform::MakeDirs(dir.File("src/sub/empty")));
    dir.Write("src/a.txt", "a");
    dir.Write("src/.hidden", "h");
    dir.Write("src/sub/b\\name.txt", "b");
    // The target is relative, so the copied link leads to the copied sub and not back into the
    // source.
    ASSERT_EQ(::symlink("sub", dir.File("src/to_sub").c_str()), 0);
    ASSERT_EQ(::symlink("..", dir.File("src/sub/up").c_str()), 0);  // no loop
    ASSERT_EQ(::mkfifo(dir.File("src/fifo").c_str(), 0644), 0);
    ASSERT_TRUE(platform::MakeDirs(dir.File("copy")));
    RecordingOwner owner;
    EXPECT_TRUE(CopyDirectoryTree(owner, dir.File("src"), dir.File("copy"), 0, false));
    EXPECT_EQ(ReadFile(dir.File("copy/src/a.txt")), "a");
    EXPECT_EQ(ReadFile(dir.File("copy/src/.hidden")), "h");
    EXPECT_EQ(ReadFile(dir.File("copy/src/sub/b\\name.txt")), "b");
    EXPECT_TRUE(FileExists(dir.File("copy/src/sub/empty")));
    char link[64] = {};
    // readlink writes no terminating zero; the zeroed buffer and the byte held back supply it for
    // the string comparison.
    ASSERT_GT(::readlink(dir.File("copy/src/to_sub").c_str(), link, sizeof link - 1), 0);
    EXPECT_STREQ(link, "sub");  // copied as a link
    EXPECT_EQ(Names(dir.File("copy/src")),
              (std::vector<std::string>{".hidden", "a.txt", "sub", "to_sub"}));
    EXPECT_TRUE(owner.asked.empty());

    // A trailing '/' copies the contents into the parent itself.
    ASSERT_TRUE(platform::MakeDirs(dir.File("flat")));
    EXPECT_TRUE(CopyDirectoryTree(owner, dir.File("copy/src/sub/"), dir.File("flat"), 0, false));
    EXPECT_EQ(ReadFile(dir.File("flat/b\\name.txt")), "b");

    // A move empties and removes the source, but for what is no file (the fifo).
    ASSERT_TRUE(platform::MakeDirs(dir.File("moved")));
    // The fifo is not moved and keeps src from being removed, yet the result is true: leaving out
    // such entries is no failure.
    EXPECT_TRUE(CopyDirectoryTree(owner, dir.File("src"), dir.File("moved"), kCopyMove, false));
    EXPECT_EQ(ReadFile(dir.File("moved/src/sub/b\\name.txt")), "b");
    EXPECT_EQ(Names(dir.File("src")), (std::vector<std::string>{"fifo"}));
}

TEST(CopyDirectoryTree, AFolderThatIsGoneIsAFailedCopy) {
    ScopedTempDir dir;
    ASSERT_TRUE(platform::MakeDirs(dir.File("dst")));
    RecordingOwner owner;
    // Run as a copy and as a move, as both must notice the missing source before they make the
    // target folder.
    for (const unsigned flags : {0u, kCopyMove}) {
        EXPECT_FALSE(CopyDirectoryTree(owner, dir.File("gone"), dir.File("dst"), flags, false));
        EXPECT_FALSE(FileExists(dir.File("dst/gone"))) << "no folder made for it";
    }
    // A file where the folder was expected cannot be read as one either.
    dir.Write("plain", "p");
    EXPECT_FALSE(CopyDirectoryTree(owner, dir.File("plain"), dir.File("dst"), 0, false));
    // The list is empty because dst was made above and no attempt put anything into it.
    EXPECT_TRUE(Names(dir.File("dst")).empty());
    EXPECT_TRUE(owner.asked.empty());
}

// A link already there with the same target counts as copied, which makes a repeated copy succeed;
// anything else under that name is left alone and ends the copy.
TEST(CopyDirectoryTree, AFolderLinkThatCannotBeMadeStopsTheCopy) {
    ScopedTempDir dir;
    ASSERT_TRUE(platform::MakeDirs(dir.File("src/sub")));
    ASSERT_EQ(::symlink("sub", dir.File("src/to_sub").c_str()), 0);
    ASSERT_TRUE(platform::MakeDirs(dir.File("again")));
    RecordingOwner owner;
    // The same link there already: copied.
    EXPECT_TRUE(CopyDirectoryTree(owner, dir.File("src"), dir.File("again"), 0, false));
    EXPECT_TRUE(CopyDirectoryTree(owner, dir.File("src"), dir.File("again"), 0, false));
    EXPECT_TRUE(owner.asked.empty());
    // Another entry of that name: an error, and a move keeps its link.
    ASSERT_TRUE(platform::MakeDirs(dir.File("dst/src")));
    dir.Write("dst/src/to_sub", "other");
    EXPECT_FALSE(CopyDirectoryTree(owner, dir.File("src"), dir.File("dst"), kCopyMove, false));
    EXPECT_EQ(owner.Ids(), (std::vector<unsigned>{IDS_GENERAL_ERROR}));
    EXPECT_EQ(ReadFile(dir.File("dst/src/to_sub")), "other");
    char link[16] = {};
    // The 3 is the length of "sub": the source still has its link, unread by the failed move.
    EXPECT_EQ(::readlink(dir.File("src/to_sub").c_str(), link, sizeof link - 1), 3);
}

// Folder order is not fixed, so 3.txt may come first, last or between the others. The checks hold
// for each order and do not say which files have moved.
TEST(CopyDirectoryTree, CancelOnAFileKeepsEverySourceNotMoved) {
    ScopedTempDir dir;
    ASSERT_TRUE(platform::MakeDirs(dir.File("src")));
    ASSERT_TRUE(platform::MakeDirs(dir.File("dst/src")));
    const char* names[] = {"1.txt", "2.txt", "3.txt", "4.txt"};
    for (const char* name : names) dir.Write(std::string("src/") + name, name);
    dir.Write("dst/src/3.txt", "old");
    RecordingOwner owner;
    // Only one answer is needed, as just 3.txt exists on both sides.
    owner.answers = {platform::IDCANCEL};
    EXPECT_FALSE(CopyDirectoryTree(owner, dir.File("src"), dir.File("dst"), kCopyMove, false));
    EXPECT_EQ(owner.Ids(), (std::vector<unsigned>{IDS_FILE_EXISTS}));
    EXPECT_TRUE(FileExists(dir.File("src")));
    EXPECT_EQ(ReadFile(dir.File("src/3.txt")), "3.txt");
    EXPECT_EQ(ReadFile(dir.File("dst/src/3.txt")), "old");
    // Every other file is in exactly one place: moved before the question, or not yet moved.
    for (const char* name : names) {
        if (std::string_view(name) == "3.txt") continue;
        const bool moved = FileExists(dir.File(std::string("dst/src/") + name));
        // Unequal means exactly one of the two exists: a file in both places was copied but not
        // deleted, one in neither is lost.
        EXPECT_NE(moved, FileExists(dir.File(std::string("src/") + name))) << name;
    }
    // No: the file is skipped, the others move, and the source folder stays for it.
    owner.answers = {platform::IDNO};
    // 3.txt is asked about again. No counts as success for the whole move, although the file and
    // its folder stay behind.
    EXPECT_TRUE(CopyDirectoryTree(owner, dir.File("src"), dir.File("dst"), kCopyMove, false));
    EXPECT_EQ(Names(dir.File("src")), (std::vector<std::string>{"3.txt"}));
    // The three moved files and the old 3.txt.
    EXPECT_EQ(Names(dir.File("dst/src")).size(), 4u);
}

// The destination is given as the source itself, a folder in it, a path with ".." and a link from
// outside. Comparing the text of the paths would miss the link, so the real folders have to be
// compared.
TEST(CopyDirectoryTree, RefusesADestinationInsideItsSource) {
    ScopedTempDir dir;
    ASSERT_TRUE(platform::MakeDirs(dir.File("src/inner")));
    ASSERT_TRUE(platform::MakeDirs(dir.File("src2")));
    dir.Write("src/a.txt", "a");
    ASSERT_EQ(::symlink(dir.File("src/inner").c_str(), dir.File("alias").c_str()), 0);
    for (const std::string& destination : {dir.File("src"), dir.File("src/inner"),
                                           dir.File("src/inner/../inner/"), dir.File("alias")}) {
        RecordingOwner owner;
        EXPECT_FALSE(CopyDirectoryTree(owner, dir.File("src"), destination, 0, false))
            << destination;
        EXPECT_EQ(owner.Ids(), (std::vector<unsigned>{IDS_GENERAL_ERROR})) << destination;
    }
    // A refusal must come before the first folder is made, or the source would already have grown.
    EXPECT_EQ(Names(dir.File("src")), (std::vector<std::string>{"a.txt", "inner"}));
    EXPECT_TRUE(Names(dir.File("src/inner")).empty());
    // The target folder there already, as a link into the source.
    ASSERT_TRUE(platform::MakeDirs(dir.File("dst")));
    ASSERT_EQ(::symlink(dir.File("src/inner").c_str(), dir.File("dst/src").c_str()), 0);
    {
        RecordingOwner owner;
        // Here dst itself lies outside the source; only the folder that would receive the files,
        // dst/src, leads inside. Checking the given destination alone is not enough.
        EXPECT_FALSE(CopyDirectoryTree(owner, dir.File("src"), dir.File("dst"), 0, false));
        EXPECT_EQ(owner.Ids(), (std::vector<unsigned>{IDS_GENERAL_ERROR}));
        EXPECT_TRUE(Names(dir.File("src/inner")).empty());
    }
    // A sibling whose name starts alike is not inside.
    RecordingOwner owner;
    // "src2" begins with "src", so a bare prefix test would refuse it wrongly.
    EXPECT_TRUE(CopyDirectoryTree(owner, dir.File("src"), dir.File("src2"), 0, false));
    EXPECT_EQ(ReadFile(dir.File("src2/src/a.txt")), "a");
}

TEST(CopyDirectoryTree, NeverReadsTheFoldersItWritesInto) {
    // Deeper in the destination, a link leads back into the source: the copy writes through
    // it (the user's link) but never copies what it wrote.
    ScopedTempDir dir;
    ASSERT_TRUE(platform::MakeDirs(dir.File("src/sub/x")));
    dir.Write("src/sub/f.txt", "f");
    ASSERT_TRUE(platform::MakeDirs(dir.File("dst/src")));
    // dst/src/sub now is src/sub/x, so copying src/sub/f.txt to dst/src/sub/f.txt really writes
    // src/sub/x/f.txt.
    ASSERT_EQ(::symlink(dir.File("src/sub/x").c_str(), dir.File("dst/src/sub").c_str()), 0);
    RecordingOwner owner;
    EXPECT_TRUE(CopyDirectoryTree(owner, dir.File("src"), dir.File("dst"), 0, false));
    // Only f.txt: had the copy also read x, it would have made an x inside x and could have gone
    // on into its own output.
    EXPECT_EQ(Names(dir.File("src/sub/x")), (std::vector<std::string>{"f.txt"}));
    EXPECT_TRUE(owner.asked.empty());
}

// 2100 levels of "/d" make 4200 bytes, above Linux's limit of 4096 for one path. No single path
// reaches the bottom, so a delete must work relative to open folders.
TEST(CopyDirectoryTree, ATreeDeeperThanAPathCanNameNeitherCrashesNorStaysBehind) {
    ScopedTempDir dir;
    ASSERT_TRUE(platform::MakeDirs(dir.File("deep")));
    {
        platform::UniqueFd fd(::open(dir.File("deep").c_str(), O_RDONLY | O_DIRECTORY));
        for (int level = 0; level < 2100 && fd; ++level) {
            ASSERT_EQ(::mkdirat(fd.get(), "d", 0755), 0) << level;
            // The assignment closes the parent's descriptor, so building the tree holds only a
            // couple at a time.
            fd = platform::UniqueFd(::openat(fd.get(), "d", O_RDONLY | O_DIRECTORY));
        }
        // The loop also ends early when a folder cannot be opened; a valid descriptor here shows
        // that the full depth was reached.
        ASSERT_TRUE(fd);
    }
    ASSERT_TRUE(platform::MakeDirs(dir.File("copy")));
    // Far fewer descriptors than levels, as a desktop session gives (1024): none is held per
    // level.
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old_limit), 0);
    rlimit limit = old_limit;
    // Lowers only the soft limit, which a process may raise again up to the hard one, and never
    // lifts a limit that was below 256 already.
    limit.rlim_cur = std::min<rlim_t>(old_limit.rlim_cur, 256);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    RecordingOwner owner;
    // Too deep to copy whole: the copy says so instead of running out of stack.
    EXPECT_FALSE(CopyDirectoryTree(owner, dir.File("deep"), dir.File("copy"), 0, false));
    EXPECT_EQ(owner.Ids(), std::vector<unsigned>{travan::IDS_GENERAL_ERROR});
    // The stopped copy leaves what it had made so far. True shows that this part exists and can be
    // removed, still under the low descriptor limit.
    EXPECT_TRUE(DeleteDirectoryTree(dir.File("copy/deep")));
    EXPECT_TRUE(DeleteDirectoryTree(dir.File("deep")));
    ::setrlimit(RLIMIT_NOFILE, &old_limit);
    EXPECT_FALSE(FileExists(dir.File("deep")));
}

/*
 * Checks how the drive list is derived from a mount table and a block device tree, both faked in a
 * temporary folder so that the machine's own mounts play no part. The table decides which mounts
 * appear and in what order, and the tree tells removable disks from fixed ones. Further tests
 * cover the lookup from a path to its drive and the serial number of a volume, which is read from
 * the real file system.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/drives.h"
#include "platform/paths.h"
#include "platform/testing/temp_dir.h"

using namespace platform;
using platform::testing::ScopedTempDir;

namespace {

// A fake /sys/block: a removable stick sdb with its partition sdb1, a fixed disk sda with sda1
// and sda2, and a fixed nvme disk whose partition name ends in a digit after a 'p'.
void MakeSysBlock(const ScopedTempDir& dir) {
    const std::string sys = dir.File("block");
    // Partitions lie inside the folder of their disk, and only the disk has a "removable" file. To
    // judge sdb1 or nvme0n1p1 the code must therefore find the parent disk first.
    for (const char* folder : {"sda/sda1", "sda/sda2", "sdb/sdb1", "nvme0n1/nvme0n1p1", "sr0"})
        ASSERT_TRUE(MakeDirs(JoinPath(sys, folder)));
    dir.Write("block/sda/removable", "0\n");
    dir.Write("block/sdb/removable", "1\n");
    dir.Write("block/nvme0n1/removable", "0\n");
    dir.Write("block/sr0/removable", "1\n");
}

// Writes the table into the test's folder and returns the three inputs of ListDrives: mount table,
// block tree and home folder.
DriveSources Sources(const ScopedTempDir& dir, std::string_view table) {
    return {dir.Write("mounts", table), dir.File("block"), "/home/ann"};
}

}  // namespace

// Home and root come first, then the remaining mounts in table order. System mounts are left out,
// and so are /boot/efi, the snap image and the mount in a hidden folder below home. The file
// system type alone does not decide: tmpfs is dropped at /run and /dev/shm but listed at /mnt/ram.
TEST(Drives, HomeRootThenMediaTypedFromTheMountTable) {
    ScopedTempDir dir;
    MakeSysBlock(dir);
    const auto drives =
        ListDrives(Sources(dir,
                           "/dev/sda2 / ext4 rw,relatime 0 0\n"
                           "proc /proc proc rw 0 0\n"
                           "sysfs /sys sysfs rw 0 0\n"
                           "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                           "devpts /dev/pts devpts rw 0 0\n"
                           "tmpfs /dev/shm tmpfs rw 0 0\n"
                           "tmpfs /run tmpfs rw 0 0\n"
                           "/dev/sda1 /boot/efi vfat rw 0 0\n"
                           "/dev/loop3 /snap/core/123 squashfs ro 0 0\n"
                           "/dev/sdb1 /media/ann/MY\\040STICK vfat rw 0 0\n"
                           "/dev/sr0 /media/ann/DISC iso9660 ro 0 0\n"
                           "server:/export /srv/share nfs4 rw 0 0\n"
                           "//nas/data /mnt/nas cifs rw 0 0\n"
                           "ann@host:/ /home/ann/remote fuse.sshfs rw 0 0\n"
                           "tmpfs /mnt/ram tmpfs rw 0 0\n"
                           "/dev/nvme0n1p1 /run/media/ann/Backup ext4 rw 0 0\n"
                           "/dev/sda1 /home/ann/.cache/x ext4 rw 0 0\n"
                           "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw 0 0\n"));
    struct Want {
        const char* root;
        const char* label;
        DriveKind kind;
        const char* device;
    };
    // The label is the last part of the mount point, while home and root show their full path. A
    // mount below /run/media is still Fixed when its disk is not removable, as with Backup. Home,
    // network and RAM drives carry no device.
    const Want want[] = {
        {"/home/ann", "/home/ann", DriveKind::Fixed, ""},
        {"/", "/", DriveKind::Fixed, "/dev/sda2"},
        {"/media/ann/MY STICK", "MY STICK", DriveKind::Removable, "/dev/sdb1"},
        {"/media/ann/DISC", "DISC", DriveKind::CdRom, "/dev/sr0"},
        {"/srv/share", "share", DriveKind::Remote, ""},
        {"/mnt/nas", "nas", DriveKind::Remote, ""},
        {"/home/ann/remote", "remote", DriveKind::Remote, ""},
        {"/mnt/ram", "ram", DriveKind::RamDisk, ""},
        {"/run/media/ann/Backup", "Backup", DriveKind::Fixed, "/dev/nvme0n1p1"},
    };
    // Has to stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(drives.size(), std::size(want));
    for (size_t i = 0; i < drives.size(); ++i) {
        EXPECT_EQ(drives[i].root, want[i].root) << i;
        EXPECT_EQ(drives[i].label, want[i].label) << i;
        EXPECT_EQ(drives[i].kind, want[i].kind) << i;
        EXPECT_EQ(drives[i].device, want[i].device) << i;
    }
}

// Home, root, three special mounts and forty plain ones make 45 candidates, more than the list may
// hold.
TEST(Drives, OctalEscapesLaterMountsAndTheLimit) {
    ScopedTempDir dir;
    MakeSysBlock(dir);
    std::string table =
        "/dev/sda2 / ext4 rw 0 0\n"
        "/dev/sdb1 /media/a\\011b\\134c\\012d vfat rw 0 0\n"
        "/dev/sda1 /mnt/x ext4 rw 0 0\n"
        "/dev/sdb1 /mnt/x vfat rw 0 0\n"  // mounted over the first
        "/dev/sdb1 /mnt/bad\\9 vfat rw 0 0\n"
        "short line\n"
        "\n";
    // Enough mounts to pass the limit; the surplus at the end of the table is cut off.
    for (int i = 0; i < 40; ++i) table += "/dev/sda1 /mnt/m" + std::to_string(i) + " ext4 rw 0 0\n";
    const auto drives = ListDrives(Sources(dir, table));
    ASSERT_EQ(drives.size(), kMaxDrives);
    // The table writes tab, backslash and newline as \011, \134 and \012.
    EXPECT_EQ(drives[2].root, "/media/a\tb\\c\nd");
    EXPECT_EQ(drives[3].root, "/mnt/x");
    // Two mounts share /mnt/x. It appears once, with the kind of the later one, since that is what
    // a user sees there.
    EXPECT_EQ(drives[3].kind, DriveKind::Removable);
    // \9 is no octal escape, so it stays as written.
    EXPECT_EQ(drives[4].root, "/mnt/bad\\9");
    // The first plain mount follows directly, which shows that the short and the empty line added
    // no entry.
    EXPECT_EQ(drives[5].root, "/mnt/m0");
}

// Home and root do not depend on the table. The slash at the end of the home folder is removed, so
// the root compares equal to paths written without it.
TEST(Drives, MissingTableStillGivesHomeAndRoot) {
    ScopedTempDir dir;
    const auto drives = ListDrives({dir.File("none"), dir.File("none"), "/home/ann/"});
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0].root, "/home/ann");
    EXPECT_EQ(drives[1].root, "/");
}

// A root matches only where a path component ends: "/home/ann2" begins with the text "/home/ann"
// but belongs to "/". Where several roots match, the longest wins, so "/home/ann/remote/a" gives
// 2, not 0. Relative and empty paths have no drive.
TEST(Drives, IndexIsTheLongestRootByWholeComponents) {
    const std::vector<Drive> drives = {
        {"/home/ann", "/home/ann", DriveKind::Fixed, {}},
        {"/", "/", DriveKind::Fixed, {}},
        {"/home/ann/remote", "remote", DriveKind::Remote, {}},
    };
    const struct {
        const char* path;
        int index;
    } cases[] = {
        {"/home/ann", 0},
        {"/home/ann/", 0},
        {"/home/ann/x/y", 0},
        {"/home/ann2", 1},
        {"/home/ann2/x", 1},
        {"/", 1},
        {"/etc", 1},
        {"/home/ann/remote", 2},
        {"/home/ann/remote/a", 2},
        {"/home/ann/remoteX", 0},
        {"relative", -1},
        {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(DriveIndexOf(drives, c.path), c.index) << c.path;
    EXPECT_EQ(DriveIndexOf({}, "/x"), -1);
}

// The serial is the device number that stat reports for a folder. A missing path, a plain file and
// an empty path give no value, so a caller can tell failure from any real number.
TEST(Drives, VolumeSerialIsTheDeviceOfTheRoot) {
    ScopedTempDir dir;
    struct stat st {};
    ASSERT_EQ(::stat(dir.path().c_str(), &st), 0);
    EXPECT_EQ(VolumeSerial(dir.path()), uint64_t(st.st_dev));
    EXPECT_EQ(VolumeSerial(dir.File("gone")), std::nullopt);
    EXPECT_EQ(VolumeSerial(dir.Write("file", "x")), std::nullopt);
    EXPECT_EQ(VolumeSerial(""), std::nullopt);
}

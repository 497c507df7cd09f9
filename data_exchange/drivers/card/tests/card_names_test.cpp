// Card names and paths, the texts shown for card files, and the listing merge into the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data_exchange/drivers/card/card_listing.h"
#include "data_exchange/drivers/card/card_names.h"
#include "data_exchange/drivers/krv.h"
#include "data_exchange/drivers/tests/fakes.h"

namespace travan {
namespace {

// Each row gives a destination and a source. A destination that isn't empty supplies the name and
// is itself cut to eight and three; otherwise the part of the source after its last slash is used.
// In "archive.tar.gz" the last dot splits off "gz", the earlier dot is dropped from the base, and
// "archivetar" is cut to "archivet". A name with nothing left before its last dot, such as
// ".profile", gives an empty string.
TEST(CardNames, ACardFileNameIsEightThree) {
    const struct {
        const char* destination;
        const char* source;
        const char* name;
    } cases[] = {
        {"LONGFI~1.QXF", "/home/ann/long file name.qxf", "LONGFI~1.QXF"},
        {"ABCDEFGHIJ.QXF", "", "ABCDEFGH.QXF"},
        {"", "/home/ann/LONGFILENAME.TXT", "LONGFILE.TXT"},
        {"", "/home/ann/A.QXF", "A.QXF"},
        {"", "/home/ann/ABCDEFGHI", "ABCDEFGH"},          // no extension
        {"", "/home/ann/JOB.QXFDATA", "JOB.QXF"},         // the extension cut to three
        {"", "/home/ann/archive.tar.gz", "archivet.gz"},  // the base up to the last dot
        {"", "/home/ann/my job.qxf", "myjob.qxf"},
        {"", "/home/ann/..\\..\\AUTO.QXF", "AUTO.QXF"},  // a separator in a PC name
        {"", "/home/ann/a*b?.q|", "ab.q"},
        {"", "/home/ann/...", ""},
        {"", "/home/ann/.profile", ""},
        {"", "/home/ann/", ""},
        {"", "/home/ann/ABCDEFGHIJKLMNOPQRSTUVWXYZ.Q", "ABCDEFGH.Q"},
    };
    // Both inputs are printed on failure because many rows leave the destination empty and would
    // otherwise look alike.
    for (const auto& c : cases)
        EXPECT_EQ(MakeCardFileName(c.destination, c.source), c.name) << c.destination << c.source;
}

// The result runs parallel to the input, so a name that yields nothing keeps its slot as an empty
// string. Clashes are found without regard to case, while the letters themselves keep theirs.
TEST(CardNames, TheEntriesOfOneFolderGetCardNamesOfTheirOwn) {
    const std::vector<std::string> pc = {
        "Measurements 01.MDT", "Measurements 02.MDT", "MEASUREM.MDT", "a.qxf", "A.QXF", "...",
        "Measur~1.MDT"};
    // The first two names both shorten to "Measurem.MDT", so the second gives up two characters
    // for "~1". "MEASUREM.MDT" clashes with the first and, "~1" being taken, gets "~2". The last
    // entry is already a well-formed card name, yet it meets the one made for the second entry and
    // moves on to "~3".
    EXPECT_EQ(MakeCardFileNames(pc),
              (std::vector<std::string>{"Measurem.MDT", "Measur~1.MDT", "MEASUR~2.MDT", "a.qxf",
                                        "A~1.QXF", "", "Measur~3.MDT"}));
    // A short base keeps all of itself.
    const std::vector<std::string> names = MakeCardFileNames(std::vector<std::string>(3, "x"));
    // One character plus "~1" fits in eight, so nothing is cut from the base to make room for the
    // number.
    EXPECT_EQ(names, (std::vector<std::string>{"x", "x~1", "x~2"}));
}

// The port and instrument component together with the memory component are replaced by a drive:
// "Memory card" becomes A: and "Internal Memory" becomes C:. A path that already starts with a
// drive passes unchanged, and a PC path is refused.
TEST(CardNames, TreePathsBecomeCardPathsOfAtMostSixtyFourCharacters) {
    const struct {
        const char* path;
        bool converted;
        const char* card;
    } cases[] = {
        {"COM1: KRV1000\\Memory card", true, "A:\\"},
        {"COM1: KRV1000\\Memory card\\JOBS\\A.QXF", true, "A:\\JOBS\\A.QXF"},
        {"com2: x\\Internal Memory\\CODE\\C.CRF", true, "C:\\CODE\\C.CRF"},
        {"COM2: X\\memory card", false, ""},  // the component counts with case
        {"A:\\JOBS", true, "A:\\JOBS"},
        {"/home/ann/A.QXF", false, ""},
    };
    for (const auto& c : cases) {
        std::string card;
        EXPECT_EQ(CardPathOf(c.path, card), c.converted) << c.path;
        // The output string is compared only after a successful conversion; what a refusal leaves
        // in it is not fixed here.
        if (c.converted) {
            EXPECT_EQ(card, c.card) << c.path;
        }
    }
    // "A:\\" and 61 characters make the longest card path.
    const std::string deep = "COM1: KRV1000\\Memory card\\" + std::string(61, 'D');
    std::string card;
    EXPECT_TRUE(CardPathOf(deep, card));
    EXPECT_EQ(card.size(), kMaxCardPath);
    EXPECT_FALSE(CardPathOf(deep + "X", card)) << "a longer path is refused, not cut";
}

TEST(CardNames, EntryNamesThatCannotBeUsedAreRefused) {
    for (const char* name : {"A.QXF", "ZDIR", "a~1.q"}) EXPECT_TRUE(IsSafeCardEntryName(name));
    // Separators, a drive colon and the dot names would make a path built from the entry point to
    // another place. The last name has 13 characters, one more than the 12 of a full eight, dot
    // and three.
    for (const char* name :
         {"", ".", "..", "..\\AUTO1", "A/B", "A:B", "A\x01", "A\x7F", "ABCDEFGHIJKLM"})
        EXPECT_FALSE(IsSafeCardEntryName(name)) << name;
}

TEST(CardNames, KindAndFileTypeTextsByTheName) {
    const struct {
        const char* name;
        unsigned kind;
    } kinds[] = {{"A:\\A.QXF", 346}, {"A:\\C.CRF", 338}, {"A:\\X.OVX", 352},
                 {"A:\\S.CFG", 347}, {"A:\\P.CRD", 344}, {"A:\\F.FRT", 348},
                 {"A:\\M.MDT", 345}, {"A:\\N.TXT", 423}, {"a:\\m.mdt", 345}};
    // The extension alone selects the kind, in either case, and one without a kind of its own,
    // such as TXT, gets 423.
    for (const auto& k : kinds) EXPECT_EQ(CardDownloadKind(k.name, false), k.kind) << k.name;
    // The folder flag is decided before the extension, so a folder named like a job file is not
    // taken for one.
    EXPECT_EQ(CardDownloadKind("A:\\JOBS.QXF", true), 356u) << "a folder is a directory";

    const struct {
        const char* path;
        const char* type;
        const char* format;
    } texts[] = {
        {"A:\\J.QXF", "Fixed points/mesurements file", "QXF"},
        {"A:\\J.ovx", "Code/Fixed points/mesurements file", "OVIX"},
        {"C:\\CODE\\C.CRF", "Code", "PlotBase"},
        {"A:\\P.CRD", "Fixed/known point file ", "Unkown format"},
        {"A:\\M.MDT", "Measurement file", "Unkown format"},
        {"A:\\NOTE.txt", "TXT File", "Unkown format"},
        {"A:\\README", "Unkown format", "Unkown format"},
    };
    for (const auto& t : texts) {
        std::string type, format;
        // An extension without an entry of its own is shown in capitals before "File", so
        // "NOTE.txt" gives "TXT File". Texts are compared to the letter, including the trailing
        // blank of the CRD one.
        CardFileTypeTexts(t.path, type, format);
        EXPECT_EQ(type, t.type) << t.path;
        EXPECT_EQ(format, t.format) << t.path;
    }
}

TEST(CardNames, CreatedTimeFromTheDosWords) {
    const auto date = [](int year, int month, int day) {
        // The DOS date word holds the years since 1980 from bit 9, the month from bit 5 and the
        // day below. 5 March 2014 is 34 << 9 | 3 << 5 | 5 = 17509.
        return uint16_t((year - 1980) << 9 | month << 5 | day);
    };
    const auto time = [](int hour, int minute) { return uint16_t(hour << 11 | minute << 5); };
    EXPECT_EQ(CardCreatedTime(date(2014, 3, 5), time(12, 30)), "14-03-05 12:30a");
    EXPECT_EQ(CardCreatedTime(date(2014, 3, 5), time(13, 5)), "14-03-05 01:05p");
    EXPECT_EQ(CardCreatedTime(date(1999, 12, 31), time(23, 59)), "99-12-31 11:59p");
    EXPECT_EQ(CardCreatedTime(date(2000, 1, 1), time(0, 0)), "00-01-01 00:00a");
}

// ---- the listing merge

FIL_DSTAT Entry(const char* name, const char* ext, bool folder) {
    // Zero filling matters: the copies below add no terminator, so the zeros left over end a name
    // shorter than its field.
    FIL_DSTAT entry{};
    std::memcpy(entry.name, name, std::min<size_t>(std::strlen(name), 8));
    std::memcpy(entry.ext, ext, std::min<size_t>(std::strlen(ext), 3));
    // 0x10 is the DOS directory attribute, 0x20 the archive attribute of an ordinary file.
    entry.attrib = folder ? 0x10 : 0x20;
    return entry;
}

std::vector<FIL_DSTAT> Sorted(std::initializer_list<FIL_DSTAT> entries) {
    std::vector<FIL_DSTAT> list;
    // Going through the driver's own insertion gives the merge a list in the order it gets in use,
    // and tests that order as well.
    for (const FIL_DSTAT& entry : entries) CKRV::InsertSortedEntry(list, entry);
    return list;
}

std::vector<std::string> Names(const testing::FakeTree& tree, TreeItem parent) {
    std::vector<std::string> names;
    // Only direct children are collected, in display order; a folder's contents need a call of
    // their own.
    for (TreeItem child = tree.FirstChild(parent); child; child = tree.NextSibling(child))
        names.push_back(tree.ItemText(child));
    return names;
}

TEST(CardListing, FoldersFirstInByteOrderAndOnlyChangesTouchTheTree) {
    testing::FakeTree tree;
    const TreeItem root = tree.InsertItem(nullptr, "Memory card", -1, 0x46B);
    // Names padded with blanks, as the instrument sends them.
    const std::vector<FIL_DSTAT> first =
        Sorted({Entry("a       ", "qxf", false), Entry("B       ", "QXF", false),
                Entry("ZDIR    ", "", true), Entry(".       ", "", true),
                Entry("A       ", "QXF", false), Entry("..      ", "", true)});
    std::vector<TreeItem> queued = MergeCardListing(tree, root, first, false);
    // Capitals sort before small letters by byte value, so "a.qxf" follows "B.QXF". The "." and
    // ".." entries never reach the tree, and the padding blanks are gone from the texts.
    EXPECT_EQ(Names(tree, root), (std::vector<std::string>{"ZDIR", "A.QXF", "B.QXF", "a.qxf"}));
    EXPECT_EQ(queued.size(), 1u) << "a new folder is listed whatever the recursion";
    // The item data tells the two sorts apart: 0x46F marks a folder, 0x487 a file.
    EXPECT_EQ(tree.ItemData(tree.FirstChild(root)), 0x46Fu);
    EXPECT_EQ(tree.ItemData(tree.NextSibling(tree.FirstChild(root))), 0x487u);
    EXPECT_EQ(tree.N(tree.FirstChild(root))->image, -1);

    // The same listing again keeps every item; one only on the card is inserted at its place,
    // one gone from it is deleted.
    std::vector<TreeItem> before;
    for (TreeItem child = tree.FirstChild(root); child; child = tree.NextSibling(child))
        before.push_back(child);
    // A child below the kept folder shows whether merging its parent leaves the folder's own
    // contents alone.
    tree.InsertItem(before[0], "INNER", -1, 0x46F);
    queued = MergeCardListing(tree, root, first, true);
    EXPECT_EQ(queued, std::vector<TreeItem>{before[0]}) << "kept folders when recursive";
    std::vector<TreeItem> after;
    for (TreeItem child = tree.FirstChild(root); child; child = tree.NextSibling(child))
        after.push_back(child);
    // Comparing the handles, not the texts, proves that items were kept and not deleted and made
    // again under the same names.
    EXPECT_EQ(after, before);
    EXPECT_EQ(Names(tree, before[0]), std::vector<std::string>{"INNER"});

    MergeCardListing(tree, root,
                     Sorted({Entry("ZDIR", "", true), Entry("A", "QXF", false),
                             Entry("AB", "QXF", false), Entry("a", "qxf", false)}),
                     false);
    // B.QXF is gone, so its handle in the earlier list must not be used from here on. The names
    // now come without padding blanks and still match the existing items.
    EXPECT_EQ(Names(tree, root), (std::vector<std::string>{"ZDIR", "A.QXF", "AB.QXF", "a.qxf"}));
    EXPECT_EQ(tree.FirstChild(root), before[0]);
    EXPECT_EQ(tree.NextSibling(before[0]), before[1]);

    // A folder that became a file of the same name is a new item; an empty folder empties.
    MergeCardListing(tree, root, Sorted({Entry("ZDIR", "", false)}), false);
    EXPECT_EQ(Names(tree, root), std::vector<std::string>{"ZDIR"});
    // The text is the same as before, so only the item data shows that the folder item was
    // replaced by a file item.
    EXPECT_EQ(tree.ItemData(tree.FirstChild(root)), 0x487u);
    MergeCardListing(tree, root, {}, false);
    EXPECT_TRUE(Names(tree, root).empty());
}

}  // namespace
}  // namespace travan

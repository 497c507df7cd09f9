// The simulated card and internal memory through the real remote-call client on a
// pseudo-terminal: drives and the card slot, listings, 8.3 names, case, "..", a full card.
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "instrument_rpc/tests/link_fixture.h"
#include "tools/instrument_sim/rpc/card.h"

namespace rpc_test {
namespace {

namespace fs = std::filesystem;

// Puts an RpcCard behind the simulated instrument of LinkTest, so the FIL_ calls cross the link
// and end in a folder on the host. The tests work on the card from both sides: through the
// client's calls, and behind the client's back with Put and the card's own methods.
class CardTest : public LinkTest {
protected:
    // The card's procedures are installed before Connect, so the client never talks to an
    // instrument that lacks them.
    void SetUp() override {
        LinkTest::SetUp();
        card_ = std::make_unique<instrument_sim::rpc::RpcCard>(dir_ / "instrument");
        card_->Install(sim_);
        Connect(true);
    }
    // Writes straight into the host folder of drive A, so the name keeps its case and is not held
    // to 8.3 as a name given to FIL_Open is.
    void Put(const std::string& relative, const std::string& bytes) {
        const fs::path path = card_->Root('A') / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Every entry of a listing as "NAME.EXT" (trimmed) with a slash for folders.
    std::vector<std::string> List(const char* pattern, short* end_code = nullptr) {
        std::vector<std::string> names;
        FIL_DSTAT entry{};
        short code = FIL_StartList(pattern, &entry);
        while (code == 0) {
            std::string name(reinterpret_cast<char*>(entry.name));
            while (!name.empty() && name.back() == ' ') name.pop_back();
            const std::string ext(reinterpret_cast<char*>(entry.ext));
            names.push_back(name + (ext.empty() ? "" : "." + ext) +
                            (entry.attrib & 0x10 ? "/" : ""));
            code = FIL_NextList(&entry);
        }
        // The code that ended the loop. When nothing matches, it is FIL_StartList's own code, as
        // the loop body never ran.
        if (end_code) *end_code = code;
        FIL_EndList();
        return names;
    }
    std::unique_ptr<instrument_sim::rpc::RpcCard> card_;
};

TEST_F(CardTest, TheCardSlotAndTheInternalMemory) {
    EXPECT_EQ(FIL_Medium("A:"), 0);
    EXPECT_EQ(FIL_Medium("C:"), 0);
    ASSERT_EQ(FIL_SetCurrDir("C:\\CODE"), 0);

    // An empty slot gives the same 3964 to questions about the drive, a folder and a file.
    card_->RemoveCard();
    EXPECT_EQ(FIL_Medium("A:"), 3964);
    EXPECT_EQ(FIL_SetCurrDir("A:\\"), 3964);
    FIL_DEVINFO info{};
    EXPECT_EQ(FIL_InquireDevice("A:", info), 3964);
    unsigned long handle = 0;
    EXPECT_EQ(FIL_Open("A:\\X.QXF", 0x301, 0, handle), 3964);
    EXPECT_EQ(FIL_Medium("C:"), 0) << "the internal memory stays";
    ASSERT_EQ(FIL_InquireDevice("C:", info), 0);
    EXPECT_EQ(info.b, 512u * 1024);

    card_->InsertCard();
    EXPECT_EQ(FIL_Medium("A:"), 3966);
    EXPECT_EQ(FIL_Medium("A:"), 0) << "freshly inserted only once";
    // A drive letter the instrument does not have gets another code than a slot without a card.
    EXPECT_EQ(FIL_Medium("B:"), 3970);
}

TEST_F(CardTest, ListingsGiveDotsNamesPaddedAndDosTimes) {
    short end = 0;
    EXPECT_TRUE(List("A:\\*.*", &end).empty());
    EXPECT_EQ(end, 3932) << "an empty card";

    Put("JOBS/b.qxf", "12345");
    Put("JOBS/A.QXF", "1");
    Put("JOBS/SUB/X", "");
    // LONGFILENAME has 12 characters where 8 are allowed, and QXFX below has 4 where 3 are
    // allowed. Both exist on the host but must not be listed.
    Put("JOBS/LONGFILENAME.QXF", "kept off the listing");
    Put("JOBS/A.QXFX", "");
    EXPECT_EQ(List("A:\\*.*"), (std::vector<std::string>{"JOBS/"}));
    // Unlike the root, a folder lists "./" and "../" first. The order ignores case: plain byte
    // order would put "SUB" before "b.qxf".
    EXPECT_EQ(List("A:\\JOBS\\*.*"),
              (std::vector<std::string>{"./", "../", "A.QXF", "b.qxf", "SUB/"}));
    // The "?" stands for one character, and the extension keeps out the dot entries and SUB.
    EXPECT_EQ(List("a:\\jobs\\?.QXF"), (std::vector<std::string>{"A.QXF", "b.qxf"}));
    EXPECT_EQ(List("A:\\JOBS\\NONE.*", &end), std::vector<std::string>{});
    EXPECT_EQ(end, 3932);

    // One entry by its path, as the drivers ask for a file's details.
    std::tm when{};
    // The time is local: mktime works out daylight saving itself because tm_isdst is -1.
    when.tm_year = 114, when.tm_mon = 2, when.tm_mday = 5, when.tm_hour = 13, when.tm_min = 5;
    when.tm_sec = 10, when.tm_isdst = -1;
    const auto stamp = std::chrono::system_clock::from_time_t(std::mktime(&when));
    fs::last_write_time(card_->Root('A') / "JOBS/b.qxf", std::chrono::file_clock::from_sys(stamp));
    FIL_DSTAT entry{};
    ASSERT_EQ(FIL_StartList("A:\\JOBS\\B.QXF", &entry), 0);
    FIL_EndList();
    // The name comes back in the case it has on the host, not in that of the pattern, and is
    // filled up to 8 characters.
    EXPECT_STREQ(reinterpret_cast<char*>(entry.name), "b       ") << "blank-padded";
    EXPECT_EQ(entry.attrib, 0x20);
    EXPECT_EQ(entry.size, 5u);
    // DOS time packs hours, minutes and seconds halved, so 10 seconds become 5.
    EXPECT_EQ(entry.time, (13 << 11) | (5 << 5) | 5);
    // DOS counts years from 1980 and tm_year from 1900, so 114 becomes 34. Months start at 1 here
    // but at 0 in tm_mon, so 2 becomes 3.
    EXPECT_EQ(entry.date, (34 << 9) | (3 << 5) | 5);
}

TEST_F(CardTest, NamesAreEightThreeAndFoundWithoutRegardToCase) {
    Put("JOBS/J1.QXF", "data");
    unsigned long handle = 0;
    ASSERT_EQ(FIL_Open("a:\\jobs\\j1.qxf", 0, 0, handle), 0);
    FIL_BUFFER buffer{};
    ASSERT_EQ(FIL_Read(handle, 450, buffer, -1), 0);
    // A short read is no error: 450 bytes are asked for and the 4 that exist arrive. Only the next
    // read reports the end with 3924.
    EXPECT_EQ(buffer.count, 4);
    EXPECT_EQ(FIL_Read(handle, 450, buffer, -1), 3924);
    FIL_Close(handle);

    // In turn: 9 characters in the name, 4 in the extension, a blank, a wildcard, no name before
    // the dot, and a folder name of 10 characters.
    for (const char* refused : {"A:\\ABCDEFGHI.QXF", "A:\\A.QXFX", "A:\\A B.QXF", "A:\\A*.QXF",
                                "A:\\JOBS\\.QXF", "A:\\LONGFOLDER\\A.QXF"})
        EXPECT_EQ(FIL_Open(refused, 0x301, 0, handle), 3888) << refused;
    EXPECT_EQ(FIL_MkDir("A:\\LONGFOLDER"), 3888);
    EXPECT_EQ(FIL_Rename("A:\\JOBS\\J1.QXF", "A:\\JOBS\\J1LONGER9.QXF"), 3888);
    EXPECT_FALSE(fs::exists(card_->Root('A') / "LONGFOLDER"));

    // Writing "j1.qxf" replaces J1.QXF; another entry's name in any case is taken.
    ASSERT_EQ(FIL_Open("A:\\JOBS\\j1.qxf", 0x301, 0, handle), 0);
    FIL_Close(handle);
    // Opening with 0x301 emptied the 4-byte file though nothing was written, and the file kept its
    // old spelling.
    EXPECT_EQ(fs::file_size(card_->Root('A') / "JOBS/J1.QXF"), 0u);
    Put("JOBS/J2.QXF", "");
    EXPECT_EQ(FIL_Rename("A:\\JOBS\\J1.QXF", "A:\\JOBS\\j2.qxf"), 3886);
    EXPECT_EQ(FIL_Rename("A:\\JOBS\\J1.QXF", "A:\\JOBS\\j1.qxf"), 0) << "its own case";
    EXPECT_TRUE(fs::exists(card_->Root('A') / "JOBS/j1.qxf"));
    EXPECT_EQ(FIL_MkDir("A:\\jobs"), 3978);
    EXPECT_EQ(FIL_RenDir("A:\\JOBS", "A:\\WORK"), 0);
    // The renamed folder still holds j1.qxf and J2.QXF.
    EXPECT_EQ(FIL_RmDir("A:\\WORK"), 3898) << "not empty";
}

TEST_F(CardTest, DotDotGoesUpButNeverAboveTheRoot) {
    Put("JOBS/SUB/X.QXF", "");
    char folder[kRpcTextSize] = {};
    ASSERT_EQ(FIL_SetCurrDir("A:\\JOBS\\SUB"), 0);
    ASSERT_EQ(FIL_SetCurrDir(".."), 0);
    ASSERT_EQ(FIL_GetCurrDir(folder), 0);
    EXPECT_STREQ(folder, "A:\\JOBS");
    ASSERT_EQ(FIL_SetCurrDir("SUB"), 0) << "relative to the current folder";
    // Two steps up from SUB reach the root exactly; the third step below fails and leaves the
    // current folder at the root.
    ASSERT_EQ(FIL_SetCurrDir("..\\.."), 0);
    EXPECT_EQ(FIL_SetCurrDir(".."), 3888);
    ASSERT_EQ(FIL_GetCurrDir(folder), 0);
    EXPECT_STREQ(folder, "A:\\");
    // An absolute path that climbs above the root is refused like a relative one.
    EXPECT_EQ(FIL_Delete("A:\\..\\escape"), 3888);
    EXPECT_EQ(FIL_SetCurrDir("A:\\NOWHERE"), 3888);
}

TEST_F(CardTest, AFullCardRefusesTheBlockThatDoesNotFit) {
    card_->SetCapacity('A', 1000);
    unsigned long handle = 0;
    ASSERT_EQ(FIL_Open("A:\\BIG.QXF", 0x301, 0, handle), 0);
    FIL_BUFFER block{};
    block.count = 450;
    EXPECT_EQ(FIL_Write(handle, block, -1), 0);
    EXPECT_EQ(FIL_Write(handle, block, -1), 0);
    FIL_DEVINFO info{};
    ASSERT_EQ(FIL_InquireDevice("A:", info), 0);
    EXPECT_EQ(info.b, 100u);
    // Two blocks of 450 leave 100 of the 1000 bytes, too few for a third. The refused block is not
    // written in part, so the file ends at 900.
    EXPECT_EQ(FIL_Write(handle, block, -1), 3931);
    FIL_Close(handle);
    EXPECT_EQ(fs::file_size(card_->Root('A') / "BIG.QXF"), 900u);
}

TEST_F(CardTest, AnInjectedFaultAnswersOnceForItsPath) {
    Put("A.QXF", "");
    Put("B.QXF", "");
    // The path is matched without regard to case, and deleting A.QXF first shows that another path
    // does not use up the fault.
    card_->FailOn(7004, "a:\\b.qxf", 3898);
    EXPECT_EQ(FIL_Delete("A:\\A.QXF"), 0);
    EXPECT_EQ(FIL_Delete("A:\\B.QXF"), 3898);
    // The fault answered in place of the deletion, so the file is still there to delete.
    EXPECT_EQ(FIL_Delete("A:\\B.QXF"), 0);
    const auto calls = card_->Calls();
    ASSERT_EQ(calls.size(), 3u);
    // The log holds the faulted call too, with the path as the client sent it.
    EXPECT_EQ(calls[1], (std::pair<uint16_t, std::string>{7004, "A:\\B.QXF"}));
}

}  // namespace
}  // namespace rpc_test

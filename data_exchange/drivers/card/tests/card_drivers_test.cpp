// The card drivers against the simulated instrument on a pseudo-terminal: opening the port,
// the card tree, transfers of files and folder trees both ways, moves, cancels, a missing and
// a full card, and the file operations, as they cross the wire and reach the PC files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data_exchange/app/browser/instrument_factory.h"
#include "data_exchange/drivers/card/remote_turn.h"
#include "data_exchange/drivers/card/tests/card_fixture.h"
#include "data_exchange/drivers/driver_strings.h"
#include "instrument_rpc/tests/link_fixture.h"
#include "platform/message_box.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/scoped_env.h"

namespace travan {
namespace {

namespace fs = std::filesystem;
using Node = testing::FakeTree::Node;

constexpr unsigned kPcFile = 0x00;
constexpr unsigned kPcFolder = 0x08;
constexpr int kMove = 1;
constexpr int kCopy = 2;
// The answers a test queues for the host's overwrite question; 0 stands for its Cancel.
constexpr int kOverwrite = 32772;
constexpr int kAppend = 32773;
// Remote procedures counted on the wire.
constexpr uint16_t kWrite = 7028, kRead = 7027, kSetDir = 7008, kList = 7011;

// The rate is a text, so a test can pass one that is no number at all.
SETTINGS Line(const char* baud = "9600") {
    SETTINGS settings;
    settings.baudRate = baud;
    settings.dataBits = "8";
    settings.stopBits = "1";
    return settings;
}

// The pattern repeats every 23 bytes, which does not divide the 450-byte block. Blocks of the
// default seed therefore start with different letters (offset 0 gives 'a', 450 gives 'n', 900
// gives 'd'), and a block lost, doubled or swapped shows in a comparison.
std::string Bytes(size_t size, char seed = 'a') {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char(seed + i % 23);
    return bytes;
}

// Runs one driver against a simulated instrument whose drives are folders below a temporary
// directory. A test puts files on the card or the PC, opens the driver, starts an operation
// through the same calls as the browser tree would, waits for the worker, and then compares the
// files, the tree, the boxes and the calls on the wire.
class CardDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(pc_);
        sim_ = std::make_unique<testing::SimulatedCardInstrument>(dir_.File("instrument"));
        ASSERT_TRUE(sim_->pty.Ok()) << sim_->pty.Error();
        ASSERT_TRUE(sim_->mapping.Ok());
    }
    void TearDown() override {
        // The driver goes before the instrument it talks to. Some tests have closed the port by
        // then, so ClosePort has to bear a second call.
        if (driver_) driver_->ClosePort();
        driver_.reset();
        sim_.reset();
        EXPECT_FALSE(remote::LibraryInitialised()) << "the library goes with the last port";
    }

    // The driver the factory makes for `name`, opened on COM3 for an instrument that calls
    // itself `instrument` and is registered as `name`.
    bool Open(const std::string& name, std::string instrument = "") {
        // The registration has to be there before OpenPort, which compares the class registered
        // for the port with the name the instrument gives. A test makes the two differ by passing
        // `instrument`.
        if (!testing::RegisterCardInstrument(dir_.File("suite"), name)) return false;
        sim_->model.Set("name", instrument.empty() ? name : instrument);
        std::unique_ptr<CKRV> made = InstrumentFactory::Instance().Create(name);
        driver_.reset(dynamic_cast<CKRV1000*>(made.release()));
        if (!driver_) return false;
        // Each call adds a new port item and moves port_ to it, so Item, Names and TreePath work
        // below the newest one. A test that wants the former item gone deletes it itself.
        port_ = tree_.InsertItem(nullptr, "COM3", 0, 0x400);
        return driver_->OpenPort("COM3", Line());
    }
    // Files meant to be in the tree from the start are put on the card before this call; later
    // ones need a RefreshTree. The logs are cleared at the end, so counts cover only what the test
    // does afterwards.
    void OpenAndList(const std::string& name = "KRV1000") {
        ASSERT_TRUE(Open(name));
        ASSERT_TRUE(driver_->FillTree(&tree_, port_));
        ASSERT_FALSE(remote::ConnectionOpen()) << "an idle driver holds no connection";
        sim_->instrument.ClearLog();
        sim_->Card().ClearCalls();
    }

    // Writes straight into the folder that stands for the drive, past the driver and the wire. The
    // tree knows nothing of the file until the next listing.
    void Put(const std::string& relative, const std::string& bytes, char drive = 'A') {
        const fs::path path = sim_->Card().Root(drive) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A missing file gives a text of its own, so a comparison tells it from a file that is there
    // but empty.
    std::string OnCard(const std::string& relative, char drive = 'A') const {
        return platform::ReadFile((sim_->Card().Root(drive) / relative).string())
            .value_or("<missing>");
    }
    // True for folders as well as files, on drive A only.
    bool CardHas(const std::string& relative) const {
        return fs::exists(sim_->Card().Root('A') / relative);
    }
    // Returns the full path, so the call can stand directly as the source of an Upload.
    std::string PutPc(const std::string& relative, const std::string& bytes) {
        const fs::path path = pc_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::string OnPc(const std::string& relative) const {
        return platform::ReadFile((pc_ / relative).string()).value_or("<missing>");
    }

    // The tree item below the port at `path` ("Memory card\JOBS"); null when none is.
    TreeItem Item(const std::string& path) const { return testing::ItemAt(tree_, port_, path); }
    // Starts with the port item's present text, which FillTree changes to the label. After it,
    // "Memory card\JOBS" becomes "COM3: KRV1000\Memory card\JOBS".
    std::string TreePath(const std::string& below_port) const {
        return tree_.ItemText(port_) + "\\" + below_port;
    }
    // An empty path means the items directly below the port. A path without an item gives a text
    // that names it, so the failed comparison says what was missing.
    std::vector<std::string> Names(const std::string& path) const {
        const TreeItem item = path.empty() ? port_ : Item(path);
        if (!item) return {"<no item " + path + ">"};
        return testing::ChildTexts(tree_, item);
    }

    // A drag from the card onto a PC folder (or a named PC file), waited for.
    bool Download(const std::string& card_item, const std::string& pc_target, unsigned target_flags,
                  int mode = kCopy) {
        const TreeItem item = Item(card_item);
        // The tree item serves twice: its data tell the driver what kind of item is dragged, and
        // its handle goes along as an integer so that the tree can follow the transfer.
        const bool started = driver_->Transfer(TreePath(card_item), tree_.ItemData(item), pc_target,
                                               target_flags, intptr_t(item), mode);
        // Transfer only starts a worker, so its result says nothing about how the copy went; that
        // is in LastResult once the worker has ended. The wait also has to hold when no worker was
        // started, as for a refused upload.
        EXPECT_TRUE(testing::WaitForWorkerEnd(*driver_, 30));
        return started;
    }
    // A drag of a PC file or folder onto a card folder item, waited for.
    bool Upload(const std::string& pc_source, unsigned source_flags, const std::string& card_item,
                int mode = kCopy) {
        const TreeItem item = Item(card_item);
        // The same call with the sides exchanged: the PC path and its flags come first, the card
        // path and its item data second, while the handle is still that of the card item.
        const bool started = driver_->Transfer(pc_source, source_flags, TreePath(card_item),
                                               tree_.ItemData(item), intptr_t(item), mode);
        EXPECT_TRUE(testing::WaitForWorkerEnd(*driver_, 30));
        return started;
    }

    // Every box text shown, joined.
    std::string Boxes() const {
        std::string all;
        for (const auto& box : boxes_.Shown()) all += box.caption + ": " + box.text + "\n";
        return all;
    }
    // The paths of the card's calls of procedure `number`, in order.
    std::vector<std::string> CallPaths(uint16_t number) const {
        std::vector<std::string> paths;
        for (const auto& [procedure, path] : sim_->Card().Calls())
            if (procedure == number) paths.push_back(path);
        return paths;
    }
    // Keeps just the three end messages, so other posts of a transfer do not disturb a check of
    // their order.
    std::vector<unsigned> EndPosts() const {
        std::vector<unsigned> ends;
        for (const auto& [message, wparam] : host_.Posts())
            if (message == WM_SEND_ENDED || message == WM_RECEIVE_ENDED ||
                message == WM_CARD_DELETE_ENDED)
                ends.push_back(message);
        return ends;
    }

    // Declared first because windows_ and pc_ are built from its path. Members are destroyed in
    // reverse order, so the directory outlasts all that uses it.
    const platform::testing::ScopedTempDir dir_{"card-drivers"};
    const platform::testing::ScopedEnv windows_{"SUITE_WINDOWS_DIR", dir_.path()};
    const fs::path pc_ = fs::path(dir_.path()) / "pc";
    // Has to stand before scoped_clock_, which is built from it and is destroyed first.
    rpc_test::ScaledClock clock_;
    platform::ScopedClock scoped_clock_{clock_};
    platform::ScriptedMessageBoxes boxes_;
    testing::CardHost host_;
    testing::FakeTree tree_;
    std::unique_ptr<testing::SimulatedCardInstrument> sim_;
    std::unique_ptr<CKRV1000> driver_;
    TreeItem port_ = nullptr;
};

// ---- opening the port ------------------------------------------------------------------

TEST_F(CardDriverTest, OpenPortRefusesWhatItCannotReachWithoutTheLibrary) {
    // The instrument is registered properly, so a refusal below can come only from the port name
    // or the rate.
    ASSERT_TRUE(testing::RegisterCardInstrument(dir_.File("suite"), "KRV1000"));
    // A port without a number, a port that is no COM port, a number that is not among the accepted
    // rates, and a rate that is no number.
    const struct {
        const char* port;
        const char* baud;
    } refused[] = {{"COM", "9600"}, {"LPT1", "9600"}, {"COM3", "115200"}, {"COM3", "fast"}};
    for (const auto& r : refused) {
        // A new driver for each case, so nothing carries over from the refusal before.
        CKRV1000 driver;
        EXPECT_FALSE(driver.OpenPort(r.port, Line(r.baud))) << r.port << " " << r.baud;
        EXPECT_FALSE(remote::LibraryInitialised()) << r.port << " " << r.baud;
    }
    // The refusals come before anything is sent: not one request reached the instrument.
    EXPECT_TRUE(sim_->instrument.Requests().empty());
    EXPECT_EQ(host_.connect_shown, host_.connect_hidden) << "every refusal gives the launcher back";
}

TEST_F(CardDriverTest, OpenPortConnectsOnItsPortAndChecksTheClass) {
    ASSERT_TRUE(Open("KRV1000"));
    EXPECT_EQ(driver_->PortIndex(), 2) << "COM3";
    EXPECT_EQ(driver_->GetPortLabel(), "COM3: KRV1000");
    EXPECT_TRUE(remote::LibraryInitialised());
    // Opening the port connects to check the class and then lets the connection go. The library
    // stays initialised until the port is closed.
    EXPECT_FALSE(remote::ConnectionOpen());
    driver_->ClosePort();
    EXPECT_FALSE(remote::LibraryInitialised());

    // An instrument of another class than the one registered on the port is refused.
    EXPECT_FALSE(Open("KRV1000", "WMC1100"));
    EXPECT_FALSE(remote::LibraryInitialised());
    EXPECT_FALSE(remote::ConnectionOpen());

    // One that does not tell its name counts as a KRV1100.
    sim_->instrument.SetHandler(5004, [](auto&, auto&, auto&) {
        return instrument_sim::rpc::Reply{3080, {}};
    });
    ASSERT_TRUE(Open("KRV1100"));
    EXPECT_EQ(driver_->GetPortLabel(), "COM3: KRV1100");
}

TEST_F(CardDriverTest, ASecondCardDriverTakesTheLibraryOver) {
    OpenAndList();
    CKRV1000 second;
    testing::FakeTree other;
    // Opens the port that the first driver still has open. This works because an idle driver holds
    // no connection, only its claim on the library.
    ASSERT_TRUE(second.OpenPort("COM3", Line()));
    EXPECT_TRUE(remote::LibraryInitialised());
    // The first one still works: it initialises the library again for its own connection.
    Put("LATE.QXF", "1");
    // Closing the second driver ends the library for the whole process, although the first one's
    // port was never closed. The refresh below therefore begins with the library not initialised.
    second.ClosePort();
    EXPECT_FALSE(remote::LibraryInitialised());
    ASSERT_TRUE(driver_->RefreshTree(0, 1));
    EXPECT_EQ(Names("Memory card"), std::vector<std::string>{"LATE.QXF"});
}

TEST_F(CardDriverTest, AFailedCloseLeavesNoConnectionBehind) {
    Put("JOBS/A.QXF", "a");
    ASSERT_TRUE(Open("KRV1000"));
    // Connect leaves the connection open, unlike the operations, which close it when they are
    // done.
    ASSERT_TRUE(driver_->Connect());
    EXPECT_TRUE(remote::ConnectionOpen());
    // Called directly instead of through EndLibrary, so both flags still say initialised and open
    // while the library itself has ended.
    COM_End();  // the library went under the connection: its close fails
    EXPECT_NE(remote::CloseConnection(), 0);
    EXPECT_FALSE(remote::ConnectionOpen()) << "a later connection would be refused for good";
    // The initialised flag is still set from before the direct COM_End. Closing the port clears
    // it, so the next Open starts the library anew.
    driver_->ClosePort();
    ASSERT_TRUE(Open("KRV1000"));
    ASSERT_TRUE(driver_->FillTree(&tree_, port_));
    EXPECT_EQ(Names("Memory card"), std::vector<std::string>{"JOBS"}) << Boxes();
}

// ---- the tree ----------------------------------------------------------------------------

TEST_F(CardDriverTest, TheCardTreeListsFoldersFirstByAbsolutePathsAndKeepsItsItems) {
    Put("b.qxf", "b");
    Put("A.QXF", "a");
    Put("JOBS/ROAD1.QXF", "r");
    Put("JOBS/SITE2/POINTS.CRD", "p");
    Put("ZDIR/NOTE.TXT", "n");
    ASSERT_TRUE(Open("KRV1000"));
    // Cleared after Open, so the folder calls checked below are those of FillTree alone.
    sim_->Card().ClearCalls();
    ASSERT_TRUE(driver_->FillTree(&tree_, port_));
    // Filling the tree replaces the plain port name by the driver's label, which later tree paths
    // start with.
    EXPECT_EQ(tree_.ItemText(port_), "COM3: KRV1000");
    EXPECT_EQ(Names(""), std::vector<std::string>{"Memory card"});
    EXPECT_EQ(tree_.ItemData(Item("Memory card")), 0x46Bu);
    EXPECT_EQ(Names("Memory card"), (std::vector<std::string>{"JOBS", "ZDIR", "A.QXF", "b.qxf"}));
    EXPECT_EQ(Names("Memory card\\JOBS"), (std::vector<std::string>{"SITE2", "ROAD1.QXF"}));
    EXPECT_EQ(Names("Memory card\\JOBS\\SITE2"), std::vector<std::string>{"POINTS.CRD"});
    EXPECT_EQ(tree_.ItemData(Item("Memory card\\JOBS")), 0x46Fu);
    EXPECT_EQ(tree_.ItemData(Item("Memory card\\A.QXF")), 0x487u);
    EXPECT_EQ(tree_.N(Item("Memory card\\JOBS"))->image, kTreeImageFolders);
    // Each folder by its own path: no current folder is walked with "..".
    const std::vector<std::string> folders = CallPaths(kSetDir);
    // One call for each folder, going down before going on: SITE2 inside JOBS comes before ZDIR
    // beside it.
    EXPECT_EQ(folders,
              (std::vector<std::string>{"A:\\", "A:\\JOBS", "A:\\JOBS\\SITE2", "A:\\ZDIR"}));
    EXPECT_FALSE(remote::ConnectionOpen());

    // The same card again keeps every item; a file gone goes, a new one sorts into place.
    const TreeItem jobs = Item("Memory card\\JOBS"), road = Item("Memory card\\JOBS\\ROAD1.QXF");
    fs::remove(sim_->Card().Root('A') / "b.qxf");
    Put("AB.QXF", "ab");
    ASSERT_TRUE(driver_->RefreshTree(0, 1));
    // '.' sorts before 'B', so A.QXF stays ahead of the new AB.QXF.
    EXPECT_EQ(Names("Memory card"), (std::vector<std::string>{"JOBS", "ZDIR", "A.QXF", "AB.QXF"}));
    EXPECT_EQ(Item("Memory card\\JOBS"), jobs);
    EXPECT_EQ(Item("Memory card\\JOBS\\ROAD1.QXF"), road);
}

TEST_F(CardDriverTest, WithoutACardOnlyTheNoCardItemAndACardPutInIsListed) {
    Put("A.QXF", "a");
    // Taken out before the first listing, so A.QXF is there but must not show.
    sim_->Card().RemoveCard();
    OpenAndList();
    EXPECT_EQ(Names("Memory card"), std::vector<std::string>{"<no memory card inserted>"});
    EXPECT_EQ(tree_.N(Item("Memory card\\<no memory card inserted>"))->image, kTreeImageNoCard);
    // A missing card is a state of the tree and no error of a listing, hence an item and no
    // message.
    EXPECT_TRUE(boxes_.Shown().empty()) << Boxes();

    sim_->Card().InsertCard();  // freshly inserted: 3966 once, which is fine
    ASSERT_TRUE(driver_->RefreshTree(0, 1));
    EXPECT_EQ(Names("Memory card"), std::vector<std::string>{"A.QXF"});
    EXPECT_TRUE(boxes_.Shown().empty()) << Boxes();
}

TEST_F(CardDriverTest, TheKrv1100ShowsItsCodeFolderAndTheRemoteControlUnitNothing) {
    // Drive C is the internal memory, drive A the card.
    Put("CODE/C.CRF", "codes", 'C');
    Put("J.QXF", "j");
    OpenAndList("KRV1100");
    EXPECT_EQ(Names(""), (std::vector<std::string>{"Memory card", "Internal Memory"}));
    EXPECT_EQ(Names("Internal Memory"), std::vector<std::string>{"CODE"});
    EXPECT_EQ(Names("Internal Memory\\CODE"), std::vector<std::string>{"C.CRF"});
    EXPECT_EQ(tree_.ItemData(Item("Internal Memory")), 0x60Au);
    EXPECT_EQ(tree_.ItemData(Item("Internal Memory\\CODE")), 0x64Au);
    EXPECT_EQ(Names("Memory card"), std::vector<std::string>{"J.QXF"});

    // The code lists are listed without a card too.
    sim_->Card().RemoveCard();
    // The refresh succeeds without a card: the result of the card's part is not a failure here,
    // and the code folder is listed in any case.
    ASSERT_TRUE(driver_->RefreshTree(0, 1));
    EXPECT_EQ(Names("Memory card"), std::vector<std::string>{"<no memory card inserted>"});
    EXPECT_EQ(Names("Internal Memory\\CODE"), std::vector<std::string>{"C.CRF"});
    driver_->ClosePort();
    // The driver goes before the items it filled are deleted. Open then inserts a new port item
    // for the next one.
    driver_.reset();

    tree_.DeleteItem(port_);
    ASSERT_TRUE(Open("WMC1100"));
    // Opening the port does talk to the instrument, so the log is cleared to leave only what
    // FillTree sends.
    sim_->instrument.ClearLog();
    ASSERT_TRUE(driver_->FillTree(&tree_, port_));
    EXPECT_EQ(Names(""), std::vector<std::string>{"<empty>"});
    EXPECT_EQ(tree_.ItemData(Item("<empty>")), 0x400u);
    EXPECT_TRUE(sim_->instrument.Requests().empty()) << "nothing is listed";
}

TEST_F(CardDriverTest, EntriesWhoseNamesCannotBeUsedAreRefusedAndReported) {
    Put("GOOD.QXF", "g");
    // Opened without listing, since the handlers below must be in place before the first walk.
    ASSERT_TRUE(Open("KRV1000"));
    // The root's listing holds a crafted entry that names a place outside its folder.
    auto& sim = sim_->instrument;
    // Counts the follow-up calls of one listing. The first call gives the crafted entry, the next
    // GOOD.QXF, and the one after that code 3932, which ends the list.
    int next = 0;
    sim.SetHandler(kList, [&next](auto&, auto&, instrument_sim::rpc::ResultWriter& out) {
        // Reset at the start of a listing, because the download below walks the card again and has
        // to meet the same entries.
        next = 0;
        out.Text("..\\AUTO1").Text("QXF").Byte(0x20).UShort(0).UShort(0).ULong(4);
        return instrument_sim::rpc::Reply{};
    });
    sim.SetHandler(7012, [&next](auto&, auto&, instrument_sim::rpc::ResultWriter& out) {
        if (next++) return instrument_sim::rpc::Reply{3932, {}};
        // The name comes padded with blanks to eight characters; the tree and the PC file must
        // have it without them.
        out.Text("GOOD    ").Text("QXF").Byte(0x20).UShort(0).UShort(0).ULong(1);
        return instrument_sim::rpc::Reply{};
    });
    ASSERT_TRUE(driver_->FillTree(&tree_, port_));
    EXPECT_EQ(Names("Memory card"), std::vector<std::string>{"GOOD.QXF"});
    EXPECT_NE(Boxes().find("cannot be used: A:\\..\\AUTO1.QXF"), std::string::npos) << Boxes();

    // The whole card downloaded: the entry never becomes a PC name, the rest arrives.
    boxes_.Clear();
    // The target lies one level below the folder that is searched afterwards. An entry with ".."
    // that got through would land in "whole" and be found there.
    fs::create_directories(pc_ / "whole/inner");
    ASSERT_TRUE(Download("Memory card", (pc_ / "whole/inner").string(), kPcFolder));
    // The entry left out makes the result incomplete, although every usable file arrived.
    EXPECT_EQ(driver_->LastResult(), kCardIncomplete);
    EXPECT_EQ(OnPc("whole/inner/GOOD.QXF"), "g");
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(pc_ / "whole"))
        written.push_back(entry.path().lexically_relative(pc_).string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"whole/inner", "whole/inner/GOOD.QXF"}));
    EXPECT_NE(Boxes().find("cannot be used: A:\\..\\AUTO1.QXF"), std::string::npos) << Boxes();
}

// ---- transfers ---------------------------------------------------------------------------

TEST_F(CardDriverTest, FilesGoInBlocksOfFourHundredFiftyBytesBothWays) {
    Put("JOBS/KEEP.QXF", "k");
    OpenAndList();
    // Sizes around the block limit. 900 bytes go up in two full blocks but take three reads, as
    // only an empty third one shows the end. 901 bytes take three of each, the last with a single
    // byte. One byte comes in a short block, which ends the file at once.
    const struct {
        size_t size;
        size_t writes, reads;
    } cases[] = {{900, 2, 3}, {901, 3, 3}, {1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string bytes = Bytes(c.size);
        const std::string name = "F" + std::to_string(c.size) + ".QXF";
        sim_->instrument.ClearLog();
        ASSERT_TRUE(Upload(PutPc(name, bytes), kPcFile, "Memory card\\JOBS"));
        EXPECT_EQ(OnCard("JOBS/" + name), bytes);
        EXPECT_EQ(sim_->Count(kWrite), c.writes);
        EXPECT_EQ(driver_->LastResult(), kCardDone);
        // WM_USER+4 after each block: the bytes so far of the file's size.
        const auto counters = host_.progress->counters;
        // Other reports may come before those of the blocks, so the list is read from its end.
        ASSERT_GE(counters.size(), c.writes);
        EXPECT_EQ(counters.back().message, WM_USER + 4);
        EXPECT_EQ(counters.back().done, c.size);
        EXPECT_EQ(counters.back().total, c.size);
        // The first of the last c.writes reports, which is the one after the first block: 450 for
        // the two large files, 1 for the file of one byte.
        EXPECT_EQ(counters[counters.size() - c.writes].done, std::min<size_t>(450, c.size));
        host_.progress->counters.clear();

        // The PC copy goes first, otherwise the download would meet an existing file and ask.
        fs::remove(pc_ / name);
        sim_->instrument.ClearLog();
        ASSERT_TRUE(Download("Memory card\\JOBS\\" + name, pc_.string(), kPcFolder));
        EXPECT_EQ(OnPc(name), bytes);
        EXPECT_EQ(sim_->Count(kRead), c.reads) << "the last block comes short or empty";
        // Blocks coming down are reported with another message than blocks going up.
        EXPECT_EQ(host_.progress->counters.back().message, WM_USER + 1);
        host_.progress->counters.clear();
    }
    EXPECT_EQ(Names("Memory card\\JOBS"),
              (std::vector<std::string>{"F1.QXF", "F900.QXF", "F901.QXF", "KEEP.QXF"}));
    EXPECT_EQ(host_.progress_template, 104);
    EXPECT_EQ(host_.progress->titles.front(), unsigned(IDS_UPLOADING));
    EXPECT_EQ(host_.progress->titles.back(), unsigned(IDS_DOWNLOADING));
    EXPECT_EQ(host_.progress->ends, int(host_.progress->titles.size()));
    // Three rounds of one upload and one download, each posting its end exactly once and in that
    // order.
    EXPECT_EQ(EndPosts(),
              (std::vector<unsigned>{WM_SEND_ENDED, WM_RECEIVE_ENDED, WM_SEND_ENDED,
                                     WM_RECEIVE_ENDED, WM_SEND_ENDED, WM_RECEIVE_ENDED}));
    EXPECT_FALSE(remote::ConnectionOpen());
    EXPECT_TRUE(boxes_.Shown().empty()) << Boxes();
}

TEST_F(CardDriverTest, AnEndOfFileThatComesWithTheLastBlockKeepsItsBytes) {
    // This instrument answers the read that reaches the end with 3924 and the block's bytes.
    const struct {
        // Here the read that brings the last bytes also reports the end. 901 bytes still take
        // three reads, but 900 take two instead of three, as no empty read follows. A loop that
        // dropped the data of a read with an end code would lose the last block, and all of the
        // 10-byte file.
        size_t size;
        size_t reads;
    } cases[] = {{901, 3}, {900, 2}, {10, 1}};
    for (const auto& c : cases) Put("E" + std::to_string(c.size) + ".QXF", Bytes(c.size));
    sim_->Card().SetEndOfFileWithLastBlock(true);
    OpenAndList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string name = "E" + std::to_string(c.size) + ".QXF";
        sim_->instrument.ClearLog();
        ASSERT_TRUE(Download("Memory card\\" + name, pc_.string(), kPcFolder));
        EXPECT_EQ(driver_->LastResult(), kCardDone);
        EXPECT_EQ(OnPc(name), Bytes(c.size));
        EXPECT_EQ(sim_->Count(kRead), c.reads) << "the end ends the loop";
    }
    EXPECT_TRUE(boxes_.Shown().empty()) << Boxes();
}

TEST_F(CardDriverTest, APcFileGetsAnEightThreeNameAndItsKindText) {
    OpenAndList();
    // Blanks are dropped, then the base is cut to eight characters and the extension to three,
    // with the case kept. "long file name" becomes "longfilename" and then "longfile"; "crdata"
    // becomes "crd".
    const struct {
        const char* pc_name;
        const char* card_name;
    } cases[] = {{"long file name.qxf", "longfile.qxf"},
                 {"Measurements.MDT", "Measurem.MDT"},
                 {"points.crdata", "points.crd"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Upload(PutPc(c.pc_name, "data"), kPcFile, "Memory card"));
        EXPECT_EQ(OnCard(c.card_name), "data") << c.pc_name;
    }
    // Files sort by character code, so the capital M comes before the small l.
    EXPECT_EQ(Names("Memory card"),
              (std::vector<std::string>{"Measurem.MDT", "longfile.qxf", "points.crd"}));

    // The progress window names the file's kind and its two places.
    host_.progress->starts.clear();
    ASSERT_TRUE(Download("Memory card\\Measurem.MDT", pc_.string(), kPcFolder));
    ASSERT_EQ(host_.progress->starts.size(), 1u);
    const auto& start = host_.progress->starts[0];
    EXPECT_EQ(start.size, 4u);
    EXPECT_EQ(start.file.kind_id, unsigned(IDS_KIND_MEASUREMENT_FILE));
    // The source is named by its tree path with the port label, the target by the folder it was
    // dropped on and not by the resulting file.
    EXPECT_EQ(start.file.source_label, TreePath("Memory card\\Measurem.MDT"));
    EXPECT_EQ(start.file.target_label, pc_.string());
}

TEST_F(CardDriverTest, FilesOfOneFolderThatShareAnEightThreeNameStayApart) {
    // Long names alike, and names that differ only in case, which the card does not tell apart.
    PutPc("site/Measurements 01.MDT", "first");
    PutPc("site/Measurements 02.MDT", "second");
    PutPc("site/a.qxf", "small");
    PutPc("site/A.QXF", "capital");
    PutPc("site/Jobs of May 1/x.qxf", "x");
    PutPc("site/Jobs of May 2/x.qxf", "other x");
    OpenAndList();
    // Should the driver ask after all, it gets a Yes and overwrites, and the missing content as
    // well as the box shown then fail the test.
    boxes_.Answer(platform::IDYES);  // whatever would be asked
    ASSERT_TRUE(Upload((pc_ / "site").string(), kPcFolder, "Memory card", kMove));
    EXPECT_EQ(driver_->LastResult(), kCardDone);
    EXPECT_TRUE(boxes_.Shown().empty()) << Boxes();
    // Contents are compared as a sorted list, without saying which of two like-named files got the
    // plain name. That depends on the order in which the PC folder is read.
    std::vector<std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(sim_->Card().Root('A') / "site"))
        if (entry.is_regular_file())
            contents.push_back(
                OnCard(entry.path().lexically_relative(sim_->Card().Root('A')).string()));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents,
              (std::vector<std::string>{"capital", "first", "other x", "second", "small", "x"}));
    // Both "Measurements" files shorten to "Measurem", so the second takes six characters and a
    // number, "Measur~1". The folders do the same with "JobsofMa" and "Jobsof~1". The card ignores
    // case, so of a.qxf and A.QXF one becomes "a~1".
    EXPECT_EQ(Names("Memory card\\site"),
              (std::vector<std::string>{"JobsofMa", "Jobsof~1", "A.QXF", "Measurem.MDT",
                                        "Measur~1.MDT", "a~1.qxf"}));
    EXPECT_FALSE(fs::exists(pc_ / "site")) << "moved, as every file arrived";
}

TEST_F(CardDriverTest, FolderTreesGoUpAndDownByAbsolutePaths) {
    PutPc("site/a.qxf", "A");
    // One byte more than a block, so a file in a sub-folder also needs a second write.
    PutPc("site/sub folder/b.crd", Bytes(451));
    PutPc("site/sub folder/deeper/c.txt", "C");
    // A folder without files has to be made on its own account, as no file in it would bring it
    // along.
    fs::create_directories(pc_ / "site/empty");
    OpenAndList();
    ASSERT_TRUE(Upload((pc_ / "site").string(), kPcFolder, "Memory card"));
    EXPECT_EQ(driver_->LastResult(), kCardDone);
    EXPECT_EQ(OnCard("site/a.qxf"), "A");
    // "sub folder" loses its blank and is cut to eight characters, as file names are.
    EXPECT_EQ(OnCard("site/subfolde/b.crd"), Bytes(451));
    EXPECT_EQ(OnCard("site/subfolde/deeper/c.txt"), "C");
    EXPECT_TRUE(fs::is_directory(sim_->Card().Root('A') / "site/empty"));
    EXPECT_EQ(Names("Memory card\\site"), (std::vector<std::string>{"empty", "subfolde", "a.qxf"}));
    EXPECT_EQ(Names("Memory card\\site\\subfolde\\deeper"), std::vector<std::string>{"c.txt"});
    for (const std::string& path : CallPaths(kSetDir))
        EXPECT_TRUE(path.rfind("A:\\", 0) == 0 && path.find("..") == std::string::npos) << path;

    // Down again into another PC folder.
    fs::create_directories(pc_ / "back");
    ASSERT_TRUE(Download("Memory card\\site", (pc_ / "back").string(), kPcFolder));
    EXPECT_EQ(driver_->LastResult(), kCardDone);
    EXPECT_EQ(OnPc("back/site/a.qxf"), "A");
    // The short names stay on the way down; nothing brings back the PC's former "sub folder".
    EXPECT_EQ(OnPc("back/site/subfolde/b.crd"), Bytes(451));
    EXPECT_EQ(OnPc("back/site/subfolde/deeper/c.txt"), "C");
    EXPECT_TRUE(fs::is_directory(pc_ / "back/site/empty"));
    EXPECT_TRUE(CardHas("site/subfolde/deeper/c.txt")) << "a copy leaves the card as it was";

    // The whole card at once.
    fs::create_directories(pc_ / "whole");
    // Put on the card after the last listing and without a refresh. That it still arrives shows
    // that the walk reads the card and not the tree.
    Put("TOP.QXF", "T");
    ASSERT_TRUE(Download("Memory card", (pc_ / "whole").string(), kPcFolder));
    // The card's contents go straight into the target, without a folder for the card itself.
    EXPECT_EQ(OnPc("whole/TOP.QXF"), "T");
    EXPECT_EQ(OnPc("whole/site/subfolde/deeper/c.txt"), "C");
    EXPECT_TRUE(boxes_.Shown().empty()) << Boxes();
}

TEST_F(CardDriverTest, AMoveTakesTheSourceAwayOnlyWhenEverythingArrived) {
    PutPc("up/a.qxf", "A");
    PutPc("up/in/b.qxf", "B");
    OpenAndList();
    ASSERT_TRUE(Upload((pc_ / "up").string(), kPcFolder, "Memory card", kMove));
    EXPECT_EQ(OnCard("up/in/b.qxf"), "B");
    EXPECT_FALSE(fs::exists(pc_ / "up")) << "moved";

    // A write that fails halfway: the card keeps nothing of that file, the PC all of it.
    PutPc("up2/a.qxf", "A");
    PutPc("up2/b.qxf", Bytes(1000));
    // The last argument lets one write through before the failure, so 450 of the 1000 bytes are on
    // the card and there is a part file to clean up.
    sim_->Card().FailOn(kWrite, "A:\\up2\\b.qxf", 3931, 1);
    ASSERT_TRUE(Upload((pc_ / "up2").string(), kPcFolder, "Memory card", kMove));
    EXPECT_EQ(driver_->LastResult(), kCardIncomplete);
    // a.qxf did arrive, yet it stays on the PC too: an uploaded folder is removed as a whole or
    // not at all.
    EXPECT_EQ(OnPc("up2/a.qxf"), "A");
    EXPECT_EQ(OnPc("up2/b.qxf"), Bytes(1000));
    EXPECT_FALSE(CardHas("up2/b.qxf")) << "a partly written card file is deleted";
    EXPECT_EQ(OnCard("up2/a.qxf"), "A");
    EXPECT_NE(Boxes().find("Error: "), std::string::npos) << Boxes();
    boxes_.Clear();

    // Down: each card file goes once it arrived; a folder with a file that failed stays.
    Put("down/x.qxf", "X");
    Put("down/keep/y.qxf", "Y");
    Put("down/keep/z.qxf", "Z");
    ASSERT_TRUE(driver_->RefreshTree(0, 1));
    // Without a count the first read fails. The fault is used up by it, so the second download
    // further down goes through.
    sim_->Card().FailOn(kRead, "A:\\down\\keep\\z.qxf", 3080);
    fs::create_directories(pc_ / "in");
    ASSERT_TRUE(Download("Memory card\\down", (pc_ / "in").string(), kPcFolder, kMove));
    EXPECT_EQ(driver_->LastResult(), kCardIncomplete);
    EXPECT_EQ(OnPc("in/down/x.qxf"), "X");
    EXPECT_EQ(OnPc("in/down/keep/y.qxf"), "Y");
    EXPECT_FALSE(fs::exists(pc_ / "in/down/keep/z.qxf")) << "a failed download leaves no file";
    EXPECT_FALSE(CardHas("down/x.qxf"));
    EXPECT_FALSE(CardHas("down/keep/y.qxf"));
    EXPECT_EQ(OnCard("down/keep/z.qxf"), "Z");
    // The tree follows the card: the items of files that went are gone, and the folder that still
    // holds z.qxf stays.
    EXPECT_EQ(Names("Memory card\\down"), std::vector<std::string>{"keep"});
    EXPECT_EQ(Names("Memory card\\down\\keep"), std::vector<std::string>{"z.qxf"});

    // Complete: the folder goes too, and its item.
    ASSERT_TRUE(Download("Memory card\\down", (pc_ / "in").string(), kPcFolder, kMove));
    EXPECT_EQ(driver_->LastResult(), kCardDone);
    EXPECT_FALSE(CardHas("down"));
    EXPECT_EQ(Item("Memory card\\down"), nullptr);
    EXPECT_EQ(OnPc("in/down/keep/z.qxf"), "Z");
}

TEST_F(CardDriverTest, ACancelStopsTheWalkAndLeavesNoPartFile) {
    PutPc("big.qxf", Bytes(2000));
    PutPc("tree/one.qxf", "1");
    PutPc("tree/two.qxf", "2");
    OpenAndList();
    ASSERT_TRUE(Upload(PutPc("first.qxf", "x"), kPcFile, "Memory card"));  // makes the window
    // Cancels from inside the progress report, thus after a block has gone and before the next.
    // The window object exists only after a first transfer, hence the small upload above.
    host_.progress->on_counter = [this] { driver_->Events()->cancel.Set(); };
    sim_->instrument.ClearLog();
    ASSERT_TRUE(Upload((pc_ / "big.qxf").string(), kPcFile, "Memory card", kMove));
    EXPECT_EQ(driver_->LastResult(), kCardCancelled);
    EXPECT_FALSE(CardHas("big.qxf"));
    EXPECT_EQ(OnPc("big.qxf"), Bytes(2000));
    // The 2000 bytes would need five writes.
    EXPECT_EQ(sim_->Count(kWrite), 1u) << "the block after the cancel is not sent";

    // one.qxf fits in a single block, so the cancel comes when it is already complete on the card
    // and it stays there. two.qxf is not begun.
    ASSERT_TRUE(Upload((pc_ / "tree").string(), kPcFolder, "Memory card", kMove));
    EXPECT_EQ(driver_->LastResult(), kCardCancelled);
    EXPECT_TRUE(CardHas("tree/one.qxf"));
    EXPECT_FALSE(CardHas("tree/two.qxf"));
    EXPECT_EQ(OnPc("tree/two.qxf"), "2") << "a cancelled move keeps its source";
    EXPECT_EQ(OnPc("tree/one.qxf"), "1");

    // Down: the new PC file goes, the card file stays.
    host_.progress->on_counter = nullptr;
    Put("DOWN.QXF", Bytes(2000));
    ASSERT_TRUE(driver_->RefreshTree(0, 1));
    host_.progress->on_counter = [this] { driver_->Events()->cancel.Set(); };
    ASSERT_TRUE(Download("Memory card\\DOWN.QXF", pc_.string(), kPcFolder, kMove));
    EXPECT_EQ(driver_->LastResult(), kCardCancelled);
    EXPECT_FALSE(fs::exists(pc_ / "DOWN.QXF"));
    EXPECT_EQ(OnCard("DOWN.QXF"), Bytes(2000));
    EXPECT_EQ(host_.progress->ends, int(host_.progress->titles.size())) << "every end hides it";
    EXPECT_TRUE(boxes_.Shown().empty()) << Boxes();

    // A cancel the next transfer never saw does not stop it.
    host_.progress->on_counter = nullptr;
    // The cancel event was last set by the download before. A transfer has to start with it
    // cleared, or it would stop at its first block.
    ASSERT_TRUE(Download("Memory card\\DOWN.QXF", pc_.string(), kPcFolder));
    EXPECT_EQ(OnPc("DOWN.QXF"), Bytes(2000));
}

TEST_F(CardDriverTest, AMissingOrFullCardStopsTheTransferWithItsMessage) {
    PutPc("j.qxf", Bytes(5000));
    OpenAndList();
    // Kept to show that a failed upload does not replace the card's item.
    const TreeItem card = Item("Memory card");
    sim_->Card().RemoveCard();
    // The upload counts as started, because the missing card is noticed only by the worker. The
    // failure shows in LastResult and the box.
    ASSERT_TRUE(Upload((pc_ / "j.qxf").string(), kPcFile, "Memory card", kMove));
    EXPECT_EQ(driver_->LastResult(), kCardIncomplete);
    EXPECT_NE(Boxes().find("Invalid drive\nNo valid medium found in drive."), std::string::npos)
        << Boxes();
    EXPECT_EQ(OnPc("j.qxf"), Bytes(5000));
    EXPECT_EQ(Item("Memory card"), card);
    boxes_.Clear();

    sim_->Card().InsertCard();
    // Less than the 5000 bytes of the file, so the space check refuses it before the first write.
    // The write count below runs from OpenAndList on and covers the attempt without a card as
    // well.
    sim_->Card().SetCapacity('A', 4000);
    ASSERT_TRUE(Upload((pc_ / "j.qxf").string(), kPcFile, "Memory card", kMove));
    EXPECT_EQ(driver_->LastResult(), kCardIncomplete);
    EXPECT_NE(Boxes().find("Memory card is full\nUploading aborted"), std::string::npos) << Boxes();
    EXPECT_FALSE(CardHas("j.qxf"));
    EXPECT_EQ(OnPc("j.qxf"), Bytes(5000));
    EXPECT_EQ(sim_->Count(kWrite), 0u) << "nothing is written";
    boxes_.Clear();

    // The card fills up while the file goes (another writer): the instrument's code, the card
    // file deleted.
    sim_->Card().SetCapacity('A', 6000);
    sim_->Card().FailOn(kWrite, "A:\\j.qxf", 3931, 3);
    ASSERT_TRUE(Upload((pc_ / "j.qxf").string(), kPcFile, "Memory card", kMove));
    EXPECT_EQ(driver_->LastResult(), kCardIncomplete);
    EXPECT_FALSE(CardHas("j.qxf"));
    EXPECT_EQ(OnPc("j.qxf"), Bytes(5000));
    EXPECT_NE(Boxes().find("3931"), std::string::npos) << Boxes();
}

// A card file that the line left half written and open goes with the next walk, but only
// while the instrument still holds it open: after a change of card, the handle is unknown and
// the file of that name on the new card is another one, which stays.
TEST_F(CardDriverTest, AHalfFileLeftOpenGoesWithTheNextWalkOnlyWhileTheInstrumentHoldsIt) {
    constexpr uint16_t kClose = 7005;
    PutPc("j.qxf", Bytes(2000));
    PutPc("k.qxf", Bytes(900, 'k'));
    OpenAndList();
    for (const bool card_changed : {false, true}) {
        SCOPED_TRACE(card_changed ? "the card changed" : "the same card");
        // The second block and the close of the clean-up get no answer.
        sim_->Card().FailOn(kWrite, "A:\\j.qxf", 3077, 1);
        sim_->Card().FailOn(kClose, "A:\\j.qxf", 3077);
        ASSERT_TRUE(Upload((pc_ / "j.qxf").string(), kPcFile, "Memory card"));
        EXPECT_EQ(driver_->LastResult(), kCardIncomplete);
        ASSERT_EQ(OnCard("j.qxf"), Bytes(450));
        if (card_changed) {
            sim_->Card().RemoveCard();
            // The same name with other content is what tells the two cases apart: a driver that
            // deleted by name alone would remove this file.
            Put("j.qxf", "another card's file");
            sim_->Card().InsertCard();
        }
        boxes_.Clear();
        // The upload of another file is just the occasion: its walk deals with the file left over
        // before it goes on.
        ASSERT_TRUE(Upload((pc_ / "k.qxf").string(), kPcFile, "Memory card"));
        EXPECT_EQ(OnCard("j.qxf"), card_changed ? "another card's file" : "<missing>");
        // In the second round k.qxf is on the card from the first, so its content would prove
        // nothing.
        if (!card_changed) {
            EXPECT_EQ(OnCard("k.qxf"), Bytes(900, 'k')) << Boxes();
        }
    }
}

TEST_F(CardDriverTest, ExistingFilesAreAskedForAndKeptWhenAnythingFails) {
    // The extension decides which question comes: the host's dialog with overwrite and append for
    // the QXF file, a plain Yes/No box for the text file.
    Put("A.QXF", "card data");
    Put("N.TXT", "card note");
    OpenAndList();
    PutPc("A.QXF", "pc data");
    PutPc("N.TXT", "pc note");

    // Cancel to the overwrite question skips; overwrite replaces; append adds.
    host_.Answer(0);
    ASSERT_TRUE(Download("Memory card\\A.QXF", pc_.string(), kPcFolder));
    EXPECT_EQ(OnPc("A.QXF"), "pc data");
    // A file skipped by the user's choice counts as incomplete, just as a failed one does.
    EXPECT_EQ(driver_->LastResult(), kCardIncomplete);
    host_.Answer(kAppend);
    ASSERT_TRUE(Download("Memory card\\A.QXF", pc_.string(), kPcFolder));
    // The card's bytes follow the PC's own, with nothing put between them.
    EXPECT_EQ(OnPc("A.QXF"), "pc datacard data");
    host_.Answer(kOverwrite);
    ASSERT_TRUE(Download("Memory card\\A.QXF", pc_.string(), kPcFolder));
    EXPECT_EQ(OnPc("A.QXF"), "card data");
    // A read that fails leaves the overwritten and the appended file as they were.
    for (int answer : {kOverwrite, kAppend}) {
        // Restored for each pass, since the overwrite above has replaced it.
        PutPc("A.QXF", "pc data");
        sim_->Card().FailOn(kRead, "A:\\A.QXF", 3080);
        host_.Answer(answer);
        ASSERT_TRUE(Download("Memory card\\A.QXF", pc_.string(), kPcFolder));
        EXPECT_EQ(OnPc("A.QXF"), "pc data") << answer;
    }
    // Five questions: Cancel, append and overwrite once each, then the two passes with the failing
    // read. The text file does not count here, as its question is a box.
    EXPECT_EQ(std::count_if(host_.asked.begin(), host_.asked.end(),
                            [](const std::string& q) { return q.rfind("overwrite", 0) == 0; }),
              5);

    // Other files get a Yes/No question: No skips, Yes overwrites.
    boxes_.Answer(platform::IDNO);
    ASSERT_TRUE(Download("Memory card\\N.TXT", pc_.string(), kPcFolder));
    EXPECT_EQ(OnPc("N.TXT"), "pc note");
    boxes_.Answer(platform::IDYES);
    ASSERT_TRUE(Download("Memory card\\N.TXT", pc_.string(), kPcFolder));
    EXPECT_EQ(OnPc("N.TXT"), "card note");
    EXPECT_NE(Boxes().find("File already exists, overwrite it?"), std::string::npos) << Boxes();

    // Upload over a card file: No keeps it.
    boxes_.Answer(platform::IDNO);
    ASSERT_TRUE(Upload(PutPc("A.QXF", "new"), kPcFile, "Memory card"));
    EXPECT_EQ(OnCard("A.QXF"), "card data");
    boxes_.Answer(platform::IDYES);
    ASSERT_TRUE(Upload((pc_ / "A.QXF").string(), kPcFile, "Memory card"));
    EXPECT_EQ(OnCard("A.QXF"), "new");
}

TEST_F(CardDriverTest, APcWriteThatFailsStopsThatFileAndKeepsTheCardFile) {
    // Three files far above the limit set below and one of a single byte. In the order of their
    // names LAST.QXF follows a failed file and is followed by two more, which shows that one
    // failure does not end the walk.
    Put("JOBS/ADD.QXF", Bytes(20000, 'm'));
    Put("JOBS/LAST.QXF", "L");
    Put("JOBS/NEW.QXF", Bytes(20000, 'n'));
    Put("JOBS/OLD.QXF", Bytes(20000, 'o'));
    OpenAndList();
    PutPc("in/JOBS/ADD.QXF", "pc add");
    PutPc("in/JOBS/OLD.QXF", "pc old");
    // The answers are used up in the order of the walk, so the one for ADD.QXF has to be queued
    // first.
    host_.Answer(kAppend);     // ADD.QXF
    host_.Answer(kOverwrite);  // OLD.QXF
    {
        // The PC's disk fills up: no PC file may grow past 8000 bytes.
        const platform::testing::FileSizeLimit disk_full(8000);
        ASSERT_TRUE(Download("Memory card\\JOBS", (pc_ / "in").string(), kPcFolder, kMove));
    }
    EXPECT_EQ(driver_->LastResult(), kCardIncomplete);
    // Each file that could not be written stops with the message; the PC keeps what it had.
    EXPECT_EQ(OnPc("in/JOBS/ADD.QXF"), "pc add") << "an appended file is cut back";
    EXPECT_EQ(OnPc("in/JOBS/OLD.QXF"), "pc old") << "an overwritten file stays as it was";
    EXPECT_FALSE(fs::exists(pc_ / "in/JOBS/NEW.QXF")) << "a new file goes";
    EXPECT_EQ(OnPc("in/JOBS/LAST.QXF"), "L") << "the walk goes on";
    // The whole folder is listed, so a temporary file under whatever name would show.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(pc_ / "in/JOBS"))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"ADD.QXF", "LAST.QXF", "OLD.QXF"}))
        << "nothing written aside is left";
    // Both lines of the message are compared, to count only the boxes of failed PC writes: one
    // each for ADD, NEW and OLD.
    const std::string message = "Error: Communication error\nGeneral Error. Please try again!\n";
    const std::string boxes = Boxes();
    size_t shown = 0;
    for (size_t at = boxes.find(message); at != std::string::npos; at = boxes.find(message, at + 1))
        ++shown;
    EXPECT_EQ(shown, 3u) << boxes;
    // The move takes only the file that arrived; the others and their folder stay on the card.
    EXPECT_FALSE(CardHas("JOBS/LAST.QXF"));
    EXPECT_EQ(OnCard("JOBS/ADD.QXF"), Bytes(20000, 'm'));
    EXPECT_EQ(OnCard("JOBS/NEW.QXF"), Bytes(20000, 'n'));
    EXPECT_EQ(OnCard("JOBS/OLD.QXF"), Bytes(20000, 'o'));
    EXPECT_EQ(Names("Memory card\\JOBS"),
              (std::vector<std::string>{"ADD.QXF", "NEW.QXF", "OLD.QXF"}));
}

const std::string kOvixHead = "#OVIX-TEXT 1\r\n5 version=1 converter=\"x\"\r\n";

TEST_F(CardDriverTest, ConvertedUploadsGoAsTheirConversionWhichIsThenRemoved) {
    // Gives the conversions a temporary directory of their own, so that anything they leave behind
    // can be seen by looking for an empty folder. It has to exist before the first conversion.
    const platform::testing::ScopedEnv temp{"TMPDIR", dir_.File("tmp")};
    fs::create_directories(dir_.File("tmp"));
    // The files in QXF and CODE make the folders exist, so that the tree has items to drop on.
    Put("QXF/KEEP.QXF", "k");
    Put("CODE/OLD.CRF", "old", 'C');
    OpenAndList("KRV1100");
    // Points of an exchange file into a QXF folder: converted on Yes, under the source's base
    // name.
    PutPc("site.ovx", kOvixHead +
                          "6 length_unit=10\r\n8 target=\"P\"\r\n34 name=\"P1\" easting=1.2 "
                          "northing=-3.4 height=0\r\n#END\r\n");
    boxes_.Answer(platform::IDYES);
    ASSERT_TRUE(Upload((pc_ / "site.ovx").string(), kPcFile, "Memory card\\QXF"));
    EXPECT_EQ(driver_->LastResult(), kCardDone);
    // Only the start of the converted file is checked, enough to tell that QXF text arrived and
    // not the exchange file itself.
    EXPECT_EQ(OnCard("QXF/site.QXF").rfind("*11", 0), 0u) << OnCard("QXF/site.QXF");
    EXPECT_EQ(host_.progress->starts.back().file.kind_id, unsigned(IDS_KIND_QXF_FILE));

    // A code-list text file into the internal memory goes as a code-list database.
    PutPc("Walls.cde", "@new_lst_orig\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\nWALL\r\nx\r\n");
    // Goes through CKRV1000E::PrepareUploadFile, which turns the text into QXF and that into a
    // database. The card name is taken from the database, hence Walls.crf below.
    ASSERT_TRUE(Upload((pc_ / "Walls.cde").string(), kPcFile, "Internal Memory\\CODE"));
    EXPECT_EQ(driver_->LastResult(), kCardDone);
    EXPECT_EQ(Names("Internal Memory\\CODE"), (std::vector<std::string>{"OLD.CRF", "Walls.crf"}));
    EXPECT_GT(OnCard("CODE/Walls.crf", 'C').size(), 0u);
    EXPECT_EQ(host_.progress->starts.back().file.kind_id, unsigned(IDS_CODE));
    EXPECT_TRUE(fs::is_empty(dir_.File("tmp"))) << "the conversions' files went";
    EXPECT_EQ(boxes_.Shown().size(), 1u) << Boxes();  // the points' conversion question only

    // Anything else is refused there before the card is touched.
    PutPc("points.crd", "P1 100.0 200.0 10.0\n");
    sim_->Card().ClearCalls();
    // False, as the refusal comes before a worker is started. Points are no code list, so the
    // content check in PrepareUploadFile turns them away.
    EXPECT_FALSE(Upload((pc_ / "points.crd").string(), kPcFile, "Internal Memory\\CODE"));
    EXPECT_NE(Boxes().find("Only codelists can be transferred to the internal memory!"),
              std::string::npos)
        << Boxes();
    EXPECT_TRUE(CallPaths(7018).empty());
    EXPECT_FALSE(remote::ConnectionOpen());
    EXPECT_EQ(Names("Internal Memory\\CODE"), (std::vector<std::string>{"OLD.CRF", "Walls.crf"}));
}

// ---- file operations ---------------------------------------------------------------------

TEST_F(CardDriverTest, DeleteTakesFoldersFromTheInsideOutAndAsksFirst) {
    Put("JOBS/A.QXF", "a");
    Put("JOBS/SUB/B.QXF", "b");
    Put("KEEP.QXF", "k");
    OpenAndList();
    boxes_.Answer(platform::IDNO);
    // Delete returns true although the user declines: the return value tells that the operation
    // ran its course, not that anything was deleted.
    ASSERT_TRUE(driver_->Delete(TreePath("Memory card\\JOBS"), Item("Memory card\\JOBS")));
    ASSERT_TRUE(testing::WaitForWorkerEnd(*driver_, 30));
    EXPECT_TRUE(CardHas("JOBS/SUB/B.QXF")) << "declined";
    EXPECT_FALSE(remote::ConnectionOpen());
    EXPECT_EQ(host_.delete_window, nullptr) << "no window for a declined deletion";

    sim_->Card().ClearCalls();
    boxes_.Answer(platform::IDYES);
    ASSERT_TRUE(driver_->Delete(TreePath("Memory card\\JOBS"), Item("Memory card\\JOBS")));
    ASSERT_TRUE(testing::WaitForWorkerEnd(*driver_, 30));
    EXPECT_EQ(driver_->LastResult(), kCardDone);
    EXPECT_FALSE(CardHas("JOBS"));
    EXPECT_EQ(Names("Memory card"), std::vector<std::string>{"KEEP.QXF"});
    // Files and folders go by different procedures. A folder can go only when it is empty, so SUB
    // is removed before JOBS, which holds it.
    EXPECT_EQ(CallPaths(7004),
              (std::vector<std::string>{"A:\\JOBS\\A.QXF", "A:\\JOBS\\SUB\\B.QXF"}));
    EXPECT_EQ(CallPaths(7007), (std::vector<std::string>{"A:\\JOBS\\SUB", "A:\\JOBS"}));
    ASSERT_NE(host_.delete_window, nullptr);
    EXPECT_EQ(host_.delete_template, 114);
    EXPECT_EQ(host_.delete_window->deleted,
              (std::vector<std::string>{TreePath("Memory card\\JOBS\\A.QXF"),
                                        TreePath("Memory card\\JOBS\\SUB\\B.QXF")}));
    EXPECT_EQ(host_.delete_window->ends, 1);
    // One message for two calls of Delete: the declined one posts no end.
    EXPECT_EQ(EndPosts(), std::vector<unsigned>{WM_CARD_DELETE_ENDED});

    // The whole card: its contents go, a file the card keeps stays and is reported.
    Put("X.QXF", "x");
    ASSERT_TRUE(driver_->RefreshTree(0, 1));
    // The card refuses this one file. The walk has to go on and still delete X.QXF.
    sim_->Card().FailOn(7004, "A:\\KEEP.QXF", 3887);
    boxes_.Answer(platform::IDYES);
    ASSERT_TRUE(driver_->Delete(TreePath("Memory card"), Item("Memory card")));
    ASSERT_TRUE(testing::WaitForWorkerEnd(*driver_, 30));
    EXPECT_EQ(driver_->LastResult(), kCardIncomplete);
    EXPECT_EQ(Names("Memory card"), std::vector<std::string>{"KEEP.QXF"});
    // For the whole card only the contents go; the root itself is no folder to remove.
    EXPECT_TRUE(fs::is_directory(sim_->Card().Root('A')));
    EXPECT_NE(Boxes().find("3887"), std::string::npos) << Boxes();
}

TEST_F(CardDriverTest, NewFolderAndRenameInPlace) {
    Put("JOBS/A.QXF", "a");
    Put("JOBS/B.QXF", "b");
    OpenAndList();
    // Takes the path of the new folder but the item of its parent. It runs to its end in the call,
    // so no worker is waited for.
    ASSERT_TRUE(
        driver_->CreateFolder(TreePath("Memory card\\JOBS\\NEW"), Item("Memory card\\JOBS")));
    EXPECT_TRUE(fs::is_directory(sim_->Card().Root('A') / "JOBS/NEW"));
    EXPECT_EQ(Names("Memory card\\JOBS"), (std::vector<std::string>{"NEW", "A.QXF", "B.QXF"}));
    EXPECT_FALSE(remote::ConnectionOpen());

    // A name in use, whatever its case, is refused with the clash text.
    const TreeItem a = Item("Memory card\\JOBS\\A.QXF");
    EXPECT_FALSE(driver_->Rename(TreePath("Memory card\\JOBS\\A.QXF"),
                                 TreePath("Memory card\\JOBS\\b.qxf"), a));
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text,
              "Cannot rename the item. A file or folder with the name you specified already "
              "exist. Please specify a different name.");
    // Both files are compared, as a rename that went ahead would have replaced one by the other.
    EXPECT_EQ(OnCard("JOBS/A.QXF"), "a");
    EXPECT_EQ(OnCard("JOBS/B.QXF"), "b");
    // Into another folder is no rename.
    EXPECT_FALSE(
        driver_->Rename(TreePath("Memory card\\JOBS\\A.QXF"), TreePath("Memory card\\C.QXF"), a));
    EXPECT_EQ(OnCard("JOBS/A.QXF"), "a");

    ASSERT_TRUE(driver_->Rename(TreePath("Memory card\\JOBS\\A.QXF"),
                                TreePath("Memory card\\JOBS\\C.QXF"), a));
    EXPECT_EQ(OnCard("JOBS/C.QXF"), "a");
    // The renamed file moves to its sorted place behind B.QXF.
    EXPECT_EQ(Names("Memory card\\JOBS"), (std::vector<std::string>{"NEW", "B.QXF", "C.QXF"}));
    ASSERT_TRUE(driver_->Rename(TreePath("Memory card\\JOBS\\NEW"),
                                TreePath("Memory card\\JOBS\\OLD"),
                                Item("Memory card\\JOBS\\NEW")));
    EXPECT_TRUE(fs::is_directory(sim_->Card().Root('A') / "JOBS/OLD"));
    EXPECT_FALSE(remote::ConnectionOpen());
}

TEST_F(CardDriverTest, FileInformationFromTheCardEntry) {
    Put("JOBS/ROAD1.QXF", Bytes(1234));
    Put("CODE/C.CRF", "c", 'C');
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so this is 5 March 2014, 13:05, shown below as
    // "14-03-05 01:05p".
    when.tm_year = 114, when.tm_mon = 2, when.tm_mday = 5, when.tm_hour = 13, when.tm_min = 5;
    // A negative value lets mktime find out whether summer time applies; a wrong guess would shift
    // the time shown by an hour.
    when.tm_isdst = -1;
    const auto stamp = std::chrono::system_clock::from_time_t(std::mktime(&when));
    fs::last_write_time(sim_->Card().Root('A') / "JOBS/ROAD1.QXF",
                        std::chrono::file_clock::from_sys(stamp));
    OpenAndList("KRV1100");
    driver_->ShowFileInfo(TreePath("Memory card\\JOBS\\ROAD1.QXF"));
    driver_->ShowFileInfo(TreePath("Memory card\\JOBS"));
    driver_->ShowFileInfo(TreePath("Internal Memory\\CODE\\C.CRF"));
    ASSERT_EQ(host_.infos.size(), 3u);
    const FileInfoTexts& file = host_.infos[0];
    EXPECT_EQ(file.name, "ROAD1.QXF");
    EXPECT_EQ(file.location, "A:\\JOBS");
    EXPECT_EQ(file.size, "1234 Bytes");
    EXPECT_EQ(file.type, "Fixed points/mesurements file");
    EXPECT_EQ(file.format, "QXF");
    EXPECT_EQ(file.created, "14-03-05 01:05p");
    // For a folder the location is its own path and the name stays empty, whereas a file gives the
    // folder it lies in.
    EXPECT_EQ(host_.infos[1].location, "A:\\JOBS");
    EXPECT_EQ(host_.infos[1].type, "Directory");
    EXPECT_TRUE(host_.infos[1].name.empty());
    EXPECT_EQ(host_.infos[2].format, "PlotBase");
    EXPECT_FALSE(remote::ConnectionOpen());
}

TEST_F(CardDriverTest, OneConnectionAtATimeAndNoneWhileAWorkerRuns) {
    PutPc("big.qxf", Bytes(4000));
    OpenAndList();
    // Creates the progress window that the hook below is attached to.
    ASSERT_TRUE(Upload(PutPc("first.qxf", "x"), kPcFile, "Memory card"));
    // While the worker holds the connection, the driver's other operations are refused.
    bool refused_during = false;
    host_.progress->on_counter = [&] {
        // The hook runs for every block, but one attempt is enough. The flag is set before
        // Connect, so a further report does not try again.
        if (refused_during) return;
        refused_during = true;
        CKRV1000 other;
        // Refused although it is a driver of its own, because the connection is one for the whole
        // process and the worker holds it.
        EXPECT_FALSE(other.Connect());
    };
    ASSERT_TRUE(Upload((pc_ / "big.qxf").string(), kPcFile, "Memory card"));
    EXPECT_TRUE(refused_during);
    EXPECT_NE(Boxes().find("Tekvor is used by another thread."), std::string::npos) << Boxes();
    // The refused attempt must not disturb the running transfer, so all 4000 bytes have to be
    // there.
    EXPECT_EQ(OnCard("big.qxf"), Bytes(4000));

    // ClosePort in the middle of a transfer cancels it and waits for its end.
    host_.progress->on_counter = nullptr;
    PutPc("big2.qxf", Bytes(20000));
    const TreeItem card = Item("Memory card");
    // Called directly, since Upload would wait for the worker. The file takes 45 blocks, which
    // leaves ClosePort time to meet the transfer while it runs.
    ASSERT_TRUE(driver_->Transfer((pc_ / "big2.qxf").string(), kPcFile, TreePath("Memory card"),
                                  tree_.ItemData(card), intptr_t(card), kCopy));
    driver_->ClosePort();
    EXPECT_FALSE(driver_->IsWorkerRunning());
    EXPECT_FALSE(remote::ConnectionOpen());
    EXPECT_FALSE(remote::LibraryInitialised());
    EXPECT_FALSE(CardHas("big2.qxf")) << "cancelled: the part written went";
}

}  // namespace
}  // namespace travan

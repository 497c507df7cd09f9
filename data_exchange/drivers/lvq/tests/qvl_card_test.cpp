// The level's memory card against the simulated level: remote calls on the port of the serial
// commands, one protocol at a time; the card root in its three states, transfers both ways
// with what a move or a failure leaves of the user's files, deletes, new folders and renames.
#include <fstream>
#include <map>

#include "data_exchange/drivers/card/remote_turn.h"
#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/lvq/tests/qvl_fixture.h"

namespace travan::testing {
namespace {

namespace fs = std::filesystem;

// Drives uploads, downloads, deletes, new folders and renames on a simulated memory card and
// compares the results: the directory that stands for the card, the PC folder, the tree, and the
// recorded remote calls and windows. A test first lists the level with ListWithCard(), which
// empties the records, so that later counts belong to the operation under test. Transfers and the
// confirmed delete run on a worker: its end is awaited and RunQueuedJob() is called on the test's
// thread before anything is compared. TearDown() then checks that no connection is left.
constexpr unsigned kPcFile = 0x00;
// Goes into the flags of a PC path that is a folder: the target of a download, or the source when
// a whole folder is uploaded.
constexpr unsigned kPcFolder = 0x08;
// Last argument of Transfer(). A move also removes the source, but not before everything has
// arrived; a copy leaves it.
constexpr int kMove = 1;
constexpr int kCopy = 2;
// Queued with host_.Answer() for the question about a PC file that already exists.
constexpr int kOverwriteAnswer = 32772;
constexpr int kAppendAnswer = 32773;
// Request numbers as the remote calls carry them: kWrite is counted by Requests() and failed by
// FailOn(), kRead is failed to break off a download.
constexpr uint16_t kWrite = 7028, kRead = 7027, kMakeDir = 7015;

// The pattern repeats every 23 bytes, which does not divide the 450 bytes of a block: a block lost
// or written twice shifts what follows by 13 places and the comparison fails. From 'k' (107) the
// last two values of a period are 128 and 129, so such a file also shows whether bytes outside
// ASCII survive.
std::string Bytes(size_t size, char seed = 'a') {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char(seed + i % 23);
    return bytes;
}

// Adds the card to the serial fixture. Paths for Put() and OnCard() are relative to the card's
// directory and use '/', paths for Item() and Names() are tree paths below the port and use '\\'.
class QvlCardTest : public QvlTest {
protected:
    // The base goes first because it destroys the driver and stops the simulated level; only then
    // does an open connection or an initialised library count as a leftover. host_ is a member and
    // still alive here, so its counter can be read.
    void TearDown() override {
        QvlTest::TearDown();
        EXPECT_FALSE(remote::ConnectionOpen()) << "no connection outlives an operation";
        EXPECT_FALSE(remote::LibraryInitialised());
        EXPECT_EQ(host_.init_com_from_workers, 0) << "a worker's end touched the window";
    }
    // Files that a test wants in the tree must be Put() before this, or be followed by a refresh.
    // The assertions here return only from this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void ListWithCard() {
        ASSERT_NO_FATAL_FAILURE(OpenAndList());
        ASSERT_FALSE(remote::ConnectionOpen());
        Card().ClearCalls();
        level_->RemoteCalls().ClearLog();
        boxes_.Clear();
    }
    instrument_sim::rpc::RpcCard& Card() { return level_->Card(); }

    // Writes straight into the directory behind the card, without a remote call, so the tree does
    // not know of the file until the next listing. An existing file is replaced. The temporary
    // stream closes at the end of its statement, so the bytes are on disk on return.
    void Put(const std::string& relative, const std::string& bytes) {
        const fs::path path = Card().Root('A') / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The marker keeps a file that is not there apart from an empty one, which reads as "".
    std::string OnCard(const std::string& relative) const {
        return platform::ReadFile((level_->Card().Root('A') / relative).string())
            .value_or("<missing>");
    }
    // Returns the full path, which Transfer() takes as its source; a test that sends a folder
    // takes the parent of it.
    std::string PutPc(const std::string& relative, const std::string& bytes) {
        const fs::path path = fs::path(dir_.File("pc")) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    TreeItem Item(const std::string& path) const { return ItemAt(tree_, port_, path); }
    std::string TreePath(const std::string& below_port) const { return "COM3\\" + below_port; }
    // An empty path lists the port's own children. An item that is not found gives one marker
    // entry instead of an empty list, so a wrong path cannot pass for an empty folder.
    std::vector<std::string> Names(const std::string& path) const {
        const TreeItem item = path.empty() ? port_ : Item(path);
        if (!item) return {"<no item " + path + ">"};
        return ChildTexts(tree_, item);
    }
    // Counts from the last ClearLog(), which ListWithCard() calls after the listing; each match
    // adds 1 through the bool.
    size_t Requests(uint16_t number) const {
        size_t n = 0;
        for (const auto& request : level_->RemoteCalls().Requests()) n += request.number == number;
        return n;
    }
    // Joins the boxes shown so far, mainly as the message of a failed check, where the text tells
    // why the card refused.
    std::string Boxes() const {
        std::string all;
        for (const auto& box : boxes_.Shown()) all += box.caption + ": " + box.text + "\n";
        return all;
    }

    // Returns whether the transfer started, not whether the file arrived: that is in LastResult().
    // The wait also holds when Transfer() refused and no worker ran. RunQueuedJob() does the
    // re-read that the worker leaves to the idle pass, so Names() shows the new state afterwards.
    bool Upload(const std::string& pc_source, unsigned source_flags, const std::string& card_item,
                int mode = kCopy) {
        const TreeItem item = Item(card_item);
        const bool started = driver_->Transfer(pc_source, source_flags, TreePath(card_item),
                                               tree_.ItemData(item), intptr_t(item), mode);
        EXPECT_TRUE(WaitForWorkerEnd(*driver_, 30));
        driver_->RunQueuedJob();
        return started;
    }
    // Source and target change places against Upload(), but the item handle is still the card's,
    // since the PC side has no tree item.
    bool Download(const std::string& card_item, const std::string& pc_folder, int mode = kCopy) {
        const TreeItem item = Item(card_item);
        const bool started = driver_->Transfer(TreePath(card_item), tree_.ItemData(item), pc_folder,
                                               kPcFolder, intptr_t(item), mode);
        EXPECT_TRUE(WaitForWorkerEnd(*driver_, 30));
        driver_->RunQueuedJob();
        return started;
    }
};

// Folders come before files in the card's listing, each group by name: SITE2 stands before
// LINE1.MDT although L sorts before S.
TEST_F(QvlCardTest, TheCardIsListedOverRemoteCallsAfterTheInternalMemory) {
    Put("JOBS/SITE2/POINTS.CRD", "p");
    ASSERT_NO_FATAL_FAILURE(ListWithCard());
    EXPECT_EQ(Names(""), (std::vector<std::string>{"COM3: LVQ1", "Memory card"}));
    EXPECT_EQ(tree_.ItemData(Item("Memory card")), 0x46Bu);
    EXPECT_EQ(Names("Memory card"), (std::vector<std::string>{"CODE", "JOBS", "README.TXT"}));
    EXPECT_EQ(Names("Memory card\\JOBS"), (std::vector<std::string>{"SITE2", "LINE1.MDT"}));
    EXPECT_EQ(Names("Memory card\\JOBS\\SITE2"), std::vector<std::string>{"POINTS.CRD"});
    EXPECT_EQ(tree_.ItemData(Item("Memory card\\JOBS")), 0x46Fu);
    EXPECT_EQ(tree_.ItemData(Item("Memory card\\README.TXT")), 0x487u);
    // The serial lists, then the card: the protocol changed once.
    EXPECT_EQ(level_->Switches(), 1);

    // A full refresh reads the internal memory again and then the card, into the same items.
    const TreeItem jobs = Item("Memory card\\JOBS");
    Put("NEW.TXT", "n");
    // The refresh must find NEW.TXT, which was put on the card behind the driver's back, and still
    // keep the handle of JOBS, because callers hold such handles across a refresh.
    ASSERT_TRUE(driver_->RefreshTree(0, 1));
    EXPECT_EQ(Item("Memory card\\JOBS"), jobs);
    EXPECT_EQ(Names("Memory card"),
              (std::vector<std::string>{"CODE", "JOBS", "NEW.TXT", "README.TXT"}));
    EXPECT_EQ(Names("COM3: LVQ1\\Codelists").size(), 2u);
    EXPECT_EQ(level_->Switches(), 3) << "serial, card, serial, card: never interleaved";
    EXPECT_FALSE(driver_->IsConnected());
}

// Takes the root from no card to an empty card to a level without remote calls. With no card the
// root stays, has other item data and one child that states it; with an empty card that child must
// be gone.
TEST_F(QvlCardTest, TheCardRootShowsTheSlotAsItIs) {
    Card().RemoveCard();
    ASSERT_NO_FATAL_FAILURE(ListWithCard());
    EXPECT_EQ(tree_.ItemData(Item("Memory card")), 0x400u);
    EXPECT_EQ(Names("Memory card"), std::vector<std::string>{"<no memory card inserted>"});

    // An empty card put in: a root with a card and nothing below it.
    for (const auto& entry : fs::directory_iterator(Card().Root('A'))) fs::remove_all(entry);
    // The card goes in only after its directory was emptied, so the refresh cannot pick up the
    // sample files.
    Card().InsertCard();
    ASSERT_TRUE(driver_->RefreshTree(0, 1));
    EXPECT_EQ(tree_.ItemData(Item("Memory card")), 0x46Bu);
    EXPECT_TRUE(Names("Memory card").empty());

    // A level that does not answer remote calls keeps its internal memory and shows no card.
    FastClock fast;
    // Put in only for this last refresh, whose waits for a silent level would otherwise pass in
    // real time.
    const platform::ScopedClock clock(fast);
    level_->RemoteCalls().InjectFault(instrument_sim::rpc::Fault::Silence, 1000);
    // Silence on the card's side is no failure of the refresh: it still returns true, and the root
    // of the earlier listing has to disappear.
    ASSERT_TRUE(driver_->RefreshTree(0, 1));
    EXPECT_EQ(Names(""), std::vector<std::string>{"COM3: LVQ1"});
}

TEST_F(QvlCardTest, AnUploadWritesTheFileUnderItsShortNameInBlocks) {
    ASSERT_NO_FATAL_FAILURE(ListWithCard());
    // One byte more than two full blocks of 450, so that the short last block is covered too.
    const std::string bytes = Bytes(901);
    const std::string source = PutPc("LONGFILENAME.TXT", bytes);
    ASSERT_TRUE(Upload(source, kPcFile, "Memory card\\JOBS"));
    EXPECT_EQ(driver_->LastResult(), kCardDone) << Boxes();
    EXPECT_EQ(OnCard("JOBS/LONGFILE.TXT"), bytes);
    EXPECT_EQ(Requests(kWrite), 3u) << "450, 450 and 1 bytes";
    EXPECT_EQ(Names("Memory card\\JOBS"), (std::vector<std::string>{"LINE1.MDT", "LONGFILE.TXT"}));
    EXPECT_EQ(host_.progress_template, 182);
    ASSERT_TRUE(host_.progress);
    EXPECT_EQ(host_.progress->titles, std::vector<unsigned>{IDS_UPLOADING});
    EXPECT_EQ(host_.progress->ends, 1);
    EXPECT_TRUE(fs::exists(source)) << "a copy keeps the PC file";

    // The serial side works again behind the card's connection.
    ASSERT_TRUE(driver_->Rename(PathOf(Child(Group(0), 0)), "ROADS", H(Child(Group(0), 0))));
    EXPECT_EQ(Memory(Area::Codes, 1, "name"), "ROADS");
}

// A "QXF" folder of the level's card takes an exchange-format point file only converted, and
// a point file of another kind without a question, as a file of unknown format.
TEST_F(QvlCardTest, AQxfFolderRefusesAPointFileWhoseConversionIsDeclined) {
    Put("QXF/OLD.QXF", "*110001+0000000000000P12 81..18+000\r\n");
    ASSERT_NO_FATAL_FAILURE(ListWithCard());
    const std::string head = "#OVIX-TEXT 1\r\n5 version=1 converter=\"x\"\r\n";
    const std::string records =
        "6 length_unit=10\r\n8 target=\"P\"\r\n34 name=\"P1\" easting=1.2 "
        "northing=-3.4 height=0\r\n#END\r\n";
    const std::string points = PutPc("SURVEY.OVX", head + records);
    // Answers the conversion question with No. Transfer() then returns false on the calling
    // thread, before a worker, a progress window or a write exists.
    boxes_.Answer(platform::IDNO);
    EXPECT_FALSE(Upload(points, kPcFile, "Memory card\\QXF"));
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].caption, DriverStrings().Load(IDS_CONVERSION_NEEDED));
    EXPECT_EQ(Requests(kWrite), 0u);
    EXPECT_EQ(Names("Memory card\\QXF"), std::vector<std::string>{"OLD.QXF"});
    EXPECT_FALSE(host_.progress) << "no transfer started";
    EXPECT_TRUE(fs::exists(points));

    const std::string other = PutPc("OTHER.OVX", "#OVIX-TEXT 1\r\n" + records);
    // Forgets the conversion box of the first upload, so that the check for no box speaks of the
    // second alone.
    boxes_.Clear();
    ASSERT_TRUE(Upload(other, kPcFile, "Memory card\\QXF"));
    EXPECT_EQ(driver_->LastResult(), kCardDone) << Boxes();
    EXPECT_TRUE(host_.asked.empty()) << "no location warning";
    EXPECT_TRUE(boxes_.Shown().empty()) << Boxes();
    EXPECT_EQ(OnCard("QXF/OTHER.OVX"), "#OVIX-TEXT 1\r\n" + records);
    ASSERT_TRUE(host_.progress);
    ASSERT_EQ(host_.progress->starts.size(), 1u);
    EXPECT_EQ(host_.progress->starts[0].file.kind_id, IDS_KIND_UNKNOWN);
}

// Both files need two blocks (600 = 450 + 150 and 500 = 450 + 50). In the failing cases the source
// folder must stay complete, whatever has already reached the card.
TEST_F(QvlCardTest, AMovedFolderLeavesThePcOnlyWhenEveryFileArrived) {
    struct Case {
        const char* name;
        std::function<void()> before;
        int result;
    };
    // The lambdas run after the folder has been made anew for their case, so the empty file lands
    // in the folder that is sent, and a fault applies to the transfer that follows.
    const Case cases[] = {
        {"every file arrives", [] {}, kCardDone},
        {"an empty file is skipped", [this] { PutPc("TRIP/SUB/EMPTY.TXT", ""); }, kCardIncomplete},
        {"the card is full", [this] { Card().FailOn(kWrite, "A:\\TRIP\\SUB\\B.TXT", 3931); },
         kCardIncomplete},
        {"the card is not in", [this] { Card().RemoveCard(); }, kCardIncomplete},
        {"the user cancels",
         [this] { host_.progress_hook = [this] { driver_->Events()->cancel.Set(); }; },
         kCardCancelled},
    };
    ASSERT_NO_FATAL_FAILURE(ListWithCard());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left files on the card, which would be taken for the work of
        // this one.
        fs::remove_all(Card().Root('A') / "TRIP");
        const std::string folder = fs::path(PutPc("TRIP/A.TXT", Bytes(600))).parent_path();
        PutPc("TRIP/SUB/B.TXT", Bytes(500, 'k'));
        // The empty file is left out on purpose: if it reached the card, at() would throw and fail
        // the test.
        const std::map<std::string, std::string> sent = {{"A.TXT", Bytes(600)},
                                                         {"SUB/B.TXT", Bytes(500, 'k')}};
        c.before();
        // Starts in all five cases, even without a card: that failure is met on the worker and
        // shows in LastResult() and a box.
        ASSERT_TRUE(Upload(folder, kPcFolder, "Memory card", kMove));
        EXPECT_EQ(driver_->LastResult(), c.result);
        const bool source_goes = c.result == kCardDone;
        EXPECT_EQ(fs::exists(folder), !source_goes) << Boxes();
        // Whatever is on the card arrived whole: a file that stopped half-way is not left.
        const fs::path on_card = Card().Root('A') / "TRIP";
        // TRIP need not exist on the card, as when no card was in. With an error code the iterator
        // then ends at once instead of throwing.
        std::error_code error;
        size_t files = 0;
        for (fs::recursive_directory_iterator it(on_card, error), end; !error && it != end;
             it.increment(error)) {
            if (!it->is_regular_file()) continue;
            const std::string relative = fs::relative(it->path(), on_card).generic_string();
            EXPECT_EQ(platform::ReadFile(it->path().string()).value_or(""), sent.at(relative))
                << relative;
            ++files;
        }
        // A failed case may leave no file or some of them, so the count is checked for the
        // complete transfer alone.
        if (source_goes) {
            EXPECT_EQ(files, sent.size());
        }
        // Undoes what a case changed: the card is put back, and the hook removed, since it would
        // cancel the next transfer as well.
        Card().InsertCard();
        host_.progress_hook = nullptr;
        fs::remove_all(folder);
    }
    // The boxes are not cleared between the cases, so the text of the fourth one is still there.
    EXPECT_NE(Boxes().find("Invalid drive"), std::string::npos) << "the card that was not in";
}

// A failure must leave the old PC file byte for byte, for append as for overwrite. All cases are
// moves, so that a card file deleted too early would show.
TEST_F(QvlCardTest, ADownloadOntoAnExistingFileKeepsItUntilTheWholeFileArrived) {
    struct Case {
        const char* name;
        int answer;
        bool fails;
        std::string expected;
    };
    const std::string old_bytes = "old contents\n";
    const std::string card_bytes = Bytes(1000, 'A');
    const Case cases[] = {
        {"overwritten", kOverwriteAnswer, false, card_bytes},
        {"overwrite fails half-way", kOverwriteAnswer, true, old_bytes},
        {"appended", kAppendAnswer, false, old_bytes + card_bytes},
        {"append fails half-way", kAppendAnswer, true, old_bytes},
    };
    Put("JOBS/SITE.MDT", card_bytes);
    ASSERT_NO_FATAL_FAILURE(ListWithCard());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the old contents, which the case before may have replaced or extended.
        const std::string target = PutPc("SITE.MDT", old_bytes);
        host_.Answer(c.answer);
        // The card is pulled out during the second block.
        if (c.fails) Card().FailOn(kRead, "A:\\JOBS\\SITE.MDT", 3964, 1);
        ASSERT_TRUE(Download("Memory card\\JOBS\\SITE.MDT", dir_.File("pc"), kMove));
        EXPECT_EQ(PcFile("SITE.MDT"), c.expected);
        // After a good move OnCard() gives "<missing>", which differs from card_bytes, so the
        // comparison is true exactly for the cases that fail.
        EXPECT_EQ(OnCard("JOBS/SITE.MDT") == card_bytes, c.fails)
            << "a move takes the card file only once it arrived";
        // Nothing is left aside.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_.File("pc")), {}), 1);
        // A good move took the file and its item away; the next case needs both, so the file is
        // written again and the tree re-read.
        Put("JOBS/SITE.MDT", card_bytes);
        ASSERT_TRUE(driver_->RefreshTree(0, 1));
    }
}

// A declined delete still returns true, since the request was handled; what tells it apart is that
// no worker runs and the folder stays.
TEST_F(QvlCardTest, ADeleteAsksAndThenEmptiesTheFolderOnTheCard) {
    Put("JOBS/SITE2/POINTS.CRD", "p");
    ASSERT_NO_FATAL_FAILURE(ListWithCard());
    const TreeItem jobs = Item("Memory card\\JOBS");
    boxes_.Answer(platform::IDNO);
    ASSERT_TRUE(driver_->Delete(TreePath("Memory card\\JOBS"), jobs));
    EXPECT_FALSE(driver_->IsWorkerRunning());
    EXPECT_TRUE(fs::exists(Card().Root('A') / "JOBS"));

    boxes_.Answer(platform::IDYES);
    ASSERT_TRUE(driver_->Delete(TreePath("Memory card\\JOBS"), jobs));
    ASSERT_TRUE(WaitForWorkerEnd(*driver_, 30));
    driver_->RunQueuedJob();
    EXPECT_EQ(driver_->LastResult(), kCardDone) << Boxes();
    EXPECT_FALSE(fs::exists(Card().Root('A') / "JOBS"));
    EXPECT_EQ(Names("Memory card"), (std::vector<std::string>{"CODE", "README.TXT"}));
    EXPECT_EQ(host_.delete_template, 183);
    ASSERT_TRUE(host_.delete_window);
    // The window names files, not folders, and the folder's own file comes before the one in its
    // subfolder, the reverse of the order in the tree.
    EXPECT_EQ(host_.delete_window->deleted,
              (std::vector<std::string>{"COM3\\Memory card\\JOBS\\LINE1.MDT",
                                        "COM3\\Memory card\\JOBS\\SITE2\\POINTS.CRD"}));
}

// These two operations are complete when the call returns, so there is no wait for a worker here.
TEST_F(QvlCardTest, NewFoldersAndRenamesOnTheCard) {
    ASSERT_NO_FATAL_FAILURE(ListWithCard());
    const TreeItem root = Item("Memory card");
    // The path already ends in the new folder's name, while the handle is that of the existing
    // parent.
    ASSERT_TRUE(driver_->CreateFolder(TreePath("Memory card\\SURVEY"), root));
    EXPECT_TRUE(fs::is_directory(Card().Root('A') / "SURVEY"));
    EXPECT_EQ(Names("Memory card"),
              (std::vector<std::string>{"CODE", "JOBS", "SURVEY", "README.TXT"}));

    // A card path longer than the card takes is refused, never cut.
    Card().ClearCalls();
    EXPECT_FALSE(driver_->CreateFolder(TreePath("Memory card\\" + std::string(70, 'X')), root));
    EXPECT_TRUE(Card().Calls().empty());

    ASSERT_TRUE(driver_->Rename(TreePath("Memory card\\README.TXT"), "NOTES.TXT",
                                Item("Memory card\\README.TXT")));
    EXPECT_EQ(OnCard("NOTES.TXT"), "Level memory card\n");
    EXPECT_EQ(Names("Memory card"),
              (std::vector<std::string>{"CODE", "JOBS", "SURVEY", "NOTES.TXT"}));

    // A name in use, whatever its case, is the clash box and changes nothing.
    boxes_.Clear();
    // "code" meets the folder CODE: case is ignored, and a file clashes with a folder as it would
    // with another file.
    EXPECT_FALSE(driver_->Rename(TreePath("Memory card\\NOTES.TXT"), "code",
                                 Item("Memory card\\NOTES.TXT")));
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_NE(boxes_.Shown()[0].text.find("already exist"), std::string::npos);
    EXPECT_EQ(OnCard("NOTES.TXT"), "Level memory card\n");
}

}  // namespace
}  // namespace travan::testing

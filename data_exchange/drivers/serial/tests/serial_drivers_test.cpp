// The three serial drivers against the simulated instrument on a pseudo-terminal: trees,
// downloads, uploads, erases and renames as they cross the wire, and what reaches the PC files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "data_exchange/app/browser/instrument_factory.h"
#include "data_exchange/drivers/serial/krv100new.h"
#include "data_exchange/drivers/serial/krv100old.h"
#include "data_exchange/drivers/serial/rqn700.h"
#include "data_exchange/drivers/serial/tests/serial_fixture.h"
#include "data_exchange/drivers/tests/fakes.h"
#include "data_exchange/formats/codelist/codelist_ovix.h"
#include "data_exchange/formats/codelist/codelist_qxf.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/serial/serial_instrument.h"

namespace travan {
namespace {

using instrument_sim::SerialCommandInstrument;
using instrument_sim::SerialMemory;
using instrument_sim::SerialModel;
using Area = SerialMemory::Area;
using platform::testing::ScopedEnv;
using platform::testing::ScopedTempDir;
using Node = testing::FakeTree::Node;
using testing::DialogHost;
using testing::LineSettings;
using testing::QuickPauses;

// Marks the target of a drop as a folder on the PC; it goes with dir_.File("pc") in the Transfer
// calls that fetch data from the instrument.
constexpr uint32_t DIF_FOLDER = 0x08;
// Answer to the question about an existing file that puts the download in its place. kAppendAnswer
// puts the new lines behind the old content, and 2 cancels the question.
constexpr int kOverwriteAnswer = 32772;
constexpr int kAppendAnswer = 32773;

// The switch has no default, so a compiler that checks enum switches points at a model added
// later. LVQ has no driver here and gives nullptr; Start does not check for that and must not be
// called with it.
std::unique_ptr<CKRV100> MakeDriver(SerialModel model) {
    switch (model) {
        case SerialModel::VKS600:
            return std::make_unique<CKRV100new>();
        case SerialModel::KX600_800:
            return std::make_unique<CKRV100old>();
        case SerialModel::RQN700:
            return std::make_unique<CRQN700>();
        case SerialModel::LVQ:
            break;
    }
    return nullptr;
}

class SerialDriverTest : public ::testing::Test {
protected:
    // Sets up the chain in the order its parts need each other: ports.ini so that COM3 leads to
    // the pseudo-terminal, the folders, the seeded instrument, the runner that serves it, then the
    // driver. To start again within a test, TearDown must run first, because assigning sim_
    // destroys the instrument that the old runner was made for.
    void Start(SerialModel model) {
        ASSERT_TRUE(pty_.Ok()) << pty_.Error();
        dir_.Write("ports.ini", "[Ports]\r\nCOM3=" + pty_.SlavePath() + "\r\n");
        std::filesystem::create_directories(dir_.File("memory"));
        std::filesystem::create_directories(dir_.File("pc"));
        sim_ = std::make_unique<SerialCommandInstrument>(model, dir_.File("memory"));
        // The expected texts and counts of the tests rest on this sample: code list TOPO and an
        // empty one, jobs DEFAULT and SITE2, and four format slots with the last one empty.
        sim_->SeedSample();
        runner_ = std::make_unique<instrument_sim::InstrumentRunner>(pty_, pauses_.Watch(*sim_));
        ASSERT_TRUE(runner_->Start());
        driver_ = MakeDriver(model);
        // The port item starts out bare. A listing gives it the instrument's name and new item
        // data, for example 0x441 for a VKS600.
        port_ = tree_.InsertItem(nullptr, "COM3", 0, 0x400);
    }
    // The driver goes first, while the instrument still answers, so a running worker or an open
    // port can end in order. Tests that loop over models call this themselves and gtest calls it
    // again at the end, so it must stand being run twice, and also after a Start that never got as
    // far as a runner.
    void TearDown() override {
        driver_.reset();
        if (runner_) runner_->Stop();
    }
    // Opens, identifies and lists the instrument as the browser view does.
    void OpenAndList() {
        // A failed ASSERT leaves only this helper. Callers wrap it in ASSERT_NO_FATAL_FAILURE,
        // without which they would go on with a tree that was never listed.
        ASSERT_TRUE(driver_->OpenPort("COM3", LineSettings()));
        ASSERT_TRUE(driver_->FillTree(&tree_, port_));
    }
    // Polls every 10 ms for at most 20 seconds. It waits for the worker alone: the re-read and the
    // close that a success queues still need RunQueuedJob, which a test calls itself where it
    // matters.
    void WaitForWorker() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (driver_->IsWorkerRunning() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(driver_->IsWorkerRunning());
    }
    Node* Port() { return tree_.N(port_); }
    // Positions count from 0 and are not checked, so the caller must know that the child exists.
    // The returned pointer also serves as the identity of the item when two listings are compared.
    static Node* Child(Node* node, size_t index) {
        auto it = node->children.begin();
        std::advance(it, index);
        return &*it;
    }
    std::vector<std::string> Lines() const { return sim_->Snapshot().lines; }
    // Looks for a whole line anywhere since Start. A check that a line was not sent therefore
    // covers the whole life of the simulated instrument, while a check that it was sent may be met
    // by an earlier transfer of the same test.
    bool Sent(const std::string& line) const {
        const auto lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Lines from the PC after the first `line`, wake-ups and clearing left out.
    std::vector<std::string> CommandsSince(const std::string& line) const {
        // The line asked for is itself the first element, so [1] is the command that followed it;
        // if it was never sent the result is empty. Leaving out "a", "b" and "c" keeps these
        // positions steady however often the instrument was woken.
        std::vector<std::string> out;
        bool seen = false;
        for (const std::string& sent : Lines()) {
            if (sent == line) seen = true;
            if (seen && sent != "c" && sent != "a" && sent != "b") out.push_back(sent);
        }
        return out;
    }
    // "<missing>" keeps a file that is not there apart from an empty one; the failure tests need
    // the difference to show that no new file was left behind.
    std::string PcFile(const std::string& name) const {
        return platform::ReadFile(dir_.File("pc/" + name)).value_or("<missing>");
    }
    std::string Memory(Area area, int number, const std::string& part) const {
        return sim_->Memory().Read(area, number, part);
    }
    // Measurements of a job, dragged onto the PC folder.
    bool DragJobPart(const std::string& part, int job, uint32_t low, int move) {
        // The upper half of the item data holds the job number and the lower half the rest: job 1
        // with 0x403 gives 0x00010403. The number decides which job is read, so the path can say
        // "Jobs 1: X" and "2 Block" for any job.
        return driver_->Transfer("COM3: X\\Job group\\Jobs 1: X\\" + part + ": 2 Block",
                                 (uint32_t(job) << 16) | low, dir_.File("pc"), DIF_FOLDER, 0, move);
    }

    // The order of the members counts. They are destroyed from the last to the first: the driver,
    // the runner, then the instrument and the pseudo-terminal that the runner uses, and the folder
    // after all of them.
    const ScopedTempDir dir_{"serial-drivers"};
    // Needs dir_ to be constructed before it. It points the suite's Windows directory at the
    // temporary folder, where Start writes ports.ini.
    const ScopedEnv windows_{"SUITE_WINDOWS_DIR", dir_.path()};
    QuickPauses pauses_;
    platform::ScriptedMessageBoxes boxes_;
    DialogHost host_;
    testing::FakeTree tree_;
    instrument_sim::PtyPair pty_;
    std::unique_ptr<SerialCommandInstrument> sim_;
    std::unique_ptr<instrument_sim::InstrumentRunner> runner_;
    std::unique_ptr<CKRV100> driver_;
    TreeItem port_ = nullptr;
};

struct ItemRow {
    std::string text;
    uint32_t data;
};

// The count is asserted first, so rows[i] below cannot run past the table. Children are compared
// in their order, so a swapped pair fails as well.
void ExpectChildren(const Node* node, const std::vector<ItemRow>& rows) {
    ASSERT_EQ(node->children.size(), rows.size()) << node->text;
    size_t i = 0;
    for (const Node& child : node->children) {
        EXPECT_EQ(child.text, rows[i].text);
        EXPECT_EQ(child.data, rows[i].data) << child.text;
        ++i;
    }
}

TEST_F(SerialDriverTest, Vks600TreeShowsCodesJobsAndFormatsWithTheirItemData) {
    Start(SerialModel::VKS600);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    EXPECT_EQ(Port()->text, "COM3: VKS601");
    EXPECT_EQ(Port()->data, 0x441u);
    ExpectChildren(Port(), {{"Codelists", 0x449}, {"Job group", 0x441}, {"Format group", 0x449}});
    // The upper half of the item data is a number that does not count alike everywhere: code lists
    // and format slots count from 0, so "Code 1" carries 0, while jobs count from 1, so "Jobs 1"
    // carries 1.
    ExpectChildren(Child(Port(), 0),
                   {{"Code 1: TOPO: 8 ", 0x00000443}, {"Code 2: <empty>: 0 ", 0x00010443}});
    ExpectChildren(Child(Port(), 1),
                   {{"Jobs 1: DEFAULT", 0x00010441}, {"Jobs 2: SITE2", 0x00020441}});
    ExpectChildren(Child(Child(Port(), 1), 0), {{"Fixed/known points: 2 Block", 0x00010443},
                                                {"Measurements data: 3 Block", 0x00010403}});
    Node* formats = Child(Port(), 2);
    ASSERT_EQ(formats->children.size(), 4u);
    EXPECT_EQ(Child(formats, 0)->text, "Format files 1: STANDARD");
    EXPECT_EQ(Child(formats, 3)->text, "Format files 4: <empty>");
    EXPECT_EQ(Child(formats, 3)->data & 0xFFFF, 0x440u);
    // Listing closes the port again behind itself; a later transfer, deletion or rename has to
    // wake the instrument anew.
    EXPECT_FALSE(driver_->IsConnected());

    // A second listing reuses the items in place; a job gone on the instrument goes here too.
    Node* first_job = Child(Child(Port(), 1), 0);
    // The job is taken away without the driver's knowledge. The next listing must drop its item
    // and yet keep the very node of job 1, which only the comparison of pointers can show, not one
    // of texts.
    sim_->Memory().Remove(Area::Jobs, 2);
    ASSERT_TRUE(driver_->FillTree(&tree_, port_));
    EXPECT_EQ(Child(Child(Port(), 1), 0), first_job);
    EXPECT_EQ(Child(Port(), 1)->children.size(), 1u);
}

TEST_F(SerialDriverTest, Kx600TreeShowsFixedItemsAndFourSlots) {
    Start(SerialModel::KX600_800);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    EXPECT_EQ(Port()->text, "COM3: KX600");
    // A KX has no jobs: its data hangs directly under the port as fixed items with nothing in the
    // upper half of their data. Only the format slots carry a number there, from 0 to 3.
    ExpectChildren(Port(), {{"Code", 0x441},
                            {"Fixed/known points", 0x443},
                            {"Measurements data", 0x403},
                            {"Format group", 0x448}});
    ExpectChildren(Child(Port(), 3), {{"Format files 1: STANDARD", 0x00000440},
                                      {"Format files 2: EXTENDED", 0x00010440},
                                      {"Format files 3: USER1", 0x00020440},
                                      {"Format files 4: <empty>", 0x00030440}});
}

TEST_F(SerialDriverTest, LevelTreeIsReadOnlyAndHidesTheFirstTwoFormatSlots) {
    Start(SerialModel::RQN700);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    EXPECT_EQ(Port()->data, 0x400u);
    ExpectChildren(Port(), {{"Codelists", 0x408}, {"Job group", 0x400}, {"Format group", 0x408}});
    Node* job = Child(Child(Port(), 1), 0);
    EXPECT_EQ(job->data, 0x00010400u);
    ExpectChildren(job, {{"Fixed/known points: 2 Block", 0x00010402},
                         {"Measurements data: 3 Block", 0x00010402}});
    // Slots 0 and 1 are left out and the labels start again at 1, so slot 2 is shown as "Format
    // files 1" and slot 3 as "Format files 2". The upper half keeps the true slot, and code that
    // needs the slot must not take it from the label.
    ExpectChildren(Child(Port(), 2), {{"Format files 1: USER1", 0x00020400},
                                      {"Format files 2: <empty>", 0x00030400}});
    // No item offers a drop, a deletion or a new name.
    std::function<void(const Node&)> check = [&](const Node& node) {
        EXPECT_EQ(node.data & (0x01 | 0x04 | 0x40), 0u) << node.text;
        for (const Node& child : node.children) check(child);
    };
    // Starts at the port and goes down through every level. The check is a std::function because a
    // plain lambda has no name by which it could call itself.
    check(*Port());
    // The item data is one hurdle; Delete and Rename must also refuse by themselves when called
    // for a level.
    EXPECT_FALSE(driver_->Delete("COM3", port_));
    EXPECT_FALSE(
        driver_->Rename("COM3\\Job group\\Jobs 1: DEFAULT", "X1", tree_.H(const_cast<Node*>(job))));
}

TEST_F(SerialDriverTest, Vks600MoveDownloadsByteForByteThenErases) {
    Start(SerialModel::VKS600);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    host_.download_name = "job1.txt";
    // The 1 at the end makes the drag a move, so after the complete download the erase is expected
    // on the wire and the measurements are gone from memory.
    ASSERT_TRUE(DragJobPart("Measurements data", 1, 0x403, 1));
    WaitForWorker();
    EXPECT_EQ(PcFile("job1.txt"),
              "ST FP1 1.550\r\nBS FP2 12.3456 90.1234 50.987\r\nPT 100 45.6789 "
              "89.9876 23.456\r\n");
    EXPECT_EQ(driver_->LastResult(), 0);
    const auto commands = CommandsSince("JOB/RCV/OBSERV/1");
    ASSERT_FALSE(commands.empty());
    EXPECT_TRUE(Sent("JOB/ERASE/OBSERV/1"));
    EXPECT_EQ(Memory(Area::Jobs, 1, "measurements"), "");
    // The drive held for the write was released once.
    const auto posts = host_.Posts();
    // Comparing the number of holds with the number of releases needs no knowledge of how often
    // the driver holds the drive; one hold left open makes the two differ.
    EXPECT_EQ(
        std::count_if(posts.begin(), posts.end(), [](auto& p) { return p.first == WM_DRIVE_HOLD; }),
        std::count_if(posts.begin(), posts.end(),
                      [](auto& p) { return p.first == WM_DRIVE_RELEASE; }));
}

TEST_F(SerialDriverTest, DownloadEndingOnAnErrorLineKeepsTheUsersFileAndErasesNothing) {
    struct Case {
        const char* what;
        int answer;  // 0: a new file
        const char* before;
        const char* after;
    };
    // Whatever the user answered, the file must end as it was before: no new file, nothing
    // appended, nothing overwritten, although one good data line had already arrived.
    const Case cases[] = {
        {"new file", 0, nullptr, "<missing>"},
        {"append", kAppendAnswer, "old\n", "old\n"},
        {"overwrite", kOverwriteAnswer, "old\n", "old\n"},
    };
    Start(SerialModel::VKS600);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir_.File("pc/m.txt"));
        if (c.before) dir_.Write("pc/m.txt", c.before);
        // A new file brings up no question, so no answer is set up for it; one left over would go
        // to the question of the next row.
        if (c.answer) host_.Answer(c.answer);
        host_.download_name = "m.txt";
        // The stream ends on an error line after its first data line.
        sim_->QueueReplies("?", {"PT 1 1.0 2.0 3.0", "@E101"});
        boxes_.Clear();
        ASSERT_TRUE(DragJobPart("Measurements data", 1, 0x403, 1));
        WaitForWorker();
        EXPECT_NE(driver_->LastResult(), 0);
        ASSERT_EQ(boxes_.Shown().size(), 1u);  // the user is told
        EXPECT_EQ(boxes_.Shown()[0].text, "Communication error\nGeneral Error. Please try again!");
        EXPECT_EQ(PcFile("m.txt"), c.after);
        // The drag was a move, so the failed download must keep the erase off the wire as well.
        EXPECT_FALSE(Sent("JOB/ERASE/OBSERV/1"));
        EXPECT_NE(Memory(Area::Jobs, 1, "measurements"), "");
    }
}

TEST_F(SerialDriverTest, MoveErasesNothingWhenTheDownloadCannotTakeItsPlace) {
    struct Case {
        SerialModel model;
        const char* source;
        uint32_t source_data;
        const char* erase;
    };
    const Case cases[] = {
        {SerialModel::VKS600, "COM3: X\\Job group\\Jobs 1: X\\Measurements data: 3 Block",
         0x00010403, "JOB/ERASE/OBSERV/1"},
        {SerialModel::KX600_800, "COM3: KX600\\Measurements data", 0x403, "ERASE/OBSERV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.erase);
        // Rebuilds the fixture for the next model: stop the old driver and runner, empty the tree
        // so that the port item of Start is the only one, then start anew.
        TearDown();
        driver_.reset();
        tree_.root.children.clear();
        // remove_all and not remove, because the row before leaves a folder with a file in it
        // under this name.
        std::filesystem::remove_all(dir_.File("pc/m.txt"));
        Start(c.model);
        ASSERT_NO_FATAL_FAILURE(OpenAndList());
        dir_.Write("pc/m.txt", "old\n");
        host_.Answer(kOverwriteAnswer);
        host_.download_name = "m.txt";
        // While the instrument wakes, a folder takes the file's place: the complete download
        // cannot replace it.
        host_.on_init_com = [&] {
            // The old file has to go before a folder can take its name. The file put inside keeps
            // the folder from being removed as an empty one could be.
            std::filesystem::remove(dir_.File("pc/m.txt"));
            std::filesystem::create_directories(dir_.File("pc/m.txt"));
            dir_.Write("pc/m.txt/inside", "x");
        };
        ASSERT_TRUE(driver_->Transfer(c.source, c.source_data, dir_.File("pc"), DIF_FOLDER, 0, 1));
        WaitForWorker();
        // Runs what the worker may have queued before the wire is searched, so an erase sent late
        // would be found too.
        driver_->RunQueuedJob();
        EXPECT_NE(driver_->LastResult(), 0);
        EXPECT_FALSE(Sent(c.erase));
        // The simulator keeps the measurements of a KX under job 1 as well, so one check serves
        // both rows.
        EXPECT_NE(Memory(Area::Jobs, 1, "measurements"), "");
        EXPECT_FALSE(driver_->IsConnected());
    }
}

TEST_F(SerialDriverTest, AppendKeepsTheOldContentInFront) {
    Start(SerialModel::VKS600);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    dir_.Write("pc/m.txt", "old\n");
    host_.Answer(kAppendAnswer);
    host_.download_name = "m.txt";
    ASSERT_TRUE(DragJobPart("Measurements data", 2, 0x403, 0));
    WaitForWorker();
    // The old "\n" stays as it was; only the lines that were added end in CR LF. This drag is a
    // copy, so no erase may follow.
    EXPECT_EQ(PcFile("m.txt"), "old\nST FP1 1.600\r\nPT 200 10.0000 90.0000 10.000\r\n");
    EXPECT_FALSE(Sent("JOB/ERASE/OBSERV/2"));
}

TEST_F(SerialDriverTest, EmptyJobPartOrCancelledDialogStartsNothingAndReleasesTheDrive) {
    Start(SerialModel::VKS600);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    host_.download_name = "x.txt";
    // The part is refused before the name dialog opens, which is why the list of dialogs stays
    // empty.
    EXPECT_FALSE(DragJobPart("Fixed/known points", 2, 0x443, 0));  // job 2 has no fixed points
    EXPECT_TRUE(host_.downloads.empty());
    // An empty name stands for a cancelled dialog. It was shown once, but no receive command went
    // out.
    host_.download_name.clear();
    EXPECT_FALSE(DragJobPart("Measurements data", 1, 0x403, 0));
    EXPECT_EQ(host_.downloads.size(), 1u);
    const auto posts = host_.Posts();
    // Both ways out, the empty part and the cancelled dialog, have to give back whatever drive
    // they held.
    EXPECT_EQ(
        std::count_if(posts.begin(), posts.end(), [](auto& p) { return p.first == WM_DRIVE_HOLD; }),
        std::count_if(posts.begin(), posts.end(),
                      [](auto& p) { return p.first == WM_DRIVE_RELEASE; }));
    EXPECT_FALSE(Sent("JOB/RCV/OBSERV/1"));
}

TEST_F(SerialDriverTest, KxMoveSendsEraseOnlyAfterCompleteEnd) {
    Start(SerialModel::KX600_800);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    host_.download_name = "kx.txt";
    ASSERT_TRUE(driver_->Transfer("COM3: KX600\\Measurements data", 0x403, dir_.File("pc"),
                                  DIF_FOLDER, 0, 1));
    WaitForWorker();
    const auto commands = CommandsSince("RCV/OBSERV");
    ASSERT_FALSE(commands.empty());
    // Wake-up and clearing lines are filtered out of the list, so being last means that no other
    // command came after the erase.
    EXPECT_EQ(commands.back(), "ERASE/OBSERV");
    EXPECT_EQ(PcFile("kx.txt"),
              "ST FP1 1.550\r\nBS FP2 12.3456 90.1234 50.987\r\nPT 100 45.6789 "
              "89.9876 23.456\r\n");
}

TEST_F(SerialDriverTest, KxDownloadEndingOnSilenceIsAFailure) {
    Start(SerialModel::KX600_800);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    host_.download_name = "kx.txt";
    // One data line passes, then nothing comes. A move must not take this for the end: the part
    // received is dropped, the erase is withheld and the host is told through
    // WM_INSTRUMENT_SILENT.
    sim_->SilenceAfterDataLines(1);
    ASSERT_TRUE(driver_->Transfer("COM3: KX600\\Measurements data", 0x403, dir_.File("pc"),
                                  DIF_FOLDER, 0, 1));
    WaitForWorker();
    EXPECT_NE(driver_->LastResult(), 0);
    EXPECT_EQ(PcFile("kx.txt"), "<missing>");
    EXPECT_FALSE(Sent("ERASE/OBSERV"));
    const auto posts = host_.Posts();
    EXPECT_NE(std::find_if(posts.begin(), posts.end(),
                           [](auto& p) { return p.first == WM_INSTRUMENT_SILENT; }),
              posts.end());
}

TEST_F(SerialDriverTest, CodeUploadsConvertByKindAndSelectTheirFormat) {
    Start(SerialModel::VKS600);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    // A code-list database made from an exchange file, and a code-list text file.
    const std::string ovix = dir_.Write("pc/list.ovx",
                                        "#OVIX-TEXT 1\r\n5 version=1 converter=\"x\"\r\n"
                                        "21 number=1 code=\"TREE\" kind=1\r\n#END\r\n");
    // The upload needs a real database, so the test makes one with the import itself. Its 0 is
    // asserted, or the rows below would fail for a reason that has nothing to do with the upload.
    ASSERT_EQ(OVIXToCodelistDb(ovix.c_str(), dir_.File("pc/Signs.crf").c_str(), nullptr, 2), 0);
    dir_.Write("pc/Walls.cde", "@new_lst_orig\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\nWALL\r\nx\r\n");
    struct Case {
        const char* file;
        const char* format;
        const char* name;
    };
    for (const Case& c :
         {Case{"Signs.crf", "FORM/SET/1", "Signs"}, Case{"Walls.cde", "FORM/SET/0", "Walls"}}) {
        SCOPED_TRACE(c.file);
        host_.upload_choice = 0;  // code number 0: the instrument's code list 1
        ASSERT_TRUE(driver_->Transfer(dir_.File(std::string("pc/") + c.file), 0,
                                      "COM3: VKS601\\Codelists\\Code 1: TOPO: 8 ", 0x00000443, 0,
                                      0));
        WaitForWorker();
        // The name sent is that of the file without its ending: "Signs.crf" gives
        // "CODE/SET/Signs/1". Name, format and data must follow in this order, and the kind of
        // file picks the format: 1 for the database, 0 for the text file.
        const auto commands = CommandsSince(std::string("CODE/SET/") + c.name + "/1");
        ASSERT_GE(commands.size(), 3u);
        EXPECT_EQ(commands[1], c.format);
        EXPECT_EQ(commands[2], "CODE/SND/1");
        EXPECT_EQ(sim_->Memory().Name(Area::Codes, 1), c.name);
        EXPECT_FALSE(Memory(Area::Codes, 1, "data").empty());
    }
}

TEST_F(SerialDriverTest, FormatUploadLeavesOutTheFirstLine) {
    Start(SerialModel::VKS600);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    dir_.Write("pc/mine.frt", "@frt_orig 1\r\nPT %s\r\nEND\r\n");
    // The choice is the slot counted from 0: 2 belongs to the item "Format files 3", whose data
    // has 2 in the upper half, and goes out as "FORM/SND/2".
    host_.upload_choice = 2;
    ASSERT_TRUE(driver_->Transfer(dir_.File("pc/mine.frt"), 0,
                                  "COM3: VKS601\\Format group\\Format files 3: USER1", 0x00020440,
                                  0, 0));
    WaitForWorker();
    EXPECT_TRUE(Sent("FORM/SND/2"));
    EXPECT_FALSE(Sent("@frt_orig 1"));
    EXPECT_EQ(Memory(Area::Formats, 2, "data"), "PT %s\nEND\n");
}

TEST_F(SerialDriverTest, FormatFileWithoutOriginLineIsRefusedBeforeWaking) {
    Start(SerialModel::KX600_800);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    // Detected as a format file, but its first line is not the origin line.
    dir_.Write("pc/bad.frt", "PT %s\r\n@frt_orig\r\n");
    host_.upload_choice = 2;
    // The count of wake-ups is taken before the drop. If it is unchanged afterwards, the refusal
    // came before the instrument was touched.
    const int wake_ups = sim_->Snapshot().wake_ups;
    EXPECT_FALSE(
        driver_->Transfer(dir_.File("pc/bad.frt"), 0, "COM3: KX600\\Format group", 0x448, 0, 0));
    EXPECT_EQ(sim_->Snapshot().wake_ups, wake_ups);
    const auto shown = boxes_.Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().text.find("Wrong file type"), std::string::npos);
}

TEST_F(SerialDriverTest, KxUploadsOfACodeListAndAFormat) {
    Start(SerialModel::KX600_800);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    const std::string ovix = dir_.Write("pc/list.ovx",
                                        "#OVIX-TEXT 1\r\n5 version=1 converter=\"x\"\r\n"
                                        "21 number=1 code=\"TREE\" kind=1\r\n#END\r\n");
    ASSERT_EQ(OVIXToCodelistDb(ovix.c_str(), dir_.File("pc/Signs.crf").c_str(), nullptr, 2), 0);
    dir_.Write("pc/mine.frt", "@frt_orig 1\r\nPT %s\r\nEND\r\n");
    struct Case {
        const char* file;
        const char* target;
        uint32_t target_data;
        const char* command;
        const char* before;  // how the line before the command begins: a code list selects no
                             // format
        Area area;
        int number;
    };
    const Case cases[] = {
        {"Signs.crf", "COM3: KX600\\Code", 0x441, "SND/CODES", "SET/177/0", Area::Codes, 1},
        {"mine.frt", "COM3: KX600\\Format group", 0x448, "SND/FORM/2", "SET/136/", Area::Formats,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Emptied first, so data found here afterwards can only come from this upload.
        sim_->Memory().Write(c.area, c.number, "data", "");
        host_.upload_choice = 2;
        ASSERT_TRUE(driver_->Transfer(dir_.File(std::string("pc/") + c.file), 0, c.target,
                                      c.target_data, 0, 0));
        WaitForWorker();
        EXPECT_EQ(driver_->LastResult(), 0);
        const auto lines = Lines();
        // The search runs from the back to the last sending of the command, and std::next on a
        // reverse iterator is then the line before it. For the code list that is "SET/177/0",
        // which belongs to the waking of a KX; for the format it is the selection that begins with
        // "SET/136/".
        const auto at = std::find(lines.rbegin(), lines.rend(), c.command);
        ASSERT_NE(at, lines.rend());
        ASSERT_NE(std::next(at), lines.rend());
        // rfind with position 0 returns 0 only when the line begins with the text, so the number
        // behind "SET/136/" is left open.
        EXPECT_EQ(std::next(at)->rfind(c.before, 0), 0u) << *std::next(at);
        EXPECT_FALSE(Memory(c.area, c.number, "data").empty());
        // The idle pass re-reads the slots and closes the port.
        driver_->RunQueuedJob();
        EXPECT_FALSE(driver_->IsConnected());
    }
    // A format dropped on the last slot offers that slot first (the dialog lists slots 2 and 3).
    host_.upload_choice = -1;
    // The dialog is cancelled by the choice -1, so Transfer returns false, but the entry it
    // offered first has been recorded all the same.
    EXPECT_FALSE(driver_->Transfer(dir_.File("pc/mine.frt"), 0,
                                   "COM3: KX600\\Format group\\Format files 4: <empty>", 0x00030440,
                                   0, 0));
    ASSERT_FALSE(host_.uploads.empty());
    // The target item carries slot 3 in the upper half of its data. The dialog starts its list at
    // slot 2, so slot 3 is entry 3 - 2 = 1.
    EXPECT_EQ(host_.uploads.back().selection, 1);
    // A converted code list is sent, not the database; the format without its origin line.
    EXPECT_EQ(Memory(Area::Codes, 1, "data").rfind("41", 0), 0u) << Memory(Area::Codes, 1, "data");
    EXPECT_EQ(Memory(Area::Formats, 2, "data"), "PT %s\nEND\n");
    // The text made from the database for sending is not left beside it.
    EXPECT_FALSE(std::filesystem::exists(dir_.File("pc/Signs.tmp")));
}

TEST_F(SerialDriverTest, CoordinatesOnAFreeJobAskANameAndGoIntoTheNewJob) {
    Start(SerialModel::VKS600);
    // Done before the listing: a job with an empty name is listed as "<empty>", the free place the
    // points are dropped on.
    sim_->Memory().SetName(Area::Jobs, 3, "");
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    const std::string points =
        dir_.Write("pc/points 1.qxf", "110001+00000PT1 81..10+00001000 82..10+00002000 \r\n");
    host_.new_name = "North7";
    host_.upload_choice = 3;
    ASSERT_TRUE(
        driver_->Transfer(points, 0, "COM3: VKS601\\Job group\\Jobs 3: <empty>", 0x00030441, 0, 0));
    WaitForWorker();
    // "points 1" breaks the name rules: the name dialog asked, and its answer went on.
    ASSERT_FALSE(host_.asked.empty());
    // The job number 3 stands in both commands, so the points go to the job that has just been
    // named.
    EXPECT_TRUE(Sent("JOB/SET/North7/3"));
    EXPECT_TRUE(Sent("JOB/SND/COORD/3"));
    EXPECT_EQ(sim_->Memory().Name(Area::Jobs, 3), "North7");
    EXPECT_FALSE(Memory(Area::Jobs, 3, "fixed").empty());
}

// An upload onto an item that holds data asks first: No leaves the instrument untouched,
// Yes replaces what it held. An item without data is not asked about.
TEST_F(SerialDriverTest, UploadsOntoDataAskBeforeReplacingIt) {
    struct Case {
        SerialModel model;
        const char* target;
        uint32_t data;
        int job;
        const char* item;  // the first line of the question; nullptr: none is asked
    };
    // In the second row the drop goes onto a job and not onto its points: the question names the
    // job without "Jobs 1: " and adds the part that would be replaced. In the third row SITE2 has
    // no fixed points, so there is nothing to ask about.
    const Case cases[] = {
        {SerialModel::KX600_800, "COM3: KX600\\Fixed/known points", 0x443, 1,
         "COM3: KX600\\Fixed/known points"},
        {SerialModel::VKS600, "COM3: VKS601\\Job group\\Jobs 1: DEFAULT", 0x00010441, 1,
         "COM3: VKS601\\Job group\\DEFAULT\\Fixed/known points"},
        {SerialModel::VKS600, "COM3: VKS601\\Job group\\Jobs 2: SITE2", 0x00020441, 2, nullptr},
    };
    const std::string points = "110001+00000PT1 81..10+00001000 82..10+00002000 \n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        TearDown();
        driver_.reset();
        tree_.root.children.clear();
        // The memory folder outlives the simulator, so the points a former row uploaded would
        // still be there. Removing it lets Start seed the sample again.
        std::filesystem::remove_all(dir_.File("memory"));
        Start(c.model);
        ASSERT_NO_FATAL_FAILURE(OpenAndList());
        const std::string file = dir_.Write("pc/p.qxf", points);
        const std::string before = Memory(Area::Jobs, c.job, "fixed");
        host_.upload_choice = c.job;
        boxes_.Clear();
        if (c.item) {
            // The same drop runs twice. With No the memory and the count of wake-ups must stay as
            // they were; with Yes it goes through.
            boxes_.Answer(platform::IDNO);
            const int wake_ups = sim_->Snapshot().wake_ups;
            EXPECT_FALSE(driver_->Transfer(file, 0, c.target, c.data, 0, 0));
            EXPECT_EQ(sim_->Snapshot().wake_ups, wake_ups);
            ASSERT_EQ(boxes_.Shown().size(), 1u);
            EXPECT_EQ(boxes_.Shown()[0].text,
                      std::string(c.item) + "\nData will be overwritten, do you want to proceed？");
            EXPECT_EQ(boxes_.Shown()[0].caption, "Warning");
            EXPECT_EQ(Memory(Area::Jobs, c.job, "fixed"), before);
            boxes_.Answer(platform::IDYES);
        }
        ASSERT_TRUE(driver_->Transfer(file, 0, c.target, c.data, 0, 0));
        WaitForWorker();
        EXPECT_EQ(driver_->LastResult(), 0);
        // Equality, not a search: the old points must be gone and not merely have the new ones
        // behind them.
        EXPECT_EQ(Memory(Area::Jobs, c.job, "fixed"), points);
        // One question for each of the two passes where data was at stake, and none at all where
        // the item was empty.
        EXPECT_EQ(boxes_.Shown().size(), c.item ? 2u : 0u);
    }
}

TEST_F(SerialDriverTest, CodeFileOnAFormatItemIsRefused) {
    Start(SerialModel::VKS600);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    // The file is recognised as a code file, so the refusal is due to the target alone; the box
    // names the kind of file and the path it was dropped on.
    dir_.Write("pc/Walls.cde", "@new_lst_orig\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\nWALL\r\nx\r\n");
    const std::string target = "COM3: VKS601\\Format group\\Format files 1: STANDARD";
    EXPECT_FALSE(driver_->Transfer(dir_.File("pc/Walls.cde"), 0, target, 0x440, 0, 0));
    const auto shown = boxes_.Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text,
              "Unexpected destination location:\nCodes cannot be uploaded" + target + "!");
    const auto posts = host_.Posts();
    EXPECT_EQ(
        std::count_if(posts.begin(), posts.end(), [](auto& p) { return p.first == WM_DRIVE_HOLD; }),
        std::count_if(posts.begin(), posts.end(),
                      [](auto& p) { return p.first == WM_DRIVE_RELEASE; }));
}

TEST_F(SerialDriverTest, DropsThatCannotGoAreRefusedBeforeWaking) {
    struct Case {
        SerialModel model;
        const char* file;
        const char* target;
        const char* box;  // the target path and "!" follow the two kind lines
    };
    // A recognised file on the wrong item gets a box with its kind and the target. A row without a
    // box text expects "Unknown format" instead; "tag.frt" is one of these, since it has the tag
    // of a format file but no origin line.
    const Case cases[] = {
        {SerialModel::KX600_800, "Signs.crf", "COM3: KX600\\Fixed/known points",
         "Unexpected destination location:\nCodes cannot be uploaded"},
        {SerialModel::KX600_800, "mine.frt", "COM3: KX600\\Code",
         "Unexpected destination location:\nFormat files cannot be uploaded"},
        {SerialModel::KX600_800, "p.qxf", "COM3: KX600\\Code",
         "Unexpected destination location:\nKnown/fixed points cannot be uploaded"},
        {SerialModel::KX600_800, "notes.txt", "COM3: KX600\\Code", nullptr},
        {SerialModel::KX600_800, "tag.frt", "COM3: KX600\\Format group", nullptr},
        {SerialModel::VKS600, "mine.frt", "COM3: VKS601\\Codelists",
         "Unexpected destination location:\nFormat files cannot be uploaded"},
        {SerialModel::VKS600, "p.qxf", "COM3: VKS601\\Format group",
         "Unexpected destination location:\nKnown/fixed points cannot be uploaded"},
        {SerialModel::VKS600, "notes.txt", "COM3: VKS601\\Codelists", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " on " + c.target);
        TearDown();
        driver_.reset();
        tree_.root.children.clear();
        Start(c.model);
        ASSERT_NO_FATAL_FAILURE(OpenAndList());
        const std::string ovix = dir_.Write("pc/list.ovx",
                                            "#OVIX-TEXT 1\r\n5 version=1 converter=\"x\"\r\n"
                                            "21 number=1 code=\"TREE\" kind=1\r\n#END\r\n");
        // Each row builds the database from scratch, so that of the row before is removed first.
        std::filesystem::remove(dir_.File("pc/Signs.crf"));
        ASSERT_EQ(OVIXToCodelistDb(ovix.c_str(), dir_.File("pc/Signs.crf").c_str(), nullptr, 2), 0);
        dir_.Write("pc/mine.frt", "@frt_orig 1\r\nPT %s\r\n");
        dir_.Write("pc/p.qxf", "110001+00000PT1 81..10+00001000 82..10+00002000 \r\n");
        dir_.Write("pc/notes.txt", "hello\r\n");
        dir_.Write("pc/tag.frt", "header\r\n@t:FRT\r\n");  // a format file by its tag only
        host_.upload_choice = 2;
        const int wake_ups = sim_->Snapshot().wake_ups;
        // The same item data, 0x449, goes with each target, so the rows differ only in model, file
        // and target path.
        EXPECT_FALSE(
            driver_->Transfer(dir_.File(std::string("pc/") + c.file), 0, c.target, 0x449, 0, 0));
        EXPECT_EQ(sim_->Snapshot().wake_ups, wake_ups);
        const auto shown = boxes_.Shown();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text, c.box ? std::string(c.box) + c.target + "!"
                                           : "Unknown format\nFile format cannot be recognized");
        const auto posts = host_.Posts();
        // A refusal may come after the drive was held, so each of these exits has to release it.
        EXPECT_EQ(std::count_if(posts.begin(), posts.end(),
                                [](auto& p) { return p.first == WM_DRIVE_HOLD; }),
                  std::count_if(posts.begin(), posts.end(),
                                [](auto& p) { return p.first == WM_DRIVE_RELEASE; }));
    }
}

TEST_F(SerialDriverTest, Vks600EraseSeriesAndTheDefaultJob) {
    Start(SerialModel::VKS600);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    // The jobs folder: one erase per job, then the folder is read anew.
    boxes_.Answer(platform::IDYES);
    ASSERT_TRUE(driver_->Delete("COM3\\Job group", tree_.H(Child(Port(), 1))));
    const auto commands = CommandsSince("JOB/ERASE/1");
    ASSERT_GE(commands.size(), 2u);
    // The second erase follows the first directly: the list is read once after the last erase and
    // not between the jobs.
    EXPECT_EQ(commands[1], "JOB/ERASE/2");
    EXPECT_EQ(commands[2], "JOB/CONF/LIST");

    // With one job left, its deletion is refused before anything is sent.
    sim_->Memory().SetName(Area::Jobs, 1, "ONLY");
    ASSERT_TRUE(driver_->FillTree(&tree_, port_));
    ASSERT_EQ(Child(Port(), 1)->children.size(), 1u);
    // All lines are counted, wake-ups included, so an equal count later means that the instrument
    // was not even woken.
    const size_t sent = Lines().size();
    EXPECT_FALSE(driver_->Delete("x", tree_.H(Child(Child(Port(), 1), 0))));
    EXPECT_EQ(Lines().size(), sent);
    EXPECT_EQ(boxes_.Shown().back().text, "Default job cannot be deleted!");
}

TEST_F(SerialDriverTest, EraseRefusedByTheInstrumentStopsTheSeries) {
    Start(SerialModel::VKS600);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    boxes_.Answer(platform::IDYES);
    // The instrument refuses the first erase. The series must stop there and Delete must report
    // false, so job 2 is left alone.
    sim_->QueueReplies("JOB/ERASE/1", {"@E150"});
    EXPECT_FALSE(driver_->Delete("COM3\\Job group", tree_.H(Child(Port(), 1))));
    EXPECT_FALSE(Sent("JOB/ERASE/2"));
}

TEST_F(SerialDriverTest, RenamesSendTheNameRulesOrAsk) {
    Start(SerialModel::VKS600);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    Node* job = Child(Child(Port(), 1), 1);
    // "Site9" keeps the name rules and goes out without a question. The text of the item changes
    // with it, while the label number stays.
    ASSERT_TRUE(driver_->Rename("COM3\\Job group\\Jobs 2: SITE2", "Site9", tree_.H(job)));
    EXPECT_TRUE(Sent("JOB/SET/Site9/2"));
    EXPECT_EQ(Child(Child(Port(), 1), 1)->text, "Jobs 2: Site9");

    // "12345" breaks the name rules, so the dialog asks and its answer "Roads" is sent in its
    // place. The 1 on the wire is the list number 0 from the item data plus one.
    host_.new_name = "Roads";
    Node* code = Child(Child(Port(), 0), 0);
    ASSERT_TRUE(driver_->Rename("COM3\\Codelists\\Code 1: TOPO: 8 ", "12345", tree_.H(code)));
    EXPECT_FALSE(Sent("CODE/SET/12345/1"));
    EXPECT_TRUE(Sent("CODE/SET/Roads/1"));

    const size_t sent = Lines().size();
    // Format files take no new name, and the unchanged number of lines shows that this is decided
    // without asking the instrument.
    EXPECT_FALSE(driver_->Rename("COM3\\Format group\\Format files 1: STANDARD", "X",
                                 tree_.H(Child(Child(Port(), 2), 0))));
    EXPECT_EQ(Lines().size(), sent);
}

TEST_F(SerialDriverTest, NamingRefusedByTheInstrumentStopsTheOperation) {
    Start(SerialModel::VKS600);
    sim_->Memory().SetName(Area::Jobs, 3, "");
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    const std::string ovix = dir_.Write("pc/list.ovx",
                                        "#OVIX-TEXT 1\r\n5 version=1 converter=\"x\"\r\n"
                                        "21 number=1 code=\"TREE\" kind=1\r\n#END\r\n");
    ASSERT_EQ(OVIXToCodelistDb(ovix.c_str(), dir_.File("pc/Signs.crf").c_str(), nullptr, 2), 0);
    const std::string points =
        dir_.Write("pc/p.qxf", "110001+00000PT1 81..10+00001000 82..10+00002000 \r\n");
    std::filesystem::create_directories(dir_.File("tmp"));
    // Temporary files go into a folder of their own for this test, so a converted code list left
    // behind would show at the end.
    const ScopedEnv temp{"TMPDIR", dir_.File("tmp")};
    struct Case {
        const char* what;
        const char* refused;
        // Called only in the loop below. The lambdas take the locals of this test by reference and
        // look up the tree item when they run, not when the table is built.
        std::function<bool()> run;
        const char* not_sent;
        const char* box;  // the box the user then sees, or nullptr
    };
    const Case cases[] = {
        {"rename of a job", "JOB/SET",
         [&] {
             return driver_->Rename("COM3\\Job group\\Jobs 2: SITE2", "Site9",
                                    tree_.H(Child(Child(Port(), 1), 1)));
         },
         nullptr, nullptr},
        {"code list replaced", "CODE/SET",
         [&] {
             host_.upload_choice = 0;
             return driver_->Transfer(dir_.File("pc/Signs.crf"), 0,
                                      "COM3: VKS601\\Codelists\\Code 1: TOPO: 8 ", 0x00000443, 0,
                                      0);
         },
         "CODE/SND/1", "Invalid source file"},
        {"new job", "JOB/SET",
         [&] {
             host_.new_name = "North7";
             host_.upload_choice = 3;
             return driver_->Transfer(points, 0, "COM3: VKS601\\Job group\\Jobs 3: <empty>",
                                      0x00030441, 0, 0);
         },
         "JOB/SND/COORD/3", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Boxes add up over the rows, so a row that expects one must raise the count and not
        // merely find the text of an earlier box.
        const size_t boxes = boxes_.Shown().size();
        // The command is matched by its start: "JOB/SET" catches the naming whatever name and
        // number follow.
        sim_->QueueReplies(c.refused, {"@E150"});
        EXPECT_FALSE(c.run());
        // A refused naming should leave no worker behind. If one were running all the same, its
        // lines would be on the wire before the search.
        WaitForWorker();
        if (c.not_sent) {
            EXPECT_FALSE(Sent(c.not_sent));
        }
        const auto shown = boxes_.Shown();
        if (c.box) {
            ASSERT_GT(shown.size(), boxes);
            EXPECT_EQ(shown.back().text, c.box);
        }
        EXPECT_FALSE(driver_->IsConnected());
    }
    // A refusal must leave no trace on either side: the old text in the tree, the old name of the
    // code list, and job 3 still free.
    EXPECT_EQ(Child(Child(Port(), 1), 1)->text, "Jobs 2: SITE2");
    EXPECT_EQ(sim_->Memory().Name(Area::Codes, 1), "TOPO");
    EXPECT_EQ(sim_->Memory().Name(Area::Jobs, 3), "");
    // The converted code list went again.
    EXPECT_TRUE(std::filesystem::is_empty(dir_.File("tmp")));
    EXPECT_TRUE(std::filesystem::exists(points));
}

TEST_F(SerialDriverTest, LevelDragIsACopyEvenAsAMove) {
    Start(SerialModel::RQN700);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    host_.download_name = "lvl.txt";
    // The drag says move, but data of a level is only read, so it has to end as a copy without an
    // erase. The level's command has "COORDS" where that of a VKS600 has "COORD".
    ASSERT_TRUE(DragJobPart("Fixed/known points", 1, 0x402, 1));
    WaitForWorker();
    EXPECT_EQ(PcFile("lvl.txt"), platform::ToCrLf(Memory(Area::Jobs, 1, "fixed")));
    EXPECT_TRUE(Sent("JOB/RCV/COORDS/1"));
    EXPECT_FALSE(Sent("JOB/ERASE/COORDS/1"));
}

TEST_F(SerialDriverTest, ModelSettingZeroIsSwitchedAroundTheNameRequest) {
    struct Case {
        SerialModel model;
        const char* name;
        std::vector<std::string> sequence;
    };
    // The setting has to be 1 before the first request and go back to 0 after the last. A level
    // asks for its serial number, "GET//WI12", between the two as well, so the switch must enclose
    // both requests.
    const Case cases[] = {
        {SerialModel::VKS600, "Corvalis", {"CONF/137", "SET/137/1", "GET//WI13", "SET/137/0"}},
        {SerialModel::RQN700,
         "Corvalis",
         {"CONF/137", "SET/137/1", "GET//WI12", "GET//WI13", "SET/137/0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        Start(c.model);
        sim_->SetIdentity(instrument_sim::SerialIdentity::Corvalis());
        ASSERT_TRUE(driver_->OpenPort("COM3", LineSettings()));
        EXPECT_EQ(driver_->Name(), c.name);
        auto commands = CommandsSince("CONF/137");
        // Cuts the list to the expected length, so commands sent later do not count. The min keeps
        // a list that is too short from being filled up with empty lines, and the comparison then
        // shows what is missing.
        commands.resize(std::min(commands.size(), c.sequence.size()));
        EXPECT_EQ(commands, c.sequence);
        driver_->ClosePort();
    }
}

// A name reply without "+" is the name as it stands; the instrument opens under it.
TEST_F(SerialDriverTest, ANameReplyWithoutPlusIsTheWholeName) {
    for (SerialModel model : {SerialModel::VKS600, SerialModel::RQN700}) {
        SCOPED_TRACE(int(model));
        TearDown();
        Start(model);
        sim_->QueueReplies("GET//WI13", {"VKS601"});
        ASSERT_TRUE(driver_->OpenPort("COM3", LineSettings()));
        EXPECT_EQ(driver_->Name(), "VKS601");
        ASSERT_TRUE(driver_->FillTree(&tree_, port_));
        EXPECT_EQ(Port()->text, "COM3: VKS601");
        driver_->ClosePort();
        // The next Start hangs a new port item into the tree, so the old one goes first. Until
        // then port_ must not be used.
        tree_.root.children.clear();
    }
}

TEST_F(SerialDriverTest, LevelKeepsItsSerialNumberAndGoesOnWithoutOne) {
    Start(SerialModel::RQN700);
    ASSERT_TRUE(driver_->OpenPort("COM3", LineSettings()));
    EXPECT_EQ(driver_->Name(), "RQN701");
    EXPECT_EQ(static_cast<CRQN700&>(*driver_).SerialNumber(), "700815");
    driver_->ClosePort();
    // The three warnings keep the serial number from arriving. The open still succeeds under the
    // same name, and the number kept from the first open has to be cleared and not carried over.
    sim_->QueueReplies("GET//WI12", {"@W101", "@W101", "@W101"});
    ASSERT_TRUE(driver_->OpenPort("COM3", LineSettings()));
    EXPECT_EQ(driver_->Name(), "RQN701");
    EXPECT_EQ(static_cast<CRQN700&>(*driver_).SerialNumber(), "");
}

TEST_F(SerialDriverTest, KxOverwriteQuestionCancelledAsksForAnotherName) {
    Start(SerialModel::KX600_800);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    dir_.Write("pc/a.txt", "keep");
    // Two names for two dialogs: cancelling the overwrite question does not end the download but
    // leads back to the name dialog, and "b.txt" does not exist yet, so it raises no question.
    host_.download_names = {"a.txt", "b.txt"};
    host_.Answer(2);  // cancel the overwrite question
    ASSERT_TRUE(driver_->Transfer("COM3: KX600\\Fixed/known points", 0x443, dir_.File("pc"),
                                  DIF_FOLDER, 0, 0))
        << (boxes_.Shown().empty() ? "" : boxes_.Shown().back().text) << host_.downloads.size();
    WaitForWorker();
    EXPECT_EQ(host_.downloads.size(), 2u);
    EXPECT_EQ(PcFile("a.txt"), "keep");
    EXPECT_EQ(PcFile("b.txt"), platform::ToCrLf(Memory(Area::Jobs, 1, "fixed")));
}

TEST_F(SerialDriverTest, FailedCodeListImportKeepsTheOldDatabase) {
    Start(SerialModel::VKS600);
    // The code list holds plain lines, no exchange file: the import fails.
    sim_->Memory().Write(Area::Codes, 1, "data", "1 TREE\n2 FENCE\n3 WALL\n");
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    dir_.Write("pc/TOPO", "the old database");
    boxes_.Answer(platform::IDYES);  // "File already exists, overwrite it?"
    host_.download_name = "TOPO";
    // The download itself runs to its end, format selection included; it is the import after it
    // that fails. The old database must therefore not be touched before the import has worked, and
    // although the last argument asks for a move, the erase has to wait for the import too.
    ASSERT_TRUE(driver_->Transfer("COM3: VKS601\\Codelists\\Code 1: TOPO: 3 ", 0x00000443,
                                  dir_.File("pc"), DIF_FOLDER, 0, 1));
    WaitForWorker();
    EXPECT_EQ(PcFile("TOPO"), "the old database");
    EXPECT_TRUE(Sent("CODE/RCV/1"));
    EXPECT_TRUE(Sent("FORM/SET/1"));
    // A move: the instrument's code list stays, since nothing usable arrived.
    EXPECT_FALSE(Sent("CODE/ERASE/1"));
    const auto shown = boxes_.Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().caption, "Error");
}

TEST_F(SerialDriverTest, MovedCodeListIsImportedThenErased) {
    Start(SerialModel::VKS600);
    // This time the memory holds valid exchange text, so the import succeeds, the database appears
    // on the PC and only then may the erase go out.
    sim_->Memory().Write(Area::Codes, 1, "data",
                         "#OVIX-TEXT 1\n5 version=1 converter=\"x\"\n"
                         "21 number=1 code=\"TREE\" kind=1\n#END\n");
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    host_.download_name = "Topo.crf";
    ASSERT_TRUE(driver_->Transfer("COM3: VKS601\\Codelists\\Code 1: TOPO: 4 ", 0x00000443,
                                  dir_.File("pc"), DIF_FOLDER, 0, 1));
    WaitForWorker();
    EXPECT_EQ(driver_->LastResult(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir_.File("pc/Topo.crf")));
    EXPECT_TRUE(Sent("CODE/ERASE/1"));
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(SerialDriverTest, KxCodeListDownloadReplacesTheDatabaseOnlyAfterItsImport) {
    Start(SerialModel::KX600_800);
    const std::string ovix = dir_.Write("pc/list.ovx",
                                        "#OVIX-TEXT 1\r\n5 version=1 converter=\"x\"\r\n"
                                        "21 number=1 code=\"TREE\" kind=1\r\n#END\r\n");
    ASSERT_EQ(OVIXToCodelistDb(ovix.c_str(), dir_.File("pc/Made.crf").c_str(), nullptr, 2), 0);
    // The KX row needs a code list in QXF. Converting the database just made gives one that the
    // import is sure to read, which a text written by hand would not.
    ASSERT_EQ(CodelistDbToQXF(dir_.File("pc/Made.crf").c_str(), dir_.File("pc/made.qxf").c_str(),
                              nullptr, 2),
              0);
    const std::string qxf = PcFile("made.qxf");
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    sim_->Memory().Write(Area::Codes, 1, "data", qxf);
    struct Case {
        const char* what;
        bool fails;  // the data ends on an error line
    };
    // The failing row comes first, because the complete move in the second erases the code list
    // that both rows need.
    const Case cases[] = {
        {"an error line ends the data", true},
        {"a complete code list imports, then the move erases it", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fails) sim_->QueueReplies("?", {"@E101"});
        dir_.Write("pc/Topo.crf", "the old database");
        boxes_.Answer(platform::IDYES);  // "File already exists, overwrite it?"
        host_.download_name = "Topo.crf";
        // Both rows share one simulated instrument, so the search for the erase starts with the
        // lines this row adds.
        const size_t before = Lines().size();
        ASSERT_TRUE(
            driver_->Transfer("COM3: KX600\\Code", 0x441, dir_.File("pc"), DIF_FOLDER, 0, 1));
        WaitForWorker();
        driver_->RunQueuedJob();
        const auto lines = Lines();
        const auto erase = std::find(lines.begin() + long(before), lines.end(), "ERASE/CODES");
        if (!c.fails) {
            EXPECT_NE(PcFile("Topo.crf"), "the old database");
            EXPECT_NE(erase, lines.end());
        } else {
            EXPECT_EQ(PcFile("Topo.crf"), "the old database");
            EXPECT_EQ(erase, lines.end());
            EXPECT_NE(Memory(Area::Codes, 1, "data"), "");
        }
        EXPECT_FALSE(driver_->IsConnected());
    }
}

TEST_F(SerialDriverTest, CodeListDirectoryLinesThatCannotBeRead) {
    struct Case {
        const char* what;
        std::vector<std::string> replies;  // to "CODE/CONF/LIST" and the "?" behind it
        bool listed;
        size_t codes;
    };
    // In the first row the second entry equals the one before it and counts as the end, which
    // leaves one code list. The huge number has 20 digits and is beyond 64 bits, so the line must
    // be refused and not read as some other number.
    const Case cases[] = {
        {"a repeat ends the list", {"TOPO,1,3", "TOPO,1,3"}, true, 1},
        {"no comma", {"TOPO"}, false, 0},
        {"empty number", {"TOPO,,3"}, false, 0},
        {"huge number", {"TOPO,99999999999999999999,3"}, false, 0},
        {"not ready twice", {"?", "?"}, false, 0},
    };
    Start(SerialModel::VKS600);
    // One open identifies the instrument. After that FillTree opens and closes the port by itself
    // for each row.
    ASSERT_TRUE(driver_->OpenPort("COM3", LineSettings()));
    driver_->ClosePort();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> list(c.replies.begin(), c.replies.begin() + 1);
        std::vector<std::string> next(c.replies.begin() + 1, c.replies.end());
        sim_->QueueReplies("CODE/CONF/LIST", list);
        // The reply "?" means not ready, and the list command is sent again, so the second reply
        // is queued on that command. In the other rows the second reply answers the "?" with which
        // the driver asks for the next entry.
        if (c.replies.size() > 1 && c.replies[1] == "?")
            sim_->QueueReplies("CODE/CONF/LIST", next);
        else if (!next.empty())
            sim_->QueueReplies("?", next);
        EXPECT_EQ(driver_->FillTree(&tree_, port_), c.listed);
        auto& codes = static_cast<CKRV100new&>(*driver_).Codes();
        EXPECT_EQ(codes.size(), c.codes);
        if (!c.listed) {
            // The first row has filled the tree, so an empty port item here also shows that a
            // failed listing takes away what an earlier one put there.
            EXPECT_TRUE(Port()->children.empty());
        }
        EXPECT_FALSE(driver_->IsConnected());
    }
}

TEST_F(SerialDriverTest, JobAndFormatListLinesThatCannotBeRead) {
    struct Case {
        const char* list;
        std::string reply;
        int next_asked;  // -1: the line is refused at once; else the "?" lines before the list's
                         // own, which the instrument answers with the list's end
    };
    // The numbers follow from the lists read before. The sample has two code lists: the first
    // answers the command, one "?" brings the second and another meets the end, so 2 pass before
    // the job list is read. The two jobs add 2 more in the same way, which makes 4 for the
    // formats.
    const Case cases[] = {
        {"JOB/CONF/LIST", "SITE,1", 2},                        // no block counts
        {"JOB/CONF/LIST", "SITE,1,x,2", -1},                   // a count that is no number
        {"FORM/CONF/LIST", "STANDARD", 4},                     // no slot
        {"FORM/CONF/LIST", std::string(100, 'N') + ",2", -1},  // a name longer than any
    };
    Start(SerialModel::VKS600);
    ASSERT_TRUE(driver_->OpenPort("COM3", LineSettings()));
    driver_->ClosePort();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        sim_->QueueReplies(c.list, {c.reply});
        // Ends the list right behind the unreadable line, so the listing fails because of that
        // line and not because of what the instrument would send next.
        if (c.next_asked >= 0) sim_->QueueReplies("?", {"\x1a"}, c.next_asked);
        EXPECT_FALSE(driver_->FillTree(&tree_, port_));
        EXPECT_TRUE(Port()->children.empty());
        EXPECT_FALSE(driver_->IsConnected());
    }
}

TEST_F(SerialDriverTest, MovedUploadKeepsItsSourceUntilTheEndWasAnswered) {
    Start(SerialModel::KX600_800);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    const std::string points =
        dir_.Write("pc/p.qxf", "110001+00000PT1 81..10+00001000 82..10+00002000 \r\n");
    // The closing Ctrl-Z line is refused: the upload failed and the PC file stays.
    sim_->QueueReplies("\x1a", {"@E174"});
    // The points have gone out in full and only the closing line is refused. That is still a
    // failed upload, so the move may not delete its source.
    ASSERT_TRUE(driver_->Transfer(points, 0, "COM3: KX600\\Fixed/known points", 0x443, 0, 1));
    WaitForWorker();
    EXPECT_NE(driver_->LastResult(), 0);
    EXPECT_TRUE(std::filesystem::exists(points));

    // The same drop again with no reply queued: the file that was kept can be sent as it is, and
    // only this complete upload removes it.
    ASSERT_TRUE(driver_->Transfer(points, 0, "COM3: KX600\\Fixed/known points", 0x443, 0, 1));
    WaitForWorker();
    EXPECT_EQ(driver_->LastResult(), 0);
    EXPECT_TRUE(Sent("SND/COORDS"));
    EXPECT_FALSE(std::filesystem::exists(points));
    EXPECT_EQ(Memory(Area::Jobs, 1, "fixed"), "110001+00000PT1 81..10+00001000 82..10+00002000 \n");
}

// The fixed points go back as they came, under the name the download dialog gave them.
TEST_F(SerialDriverTest, KxFixedPointsDownloadedUploadBackToTheInstrument) {
    Start(SerialModel::KX600_800);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    const std::string fixed = Memory(Area::Jobs, 1, "fixed");
    host_.download_name = "kxfixed.crd";
    ASSERT_TRUE(driver_->Transfer("COM3: KX600\\Fixed/known points", 0x443, dir_.File("pc"),
                                  DIF_FOLDER, 0, 0));
    WaitForWorker();
    ASSERT_EQ(driver_->LastResult(), 0);
    ASSERT_EQ(PcFile("kxfixed.crd"), platform::ToCrLf(fixed));

    // Other data takes the place of the points on the instrument, so finding the old ones at the
    // end proves that they came back from the PC file.
    sim_->Memory().Write(Area::Jobs, 1, "fixed", "FPX\n");
    ASSERT_TRUE(driver_->Transfer(dir_.File("pc/kxfixed.crd"), 0, "COM3: KX600\\Fixed/known points",
                                  0x443, 0, 0))
        << (boxes_.Shown().empty() ? "" : boxes_.Shown().back().text);
    WaitForWorker();
    EXPECT_EQ(driver_->LastResult(), 0);
    EXPECT_EQ(Memory(Area::Jobs, 1, "fixed"), fixed);
}

TEST_F(SerialDriverTest, FreeJobsAreListedBehindTheNamedOnes) {
    for (SerialModel model : {SerialModel::VKS600, SerialModel::RQN700}) {
        TearDown();
        Start(model);
        // Job 2 becomes free and job 3 gets a name, so labels and job numbers part: "Jobs 2" is
        // ZED with 3 in the upper half of its data, and the free job 2 is listed last as "Jobs 3:
        // <empty>".
        sim_->Memory().SetName(Area::Jobs, 2, "");
        sim_->Memory().SetName(Area::Jobs, 3, "ZED");
        ASSERT_NO_FATAL_FAILURE(OpenAndList());
        Node* jobs = Child(Port(), 1);
        ASSERT_EQ(jobs->children.size(), 3u);
        EXPECT_EQ(Child(jobs, 0)->text, "Jobs 1: DEFAULT");
        EXPECT_EQ(Child(jobs, 1)->text, "Jobs 2: ZED");
        EXPECT_EQ(Child(jobs, 1)->data >> 16, 3u);
        EXPECT_EQ(Child(jobs, 2)->text, "Jobs 3: <empty>");
        // The level shows no parts of a free job.
        EXPECT_EQ(Child(jobs, 2)->children.size(), model == SerialModel::RQN700 ? 0u : 2u);
        driver_.reset();
        tree_.root.children.clear();
    }
}

// A download is a text file of the PC: each line ends in CR LF, in a new file, an overwritten
// one and after the old content of an appended one, from every model, by copy and by move.
TEST_F(SerialDriverTest, DownloadedLinesEndInCrLf) {
    struct Case {
        SerialModel model;
        const char* source;
        uint32_t source_data;
        const char* part;
    };
    const Case cases[] = {
        {SerialModel::VKS600, "COM3: X\\Job group\\Jobs 1: X\\Measurements data: 3 Block",
         0x00010403, "measurements"},
        {SerialModel::KX600_800, "COM3: KX600\\Measurements data", 0x403, "measurements"},
        {SerialModel::RQN700, "COM3: X\\Job group\\Jobs 1: X\\Fixed/known points: 2 Block",
         0x00010402, "fixed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TearDown();
        driver_.reset();
        tree_.root.children.clear();
        for (const char* name : {"new.txt", "old.txt", "over.txt"})
            std::filesystem::remove(dir_.File(std::string("pc/") + name));
        std::filesystem::remove_all(dir_.File("memory"));  // the last case's move erased it
        Start(c.model);
        ASSERT_NO_FATAL_FAILURE(OpenAndList());
        const std::string lines = platform::ToCrLf(Memory(Area::Jobs, 1, c.part));
        // Keeps the comparisons below from passing on an empty memory.
        ASSERT_NE(lines.find("\r\n"), std::string::npos);
        // One download with its wait and its result. A failed ASSERT_TRUE leaves only the lambda,
        // and the comparison of the file after the call then shows the failure too.
        const auto download = [&](const char* name, int answer, int move) {
            if (answer) host_.Answer(answer);
            host_.download_name = name;
            ASSERT_TRUE(
                driver_->Transfer(c.source, c.source_data, dir_.File("pc"), DIF_FOLDER, 0, move));
            WaitForWorker();
            EXPECT_EQ(driver_->LastResult(), 0);
        };
        download("new.txt", 0, 0);
        EXPECT_EQ(PcFile("new.txt"), lines);
        dir_.Write("pc/old.txt", "old\r\n");
        download("old.txt", kAppendAnswer, 0);
        EXPECT_EQ(PcFile("old.txt"), "old\r\n" + lines);
        dir_.Write("pc/over.txt", "x\r\n");
        // The move comes last, since on a VKS600 and a KX it erases the data that the two copies
        // before it still had to read.
        download("over.txt", kOverwriteAnswer, 1);
        EXPECT_EQ(PcFile("over.txt"), lines);
    }
}

TEST_F(SerialDriverTest, CancelledDownloadCutsAnAppendedFileBack) {
    Start(SerialModel::VKS600);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    dir_.Write("pc/m.txt", "old\n");
    host_.Answer(kAppendAnswer);
    host_.download_name = "m.txt";
    // Two lines arrive and then nothing, so the file has grown when the user cancels. It must be
    // cut back to "old\n", the length it had before the download.
    sim_->SilenceAfterDataLines(2);
    ASSERT_TRUE(DragJobPart("Measurements data", 1, 0x403, 1));
    // The patient worker waits on the silent instrument until the user cancels.
    ASSERT_TRUE(runner_->Recorder().WaitFromPc(1, 1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto started = std::chrono::steady_clock::now();
    // ClosePort cancels the wait and comes back with the worker ended, so the result and the file
    // can be checked at once.
    driver_->ClosePort();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_FALSE(driver_->IsWorkerRunning());
    EXPECT_NE(driver_->LastResult(), 0);
    EXPECT_EQ(PcFile("m.txt"), "old\n");
    EXPECT_FALSE(Sent("JOB/ERASE/OBSERV/1"));
}

TEST_F(SerialDriverTest, ErasesSendTheCommandsOfTheDeletedItemThenReadItsFolder) {
    struct Case {
        SerialModel model;
        std::vector<size_t> item;  // child positions from the port item
        bool deleted;
        std::vector<std::string> commands;  // erases and list reads, in order
    };
    // An empty path is the port itself; {1, 0, 0} goes through the job group and job 1 to its
    // fixed points. Deleting the whole format folder erases slots 2 and 3 only, though slot 1 can
    // be erased by itself. Deleting the port erases and re-reads folder by folder, then reads the
    // three lists once more. A KX sends no list read, and its format folder refuses.
    const Case cases[] = {
        {SerialModel::VKS600, {0, 0}, true, {"CODE/ERASE/1", "CODE/CONF/LIST"}},
        {SerialModel::VKS600, {2, 1}, true, {"FORM/ERASE/1", "FORM/CONF/LIST"}},
        {SerialModel::VKS600, {1, 1}, true, {"JOB/ERASE/2", "JOB/CONF/LIST"}},
        {SerialModel::VKS600, {1, 0, 0}, true, {"JOB/ERASE/COORD/1", "JOB/CONF/LIST"}},
        {SerialModel::VKS600, {1, 1, 1}, true, {"JOB/ERASE/OBSERV/2", "JOB/CONF/LIST"}},
        {SerialModel::VKS600, {0}, true, {"CODE/ERASE/1", "CODE/ERASE/2", "CODE/CONF/LIST"}},
        {SerialModel::VKS600, {2}, true, {"FORM/ERASE/2", "FORM/ERASE/3", "FORM/CONF/LIST"}},
        {SerialModel::VKS600,
         {},
         true,
         {"CODE/ERASE/1", "CODE/ERASE/2", "CODE/CONF/LIST", "JOB/ERASE/1", "JOB/ERASE/2",
          "JOB/CONF/LIST", "FORM/ERASE/2", "FORM/ERASE/3", "FORM/CONF/LIST", "CODE/CONF/LIST",
          "JOB/CONF/LIST", "FORM/CONF/LIST"}},
        {SerialModel::KX600_800, {0}, true, {"ERASE/CODES"}},
        {SerialModel::KX600_800, {1}, true, {"ERASE/COORDS"}},
        {SerialModel::KX600_800, {2}, true, {"ERASE/OBSERV"}},
        {SerialModel::KX600_800, {3}, false, {}},
        {SerialModel::KX600_800, {}, true, {"ERASE/CODES", "ERASE/COORDS", "ERASE/OBSERV"}},
    };
    for (const Case& c : cases) {
        TearDown();
        driver_.reset();
        tree_.root.children.clear();
        std::filesystem::remove_all(dir_.File("memory"));
        Start(c.model);
        ASSERT_NO_FATAL_FAILURE(OpenAndList());
        Node* node = Port();
        std::string trace = node->text;
        for (size_t index : c.item) {
            node = Child(node, index);
            trace += " / " + node->text;
        }
        SCOPED_TRACE(trace);
        // OpenAndList has sent list reads of its own, so only lines after this point belong to the
        // deletion.
        const size_t before = Lines().size();
        boxes_.Answer(platform::IDYES);
        EXPECT_EQ(driver_->Delete("x", tree_.H(node)), c.deleted);
        std::vector<std::string> commands;
        const auto lines = Lines();
        for (size_t i = before; i < lines.size(); ++i)
            if (lines[i].find("ERASE") != std::string::npos ||
                lines[i].find("CONF/LIST") != std::string::npos)
                commands.push_back(lines[i]);
        EXPECT_EQ(commands, c.commands);
        EXPECT_FALSE(driver_->IsConnected());
    }
}

TEST_F(SerialDriverTest, RefusedFormatSelectionUndoesTheDownloadsTarget) {
    struct Case {
        SerialModel model;
        const char* refused;  // the format selection the instrument refuses
        int answer;           // 0: a new file
        const char* after;
    };
    // The file on the PC is prepared before the instrument is asked for the format, so a refusal
    // has to undo it: a new file goes away, an appended one keeps just its old content.
    const Case cases[] = {
        {SerialModel::VKS600, "FORM/SET", 0, "<missing>"},
        {SerialModel::VKS600, "FORM/SET", kAppendAnswer, "old\n"},
        {SerialModel::RQN700, "FORM/SET", 0, "<missing>"},
        {SerialModel::KX600_800, "SET/136", 0, "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused + std::string(" ") + std::to_string(c.answer));
        TearDown();
        driver_.reset();
        tree_.root.children.clear();
        Start(c.model);
        ASSERT_NO_FATAL_FAILURE(OpenAndList());
        std::filesystem::remove(dir_.File("pc/m.txt"));
        if (c.answer) {
            dir_.Write("pc/m.txt", "old\n");
            host_.Answer(c.answer);
        }
        host_.download_name = "m.txt";
        sim_->QueueReplies(c.refused, {"@E150"});
        // A KX has no jobs, so its measurements are dragged by their own path and not through
        // DragJobPart. Both ways ask for a move.
        const bool started = c.model == SerialModel::KX600_800
                                 ? driver_->Transfer("COM3: KX600\\Measurements data", 0x403,
                                                     dir_.File("pc"), DIF_FOLDER, 0, 1)
                                 : DragJobPart("Measurements data", 1, 0x403, 1);
        WaitForWorker();
        // The refusal may come back from Transfer itself or from the worker it started. Either
        // will do; what must not happen is a start that ends with the result 0.
        EXPECT_FALSE(started && driver_->LastResult() == 0);
        EXPECT_EQ(PcFile("m.txt"), c.after);
        EXPECT_FALSE(driver_->IsConnected());
        EXPECT_NE(Memory(Area::Jobs, 1, "measurements"), "");
        const auto posts = host_.Posts();
        EXPECT_EQ(std::count_if(posts.begin(), posts.end(),
                                [](auto& p) { return p.first == WM_DRIVE_HOLD; }),
                  std::count_if(posts.begin(), posts.end(),
                                [](auto& p) { return p.first == WM_DRIVE_RELEASE; }));
    }
}

TEST_F(SerialDriverTest, CodeFileOfAnotherKindIsRefusedBeforeTheCodeListIsNamed) {
    Start(SerialModel::VKS600);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    const std::string codes =
        dir_.Write("pc/Signs.qxf", "41....+     ABC 42....+      12\r\n");  // a QXF code file
    host_.upload_choice = 0;
    EXPECT_FALSE(
        driver_->Transfer(codes, 0, "COM3: VKS601\\Codelists\\Code 1: TOPO: 8 ", 0x00000443, 0, 0));
    const auto shown = boxes_.Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, "Unknown format\nCode file cannot be recognized ");
    // The naming comes first in a code upload. Sent before the check of the file, it would leave
    // the old codes on the instrument under a new name.
    EXPECT_FALSE(Sent("CODE/SET/Signs/1"));
    EXPECT_EQ(sim_->Memory().Name(Area::Codes, 1), "TOPO");
    EXPECT_FALSE(driver_->IsConnected());
}

TEST(SerialDriverFactory, RegistersTheThreeModels) {
    auto& factory = InstrumentFactory::Instance();
    // What Create returns is a temporary that lives to the end of its statement, so the pointer
    // from get() is good for the cast and no longer.
    EXPECT_NE(dynamic_cast<CKRV100new*>(factory.Create("VKS600").get()), nullptr);
    EXPECT_NE(dynamic_cast<CKRV100old*>(factory.Create("KX600/800").get()), nullptr);
    EXPECT_NE(dynamic_cast<CRQN700*>(factory.Create("RQN700").get()), nullptr);
}

}  // namespace
}  // namespace travan

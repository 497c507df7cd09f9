// The three serial drivers against the simulated instrument on a pseudo-terminal: trees,
// downloads, uploads, erases and renames as they cross the wire, and what reaches the PC files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "data_exchange/app/browser/instrument_factory.h"
#include "data_exchange/drivers/serial/krv100new.h"
#include "data_exchange/drivers/serial/krv100old.h"
#include "data_exchange/drivers/serial/rqn700.h"
#include "data_exchange/drivers/tests/fakes.h"
#include "data_exchange/formats/codelist/codelist_ovix.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_box.h"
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

constexpr uint32_t DIF_FOLDER = 0x08;
constexpr int kOverwriteAnswer = 32772;
constexpr int kAppendAnswer = 32773;

// Pauses of the drivers (wake-ups, waits for the instrument) pass twenty times faster; the
// port's own time-outs keep real time.
class QuickPauses : public platform::Clock {
public:
    QuickPauses() { platform::SetClock(this); }
    ~QuickPauses() override { platform::SetClock(nullptr); }
    uint64_t NowMs() override {
        return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
    }
    void SleepMs(uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::microseconds(uint64_t(ms) * 50));
    }
};

// The host with the transfer dialogs answered from the test.
class DialogHost : public testing::FakeHost {
public:
    bool AskDownload(DownloadDialogRequest& request) override {
        downloads.push_back(request);
        if (!download_names.empty()) {
            download_name = download_names.front();
            download_names.erase(download_names.begin());
        }
        if (download_name.empty()) return false;
        request.file_name = download_name;
        if (download_format >= 0) request.format = download_format;
        return true;
    }
    bool AskUpload(UploadDialogRequest& request) override {
        uploads.push_back(request);
        if (upload_choice < 0) return false;
        request.selection = upload_choice;
        return true;
    }
    bool AskJobUpload(JobUploadDialogRequest& request) override {
        job_uploads.push_back(request);
        if (upload_choice < 0) return false;
        request.job = upload_choice;
        return true;
    }
    std::string download_name;
    std::vector<std::string> download_names;  // answered in turn before download_name
    int download_format = -1;
    int upload_choice = -1;
    std::vector<DownloadDialogRequest> downloads;
    std::vector<UploadDialogRequest> uploads;
    std::vector<JobUploadDialogRequest> job_uploads;
};

SETTINGS LineSettings() {
    SETTINGS settings;
    settings.baudRate = "9600";
    settings.dataBits = "8";
    settings.parity = 1;
    settings.stopBits = "1";
    settings.endMark = "CRLF";
    return settings;
}

std::unique_ptr<CKRV100> MakeDriver(SerialModel model) {
    switch (model) {
        case SerialModel::VKS600:
            return std::make_unique<CKRV100new>();
        case SerialModel::KX600_800:
            return std::make_unique<CKRV100old>();
        case SerialModel::RQN700:
            return std::make_unique<CRQN700>();
    }
    return nullptr;
}

class SerialDriverTest : public ::testing::Test {
protected:
    void Start(SerialModel model) {
        ASSERT_TRUE(pty_.Ok()) << pty_.Error();
        dir_.Write("ports.ini", "[Ports]\r\nCOM3=" + pty_.SlavePath() + "\r\n");
        std::filesystem::create_directories(dir_.File("memory"));
        std::filesystem::create_directories(dir_.File("pc"));
        sim_ = std::make_unique<SerialCommandInstrument>(model, dir_.File("memory"));
        sim_->Memory().SeedSample();
        runner_ = std::make_unique<instrument_sim::InstrumentRunner>(pty_, *sim_);
        ASSERT_TRUE(runner_->Start());
        driver_ = MakeDriver(model);
        port_ = tree_.InsertItem(nullptr, "COM3", 0, 0x400);
    }
    void TearDown() override {
        driver_.reset();
        if (runner_) runner_->Stop();
    }
    // Opens, identifies and lists the instrument as the browser view does.
    void OpenAndList() {
        ASSERT_TRUE(driver_->OpenPort("COM3", LineSettings()));
        ASSERT_TRUE(driver_->FillTree(&tree_, port_));
    }
    void WaitForWorker() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (driver_->IsWorkerRunning() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(driver_->IsWorkerRunning());
    }
    Node* Port() { return tree_.N(port_); }
    static Node* Child(Node* node, size_t index) {
        auto it = node->children.begin();
        std::advance(it, index);
        return &*it;
    }
    std::vector<std::string> Lines() const { return sim_->Snapshot().lines; }
    bool Sent(const std::string& line) const {
        const auto lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Lines from the PC after the first `line`, wake-ups and clearing left out.
    std::vector<std::string> CommandsSince(const std::string& line) const {
        std::vector<std::string> out;
        bool seen = false;
        for (const std::string& sent : Lines()) {
            if (sent == line) seen = true;
            if (seen && sent != "c" && sent != "a" && sent != "b") out.push_back(sent);
        }
        return out;
    }
    std::string PcFile(const std::string& name) const {
        return platform::ReadFile(dir_.File("pc/" + name)).value_or("<missing>");
    }
    std::string Memory(Area area, int number, const std::string& part) const {
        return sim_->Memory().Read(area, number, part);
    }
    // Measurements of a job, dragged onto the PC folder.
    bool DragJobPart(const std::string& part, int job, uint32_t low, int move) {
        return driver_->Transfer("COM3: X\\Job group\\Jobs 1: X\\" + part + ": 2 Block",
                                 (uint32_t(job) << 16) | low, dir_.File("pc"), DIF_FOLDER, 0, move);
    }

    const ScopedTempDir dir_{"serial-drivers"};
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
    OpenAndList();
    EXPECT_EQ(Port()->text, "COM3: VKS601");
    EXPECT_EQ(Port()->data, 0x441u);
    ExpectChildren(Port(), {{"Codelists", 0x449}, {"Job group", 0x441}, {"Format group", 0x449}});
    ExpectChildren(Child(Port(), 0),
                   {{"Code 1: TOPO: 3 ", 0x00000443}, {"Code 2: <empty>: 0 ", 0x00010443}});
    ExpectChildren(Child(Port(), 1),
                   {{"Jobs 1: DEFAULT", 0x00010441}, {"Jobs 2: SITE2", 0x00020441}});
    ExpectChildren(Child(Child(Port(), 1), 0), {{"Fixed/known points: 2 Block", 0x00010443},
                                                {"Measurements data: 3 Block", 0x00010403}});
    Node* formats = Child(Port(), 2);
    ASSERT_EQ(formats->children.size(), 4u);
    EXPECT_EQ(Child(formats, 0)->text, "Format files 1: STANDARD");
    EXPECT_EQ(Child(formats, 3)->text, "Format files 4: <empty>");
    EXPECT_EQ(Child(formats, 3)->data & 0xFFFF, 0x440u);
    EXPECT_FALSE(driver_->IsConnected());

    // A second listing reuses the items in place; a job gone on the instrument goes here too.
    Node* first_job = Child(Child(Port(), 1), 0);
    sim_->Memory().Remove(Area::Jobs, 2);
    ASSERT_TRUE(driver_->FillTree(&tree_, port_));
    EXPECT_EQ(Child(Child(Port(), 1), 0), first_job);
    EXPECT_EQ(Child(Port(), 1)->children.size(), 1u);
}

TEST_F(SerialDriverTest, Kx600TreeShowsFixedItemsAndFourSlots) {
    Start(SerialModel::KX600_800);
    OpenAndList();
    EXPECT_EQ(Port()->text, "COM3: KX600");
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
    OpenAndList();
    EXPECT_EQ(Port()->data, 0x400u);
    ExpectChildren(Port(), {{"Codelists", 0x408}, {"Job group", 0x400}, {"Format group", 0x408}});
    Node* job = Child(Child(Port(), 1), 0);
    EXPECT_EQ(job->data, 0x00010400u);
    ExpectChildren(job, {{"Fixed/known points: 2 Block", 0x00010402},
                         {"Measurements data: 3 Block", 0x00010402}});
    ExpectChildren(Child(Port(), 2), {{"Format files 1: USER1", 0x00020400},
                                      {"Format files 2: <empty>", 0x00030400}});
    // No item offers a drop, a deletion or a new name.
    std::function<void(const Node&)> check = [&](const Node& node) {
        EXPECT_EQ(node.data & (0x01 | 0x04 | 0x40), 0u) << node.text;
        for (const Node& child : node.children) check(child);
    };
    check(*Port());
    EXPECT_FALSE(driver_->Delete("COM3", port_));
    EXPECT_FALSE(
        driver_->Rename("COM3\\Job group\\Jobs 1: DEFAULT", "X1", tree_.H(const_cast<Node*>(job))));
}

TEST_F(SerialDriverTest, Vks600MoveDownloadsByteForByteThenErases) {
    Start(SerialModel::VKS600);
    OpenAndList();
    host_.download_name = "job1.txt";
    ASSERT_TRUE(DragJobPart("Measurements data", 1, 0x403, 1));
    WaitForWorker();
    EXPECT_EQ(PcFile("job1.txt"),
              "ST FP1 1.550\nBS FP2 12.3456 90.1234 50.987\nPT 100 45.6789 89.9876 23.456\n");
    EXPECT_EQ(driver_->LastResult(), 0);
    const auto commands = CommandsSince("JOB/RCV/OBSERV/1");
    ASSERT_FALSE(commands.empty());
    EXPECT_TRUE(Sent("JOB/ERASE/OBSERV/1"));
    EXPECT_EQ(Memory(Area::Jobs, 1, "measurements"), "");
    // The drive held for the write was released once.
    const auto posts = host_.Posts();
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
    const Case cases[] = {
        {"new file", 0, nullptr, "<missing>"},
        {"append", kAppendAnswer, "old\n", "old\n"},
        {"overwrite", kOverwriteAnswer, "old\n", "old\n"},
    };
    Start(SerialModel::VKS600);
    OpenAndList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir_.File("pc/m.txt"));
        if (c.before) dir_.Write("pc/m.txt", c.before);
        if (c.answer) host_.Answer(c.answer);
        host_.download_name = "m.txt";
        // The stream ends on an error line after its first data line.
        sim_->QueueReplies("?", {"PT 1 1.0 2.0 3.0", "@E101"});
        ASSERT_TRUE(DragJobPart("Measurements data", 1, 0x403, 1));
        WaitForWorker();
        EXPECT_NE(driver_->LastResult(), 0);
        EXPECT_EQ(PcFile("m.txt"), c.after);
        EXPECT_FALSE(Sent("JOB/ERASE/OBSERV/1"));
        EXPECT_NE(Memory(Area::Jobs, 1, "measurements"), "");
    }
}

TEST_F(SerialDriverTest, AppendKeepsTheOldContentInFront) {
    Start(SerialModel::VKS600);
    OpenAndList();
    dir_.Write("pc/m.txt", "old\n");
    host_.Answer(kAppendAnswer);
    host_.download_name = "m.txt";
    ASSERT_TRUE(DragJobPart("Measurements data", 2, 0x403, 0));
    WaitForWorker();
    EXPECT_EQ(PcFile("m.txt"), "old\nST FP1 1.600\nPT 200 10.0000 90.0000 10.000\n");
    EXPECT_FALSE(Sent("JOB/ERASE/OBSERV/2"));
}

TEST_F(SerialDriverTest, EmptyJobPartOrCancelledDialogStartsNothingAndReleasesTheDrive) {
    Start(SerialModel::VKS600);
    OpenAndList();
    host_.download_name = "x.txt";
    EXPECT_FALSE(DragJobPart("Fixed/known points", 2, 0x443, 0));  // job 2 has no fixed points
    EXPECT_TRUE(host_.downloads.empty());
    host_.download_name.clear();
    EXPECT_FALSE(DragJobPart("Measurements data", 1, 0x403, 0));
    EXPECT_EQ(host_.downloads.size(), 1u);
    const auto posts = host_.Posts();
    EXPECT_EQ(
        std::count_if(posts.begin(), posts.end(), [](auto& p) { return p.first == WM_DRIVE_HOLD; }),
        std::count_if(posts.begin(), posts.end(),
                      [](auto& p) { return p.first == WM_DRIVE_RELEASE; }));
    EXPECT_FALSE(Sent("JOB/RCV/OBSERV/1"));
}

TEST_F(SerialDriverTest, KxMoveSendsEraseOnlyAfterCompleteEnd) {
    Start(SerialModel::KX600_800);
    OpenAndList();
    host_.download_name = "kx.txt";
    ASSERT_TRUE(driver_->Transfer("COM3: KX600\\Measurements data", 0x403, dir_.File("pc"),
                                  DIF_FOLDER, 0, 1));
    WaitForWorker();
    const auto commands = CommandsSince("RCV/OBSERV");
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), "ERASE/OBSERV");
    EXPECT_EQ(PcFile("kx.txt"),
              "ST FP1 1.550\nBS FP2 12.3456 90.1234 50.987\nPT 100 45.6789 89.9876 23.456\n");
}

TEST_F(SerialDriverTest, KxDownloadEndingOnSilenceIsAFailure) {
    Start(SerialModel::KX600_800);
    OpenAndList();
    host_.download_name = "kx.txt";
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
    OpenAndList();
    // A code-list database made from an exchange file, and a code-list text file.
    const std::string ovix = dir_.Write("pc/list.ovx",
                                        "#OVIX-TEXT 1\r\n5 version=1 converter=\"x\"\r\n"
                                        "21 number=1 code=\"TREE\" kind=1\r\n#END\r\n");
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
                                      "COM3: VKS601\\Codelists\\Code 1: TOPO: 3 ", 0x00000443, 0,
                                      0));
        WaitForWorker();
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
    OpenAndList();
    dir_.Write("pc/mine.frt", "@frt_orig 1\r\nPT %s\r\nEND\r\n");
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
    OpenAndList();
    // Detected as a format file, but its first line is not the origin line.
    dir_.Write("pc/bad.frt", "PT %s\r\n@frt_orig\r\n");
    host_.upload_choice = 2;
    const int wake_ups = sim_->Snapshot().wake_ups;
    EXPECT_FALSE(
        driver_->Transfer(dir_.File("pc/bad.frt"), 0, "COM3: KX600\\Format group", 0x448, 0, 0));
    EXPECT_EQ(sim_->Snapshot().wake_ups, wake_ups);
    const auto shown = boxes_.Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().text.find("Wrong file type"), std::string::npos);
}

TEST_F(SerialDriverTest, CoordinatesOnAFreeJobAskANameAndGoIntoTheNewJob) {
    Start(SerialModel::VKS600);
    sim_->Memory().SetName(Area::Jobs, 3, "");
    OpenAndList();
    const std::string points =
        dir_.Write("pc/points 1.qxf", "110001+00000PT1 81..10+00001000 82..10+00002000 \r\n");
    host_.new_name = "North7";
    host_.upload_choice = 3;
    ASSERT_TRUE(
        driver_->Transfer(points, 0, "COM3: VKS601\\Job group\\Jobs 3: <empty>", 0x00030441, 0, 0));
    WaitForWorker();
    // "points 1" breaks the name rules: the name dialog asked, and its answer went on.
    ASSERT_FALSE(host_.asked.empty());
    EXPECT_TRUE(Sent("JOB/SET/North7/3"));
    EXPECT_TRUE(Sent("JOB/SND/COORD/3"));
    EXPECT_EQ(sim_->Memory().Name(Area::Jobs, 3), "North7");
    EXPECT_FALSE(Memory(Area::Jobs, 3, "fixed").empty());
}

TEST_F(SerialDriverTest, CodeFileOnAFormatItemIsRefused) {
    Start(SerialModel::VKS600);
    OpenAndList();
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

TEST_F(SerialDriverTest, Vks600EraseSeriesAndTheDefaultJob) {
    Start(SerialModel::VKS600);
    OpenAndList();
    // The jobs folder: one erase per job, then the folder is read anew.
    boxes_.Answer(platform::IDYES);
    ASSERT_TRUE(driver_->Delete("COM3\\Job group", tree_.H(Child(Port(), 1))));
    const auto commands = CommandsSince("JOB/ERASE/1");
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[1], "JOB/ERASE/2");
    EXPECT_EQ(commands[2], "JOB/CONF/LIST");

    // With one job left, its deletion is refused before anything is sent.
    sim_->Memory().SetName(Area::Jobs, 1, "ONLY");
    ASSERT_TRUE(driver_->FillTree(&tree_, port_));
    ASSERT_EQ(Child(Port(), 1)->children.size(), 1u);
    const size_t sent = Lines().size();
    EXPECT_FALSE(driver_->Delete("x", tree_.H(Child(Child(Port(), 1), 0))));
    EXPECT_EQ(Lines().size(), sent);
    EXPECT_EQ(boxes_.Shown().back().text, "Default job cannot be deleted!");
}

TEST_F(SerialDriverTest, EraseRefusedByTheInstrumentStopsTheSeries) {
    Start(SerialModel::VKS600);
    OpenAndList();
    boxes_.Answer(platform::IDYES);
    sim_->QueueReplies("JOB/ERASE/1", {"@E150"});
    EXPECT_FALSE(driver_->Delete("COM3\\Job group", tree_.H(Child(Port(), 1))));
    EXPECT_FALSE(Sent("JOB/ERASE/2"));
}

TEST_F(SerialDriverTest, RenamesSendTheNameRulesOrAsk) {
    Start(SerialModel::VKS600);
    OpenAndList();
    Node* job = Child(Child(Port(), 1), 1);
    ASSERT_TRUE(driver_->Rename("COM3\\Job group\\Jobs 2: SITE2", "Site9", tree_.H(job)));
    EXPECT_TRUE(Sent("JOB/SET/Site9/2"));
    EXPECT_EQ(Child(Child(Port(), 1), 1)->text, "Jobs 2: Site9");

    host_.new_name = "Roads";
    Node* code = Child(Child(Port(), 0), 0);
    ASSERT_TRUE(driver_->Rename("COM3\\Codelists\\Code 1: TOPO: 3 ", "12345", tree_.H(code)));
    EXPECT_FALSE(Sent("CODE/SET/12345/1"));
    EXPECT_TRUE(Sent("CODE/SET/Roads/1"));

    const size_t sent = Lines().size();
    EXPECT_FALSE(driver_->Rename("COM3\\Format group\\Format files 1: STANDARD", "X",
                                 tree_.H(Child(Child(Port(), 2), 0))));
    EXPECT_EQ(Lines().size(), sent);
}

TEST_F(SerialDriverTest, LevelDragIsACopyEvenAsAMove) {
    Start(SerialModel::RQN700);
    OpenAndList();
    host_.download_name = "lvl.txt";
    ASSERT_TRUE(DragJobPart("Fixed/known points", 1, 0x402, 1));
    WaitForWorker();
    EXPECT_EQ(PcFile("lvl.txt"), Memory(Area::Jobs, 1, "fixed"));
    EXPECT_TRUE(Sent("JOB/RCV/COORDS/1"));
    EXPECT_FALSE(Sent("JOB/ERASE/COORDS/1"));
}

TEST_F(SerialDriverTest, ModelSettingZeroIsSwitchedAroundTheNameRequest) {
    struct Case {
        SerialModel model;
        const char* name;
        std::vector<std::string> sequence;
    };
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
        commands.resize(std::min(commands.size(), c.sequence.size()));
        EXPECT_EQ(commands, c.sequence);
        driver_->ClosePort();
    }
}

TEST_F(SerialDriverTest, LevelKeepsItsSerialNumberAndGoesOnWithoutOne) {
    Start(SerialModel::RQN700);
    ASSERT_TRUE(driver_->OpenPort("COM3", LineSettings()));
    EXPECT_EQ(driver_->Name(), "RQN701");
    EXPECT_EQ(static_cast<CRQN700&>(*driver_).SerialNumber(), "700815");
    driver_->ClosePort();
    sim_->QueueReplies("GET//WI12", {"@W101", "@W101", "@W101"});
    ASSERT_TRUE(driver_->OpenPort("COM3", LineSettings()));
    EXPECT_EQ(driver_->Name(), "RQN701");
    EXPECT_EQ(static_cast<CRQN700&>(*driver_).SerialNumber(), "");
}

TEST_F(SerialDriverTest, KxOverwriteQuestionCancelledAsksForAnotherName) {
    Start(SerialModel::KX600_800);
    OpenAndList();
    dir_.Write("pc/a.txt", "keep");
    host_.download_names = {"a.txt", "b.txt"};
    host_.Answer(2);  // cancel the overwrite question
    ASSERT_TRUE(driver_->Transfer("COM3: KX600\\Fixed/known points", 0x443, dir_.File("pc"),
                                  DIF_FOLDER, 0, 0))
        << (boxes_.Shown().empty() ? "" : boxes_.Shown().back().text) << host_.downloads.size();
    WaitForWorker();
    EXPECT_EQ(host_.downloads.size(), 2u);
    EXPECT_EQ(PcFile("a.txt"), "keep");
    EXPECT_EQ(PcFile("b.txt"), Memory(Area::Jobs, 1, "fixed"));
}

TEST_F(SerialDriverTest, FailedCodeListImportKeepsTheOldDatabase) {
    Start(SerialModel::VKS600);
    OpenAndList();
    // The simulated code list holds plain lines, no exchange file: the import fails.
    dir_.Write("pc/TOPO", "the old database");
    boxes_.Answer(platform::IDYES);  // "File already exists, overwrite it?"
    host_.download_name = "TOPO";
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
    sim_->Memory().Write(Area::Codes, 1, "data",
                         "#OVIX-TEXT 1\n5 version=1 converter=\"x\"\n"
                         "21 number=1 code=\"TREE\" kind=1\n#END\n");
    OpenAndList();
    host_.download_name = "Topo.crf";
    ASSERT_TRUE(driver_->Transfer("COM3: VKS601\\Codelists\\Code 1: TOPO: 4 ", 0x00000443,
                                  dir_.File("pc"), DIF_FOLDER, 0, 1));
    WaitForWorker();
    EXPECT_EQ(driver_->LastResult(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir_.File("pc/Topo.crf")));
    EXPECT_TRUE(Sent("CODE/ERASE/1"));
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(SerialDriverTest, CodeListDirectoryLinesThatCannotBeRead) {
    struct Case {
        const char* what;
        std::vector<std::string> replies;  // to "CODE/CONF/LIST" and the "?" behind it
        bool listed;
        size_t codes;
    };
    const Case cases[] = {
        {"a repeat ends the list", {"TOPO,1,3", "TOPO,1,3"}, true, 1},
        {"no comma", {"TOPO"}, false, 0},
        {"empty number", {"TOPO,,3"}, false, 0},
        {"huge number", {"TOPO,99999999999999999999,3"}, false, 0},
        {"not ready twice", {"?", "?"}, false, 0},
    };
    Start(SerialModel::VKS600);
    ASSERT_TRUE(driver_->OpenPort("COM3", LineSettings()));
    driver_->ClosePort();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> list(c.replies.begin(), c.replies.begin() + 1);
        std::vector<std::string> next(c.replies.begin() + 1, c.replies.end());
        sim_->QueueReplies("CODE/CONF/LIST", list);
        if (c.replies.size() > 1 && c.replies[1] == "?")
            sim_->QueueReplies("CODE/CONF/LIST", next);
        else if (!next.empty())
            sim_->QueueReplies("?", next);
        EXPECT_EQ(driver_->FillTree(&tree_, port_), c.listed);
        auto& codes = static_cast<CKRV100new&>(*driver_).Codes();
        EXPECT_EQ(codes.size(), c.codes);
        if (!c.listed) {
            EXPECT_TRUE(Port()->children.empty());
        }
        EXPECT_FALSE(driver_->IsConnected());
    }
}

TEST_F(SerialDriverTest, MovedUploadKeepsItsSourceUntilTheEndWasAnswered) {
    Start(SerialModel::KX600_800);
    OpenAndList();
    const std::string points =
        dir_.Write("pc/p.qxf", "110001+00000PT1 81..10+00001000 82..10+00002000 \r\n");
    // The closing Ctrl-Z line is refused: the upload failed and the PC file stays.
    sim_->QueueReplies("\x1a", {"@E174"});
    ASSERT_TRUE(driver_->Transfer(points, 0, "COM3: KX600\\Fixed/known points", 0x443, 0, 1));
    WaitForWorker();
    EXPECT_NE(driver_->LastResult(), 0);
    EXPECT_TRUE(std::filesystem::exists(points));

    ASSERT_TRUE(driver_->Transfer(points, 0, "COM3: KX600\\Fixed/known points", 0x443, 0, 1));
    WaitForWorker();
    EXPECT_EQ(driver_->LastResult(), 0);
    EXPECT_TRUE(Sent("SND/COORDS"));
    EXPECT_FALSE(std::filesystem::exists(points));
    EXPECT_EQ(Memory(Area::Jobs, 1, "fixed"), "110001+00000PT1 81..10+00001000 82..10+00002000 \n");
}

TEST_F(SerialDriverTest, FreeJobsAreListedBehindTheNamedOnes) {
    for (SerialModel model : {SerialModel::VKS600, SerialModel::RQN700}) {
        TearDown();
        Start(model);
        sim_->Memory().SetName(Area::Jobs, 2, "");
        sim_->Memory().SetName(Area::Jobs, 3, "ZED");
        OpenAndList();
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

TEST_F(SerialDriverTest, CancelledDownloadCutsAnAppendedFileBack) {
    Start(SerialModel::VKS600);
    OpenAndList();
    dir_.Write("pc/m.txt", "old\n");
    host_.Answer(kAppendAnswer);
    host_.download_name = "m.txt";
    sim_->SilenceAfterDataLines(2);
    ASSERT_TRUE(DragJobPart("Measurements data", 1, 0x403, 1));
    // The patient worker waits on the silent instrument until the user cancels.
    ASSERT_TRUE(runner_->Recorder().WaitFromPc(1, 1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto started = std::chrono::steady_clock::now();
    driver_->ClosePort();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_FALSE(driver_->IsWorkerRunning());
    EXPECT_NE(driver_->LastResult(), 0);
    EXPECT_EQ(PcFile("m.txt"), "old\n");
    EXPECT_FALSE(Sent("JOB/ERASE/OBSERV/1"));
}

TEST(SerialDriverFactory, RegistersTheThreeModels) {
    auto& factory = InstrumentFactory::Instance();
    EXPECT_NE(dynamic_cast<CKRV100new*>(factory.Create("VKS600").get()), nullptr);
    EXPECT_NE(dynamic_cast<CKRV100old*>(factory.Create("KX600/800").get()), nullptr);
    EXPECT_NE(dynamic_cast<CRQN700*>(factory.Create("RQN700").get()), nullptr);
}

}  // namespace
}  // namespace travan

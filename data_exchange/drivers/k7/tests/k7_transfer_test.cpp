// VK70 transfers end to end against the simulated instrument: downloads converted on the way,
// moves, failures that must not lose a file, uploads and their limits.
#include "data_exchange/drivers/files/file_utils.h"
#include "data_exchange/drivers/k7/k7_completion.h"
#include "data_exchange/drivers/k7/tests/k7_tree_fixture.h"
#include "data_exchange/formats/detection/detect_file_kind.h"

namespace travan::k7_test {
namespace {

using instrument_sim::K7Instrument;

// Carries out transfers as a drag in the tree would. The helpers queue the dialog's answer, mark
// the driver busy, start the transfer and wait until it is idle again.
class K7Transfer : public K7Tree {
protected:
    void SetUp() override {
        K7Tree::SetUp();
        ASSERT_TRUE(Open());
    }
    // Drags an instrument item onto the PC folder.
    bool Download(std::initializer_list<std::string> item, std::string name, int format,
                  int operation = 0) {
        // Queued first, because the dialog is asked for during Transfer.
        host_.downloads.push_back({std::move(name), format});
        TreeItem source = Find(item);
        EXPECT_NE(source, nullptr);
        driver_->SetBusy(true);
        const bool started = driver_->Transfer(tree_.ItemPath(source), tree_.ItemData(source), Pc(),
                                               0x18, 0, operation);
        // A transfer that did not start has no completion to clear the busy mark, and WaitIdle
        // below would wait for it in vain.
        if (!started) driver_->SetBusy(false);
        EXPECT_TRUE(WaitIdle());
        return started;
    }
    // Drops a PC file onto an instrument item.
    bool Upload(const std::string& file, std::initializer_list<std::string> item, int selection,
                int operation = 0) {
        // The answer for the upload dialog has to be in place before Transfer, as with a download.
        host_.uploads.push_back({selection});
        TreeItem target = Find(item);
        EXPECT_NE(target, nullptr);
        driver_->SetBusy(true);
        const bool started = driver_->Transfer(file, 0x80, tree_.ItemPath(target),
                                               tree_.ItemData(target), 0, operation);
        if (!started) driver_->SetBusy(false);
        EXPECT_TRUE(WaitIdle());
        return started;
    }
    // What the completion makes of the instrument's part, received line by line.
    std::string Expected(const std::string& part_file, int format, int part,
                         const std::string& destination) {
        const std::string received = tmp_.path() + "/expected-input";
        std::string lines = MemoryFile(part_file);
        EXPECT_TRUE(platform::WriteFileAtomically(received, lines));
        bool matched = true;
        return ConvertReceivedJob(received, format, part, destination, matched).value_or("<none>");
    }
};

TEST_F(K7Transfer, FixedPointsArriveConvertedWithNoTemporaryFileLeft) {
    const std::string destination = Pc() + "/road.crd";
    ASSERT_TRUE(Download({"Job group", "Jobs 1", "Fixed"}, "road.crd", kK7Tpc));
    EXPECT_EQ(platform::ReadFile(destination).value_or(""),
              Expected("jobs/1/coords.xml", kK7Tpc, kK7PartFixedPoints, destination));
    // The written file has CR LF line ends.
    EXPECT_NE(platform::ReadFile(destination).value_or("").find("\r\n"), std::string::npos);
    EXPECT_TRUE(Sent("FORM/SET/2"));
    EXPECT_TRUE(Sent("JOB/RCV/COORDS/1"));
    // The operation was 0, a copy, so the part stays on the instrument.
    EXPECT_FALSE(Sent("JOB/ERASE/COORDS/1"));
    EXPECT_TRUE(TempIsEmpty());
    // The drive is held for the write and released once after it.
    const auto posted = Posted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), WM_DRIVE_HOLD), 1);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), WM_DRIVE_RELEASE), 1);
    // The release must not come before the hold.
    EXPECT_LT(std::find(posted.begin(), posted.end(), WM_DRIVE_HOLD),
              std::find(posted.begin(), posted.end(), WM_DRIVE_RELEASE));
    EXPECT_NE(std::find(posted.begin(), posted.end(), WM_RECEIVE_ENDED), posted.end());
    EXPECT_FALSE(driver_->IsBusy());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(K7Transfer, QxfIsAskedForAndCopiedAsItCame) {
    const std::string destination = Pc() + "/road.qxf";
    ASSERT_TRUE(Download({"Job group", "Jobs 1", "Fixed"}, "road.qxf", kK7Qxf));
    // QXF selects form 0, where the TPC target above selects form 2.
    EXPECT_TRUE(Sent("FORM/SET/0"));
    // Nothing is converted; the lines are the instrument's own, with CR LF ends.
    EXPECT_EQ(platform::ReadFile(destination).value_or(""),
              platform::ToCrLf(MemoryFile("jobs/1/coords.qxf")));
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(K7Transfer, EveryTargetFormatOfMeasurements) {
    for (const int format : {kK7Xml, kK7Tpc, kK7South, kK7Tervik, kK7DxfEnh, kK7Txt}) {
        const std::string name = "observ" + std::to_string(format) + ".out";
        ASSERT_TRUE(Download({"Job group", "Jobs 1", "Measurements"}, name, format)) << format;
        const std::string destination = Pc() + "/" + name;
        // XML is what the instrument sends, so it is copied with CR LF ends. The other formats
        // have to match the converter's result.
        const std::string expected =
            format == kK7Xml
                ? platform::ToCrLf(MemoryFile("jobs/1/observ.xml"))
                : Expected("jobs/1/observ.xml", format, kK7PartMeasurements, destination);
        EXPECT_EQ(platform::ReadFile(destination).value_or(""), expected) << format;
        // A missing file reads as "" above and would equal an empty expectation, so the
        // expectation itself must not be empty.
        EXPECT_FALSE(expected.empty()) << format;
    }
    EXPECT_TRUE(TempIsEmpty());
}

// The instrument's measurements come without their target points: the drawing leaves the
// targets out and says so, and never places them at 0,0,0.
TEST_F(K7Transfer, MeasurementsDrawnWithoutTargetsThatHaveNoCoordinatesSaySo) {
    ASSERT_TRUE(Download({"Job group", "Jobs 1", "Measurements"}, "observ.dxf", kK7DxfEnh));
    const std::string destination = Pc() + "/observ.dxf";
    const std::string drawing = platform::ReadFile(destination).value_or("");
    ASSERT_FALSE(drawing.empty());
    // A target placed at the origin would leave this pair of coordinates in the drawing.
    EXPECT_EQ(drawing.find("0.000 0.000"), std::string::npos);
    EXPECT_NE(drawing.find("1100.000 5100.000"), std::string::npos);  // the station is drawn
    // The box names the file and the two points left out, 1 and 2.
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{"Points without coordinates were left out of this file:\n" +
                                        destination + "\n1, 2"}));
}

// A part with no line for the chosen table writes no file, says which part and format, and a
// move keeps the part on the instrument.
TEST_F(K7Transfer, AJobPartWithNoLineForTheTableWritesNoFileAndSaysSo) {
    // The last argument, 1, asks for a move. The part is requested and received, but since no file
    // comes of it, the erase command must not follow.
    ASSERT_TRUE(Download({"Job group", "Jobs 1", "Fixed"}, "road.txt", kK7Txt, 1));
    EXPECT_TRUE(Sent("JOB/RCV/COORDS/1"));
    EXPECT_FALSE(Sent("JOB/ERASE/COORDS/1"));
    EXPECT_FALSE(std::filesystem::exists(Pc() + "/road.txt"));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"The format TXT has no lines for the Fixed/known "
                                                 "points; no file was written."}));
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(K7Transfer, AJobIsDownloadedPartByPartFromTheQueue) {
    // ROAD1 holds both parts: two downloads, two dialogs.
    host_.downloads.push_back({"road-fixed.crd", kK7Tpc});
    host_.downloads.push_back({"road-meas.crd", kK7Tpc});
    TreeItem job = Find({"Job group", "Jobs 1"});
    EXPECT_TRUE(driver_->Transfer(tree_.ItemPath(job), tree_.ItemData(job), Pc(), 0x18, 0, 0));
    // Transfer puts the two parts into the queue and returns; the downloads themselves happen in
    // RunQueue.
    EXPECT_EQ(driver_->QueuedJobCount(), 2u);
    RunQueue();
    EXPECT_TRUE(std::filesystem::exists(Pc() + "/road-fixed.crd"));
    EXPECT_TRUE(std::filesystem::exists(Pc() + "/road-meas.crd"));
    ASSERT_EQ(host_.asked_downloads.size(), 2u);
    EXPECT_EQ(host_.asked_downloads[0].source,
              ShortenPath("Fixed/known points: COM3: VK70\\Job group\\ROAD1"));
    // A job without measurements offers only its fixed points: no dialog for the other part.
    host_.asked_downloads.clear();
    host_.downloads.push_back({"site.crd", kK7Tpc});
    job = Find({"Job group", "Jobs 2"});
    EXPECT_TRUE(driver_->Transfer(tree_.ItemPath(job), tree_.ItemData(job), Pc(), 0x18, 0, 0));
    RunQueue();
    // Two dialogs here would mean that the empty part was offered as well.
    EXPECT_EQ(host_.asked_downloads.size(), 1u);
}

TEST_F(K7Transfer, AMoveErasesThePartOnlyOnceTheFileIsWritten) {
    const std::string destination = Pc() + "/road.crd";
    ASSERT_TRUE(Download({"Job group", "Jobs 1", "Fixed"}, "road.crd", kK7Tpc, 1));
    EXPECT_TRUE(Sent("JOB/ERASE/COORDS/1"));
    EXPECT_FALSE(platform::ReadFile(destination).value_or("").empty());

    // A destination that cannot be written (its folder went meanwhile) keeps the data on the
    // instrument.
    NewCommands();
    // The folder "locked" does not exist, so the data is received in full and the failure comes
    // when the file is written.
    host_.downloads.push_back({"site.crd", kK7Tpc});
    TreeItem site = Find({"Job group", "Jobs 2", "Fixed"});
    driver_->Transfer(tree_.ItemPath(site), tree_.ItemData(site), Pc() + "/locked", 0x18, 0, 1);
    ASSERT_TRUE(WaitIdle());
    const auto commands = NewCommands();
    // The part was requested but not erased: the erase has to wait until the file is written.
    EXPECT_NE(std::find(commands.begin(), commands.end(), "JOB/RCV/COORDS/2"), commands.end());
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "JOB/ERASE/COORDS/2"), commands.end());
    EXPECT_FALSE(std::filesystem::exists(Pc() + "/locked/site.crd"));
    ASSERT_FALSE(Boxes().empty());
    // Compares the beginning of the text; the path of the file follows it.
    EXPECT_EQ(Boxes().back().rfind("The destination file could not be written:", 0), 0u);
    EXPECT_TRUE(TempIsEmpty());
}

// SDR records whose columns cannot hold a value are refused with a box naming the point and
// the field; nothing is written and a move keeps the data on the instrument.
TEST_F(K7Transfer, AnSdrFileThatCannotHoldAPointIsRefusedAndTheMoveKeepsIt) {
    std::string points = kRoadPoints;
    // This text has to occur in kRoadPoints exactly as it stands: if find does not meet it,
    // replace throws. The first of the two values is the northing, raised from 5000.125 to
    // 1000000.0.
    const std::string far = "5000.125 1000.5";
    points.replace(points.find(far), far.size(), "1000000.0 1000.5");
    // The simulated instrument serves the job from this file, so the change has to be made before
    // the download.
    ASSERT_TRUE(platform::WriteFileAtomically(Memory() + "/jobs/1/coords.xml", points));
    ASSERT_TRUE(Download({"Job group", "Jobs 1", "Fixed"}, "road.asc", kK7Asc, 1));
    EXPECT_TRUE(Sent("JOB/RCV/COORDS/1"));
    // The move was asked for, but the refused file keeps the erase command from being sent.
    EXPECT_FALSE(Sent("JOB/ERASE/COORDS/1"));
    EXPECT_FALSE(std::filesystem::exists(Pc() + "/road.asc"));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0],
              "The northing of point 1 does not fit its columns of the SDR records; no file was "
              "written.");
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(K7Transfer, AFailedDownloadKeepsTheFileThatWasThere) {
    const std::string destination = Pc() + "/road.crd";
    ASSERT_TRUE(platform::WriteFileAtomically(destination, "the user's points\r\n"));
    host_.Answer(32772);  // overwrite
    // The request for the job is accepted and the first "?" gets the error, so the download fails
    // after it has started, with the overwriting already agreed to.
    sim_.FaultCommand("?", K7Instrument::CommandFault::Reply, "@E199");
    Download({"Job group", "Jobs 1", "Fixed"}, "road.crd", kK7Tpc, 1);
    EXPECT_EQ(platform::ReadFile(destination).value_or(""), "the user's points\r\n");
    EXPECT_FALSE(Sent("JOB/ERASE/COORDS/1"));
    EXPECT_TRUE(TempIsEmpty());
    // Hold, mark changed, release: the view lists the drive again.
    std::vector<unsigned> drive;
    // Picks out the three drive messages and leaves the others aside, so that their order can be
    // compared as a whole.
    for (const unsigned message : Posted())
        if (message == WM_DRIVE_HOLD || message == WM_DRIVE_CONVERTED ||
            message == WM_DRIVE_RELEASE)
            drive.push_back(message);
    // The drive is held twice but released once, and the change is marked before the release.
    EXPECT_EQ(drive, (std::vector<unsigned>{WM_DRIVE_HOLD, WM_DRIVE_HOLD, WM_DRIVE_CONVERTED,
                                            WM_DRIVE_RELEASE}));
    EXPECT_FALSE(driver_->IsBusy());
}

TEST_F(K7Transfer, CancelledDialogsAndAJobPartWithoutDataStartNothing) {
    NewCommands();
    // No measurements in SITE: refused without a dialog.
    TreeItem site = Find({"Job group", "Jobs 2", "Measurements"});
    // The part has no data, so the transfer is refused before the download dialog is asked for.
    EXPECT_FALSE(driver_->Transfer(tree_.ItemPath(site), tree_.ItemData(site), Pc(), 0x18, 0, 0));
    EXPECT_TRUE(host_.asked_downloads.empty());
    // Cancel in the download dialog, and Cancel of the overwrite question.
    TreeItem road = Find({"Job group", "Jobs 1", "Fixed"});
    // No answer is queued for the download dialog, which counts as Cancel.
    EXPECT_FALSE(driver_->Transfer(tree_.ItemPath(road), tree_.ItemData(road), Pc(), 0x18, 0, 0));
    ASSERT_TRUE(platform::WriteFileAtomically(Pc() + "/road.crd", "old"));
    host_.downloads.push_back({"road.crd", kK7Tpc});
    // Here the dialog is answered, and the question about the existing file is the one that is
    // cancelled.
    host_.Answer(2);
    EXPECT_FALSE(driver_->Transfer(tree_.ItemPath(road), tree_.ItemData(road), Pc(), 0x18, 0, 0));
    // Covers all three attempts: none of them sent a command.
    EXPECT_TRUE(NewCommands().empty());
    EXPECT_EQ(platform::ReadFile(Pc() + "/road.crd").value_or(""), "old");
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(K7Transfer, AppendKeepsTheOldLinesBeforeTheNewOnes) {
    const std::string destination = Pc() + "/road.crd";
    ASSERT_TRUE(platform::WriteFileAtomically(destination, "old,1,2,3\r\n"));
    host_.Answer(32773);  // append
    ASSERT_TRUE(Download({"Job group", "Jobs 1", "Fixed"}, "road.crd", kK7Tpc));
    // The old line stays first and the converted points follow it directly, with no separator
    // added between them.
    EXPECT_EQ(platform::ReadFile(destination).value_or(""),
              "old,1,2,3\r\n" + Expected("jobs/1/coords.xml", kK7Tpc, 0, destination));
}

TEST_F(K7Transfer, WhileAWorkerRunsTheLinkHasNoOtherUserAndClosingThePortCancelsIt) {
    // A silent instrument keeps the worker waiting for its first data line, so it is sure to be
    // running during the calls below.
    sim_.FaultCommand("?", K7Instrument::CommandFault::Silence);
    host_.downloads.push_back({"road.crd", kK7Tpc});
    TreeItem road = Find({"Job group", "Jobs 1", "Fixed"});
    driver_->SetBusy(true);
    ASSERT_TRUE(driver_->Transfer(tree_.ItemPath(road), tree_.ItemData(road), Pc(), 0x18, 0, 0));
    ASSERT_TRUE(driver_->IsWorkerRunning());
    // Drops the commands of the running download, so that the check below sees just what the
    // refused calls sent.
    NewCommands();
    EXPECT_FALSE(driver_->RefreshTree(0, 1));
    EXPECT_FALSE(driver_->FillTree(&tree_, port_));
    TreeItem code = Find({"Codelists", "Code 1"});
    EXPECT_FALSE(driver_->Transfer(tree_.ItemPath(code), tree_.ItemData(code), Pc(), 0x18, 0, 0));
    // One box for each of the three refused calls: the refresh, the filling of the tree and the
    // second transfer.
    EXPECT_EQ(Boxes(), (std::vector<std::string>(3,
                                                 "Communication error\nCOM port is used by "
                                                 "another thread.")));
    EXPECT_TRUE(NewCommands().empty());
    // The running download still holds its drive.
    const auto posted = Posted();
    // A refused call must not release a drive that the running download holds.
    EXPECT_EQ(std::count(posted.begin(), posted.end(), WM_DRIVE_RELEASE), 0);
    // Once ClosePort has returned, the worker has ended, the busy mark is gone and neither the
    // file nor a temporary one is left.
    driver_->ClosePort();
    EXPECT_FALSE(driver_->IsWorkerRunning());
    EXPECT_FALSE(driver_->IsBusy());
    EXPECT_FALSE(std::filesystem::exists(Pc() + "/road.crd"));
    EXPECT_TRUE(TempIsEmpty());
}

// ---- code lists ---------------------------------------------------------------------------

TEST_F(K7Transfer, ACodeListComesBackAsADatabaseAndGoesOutAsExchangeFile) {
    const std::string database = Pc() + "/roads.crf";
    ASSERT_TRUE(Download({"Codelists", "Code 1"}, "roads.crf", 0));
    EXPECT_TRUE(Sent("FORM/SET/1"));
    EXPECT_TRUE(Sent("CODE/RCV/1"));
    int kind = 0, content = 0;
    // The result is judged by its content: the exchange file that was received has been turned
    // into a code list database.
    ASSERT_EQ(DetectFileKind(database.c_str(), &kind, &content), 0);
    EXPECT_EQ(kind, file_kind::kCodelistDb);
    EXPECT_TRUE(TempIsEmpty());
    EXPECT_TRUE(Boxes().empty());

    // Back into the empty slot 2 under the name the user gives.
    NewCommands();
    host_.new_name = "ROADS2";
    ASSERT_TRUE(Upload(database, {"Codelists", "Code 2"}, 2));
    const auto commands = NewCommands();
    // Each search starts from the previous hit, so the three commands have to come in this order:
    // name the slot, select the format, send the list.
    const auto set = std::find(commands.begin(), commands.end(), "CODE/SET/ROADS2/2");
    ASSERT_NE(set, commands.end());
    const auto form = std::find(set, commands.end(), "FORM/SET/1");
    ASSERT_NE(form, commands.end());
    EXPECT_NE(std::find(form, commands.end(), "CODE/SND/2"), commands.end());
    const std::string stored = MemoryFile("codes/2/codes.ovx");
    EXPECT_NE(stored, "<missing>");
    EXPECT_FALSE(stored.empty());
    // The label in the tree shows the new name without a separate refresh by the test.
    EXPECT_EQ(Labels(Find({"Codelists"}))[1].rfind("Code 2: ROADS2: ", 0), 0u);
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(K7Transfer, AFailedCodeListImportLeavesTheDatabaseAsItWas) {
    const std::string database = Pc() + "/roads.crf";
    ASSERT_TRUE(platform::WriteFileAtomically(database, "the user's database"));
    // This question is a message box and is answered through boxes_, while the overwrite question
    // for a job file is answered through host_.
    boxes_.Answer(platform::IDYES);  // overwrite
    // The instrument sends a list the exchange-file reader cannot take.
    ASSERT_TRUE(platform::WriteFileAtomically(Memory() + "/codes/1/codes.ovx", "not a list\r\n"));
    // The transfer itself goes through and the import of the received list fails. The database
    // keeps its old content and the move does not erase the list.
    Download({"Codelists", "Code 1"}, "roads.crf", 0, 1);
    EXPECT_EQ(platform::ReadFile(database).value_or(""), "the user's database");
    EXPECT_FALSE(Sent("CODE/ERASE/1"));
    EXPECT_TRUE(TempIsEmpty());
}

// ---- uploads ------------------------------------------------------------------------------

TEST_F(K7Transfer, AQxfFileGoesOntoAJobAndAMoveDeletesItsSource) {
    const std::string qxf = MemoryFile("jobs/1/coords.qxf");
    const std::string source = Pc() + "/points.qxf";
    ASSERT_TRUE(platform::WriteFileAtomically(source, qxf));
    NewCommands();
    boxes_.Answer(platform::IDYES);  // SITE holds points: overwrite them
    ASSERT_TRUE(Upload(source, {"Job group", "Jobs 2", "Fixed"}, 2, 1));
    const auto commands = NewCommands();
    // The format has to be selected before the file is sent, so the send command is looked for
    // after it.
    const auto form = std::find(commands.begin(), commands.end(), "FORM/SET/0");
    ASSERT_NE(form, commands.end());
    // Sending uses COORD where receiving uses COORDS.
    EXPECT_NE(std::find(form, commands.end(), "JOB/SND/COORD/2"), commands.end());
    EXPECT_EQ(MemoryFile("jobs/2/coords.qxf"), qxf);
    // A move deletes the source, which is checked along with the data having arrived unchanged on
    // the instrument.
    EXPECT_FALSE(std::filesystem::exists(source));
    EXPECT_EQ(
        Boxes(),
        (std::vector<std::string>{"Data will be overwritten, do you want to proceed\xEF\xBC\x9F"}));

    // Onto the empty slot: the instrument names the new job's number.
    ASSERT_TRUE(platform::WriteFileAtomically(source, qxf));
    host_.new_name = "NEW";
    ASSERT_TRUE(Upload(source, {"Job group", "Jobs 3"}, 3));
    EXPECT_TRUE(Sent("JOB/SET/NEW/3"));
    EXPECT_EQ(MemoryFile("jobs/3/coords.qxf"), qxf);
    // This second upload is a copy, so its source stays.
    EXPECT_TRUE(std::filesystem::exists(source));
    EXPECT_EQ(Labels(Find({"Job group"}))[2], "Jobs 3: NEW");
}

TEST_F(K7Transfer, UploadsTheInstrumentCannotTakeAreRefusedBeforeAnythingIsSent) {
    const std::string qxf = MemoryFile("jobs/1/coords.qxf");
    // The long line is built from the file's own first line, so that the file is still recognised
    // as QXF and is refused for the length of the line.
    const size_t first_line = qxf.find("\r\n");
    ASSERT_NE(first_line, std::string::npos);
    struct Case {
        std::string name;
        std::string bytes;
        std::string box;
    };
    // 4u << 20 is 4194304, so with the QXF text before it the first file exceeds 4 MiB. In the
    // second, 1100 blanks alone take the line over 1022 characters. The third is not of a format
    // that can be uploaded.
    const std::vector<Case> cases = {
        {"large.qxf", qxf + std::string((4u << 20), '1'),
         "The file is larger than 4 MiB and cannot be uploaded."},
        {"long.qxf", qxf.substr(0, first_line) + std::string(1100, ' ') + "\r\n",
         "The file has a line of more than 1022 characters and cannot be uploaded."},
        {"plain.txt", "just text\r\n",
         "File format error or file is empty\xEF\xBC\x81\n cannot upload "},
    };
    for (const Case& c : cases) {
        const std::string source = Pc() + "/" + c.name;
        ASSERT_TRUE(platform::WriteFileAtomically(source, c.bytes));
        NewCommands();
        boxes_.Clear();
        // A Yes is ready for the overwrite question. As each case shows just its own box, the
        // refusal comes before that question is asked.
        boxes_.Answer(platform::IDYES);
        Upload(source, {"Job group", "Jobs 1", "Fixed"}, 1, 1);
        EXPECT_TRUE(NewCommands().empty()) << c.name;
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box}) << c.name;
        // The uploads are moves, and a refused one must not delete its source.
        EXPECT_TRUE(std::filesystem::exists(source)) << c.name;
    }
}

TEST_F(K7Transfer, NamesTheInstrumentCannotTakeAreAskedForAgain) {
    const std::string source = Pc() + "/a,b.qxf";
    ASSERT_TRUE(platform::WriteFileAtomically(source, MemoryFile("jobs/1/coords.qxf")));
    // First the user types a name with a "/", then one that fits.
    struct NameHost : DialogHost {
        std::deque<std::string> names;
        bool AskNewName(std::string& name, unsigned, const std::vector<std::string>&) override {
            asked.push_back(name);
            if (names.empty()) return false;
            name = names.front();
            names.pop_front();
            return true;
        }
    } host;
    host.uploads.push_back({3});
    host.names = {"X/Y", "XY"};
    TreeItem slot = Find({"Job group", "Jobs 3"});
    driver_->SetBusy(true);
    ASSERT_TRUE(driver_->Transfer(source, 0x80, tree_.ItemPath(slot), tree_.ItemData(slot), 0, 0));
    ASSERT_TRUE(WaitIdle());
    // The first offer is the file's name without its extension, the second is the name that was
    // turned down. A comma separates the fields of a list line and a "/" the parts of a command,
    // so neither can stand in a name.
    EXPECT_EQ(host.asked, (std::vector<std::string>{"a,b", "X/Y"}));
    EXPECT_TRUE(Sent("JOB/SET/XY/3"));
    // The name that was turned down must not have reached the instrument in any command.
    for (const std::string& command : sim_.Snapshot().commands)
        EXPECT_EQ(command.find("X/Y"), std::string::npos);
}

TEST_F(K7Transfer, FilesDroppedWhereTheyDoNotFit) {
    const std::string database = Pc() + "/roads.crf";
    ASSERT_TRUE(Download({"Codelists", "Code 1"}, "roads.crf", 0));
    boxes_.Clear();
    NewCommands();
    TreeItem job = Find({"Job group", "Jobs 1"});
    // Transfer returns true although nothing is sent: the drop is dealt with by the box, which
    // names the destination.
    EXPECT_TRUE(driver_->Transfer(database, 0x80, tree_.ItemPath(job), tree_.ItemData(job), 0, 0));
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{"Unexpected destination location:" + tree_.ItemPath(job) +
                                        "!\nCodes cannot be uploaded"}));
    EXPECT_TRUE(NewCommands().empty());
}

}  // namespace
}  // namespace travan::k7_test

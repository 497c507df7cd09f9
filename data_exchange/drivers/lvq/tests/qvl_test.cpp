// The LVQ driver's serial side against the simulated level: opening and identification, the
// tree of the internal memory, downloads, uploads, erases and renames as they cross the wire,
// and what reaches the PC files.
#include "data_exchange/drivers/lvq/tests/qvl_fixture.h"

#include "data_exchange/app/browser/instrument_factory.h"
#include "data_exchange/formats/codelist/codelist_ovix.h"

namespace travan::testing {
namespace {

// Runs the driver's serial side against the simulated level and checks three places: the lines
// that crossed the wire, the level's memory and the PC files. Most tests list the level with
// OpenAndList(), pick a node by its position, start an operation with the node's path, data and
// handle, and for a transfer call WaitForWorker() before they compare. The driver closes the port
// after an operation, so the next one opens it again. Scripted answers in host_ and boxes_ must be
// set before the call that asks for them.
constexpr uint32_t DIF_FOLDER = 0x08;
// Queued with host_.Answer() for the question about a PC file that already exists.
constexpr int kOverwriteAnswer = 32772;
constexpr int kAppendAnswer = 32773;

// One expected tree item. In the items of codes, jobs and formats the upper 16 bits of the data
// hold the level's number: 0x000C0443 belongs to number 12.
struct ItemRow {
    std::string text;
    uint32_t data;
};

// Compares the children in order, text and data. The size is asserted first because the loop
// indexes rows by the child's position. The node's own text names the failing level of the tree.
void ExpectChildren(const FakeTree::Node* node, const std::vector<ItemRow>& rows) {
    ASSERT_TRUE(node);
    ASSERT_EQ(node->children.size(), rows.size()) << node->text;
    size_t i = 0;
    for (const FakeTree::Node& child : node->children) {
        EXPECT_EQ(child.text, rows[i].text);
        EXPECT_EQ(child.data, rows[i].data) << child.text;
        ++i;
    }
}

// A small exchange file with a single code, TREE. Tests turn it into a code list database with
// OVIXToCodelistDb() to get a valid PC file to send or to protect.
const char kOvix[] =
    "#OVIX-TEXT 1\r\n5 version=1 converter=\"x\"\r\n21 number=1 code=\"TREE\" kind=1\r\n#END\r\n";

// The wire is compared line by line, so an extra wake-up, clearing or query at opening fails here.
// The port index counts from zero: COM3 is 2.
TEST_F(QvlTest, OpensWakesAndIdentifiesTheLevel) {
    EXPECT_TRUE(dynamic_cast<CQVLnew*>(InstrumentFactory::Instance().Create("LVQ").get()));
    ASSERT_TRUE(driver_->OpenPort("COM3", LineSettings()));
    EXPECT_EQ(driver_->Name(), "LVQ1");
    EXPECT_EQ(driver_->PortIndex(), 2);
    EXPECT_EQ(driver_->BaudCode(), 2);
    EXPECT_EQ(driver_->FormatNumber(), 1);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"a", "c", "c", "CONF/182", "CONF/136", "GET//WI13"}));
}

// The level's own exchange shows the box of an echoed command, and of the third low-battery
// reply, before it clears the line twice: while the box is up no clear command has gone yet.
TEST_F(QvlTest, AnEchoOrALowBatteryShowsTheBoxBeforeTheLineIsCleared) {
    // A low-battery reply is retried after a single "c"; the third one ends the exchange and adds
    // the final pair. That gives three CONF/182 with one "c" after each of the first two and two
    // after the last.
    struct Case {
        const char* what;
        std::vector<std::string> replies;
        const char* text;
        std::vector<std::string> wire;  // from CONF/182 on
    };
    const Case cases[] = {
        {"echo",
         {"CONF/182"},
         "Communication error\nCommunication timeout!",
         {"CONF/182", "c", "c"}},
        {"low battery three times",
         {"@E112", "@E112", "@E112"},
         "Communication error\nLow battery power!",
         {"CONF/182", "c", "CONF/182", "c", "CONF/182", "c", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level_->Serial().QueueReplies("CONF/182", c.replies);
        // The level's record of lines runs on over the cases, so this marks where the case begins.
        const size_t from = Lines().size();
        std::vector<std::string> while_shown;
        // Copies the wire while the box is still up, the only moment that shows whether a clear
        // command went out before it.
        boxes_.WhileShown([&](const platform::MessageBoxRequest&) {
            const auto lines = Lines();
            while_shown.assign(lines.begin() + long(from), lines.end());
        });
        boxes_.Clear();
        // A fresh driver for each case: the opening is expected to fail, and the fixture's own
        // driver stays out of it.
        CQVLnew driver;
        EXPECT_FALSE(driver.OpenPort("COM3", LineSettings()));
        const auto shown = boxes_.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.text);
        const auto lines = Lines();
        // Leaves out the wake-up that precedes the first CONF/182, since the case is about what
        // follows it.
        const std::vector<std::string> wire(
            std::find(lines.begin() + long(from), lines.end(), "CONF/182"), lines.end());
        EXPECT_EQ(wire, c.wire);
        // Up to the last CONF/182 and its clearing before a retry, nothing after it.
        ASSERT_FALSE(while_shown.empty());
        EXPECT_EQ(while_shown.back(), "CONF/182");
    }
}

// The delay of 1500 ms lies between the two waits: a driver that relied on the 100 ms alone would
// give up on this level.
TEST_F(QvlTest, ALevelSlowToAnswerItsWakeUpIsOpened) {
    // The port waits up to four seconds for a byte; the clearing after the wake-up waits 100 ms
    // on top of that.
    level_->AnswerLate("c", 1500);
    ASSERT_TRUE(driver_->OpenPort("COM3", LineSettings()));
    EXPECT_EQ(driver_->Name(), "LVQ1");
}

// The first case has a known speed with the wrong end mark, the other two the right end mark with
// a speed that has no code.
TEST_F(QvlTest, LineSettingsTheLevelHasNoCodeForOpenNothing) {
    struct Case {
        const char* baud;
        const char* end_mark;
    };
    for (const Case& c : {Case{"9600", "LF"}, Case{"115200", "CRLF"}, Case{"1200", "CRLF"}}) {
        SCOPED_TRACE(std::string(c.baud) + " " + c.end_mark);
        SETTINGS settings = LineSettings();
        settings.baudRate = c.baud;
        settings.endMark = c.end_mark;
        CQVLnew driver;
        EXPECT_FALSE(driver.OpenPort("COM3", settings));
        EXPECT_FALSE(driver.IsConnected());
    }
    // The settings are checked before the first byte goes out, so even the wake-up is missing from
    // the wire.
    EXPECT_TRUE(Lines().empty());
}

// KX is looked for before LV: "13+00LV2KX9" gives KX9 although LV stands further left. The name
// runs from the mark to the end without trailing blanks, and a reply with neither mark, such as
// "DIGITAL", is taken whole.
TEST_F(QvlTest, TheNameIsTakenFromKxOrLvInTheNameReply) {
    struct Case {
        const char* reply;
        const char* name;
    };
    for (const Case& c : {Case{"13+0000LVQ1  ", "LVQ1"}, Case{"13+00LV2KX9", "KX9"},
                          Case{"13+0KX800 ", "KX800"}, Case{"DIGITAL", "DIGITAL"}}) {
        SCOPED_TRACE(c.reply);
        instrument_sim::SerialIdentity identity =
            instrument_sim::SerialIdentity::For(instrument_sim::SerialModel::LVQ);
        identity.name_reply = c.reply;
        level_->Serial().SetIdentity(identity);
        CQVLnew driver;
        ASSERT_TRUE(driver.OpenPort("COM3", LineSettings()));
        EXPECT_EQ(driver.Name(), c.name);
        // Frees COM3 for the next case's driver.
        driver.ClosePort();
    }
}

// The number in an item's text is its position in the list, while the upper half of its data is
// the level's own number. The third code entry thus reads " 3:" but carries 0x000C for number 12,
// and the free job 0 reads " 4:" because it is listed last. Later operations address the level by
// the number in the data, not by the position.
TEST_F(QvlTest, TreeShowsTheInternalMemoryWithItsItemData) {
    level_->Serial().Memory().SetName(Area::Codes, 12, "");
    level_->Serial().Memory().SetName(Area::Jobs, 0, "");  // a free job, listed first
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    ExpectChildren(Port(), {{"COM3: LVQ1", 0x441}, {"Memory card", 0x46B}});
    ExpectChildren(Instrument(), {{"Codelists", 0x449}, {"Jobs", 0x441}, {"Format group", 0x449}});
    // A code list line ",12,0" is the entry "<empty>" with number 12 and count 0.
    ExpectChildren(Group(0), {{" 1: TOPO: 8 ", 0x00010443},
                              {" 2: <empty>: 0 ", 0x00020443},
                              {" 3: <empty>: 0 ", 0x000C0443}});
    // Named jobs first, in their order; the free one behind them.
    ExpectChildren(Group(1), {{" 1: DEFAULT", 0x00010441},
                              {" 2: SITE2", 0x00020441},
                              {" 3: MEAS&REC", 0x00030441},
                              {" 4: <empty>", 0x00000441}});
    // Both parts of a job carry the job's number, 1 here, so an operation on a part can address
    // the job without asking its parent.
    ExpectChildren(Child(Group(1), 0), {{"Fixed/known points: 2 Block", 0x00010443},
                                        {"Measurements data: 3 Block", 0x00010403}});
    ExpectChildren(Group(2), {{" 1: STANDARD", 0x00000440},
                              {" 2: EXTENDED", 0x00010440},
                              {" 3: USER1", 0x00020440},
                              {" 4: <empty>", 0x00030440}});
    EXPECT_FALSE(driver_->IsConnected());

    // The view's refresh reads everything again into the same items; a list that ends by
    // repeating its last entry ends there.
    Node* jobs = Group(1);
    // Keeps the nodes' addresses, to prove below that the refresh updates the items instead of
    // building new ones.
    Node* first_job = Child(jobs, 0);
    level_->Serial().Memory().Remove(Area::Jobs, 2);
    // From here the level repeats the last entry at the end of a list. The repetition must not
    // become an item: the jobs go from four to three through the removal alone, and the code lists
    // stay three.
    level_->Serial().SetListEndsWithRepeat(true);
    ASSERT_TRUE(driver_->RefreshTree(0, 1));
    EXPECT_EQ(Group(1), jobs);
    EXPECT_EQ(Child(jobs, 0), first_job);
    EXPECT_EQ(jobs->children.size(), 3u);
    EXPECT_EQ(Group(0)->children.size(), 3u);
    EXPECT_FALSE(driver_->IsConnected());
}

// The lines fail in two ways: the numbers are missing, or a number does not fit, as 99999999999 or
// 70000 with a limit of 65535.
TEST_F(QvlTest, AListLineTheLevelCannotHoldFailsTheListingWithABoxAndShowsNothing) {
    struct Case {
        const char* command;
        const char* line;
    };
    const Case cases[] = {
        {"CODE/CONF/LIST", "TOPO"},
        {"JOB/CONF/LIST", "DEFAULT"},
        {"FORM/CONF/LIST", "STANDARD"},
        {"JOB/CONF/LIST", "DEFAULT,99999999999,1,1"},
        {"FORM/CONF/LIST", "STANDARD,70000,1,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.line);
        // Replaces the answer to one list command; the opening before it works normally, so the
        // failure belongs to FillTree().
        level_->Serial().QueueReplies(c.command, {c.line});
        CQVLnew driver;
        ASSERT_TRUE(driver.OpenPort("COM3", LineSettings()));
        boxes_.Clear();
        EXPECT_FALSE(driver.FillTree(&tree_, port_));
        // Lists read before the bad one must not remain in the tree either, so the port has no
        // children at all.
        EXPECT_TRUE(Port()->children.empty());
        EXPECT_FALSE(driver.IsConnected());
        const auto shown = boxes_.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text,
                  "Communication error\nThe instrument sent a list that cannot be read.");
    }
}

// The order protects the data: the erase may go out only after the reception ended well, and it
// must be the very next command.
TEST_F(QvlTest, MovedMeasurementsAreErasedAfterTheGoodReception) {
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    host_.download_name = "meas.mdt";
    // Third job in the list, number 3, and its second part, the measurements.
    Node* measurements = Child(Child(Group(1), 2), 1);
    // The last argument 1 makes this a move; 0 and 2 are used for copies in this file.
    ASSERT_TRUE(driver_->Transfer(PathOf(measurements), measurements->data, dir_.File("pc"),
                                  DIF_FOLDER, intptr_t(H(measurements)), 1));
    ASSERT_NO_FATAL_FAILURE(WaitForWorker());
    EXPECT_EQ(driver_->LastResult(), 0);
    EXPECT_EQ(PcFile("meas.mdt"), "ST FP7 1.500\r\nPT 300 1.2345 2.3456 3.456\r\n");
    const auto commands = CommandsFrom("JOB/RCV/OBSERV/3");
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[1], "JOB/ERASE/OBSERV/3");
    EXPECT_EQ(Memory(Area::Jobs, 3, "measurements"), "");
    EXPECT_FALSE(driver_->IsConnected());
    EXPECT_TRUE(HoldsMatchReleases());
    // The download dialog offers the slots whose third value is set, but the first.
    ASSERT_EQ(host_.download_formats.size(), 1u);
    ASSERT_EQ(host_.download_formats[0].size(), 2u);
    EXPECT_EQ(host_.download_formats[0][1].name, "USER1");
}

// A reception is a text file of the PC: each line ends in CR LF, also behind the old content of
// an appended file.
TEST_F(QvlTest, ReceivedLinesEndInCrLf) {
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    Node* measurements = Child(Child(Group(1), 2), 1);
    // The same text as the level's data for job 3, with the PC's line ends.
    const std::string lines = "ST FP7 1.500\r\nPT 300 1.2345 2.3456 3.456\r\n";
    host_.download_name = "meas.mdt";
    ASSERT_TRUE(driver_->Transfer(PathOf(measurements), measurements->data, dir_.File("pc"),
                                  DIF_FOLDER, intptr_t(H(measurements)), 0));
    ASSERT_NO_FATAL_FAILURE(WaitForWorker());
    EXPECT_EQ(PcFile("meas.mdt"), lines);
    // The file now exists, so the second reception asks; appending must give exactly the text
    // twice, with no blank line and no lost line end between.
    host_.Answer(kAppendAnswer);
    ASSERT_TRUE(driver_->Transfer(PathOf(measurements), measurements->data, dir_.File("pc"),
                                  DIF_FOLDER, intptr_t(H(measurements)), 0));
    ASSERT_NO_FATAL_FAILURE(WaitForWorker());
    EXPECT_EQ(PcFile("meas.mdt"), lines + lines);
}

// Nothing is read from the level again after a reception, a move's erase included: the
// erase is the last command, and the tree keeps its items as they were.
TEST_F(QvlTest, AReceptionReadsNothingAgainFromTheLevel) {
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    // Copy first, then move: the move's erase empties the job, and a copy after it would find no
    // measurements.
    for (int move : {0, 1}) {
        SCOPED_TRACE(move ? "move" : "copy");
        // With the file gone, the second round gets no question about an existing file and needs
        // no answer.
        std::filesystem::remove(dir_.File("pc/meas.mdt"));
        host_.download_name = "meas.mdt";
        Node* measurements = Child(Child(Group(1), 2), 1);
        const std::string text = measurements->text;
        const size_t from = Lines().size();
        ASSERT_TRUE(driver_->Transfer(PathOf(measurements), measurements->data, dir_.File("pc"),
                                      DIF_FOLDER, intptr_t(H(measurements)), move));
        ASSERT_NO_FATAL_FAILURE(WaitForWorker());
        EXPECT_EQ(driver_->LastResult(), 0);
        // Lines without a slash are the wake-ups, clearings and "?" requests, whose number is of
        // no interest here.
        std::vector<std::string> commands;
        const auto lines = Lines();
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].find('/') != std::string::npos) commands.push_back(lines[i]);
        std::vector<std::string> expected{"FORM/SET/1", "FORM/SET/1", "JOB/RCV/OBSERV/3"};
        if (move) expected.push_back("JOB/ERASE/OBSERV/3");
        EXPECT_EQ(commands, expected);
        // The same node with the same text, even after the move: the tree still shows the block
        // count from before the erase.
        EXPECT_EQ(Child(Child(Group(1), 2), 1), measurements);
        EXPECT_EQ(measurements->text, text);
        EXPECT_FALSE(driver_->IsConnected());
    }
}

// Each case is a move, so that an erase sent in spite of the broken reception would lose the only
// full copy. The PC side must be as before: the database unchanged, the new file absent, the old
// file without the lines received.
TEST_F(QvlTest, AReceptionEndingOnSilenceOrAnErrorLineImportsAndErasesNothing) {
    FastClock fast;
    const platform::ScopedClock clock(fast);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    const std::string ovix = dir_.Write("pc/list.ovx", kOvix);
    ASSERT_EQ(OVIXToCodelistDb(ovix.c_str(), dir_.File("pc/codes.crf").c_str(), nullptr, 2), 0);
    // The bytes of a valid database, compared after the failed receptions to prove that nothing
    // was imported.
    const std::string database = PcFile("codes.crf");
    struct Case {
        const char* what;
        bool codes;
        bool silence;  // else an error line after the first data line
        int answer;    // the overwrite question's answer for an existing job file
        const char* before;
        const char* erase;
    };
    const Case cases[] = {
        {"code list, silence", true, true, 0, nullptr, "CODE/ERASE/1"},
        {"code list, error line", true, false, 0, nullptr, "CODE/ERASE/1"},
        {"new file, silence", false, true, 0, nullptr, "JOB/ERASE/OBSERV/1"},
        {"appended file, error line", false, false, kAppendAnswer, "old\n", "JOB/ERASE/OBSERV/1"},
        {"overwritten file, silence", false, true, kOverwriteAnswer, "old\n", "JOB/ERASE/OBSERV/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case before may have left its job file, so the file is removed and written again only
        // where the case needs one.
        std::filesystem::remove(dir_.File("pc/m.mdt"));
        if (c.before) dir_.Write("pc/m.mdt", c.before);
        // An answer is queued only where the question comes; an unused one would stay for a later
        // case.
        if (c.answer) host_.Answer(c.answer);
        host_.download_name = c.codes ? "codes.crf" : "m.mdt";
        if (c.silence)
            level_->Serial().SilenceAfterDataLines(1);
        else
            level_->Serial().QueueReplies("?", {"1 TREE", "@E101"}, 1);
        Node* source = c.codes ? Child(Group(0), 0) : Child(Child(Group(1), 0), 1);
        // The start still succeeds, since the failure happens later on the worker and is read from
        // LastResult().
        ASSERT_TRUE(driver_->Transfer(PathOf(source), source->data, dir_.File("pc"), DIF_FOLDER,
                                      intptr_t(H(source)), 1));
        ASSERT_NO_FATAL_FAILURE(WaitForWorker());
        // Lets the level speak again, or the opening of the next case would meet the silence.
        level_->Serial().SilenceAfterDataLines(std::nullopt);
        EXPECT_NE(driver_->LastResult(), 0);
        EXPECT_FALSE(Sent(c.erase));
        if (c.codes) {
            EXPECT_EQ(PcFile("codes.crf"), database);
            EXPECT_NE(Memory(Area::Codes, 1, "data"), "");
        } else {
            // A new file must not be left behind at all, not even empty; PcFile() then gives
            // "<missing>".
            EXPECT_EQ(PcFile("m.mdt"), c.before ? c.before : "<missing>");
            EXPECT_NE(Memory(Area::Jobs, 1, "measurements"), "");
        }
        EXPECT_FALSE(driver_->IsConnected());
        EXPECT_TRUE(HoldsMatchReleases());
    }
}

// A data line cut off by silence clears the line once, the level's way, before the level is
// woken again with "b".
TEST_F(QvlTest, ADataLineCutOffBySilenceClearsTheLineOnceBeforeTheWaking) {
    FastClock fast;
    const platform::ScopedClock clock(fast);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    host_.download_name = "m.mdt";
    level_->Serial().SilenceAfterDataLines(1);
    Node* source = Child(Child(Group(1), 0), 1);
    const size_t from = Lines().size();
    ASSERT_TRUE(driver_->Transfer(PathOf(source), source->data, dir_.File("pc"), DIF_FOLDER,
                                  intptr_t(H(source)), 0));
    ASSERT_NO_FATAL_FAILURE(WaitForWorker());
    level_->Serial().SilenceAfterDataLines(std::nullopt);
    EXPECT_NE(driver_->LastResult(), 0);
    const auto lines = Lines();
    // The first "b" of this transfer; the search starts at `from`, so the traffic of the listing
    // does not count.
    const auto b = std::find(lines.begin() + long(from), lines.end(), "b");
    ASSERT_NE(b, lines.end()) << "the level was not woken";
    // Searches backwards from the "b" for the nearest "?". The base() of that reverse iterator
    // points just behind the "?", so the range from there to b is what went out in between:
    // exactly one "c".
    const auto request = std::find(std::make_reverse_iterator(b), lines.rend(), "?");
    ASSERT_NE(request, lines.rend());
    EXPECT_EQ(std::vector<std::string>(request.base(), b), std::vector<std::string>{"c"});
}

// The level answers the end of a format file 1500 ms late, and the driver has to wait for that
// answer instead of reporting a failure or sending the file again.
TEST_F(QvlTest, AFormatFileIntoSlotTwoWaitsForTheLateAnswerToItsEnd) {
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    level_->SetFormatEndDelay(1500);
    dir_.Write("pc/mine.frt", "@frt_orig 1\r\nPT %s\r\nEND\r\n");
    // The choice is the level's slot number 2, shown as the third item of the group, hence the
    // child index 2 below.
    host_.upload_choice = 2;
    Node* slot = Child(Group(2), 2);
    ASSERT_TRUE(driver_->Transfer(dir_.File("pc/mine.frt"), 0, PathOf(slot), slot->data,
                                  intptr_t(H(slot)), 0));
    ASSERT_NO_FATAL_FAILURE(WaitForWorker());
    EXPECT_EQ(driver_->LastResult(), 0);
    const auto commands = CommandsFrom("FORM/SND/2");
    ASSERT_FALSE(commands.empty());
    // The first line marks the PC file as a format file and stays on the PC; only the lines behind
    // it reach the slot.
    EXPECT_FALSE(Sent("@frt_orig 1"));
    EXPECT_EQ(Memory(Area::Formats, 2, "data"), "PT %s\nEND\n");
    // One upload proves that the late answer did not cause a second attempt.
    EXPECT_EQ(level_->Serial().Snapshot().uploads.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(dir_.File("pc/mine.frt")));
}

// Each file is of a kind that its target cannot hold: a code list on a job, a format file on the
// code group, points on a job's measurements. Transfer() itself refuses, with a box that names the
// target's path.
TEST_F(QvlTest, DropsOnTheWrongItemAreRefusedBeforeWaking) {
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    const std::string ovix = dir_.Write("pc/list.ovx", kOvix);
    ASSERT_EQ(OVIXToCodelistDb(ovix.c_str(), dir_.File("pc/Signs.crf").c_str(), nullptr, 2), 0);
    dir_.Write("pc/mine.frt", "@frt_orig 1\r\nPT %s\r\n");
    dir_.Write("pc/points.qxf", "110001+00000PT1 81..10+00001000 82..10+00002000 \r\n");
    struct Case {
        const char* file;
        Node* target;
        const char* text;
    };
    const Case cases[] = {
        {"Signs.crf", Child(Group(1), 0),
         "Unexpected destination location:\nCodes cannot be uploaded"},
        {"mine.frt", Group(0), "Unexpected destination location:\nFormat files cannot be uploaded"},
        {"points.qxf", Child(Child(Group(1), 0), 1),
         "Unexpected destination location:\nKnown/fixed points cannot be uploaded"},
    };
    // Taken after the listing, which woke the level itself; an unchanged count proves that the
    // refusal needed no contact.
    const int wake_ups = level_->Serial().Snapshot().wake_ups;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        boxes_.Clear();
        const std::string target = PathOf(c.target);
        EXPECT_FALSE(driver_->Transfer(dir_.File(std::string("pc/") + c.file), 0, target,
                                       c.target->data, intptr_t(H(c.target)), 0));
        const auto shown = boxes_.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.text + target + "!");
    }
    EXPECT_EQ(level_->Serial().Snapshot().wake_ups, wake_ups);
    EXPECT_TRUE(HoldsMatchReleases());
}

// The level must have a name for the entry before it gets data, so CODE/SET comes first, then the
// format, then the data.
TEST_F(QvlTest, ACodeListIntoAFreeEntryIsNamedFirst) {
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    const std::string ovix = dir_.Write("pc/list.ovx", kOvix);
    ASSERT_EQ(OVIXToCodelistDb(ovix.c_str(), dir_.File("pc/Signs.crf").c_str(), nullptr, 2), 0);
    host_.upload_choice = 2;  // the entry numbered 2, "<empty>"
    host_.new_name = "Signs2";
    Node* free_entry = Child(Group(0), 1);
    // Sent as a move, so the PC file has to be gone at the end.
    ASSERT_TRUE(driver_->Transfer(dir_.File("pc/Signs.crf"), 0, PathOf(free_entry),
                                  free_entry->data, intptr_t(H(free_entry)), 1));
    ASSERT_NO_FATAL_FAILURE(WaitForWorker());
    EXPECT_EQ(driver_->LastResult(), 0);
    const auto commands = CommandsFrom("CODE/SET/Signs2/2");
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[1], "FORM/SET/1");  // an exchange file
    EXPECT_EQ(commands[2], "CODE/SND/2");
    EXPECT_EQ(level_->Serial().Memory().Name(Area::Codes, 2), "Signs2");
    EXPECT_NE(Memory(Area::Codes, 2, "data"), "");
    // A move: the PC file went once the level had taken all of it.
    EXPECT_FALSE(std::filesystem::exists(dir_.File("pc/Signs.crf")));
    // Compares the eleven characters up to the colon behind the name; the block count after it is
    // left open.
    EXPECT_EQ(Child(Group(0), 1)->text.substr(0, 11), " 2: Signs2:");
}

// Covers a named job, where the name given by the user must not be used, and a free one, where it
// must. Both get JOB/SET before the format and the points.
TEST_F(QvlTest, PointsIntoAJobNameTheJobBeforeTheyGo) {
    // A named job keeps its name; a free one takes the name the user gives it.
    struct Case {
        size_t job;  // its index in the job group
        int number;
        const char* name;
    };
    for (const Case& c : {Case{1, 2, "SITE2"}, Case{3, 0, "Road9"}}) {
        SCOPED_TRACE(c.name);
        // Makes job 0 free again in each round; it is then listed behind the three named jobs, at
        // index 3.
        level_->Serial().Memory().SetName(Area::Jobs, 0, "");
        ASSERT_NO_FATAL_FAILURE(OpenAndList());
        dir_.Write("pc/Road9.txt", "FP20 100.000 200.000 10.000\r\n");
        host_.upload_choice = c.number;
        // Set for both cases, so that the first one shows it being ignored: the level must still
        // hear SITE2.
        host_.new_name = "Road9";
        Node* points = Child(Child(Group(1), c.job), 0);
        ASSERT_TRUE(points);
        ASSERT_TRUE(driver_->Transfer(dir_.File("pc/Road9.txt"), 0, PathOf(points), points->data,
                                      intptr_t(H(points)), 0));
        ASSERT_NO_FATAL_FAILURE(WaitForWorker());
        EXPECT_EQ(driver_->LastResult(), 0);
        const std::string named = std::string("JOB/SET/") + c.name + "/" + std::to_string(c.number);
        const auto commands = CommandsFrom(named);
        ASSERT_GE(commands.size(), 3u);
        EXPECT_EQ(commands[1], "FORM/SET/1");
        EXPECT_EQ(commands[2], "JOB/SND/COORD/" + std::to_string(c.number));
        EXPECT_EQ(level_->Serial().Memory().Name(Area::Jobs, c.number), c.name);
        // The level stores the line without its carriage return.
        EXPECT_EQ(Memory(Area::Jobs, c.number, "fixed"), "FP20 100.000 200.000 10.000\n");
        EXPECT_FALSE(driver_->IsConnected());
    }
}

// Points onto a job that holds fixed points ask first; No sends nothing.
TEST_F(QvlTest, PointsOntoAJobWithPointsAskBeforeReplacingThem) {
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    const std::string before = Memory(Area::Jobs, 1, "fixed");
    ASSERT_FALSE(before.empty());
    dir_.Write("pc/Road9.txt", "FP20 100.000 200.000 10.000\r\n");
    host_.upload_choice = 1;
    // The file is dropped on the third job's points while the choice in the dialog is job 1. The
    // contents compared before and after are those of job 1, the one that would be replaced.
    Node* points = Child(Child(Group(1), 2), 0);
    ASSERT_TRUE(points);
    boxes_.Answer(platform::IDNO);
    const size_t sent = level_->Serial().Snapshot().lines.size();
    // The answer No ends the transfer before a worker starts, so false comes back and the wire
    // stays as it was.
    EXPECT_FALSE(driver_->Transfer(dir_.File("pc/Road9.txt"), 0, PathOf(points), points->data,
                                   intptr_t(H(points)), 0));
    EXPECT_EQ(level_->Serial().Snapshot().lines.size(), sent);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    // The text ends in a full-width question mark; a plain "?" would not be found.
    EXPECT_NE(boxes_.Shown()[0].text.find("\nData will be overwritten, do you want to proceed？"),
              std::string::npos);
    EXPECT_EQ(Memory(Area::Jobs, 1, "fixed"), before);
}

// Expects one erase per entry for a group, a single erase for a plain job, and two erases by part
// for the measure-and-record job, which itself stays in the level.
TEST_F(QvlTest, ErasesFollowTheLevelsRules) {
    struct Case {
        const char* what;
        std::vector<size_t> at;  // the item: child indexes below the instrument item
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {"the measure-and-record job goes by its parts",
         {1, 2},
         {"JOB/ERASE/COORD/3", "JOB/ERASE/OBSERV/3"}},
        {"a job", {1, 1}, {"JOB/ERASE/2"}},
        {"a job's fixed/known points", {1, 0, 0}, {"JOB/ERASE/COORD/1"}},
        {"the code group", {0}, {"CODE/ERASE/1", "CODE/ERASE/2"}},
        {"the format group keeps the level's own slots", {2}, {"FORM/ERASE/2", "FORM/ERASE/3"}},
    };
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* item = Instrument();
        // Goes down one level for each index: {1, 0, 0} is the job group, its first job and that
        // job's fixed points.
        for (size_t index : c.at) item = Child(item, index);
        ASSERT_TRUE(item);
        const size_t from = Lines().size();
        ASSERT_TRUE(driver_->Delete(PathOf(item), H(item)));
        const auto all = Lines();
        std::vector<std::string> erases;
        // Picks out the erases and leaves the wake-ups and the re-read of the lists aside.
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].find("/ERASE/") != std::string::npos) erases.push_back(all[i]);
        EXPECT_EQ(erases, c.commands);
        EXPECT_FALSE(driver_->IsConnected());
        // The delete closed the port and changed the lists, so the next case starts from a freshly
        // listed tree and looks its node up again.
        ASSERT_NO_FATAL_FAILURE(OpenAndList());
    }
    // Job 2 was erased whole and no longer exists, while job 3 remains and has only lost its
    // contents.
    EXPECT_FALSE(level_->Serial().Memory().Exists(Area::Jobs, 2));
    EXPECT_EQ(Memory(Area::Jobs, 3, "measurements"), "");
}

TEST_F(QvlTest, RenameSendsTheNameUpToItsFirstBlank) {
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    Node* code = Child(Group(0), 0);
    // The new name comes as a tree path: the part behind the last backslash counts, and of "ROADS
    // east" only the part before the blank is sent.
    ASSERT_TRUE(driver_->Rename(PathOf(code), "COM3\\ROADS east", H(code)));
    EXPECT_TRUE(Sent("CODE/SET/ROADS/1"));
    EXPECT_EQ(level_->Serial().Memory().Name(Area::Codes, 1), "ROADS");
    EXPECT_EQ(Child(Group(0), 0)->text, " 1: ROADS: 8 ");
    EXPECT_FALSE(driver_->IsConnected());
}

// A copy that was refused or broke off must not leave the driver with a stale view of the level:
// the rename that follows has to show in the tree.
TEST_F(QvlTest, AChangeAfterACopyThatDidNotArriveIsShown) {
    FastClock fast;
    const platform::ScopedClock clock(fast);
    ASSERT_NO_FATAL_FAILURE(OpenAndList());
    const std::string ovix = dir_.Write("pc/list.ovx", kOvix);
    ASSERT_EQ(OVIXToCodelistDb(ovix.c_str(), dir_.File("pc/codes.crf").c_str(), nullptr, 2), 0);
    host_.download_name = "codes.crf";
    struct Case {
        const char* what;
        std::function<void()> before;
        const char* name;
    };
    const Case cases[] = {
        {"the user keeps the PC file", [this] { boxes_.Answer(platform::IDNO); }, "ROADS"},
        {"the level falls silent", [this] { level_->Serial().SilenceAfterDataLines(1); }, "TRAILS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Scripts the refusal or the silence just before the copy that meets it.
        c.before();
        Node* code = Child(Group(0), 0);
        // The result is left unchecked, because the test is about the rename afterwards and not
        // about how the copy ended.
        driver_->Transfer(PathOf(code), code->data, dir_.File("pc"), DIF_FOLDER, intptr_t(H(code)),
                          2);
        ASSERT_NO_FATAL_FAILURE(WaitForWorker());
        // The rename needs a level that answers, so the silence ends before it.
        level_->Serial().SilenceAfterDataLines(std::nullopt);
        // The rename reads the code lists again: the tree shows the new name.
        ASSERT_TRUE(driver_->Rename(PathOf(code), std::string("COM3\\") + c.name, H(code)));
        EXPECT_EQ(Child(Group(0), 0)->text, std::string(" 1: ") + c.name + ": 8 ");
    }
}

}  // namespace
}  // namespace travan::testing

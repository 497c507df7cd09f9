// The VK70 workers against the simulated instrument: downloads line by line into the stream,
// uploads line by line with the end mark, their failures, cancels and the move rules.
#include <cstdio>

#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/k7/tests/k7_fixture.h"

namespace travan::k7_test {
namespace {

using Fault = instrument_sim::K7Instrument::CommandFault;

// The parameter picks the link: true opens "USB", false "COM3". Each test below runs once over
// each, so its expectations have to hold for both.
class K7Worker : public K7Link, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        K7Link::SetUp();
        ASSERT_TRUE(driver_.OpenPort(GetParam() ? "USB" : "COM3", Settings()));
    }
    // The port closes before out_ does, since a worker that still wrote would otherwise use a
    // closed FILE. out_ is still set here when a test started its own download or Download gave up
    // with -2.
    void TearDown() override {
        driver_.ClosePort();
        driver_.ForgetStream();
        if (out_) std::fclose(out_);
        K7Link::TearDown();
    }
    // A download of `command` into out.txt; its failure flag.
    int Download(unsigned kind, const std::string& command, int target = kK7Tpc) {
        // Returns -2 when no worker started, which keeps that case apart from the worker's own 0
        // or 1. In that case out_ stays open for TearDown.
        out_ = std::fopen(Path("out.txt").c_str(), "w");
        driver_.PrepareReceive(kind, command, out_, target);
        if (!driver_.StartReceiveWorker()) return -2;
        const int failed = driver_.WaitFinished();
        // stdio buffers its output, so the file has to be closed before a test reads out.txt back.
        std::fclose(out_);
        out_ = nullptr;
        driver_.ForgetStream();
        return failed;
    }
    // `closing` names the source file that a move deletes after a successful upload; left empty,
    // the upload is a plain copy. -2 again means that no worker started.
    int Upload(const std::string& text, const std::string& closing = {}) {
        driver_.PrepareSend(kK7FixedPoints, "JOB/SND/COORD/1", text, closing);
        if (!driver_.StartSendWorker()) return -2;
        return driver_.WaitFinished();
    }
    std::vector<std::string> Commands() const { return sim_.Snapshot().commands; }
    // The simulated memory keeps CR LF line ends while a download writes LF alone, so "A\r\nB\r\n"
    // has to be compared as "A\nB\n".
    static std::string WithoutCr(std::string text) {
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }
    // Counts the WM_USER+1 notices, one per line received. Without a progress window the result is
    // 0, so a test that expects lines also fails when no window was made.
    size_t Received() const {
        size_t n = 0;
        if (host_.progress)
            for (const auto& [message, count] : host_.progress->Counters())
                n += message == WM_USER + 1;
        return n;
    }

    K7Probe driver_;
    FILE* out_ = nullptr;
};

TEST_P(K7Worker, DownloadsAPartLineByLine) {
    ASSERT_EQ(Download(kK7FixedPoints, "JOB/RCV/COORDS/1"), 0);
    const std::string stored = Read(Memory() + "/jobs/1/coords.xml");
    EXPECT_EQ(Read(Path("out.txt")), WithoutCr(stored));
    const size_t lines = size_t(std::count(stored.begin(), stored.end(), '\n'));
    EXPECT_EQ(Received(), lines);
    ASSERT_NE(host_.progress, nullptr);
    ASSERT_FALSE(host_.progress->Counters().empty());
    // The running count starts at 1 with the first line, not at 0.
    EXPECT_EQ(host_.progress->Counters().front(), (std::pair<unsigned, uint64_t>{WM_USER + 1, 1}));
    ASSERT_FALSE(host_.progress->setups.empty());
    const auto& setup = host_.progress->setups.front();
    EXPECT_EQ(setup.title_id, unsigned(IDS_RECEIVING));
    EXPECT_EQ(setup.button_id, unsigned(IDS_RECEIVE));
    EXPECT_EQ(setup.file_type_id, unsigned(IDS_KIND_FIXED_POINT_FILE));
    // One "?" before the first line and one after each, the end line's included; the last
    // may still be on its way.
    auto queries = [&] {
        const auto commands = Commands();
        return std::count(commands.begin(), commands.end(), "?");
    };
    // Polls for up to a second (100 times 10 ms), because the worker may finish before the
    // simulator has logged the last query. Three stored lines need 1 + 3 + 1 = 5 queries.
    for (int i = 0; i < 100 && queries() < long(lines) + 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(queries(), long(lines) + 2);
    EXPECT_TRUE(driver_.FinishedWithParams());
}

// The target picks the format: with kK7Qxf the same receive command brings coords.qxf, where the
// default kK7Tpc brings coords.xml.
TEST_P(K7Worker, QxfAndCodeListsComeAsStored) {
    ASSERT_EQ(Download(kK7FixedPoints, "JOB/RCV/COORDS/1", kK7Qxf), 0);
    EXPECT_EQ(Read(Path("out.txt")), WithoutCr(Read(Memory() + "/jobs/1/coords.qxf")));
    ASSERT_EQ(driver_.Exchange("FORM/SET/1"), kK7Ok);  // the code-list preparation's part
    ASSERT_EQ(Download(kK7CodeList, "CODE/RCV/1"), 0);
    EXPECT_EQ(Read(Path("out.txt")), WithoutCr(Read(Memory() + "/codes/1/codes.ovx")));
}

TEST_P(K7Worker, SynLinesAreSkipped) {
    // The SYN must neither reach the file nor count as a line, so text and line count have to
    // equal those of an undisturbed download.
    sim_.FaultCommand("?", Fault::Syn);
    ASSERT_EQ(Download(kK7FixedPoints, "JOB/RCV/COORDS/1"), 0);
    const std::string stored = Read(Memory() + "/jobs/1/coords.xml");
    EXPECT_EQ(Read(Path("out.txt")), WithoutCr(stored));
    EXPECT_EQ(Received(), size_t(std::count(stored.begin(), stored.end(), '\n')));
}

TEST_P(K7Worker, AnEndOfDataByteInALineEndsTheDownload) {
    // The line that holds the 0x1A byte is still written, byte included, and only the lines after
    // it are dropped. The download counts as a success.
    Write(Memory() + "/jobs/1/coords.xml", "FIRST\r\nLAST\x1A\r\nNEVER\r\n");
    ASSERT_EQ(Download(kK7FixedPoints, "JOB/RCV/COORDS/1"), 0);
    EXPECT_EQ(Read(Path("out.txt")), "FIRST\nLAST\x1A\n");
}

TEST_P(K7Worker, DownloadFailures) {
    struct Case {
        const char* name;
        Fault fault;
        std::string reply;
        bool silent_post;  // WM_USER+3 to the main frame
    };
    // A status or warning in place of data fails the download, but the instrument did answer, so
    // nothing is posted. A full buffer without a line end is treated like silence and does post.
    const Case cases[] = {
        {"status line", Fault::Reply, "@E112", false},
        {"warning line", Fault::Reply, "@W100", false},
        {"8096 bytes without their end", Fault::Reply, std::string(kK7DataLineBuffer, 'x'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim_.FaultCommand("?", c.fault, c.reply);
        // Posts pile up over the cases, so only those after this mark belong to the current one.
        const size_t posts = host_.Posts().size();
        EXPECT_EQ(Download(kK7FixedPoints, "JOB/RCV/COORDS/1"), 1);
        driver_.Clear();
        const auto all = host_.Posts();
        const bool silent = std::any_of(all.begin() + long(posts), all.end(), [](const auto& p) {
            return p.first == WM_INSTRUMENT_SILENT;
        });
        EXPECT_EQ(silent, c.silent_post);
    }
}

TEST_P(K7Worker, AnUnpluggedInstrumentIsReportedAsSilent) {
    sim_.FaultCommand("?", Fault::HangUp);
    EXPECT_EQ(Download(kK7FixedPoints, "JOB/RCV/COORDS/1"), 1);
    const auto messages = PostedMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), WM_INSTRUMENT_SILENT), messages.end());
}

TEST_P(K7Worker, ACancelledDownloadIsNoTimeout) {
    // The unanswered query keeps the worker waiting, so the cancel arrives in the middle of a
    // wait. The flag is 1 as for a failure; only the missing WM_INSTRUMENT_SILENT tells the two
    // apart.
    sim_.FaultCommand("?", Fault::Silence);
    out_ = std::fopen(Path("out.txt").c_str(), "w");
    driver_.PrepareReceive(kK7FixedPoints, "JOB/RCV/COORDS/1", out_, kK7Tpc);
    ASSERT_TRUE(driver_.StartReceiveWorker());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    driver_.CancelWorkerAndWait();
    EXPECT_EQ(driver_.WaitFinished(), 1);
    const auto messages = PostedMessages();
    EXPECT_EQ(std::find(messages.begin(), messages.end(), WM_INSTRUMENT_SILENT), messages.end());
}

TEST_P(K7Worker, UploadsLineByLineWithTheEndMark) {
    // The text mixes CR LF, a bare LF and a last line with no end at all; each line must still go
    // out with CR LF.
    ASSERT_EQ(Upload("P1 a\r\nP2 b\nP3 c"), 0);
    const auto snapshot = sim_.Snapshot();
    ASSERT_EQ(snapshot.uploads.size(), 1u);
    EXPECT_EQ(snapshot.uploads[0], "P1 a\r\nP2 b\r\nP3 c\r\n");
    EXPECT_EQ(Read(Memory() + "/jobs/1/coords.qxf"), "P1 a\r\nP2 b\r\nP3 c\r\n");
    EXPECT_EQ(snapshot.form, 0);
    const auto& c = snapshot.commands;
    // Guards the c.end() - 3 below, which would be out of range for a shorter log.
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(c.end() - 3, c.end()),
              (std::vector<std::string>{"FORM/SET/0", "JOB/SND/COORD/1", "\x1A"}));
    // WM_USER+4 is counted once per data line; the end mark adds none, hence 3 and not 4.
    size_t sent = 0;
    for (const auto& [message, count] : host_.progress->Counters()) sent += message == WM_USER + 4;
    EXPECT_EQ(sent, 3u);
}

TEST_P(K7Worker, AMoveUploadDeletesItsSourceOnlyWhenTheEndMarkWasAnswered) {
    struct Case {
        const char* name;
        std::function<void()> fault;
        int failed;
        bool end_mark_sent;
        bool source_kept;
    };
    // An error answer to a data line still lets the end mark go out, yet the upload fails and the
    // source stays. Only the overlong line ends without the mark. The source goes in the first
    // case alone.
    const Case cases[] = {
        {"answered", [] {}, 0, true, false},
        {"@W127 to a line", [&] { sim_.ReplyToDataLine(0, "@W127"); }, 1, true, true},
        {"end mark lost thrice",
         [&] {
             for (int i = 0; i < 3; ++i) sim_.FaultCommand("\x1A", Fault::Silence);
         },
         1, true, true},
        {"error to a line", [&] { sim_.ReplyToDataLine(1, "@E174"); }, 1, true, true},
        {"error to the end mark", [&] { sim_.FaultCommand("\x1A", Fault::Reply, "@E150"); }, 1,
         true, true},
        {"line over 1022 characters", [] {}, 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = Path("move.qxf");
        // The text is chosen by the case's name, so renaming that case in the table means renaming
        // it here too. Its line of 1023 characters is one over the limit.
        const std::string text = std::string(c.name) == "line over 1022 characters"
                                     ? std::string(1023, 'x') + "\r\n"
                                     : std::string("P1 a\r\nP2 b\r\n");
        // Written anew for each case, because the first one deletes it.
        Write(source, text);
        c.fault();
        // Earlier cases have sent end marks as well, so the search starts at the commands logged
        // after this point.
        const size_t before = Commands().size();
        EXPECT_EQ(Upload(text, source), c.failed);
        const auto all = Commands();
        EXPECT_EQ(std::count(all.begin() + long(before), all.end(), "\x1A") > 0, c.end_mark_sent);
        EXPECT_EQ(std::filesystem::exists(source), c.source_kept);
    }
}

TEST_P(K7Worker, ACancelledUploadEndsWithoutTheEndMarkSoNothingIsStored) {
    const std::string source = Path("move.qxf");
    Write(source, "P1\r\n");
    // Kept for the comparison at the end: a cancelled upload must leave the stored job as it was.
    const std::string job = Read(Memory() + "/jobs/1/coords.qxf");
    sim_.ReplyToDataLine(0, "");  // no answer: the line waits
    driver_.PrepareSend(kK7FixedPoints, "JOB/SND/COORD/1", "P1\r\n", source);
    ASSERT_TRUE(driver_.StartSendWorker());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    driver_.CancelWorkerAndWait();
    EXPECT_EQ(driver_.WaitFinished(), 1);
    // The end mark would store the lines sent so far as the whole job (the completion's clear
    // command drops them).
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto commands = Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "\x1A"), 0);
    EXPECT_TRUE(sim_.Snapshot().uploads.empty());
    EXPECT_EQ(Read(Memory() + "/jobs/1/coords.qxf"), job);
    EXPECT_TRUE(std::filesystem::exists(source));
}

// A download alone leaves the instrument's copy in place; the file goes only with the separate
// SendErase.
TEST_P(K7Worker, TheMoveEraseGoesOutOnlyWhenTheCompletionAsks) {
    ASSERT_EQ(Download(kK7FixedPoints, "JOB/RCV/COORDS/2"), 0);
    EXPECT_TRUE(std::filesystem::exists(Memory() + "/jobs/2/coords.xml"));
    EXPECT_TRUE(driver_.SendErase("JOB/ERASE/COORDS/2"));
    EXPECT_FALSE(std::filesystem::exists(Memory() + "/jobs/2/coords.xml"));
    EXPECT_TRUE(driver_.SendErase(""));  // a copy: nothing to send
    // The earlier erase is still the last command, which shows that the empty one sent nothing
    // although it returned true.
    EXPECT_EQ(Commands().back(), "JOB/ERASE/COORDS/2");
}

// The suffix makes the link visible in the test name, as in
// Links/K7Worker.SynLinesAreSkipped/Serial.
INSTANTIATE_TEST_SUITE_P(Links, K7Worker, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Usb" : "Serial"; });

}  // namespace
}  // namespace travan::k7_test

// The remote-call engine on a pseudo-terminal against the simulated instrument: connecting, the
// error box, the restart wait, the loader's first step, and the queries and commands of the
// content, deletion and memory windows.
#include <cstdlib>

#include "upload/engine/engine_strings.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/tests/krv_fixture.h"
#include "upload/engine/vocabulary.h"

namespace ulmar::test {
namespace {

using instrument_sim::MasterLine;
using instrument_sim::rpc::Fault;
using instrument_sim::rpc::Reply;
using instrument_sim::rpc::Request;
using Program = instrument_sim::rpc::ProgramModel::Program;

// Release comes first and is the part before the point: P("ALPHA", 1, 2) is listed as "ALPHA V
// 1.02".
Program P(const std::string& name, int16_t release, int16_t version) {
    Program p;
    p.name = name;
    p.release = release;
    p.version = version;
    return p;
}

// A reply with a return code and no results, for handlers that fix the outcome of one procedure.
Reply Answer(uint16_t code) {
    return Reply{code, {}, 0};
}

// Keeps the simulated instrument on text requests, because BaudsOf and the local mode test compare
// the raw bytes of the lines received.
class KrvLinkTest : public KrvEngineTest {
protected:
    void SetUp() override {
        KrvEngineTest::SetUp();
        sim_.SetBinaryAvailable(false);  // readable request lines
    }
    // The line settings each request of `number` arrived at.
    std::vector<uint32_t> BaudsOf(uint16_t number) const {
        const std::string head = "%R1Q," + std::to_string(number);
        std::vector<uint32_t> out;
        for (const auto& line : sim_.Lines()) {
            const std::string& b = line.bytes;
            // The number must end at a colon or a comma, or a search for 105 would also count a
            // procedure such as 1050. The size is tested first so that the index stays inside the
            // line.
            if (b.compare(0, head.size(), head) == 0 && b.size() > head.size() &&
                (b[head.size()] == ':' || b[head.size()] == ','))
                out.push_back(line.line.baud);
        }
        return out;
    }
    // A connected engine for the document kind.
    void ConnectAs(CKRVDownload& engine, int kind, int baud = 9600) {
        // The kind is set twice, in the host's document and in the engine itself. The log is
        // cleared once connected, so that a test sees just the requests its own calls cause.
        host_.document = {3, baud, kind};
        engine.m_nInstrumentKind = kind;
        ASSERT_EQ(engine.Connect(), 0);
        sim_.ClearLog();
    }
};

TEST_F(KrvLinkTest, ConnectFindsTheInstrumentThenGoesOnAtTheWantedRate) {
    host_.document = {3, 38400, kKindKRV1000};
    CKRVDownload engine;
    ASSERT_EQ(engine.Connect(), 0);
    // The document asks for 38400 while the instrument starts at 9600. The engine has to search at
    // the old rate, switch the instrument over and then follow it; the checks below trace these
    // steps by the rate each request arrived at.
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(sim_.Line().baud, 38400u);
    // Found at the instrument's 9600, then name and version asked at 38400.
    ASSERT_FALSE(BaudsOf(105).empty());
    EXPECT_EQ(BaudsOf(105).front(), 9600u);
    // Comparing with a list of one element also proves that the name was asked once, and not at
    // 9600 before the switch.
    EXPECT_EQ(BaudsOf(5004), std::vector<uint32_t>{38400});
    EXPECT_EQ(BaudsOf(5034), std::vector<uint32_t>{38400});
    // The time-out of 15 must reach both the host's document and the serial library, which keep it
    // separately.
    EXPECT_EQ(host_.document_time_out, 15);
    short time_out = 0;
    COM_GetTimeOut(time_out);
    EXPECT_EQ(time_out, 15);
    EXPECT_EQ(engine.m_nSystemVersion, 212);  // 2.12
    // The port index counts from zero, so COM3 is 2.
    EXPECT_EQ(engine.m_nPortIndex, 2);
    EXPECT_EQ(engine.Disconnect(), 7);
}

TEST_F(KrvLinkTest, ConnectKeepsTheFoundRateForSerialKindsAndForRatesOutsideTheTable) {
    // The first pair has a usable rate but a kind that is not switched; the second has a kind that
    // could be switched but asks for 2400. Both stay at 9600, and Connect still succeeds.
    for (const auto& [kind, baud] : {std::pair{kKindVKS600, 38400}, {kKindKRV1100, 2400}}) {
        SCOPED_TRACE(kind);
        host_.document = {3, baud, kind};
        CKRVDownload engine;
        ASSERT_EQ(engine.Connect(), 0);
        EXPECT_EQ(sim_.Line().baud, 9600u);
        engine.Disconnect();
    }
}

TEST_F(KrvLinkTest, ConnectFailuresAreReportedOnceAndRecoveryModeIgnoresThem) {
    {
        // The count is made by caption, so this case allows other boxes beside the one for the
        // port but not a second one for the same failure.
        host_.document = {4, 9600, kKindKRV1000};  // no device behind COM4
        CKRVDownload engine;
        EXPECT_EQ(engine.Connect(), 8);
        const auto captions = BoxCaptions();
        EXPECT_EQ(std::count(captions.begin(), captions.end(), "COM_OpenConnection"), 1);
    }
    boxes_.Clear();
    // The port opens, but the query for the instrument's name is answered with an error. Connect
    // then returns 8, as it does for a missing port, so the two can be told apart only by the box.
    sim_.SetHandler(5004, [](const Request&, auto&, auto&) { return Answer(1); });
    {
        host_.document = {3, 9600, kKindKRV1000};
        CKRVDownload engine;
        EXPECT_EQ(engine.Connect(), 8);
        ASSERT_EQ(boxes_.Shown().size(), 1u);
        EXPECT_EQ(boxes_.Shown()[0].string_id, IDS_CANNOT_DETECT_INSTRUMENT);
    }
    boxes_.Clear();
    sim_.ClearLog();
    // The handler that fails 5004 is still in place, so Connect meets the same error as in the
    // block above and has to return 0 without a box.
    host_.recovery = true;
    {
        CKRVDownload engine;
        EXPECT_EQ(engine.Connect(), 0);
        EXPECT_TRUE(boxes_.Shown().empty());
        EXPECT_EQ(Count(5034), 0);  // the system version is not read
        EXPECT_EQ(engine.m_nSystemVersion, 0);
    }
}

TEST_F(KrvLinkTest, ReportErrorShowsTheCodeTable) {
    // Several codes share one text, such as 2048 with 2568 and 3104 with 3109. A code without an
    // entry, such as 8 or 4711, falls back to a name that ends in its number. An empty name, as
    // for 2067, leaves nothing after "Return Code: ".
    const struct {
        int code;
        std::string name;
        unsigned description;
    } cases[] = {
        {16, "RC_LOW_POWER", IDS_TEXT_LOW_POWER},
        {2048, "LDR_PENDING", IDS_TEXT_LDR_PENDING},
        {2568, "LDR_PENDING", IDS_TEXT_LDR_PENDING},
        {2049, "LDR_PRGM_OCC", IDS_TEXT_LDR_PRGM_OCC},
        {2063, EngineStrings().Load(IDS_NAME_LDR_OBJ_TYPE_ERROR), IDS_TEXT_LDR_OBJ_TYPE_ERROR},
        {2067, "", IDS_TEXT_BAD_VERSION},
        {3081, EngineStrings().Load(IDS_NAME_UNKNOWN_RPC), IDS_TEXT_UNKNOWN_RPC},
        {3103, EngineStrings().Load(IDS_NAME_PORT_NOT_AVAILABLE), IDS_TEXT_PORT_NOT_AVAILABLE},
        {3104, "Port isn't open", IDS_TEXT_PORT_NOT_OPEN},
        {3109, "Port isn't open", IDS_TEXT_PORT_NOT_OPEN},
        {3105, "Cannot find KRV", IDS_TEXT_CANNOT_FIND_KRV},
        {8, "Unhandled Tekvor error - 8", IDS_TEXT_UNHANDLED},
        {4711, "Unhandled Tekvor error - 4711", IDS_TEXT_UNHANDLED},
    };
    CKRVDownload engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        boxes_.Clear();
        engine.m_nReturnCode = c.code;
        engine.ReportError("LDR_DelPrgm");
        const auto shown = boxes_.Shown();
        ASSERT_EQ(shown.size(), 1u);
        const auto& box = shown[0];
        EXPECT_EQ(box.text, "Return Code: " + c.name + "\n" + EngineStrings().Load(c.description));
        EXPECT_EQ(box.caption, "LDR_DelPrgm");
        EXPECT_EQ(box.string_id, c.description);
        // Reporting must not change the return code, which callers can still read after the box.
        EXPECT_EQ(engine.m_nReturnCode, c.code);
    }
    boxes_.Clear();
    engine.m_nReturnCode = 0;
    engine.ReportError("anything");
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(KrvLinkTest, WaitForRestartWaitsFiveSecondsOrSeventeenWithoutAnAnswer) {
    CKRVDownload engine;
    // The clock adds up fixed waits without spending them, so differences of Slept measure the 5
    // and 17 seconds while the test itself runs quickly.
    uint64_t before = clock_.Slept();
    EXPECT_EQ(engine.WaitForRestart(), 0);
    EXPECT_GE(clock_.Slept() - before, 5000u);
    EXPECT_LT(clock_.Slept() - before, 17000u);

    // COM4 names no device, so no attempt to connect can succeed and the wait runs to its full
    // length.
    host_.document.port = 4;
    before = clock_.Slept();
    EXPECT_NE(engine.WaitForRestart(), 0);
    EXPECT_GE(clock_.Slept() - before, 17000u);
    // Only the library's own port box; the wait shows nothing of its own.
    EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"OpenConnection"});
}

TEST_F(KrvLinkTest, PrepareLoaderCancelsAnOpenTransferOnTheRemoteCallKinds) {
    CKRVDownload engine;
    ConnectAs(engine, kKindKRV1000);
    // With the cancel call answered by 0 the loader counts as ready, and PrepareLoader returns 2
    // after this single request.
    sim_.SetHandler(13005, [](const Request&, auto&, auto&) { return Answer(0); });
    EXPECT_EQ(engine.PrepareLoader(), 2);
    EXPECT_EQ(Numbers(), std::vector<uint16_t>{13005});

    // A refused cancel is shown under the name of the call, and the result is -1, so an upload
    // must not go on from here.
    sim_.SetHandler(13005, [](const Request&, auto&, auto&) { return Answer(2050); });
    EXPECT_EQ(engine.PrepareLoader(), -1);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].caption, "LDR_CancelTransfer");
}

TEST_F(KrvLinkTest, PrepareLoaderStartsTheSystemLoaderAndReconnectsAt19200OnSerialKinds) {
    CKRVDownload engine;
    ConnectAs(engine, kKindLVQ);
    host_.document.instrument_kind = kKindLVQ;
    EXPECT_EQ(engine.PrepareLoader(), 2);
    EXPECT_TRUE(boxes_.Shown().empty());
    const auto requests = sim_.Requests();
    ASSERT_GE(requests.size(), 4u);
    EXPECT_EQ(requests[0].number, 11036);
    EXPECT_EQ(requests[1].number, 11036);
    // The text has 22 characters of 6 units each, 132 of the 144 available; half of the remaining
    // 12 gives the first argument, 6, which centres it.
    EXPECT_EQ(requests[1].args.substr(0, 5), "6,24,");  // (144 - 6 * 22) / 2
    EXPECT_NE(requests[1].args.find("Upload in progress ..."), std::string::npos);
    // The loader is first addressed after the reconnection, so 13017 must arrive once and at
    // 19200, though the engine was connected at 9600.
    EXPECT_EQ(BaudsOf(13017), std::vector<uint32_t>{19200});
    EXPECT_EQ(sim_.Line().baud, 19200u);
    short time_out = 0;
    COM_GetTimeOut(time_out);
    EXPECT_EQ(time_out, 5);

    // With the loader open already nothing is sent.
    sim_.ClearLog();
    // The flag is set by hand, so this part does not depend on what the first call left behind.
    engine.m_bSystemLoaderOpen = 1;
    EXPECT_EQ(engine.PrepareLoader(), 2);
    EXPECT_TRUE(sim_.Requests().empty());
}

TEST_F(KrvLinkTest, OpenUploadFileOpensAtTheStartOrFailsSilently) {
    const std::string path = (dir_ / "object.bin").string();
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // engine opens the file.
    std::ofstream(path) << "bytes";
    CKRVDownload engine;
    EXPECT_EQ(engine.OpenUploadFile(path), 1);
    // A missing file gives -1 and no box, so telling the user is left to the caller.
    EXPECT_EQ(engine.OpenUploadFile((dir_ / "missing.bin").string()), -1);
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(KrvLinkTest, ListProgramsReadsEverySlotOfTheFamily) {
    LoadPrograms({P("ALPHA", 1, 2), P("BETA", 2, 10), P("GAMMA", 1, 5)});
    {
        host_.document = {3, 9600, kKindKRV1000};
        CKRVDownload engine;
        // No Connect is called here: listing makes its own connection from the host's document.
        std::string list;
        EXPECT_EQ(engine.ListPrograms(list), 0);
        // Each entry ends with a bar, the last one too, and the version has two digits, so version
        // 2 reads 1.02.
        EXPECT_EQ(list, "ALPHA V 1.02|BETA V 2.10|GAMMA V 1.05|");
        // One call is made for each slot, filled or not: 16 for this family and 51 calls of 13047
        // for the 1100 kinds below. Empty slots must therefore pass without a box.
        EXPECT_EQ(Count(13018), 16);
    }
    model_.Set("family", "1100");
    sim_.ClearLog();
    {
        host_.document = {3, 9600, kKindWMC1100};
        CKRVDownload engine;
        std::vector<CKRVDownload::Program> programs;
        EXPECT_EQ(engine.ListPrograms(programs), 0);
        ASSERT_EQ(programs.size(), 3u);
        EXPECT_EQ(programs[1].name, "BETA");
        EXPECT_EQ(Count(13047), 51);
        EXPECT_EQ(Count(13018), 0);
    }
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(KrvLinkTest, ProgramNamesOfAnyFormAreListedAndDeletedByTheirRealName) {
    const std::string long_name(30, 'N');
    // The names are chosen to break shortcuts: a blank, the bar that divides the text list, a name
    // too long for its field, and "MY", which is what "MY PROG" becomes if cut at the blank.
    LoadPrograms({P("MY PROG", 1, 0), P("A|B", 1, 1), P(long_name, 1, 2), P("MY", 1, 3)});
    host_.document = {3, 9600, kKindKRV1000};
    CKRVDownload engine;
    std::vector<CKRVDownload::Program> programs;
    ASSERT_EQ(engine.ListPrograms(programs), 0);
    // A name longer than the header's field does not decode: that slot is left out, as every
    // slot whose call fails, and the others are listed.
    ASSERT_EQ(programs.size(), 3u);
    EXPECT_EQ(programs[0].name, "MY PROG");
    EXPECT_EQ(programs[1].name, "A|B");
    EXPECT_EQ(programs[1].display, "A|B V 1.01");
    EXPECT_EQ(programs[2].name, "MY");

    EXPECT_EQ(engine.DeleteProgram("MY PROG", 1), 0);
    EXPECT_EQ(engine.DeleteProgram("A|B", 1), 0);
    // "MY" is still there, so deletion went by the full name; the long name stays loaded although
    // the listing could not show it.
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{long_name, "MY"}));
    // One that is not loaded is no failure and deletes nothing.
    sim_.ClearLog();
    EXPECT_EQ(engine.DeleteProgram("OTHER", 1), 0);
    EXPECT_EQ(Count(13008), 0);
    EXPECT_TRUE(boxes_.Shown().empty());
    short time_out = 0;
    COM_GetTimeOut(time_out);
    EXPECT_EQ(time_out, 15);  // the long call's time-out is put back
}

TEST_F(KrvLinkTest, OnlyNotFoundMeansNotLoaded) {
    LoadPrograms({P("ALPHA", 1, 2)});
    CKRVDownload engine;
    ConnectAs(engine, kKindKRV1000);
    // A handle is positive, -1 means that the instrument knows no such program, and -2 means that
    // the question itself failed, with the reason in m_nReturnCode.
    EXPECT_EQ(engine.GetProgramHandle("ALPHA"), 1);
    EXPECT_EQ(engine.GetProgramHandle("NONE"), -1);
    sim_.SetHandler(13006, [](const Request&, auto&, auto&) { return Answer(2049); });
    EXPECT_EQ(engine.GetProgramHandle("ALPHA"), -2);
    EXPECT_EQ(engine.m_nReturnCode, 2049);
    // If -2 were treated like -1, this failed lookup would pass as a deletion with nothing to do
    // and return 0. It must return 8, show the lookup's name and leave the program loaded.
    EXPECT_EQ(engine.DeleteProgram("ALPHA", 0), 8);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].caption, "LDR_GetApplHandle");
    EXPECT_EQ(ProgramNames(), std::vector<std::string>{"ALPHA"});
}

TEST_F(KrvLinkTest, ALineCutDuringADeletionIsReportedAndDeletesNothingMore) {
    LoadPrograms({P("ALPHA", 1, 2), P("BETA", 1, 2)});
    CKRVDownload engine;
    ConnectAs(engine, kKindKRV1000);
    // The lookup before it still works; the line goes at the delete call itself, so the one box
    // names that call and not the lookup.
    sim_.HangUpOnProcedure(13008);
    EXPECT_EQ(engine.DeleteProgram("ALPHA", 0), 8);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].caption, "LDR_DelPrgm");
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"ALPHA", "BETA"}));
}

TEST_F(KrvLinkTest, ListingStopsAtALostLineWithOneBox) {
    LoadPrograms({P("ALPHA", 1, 2)});
    // Five calls are answered and the sixth loses the line, hence the count of 6 instead of 16. A
    // slot whose call merely fails is skipped, but a lost line ends the loop, or every remaining
    // slot would fail in turn.
    sim_.HangUpOnProcedure(13018, 5);
    host_.document = {3, 9600, kKindKRV1000};
    CKRVDownload engine;
    std::vector<CKRVDownload::Program> programs;
    EXPECT_EQ(engine.ListPrograms(programs), 8);
    EXPECT_EQ(Count(13018), 6);
    EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"LDR_GetPrgmInfo"});
}

TEST_F(KrvLinkTest, MemoryFiguresComeFromTheCallTheMemoryCodesChoose) {
    model_.Set("memory", "1048576,3,524288,262144,65536");  // free, -, largest, used
    model_.Set("flash", "4194304,2097152,1048576,12,3");    // free, used, largest
    const struct {
        const char* flash_code;
        uint16_t call;
        // The two calls order their figures differently: 15001 has the largest block third and the
        // used bytes fourth, 15005 has used second and largest third. Reading one with the layout
        // of the other would mix up the columns.
        uint32_t used, free_bytes, largest;
    } cases[] = {{"1", 15001, 262144, 1048576, 524288}, {"2", 15005, 2097152, 4194304, 1048576}};
    CKRVDownload engine;
    ConnectAs(engine, kKindKRV1100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flash_code);
        model_.Set("flash_code", c.flash_code);
        sim_.ClearLog();
        uint32_t used = 1, free_bytes = 1, largest = 1;
        EXPECT_EQ(engine.GetMemoryInfo(used, free_bytes, largest), 0);
        EXPECT_EQ(Numbers(), (std::vector<uint16_t>{15002, c.call}));
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(free_bytes, c.free_bytes);
        EXPECT_EQ(largest, c.largest);
    }
    sim_.SetHandler(15002, [](const Request&, auto&, auto&) { return Answer(3081); });
    // Starting at 1 shows that a failure writes zeros to all three figures instead of leaving the
    // caller's old values.
    uint32_t used = 1, free_bytes = 1, largest = 1;
    EXPECT_EQ(engine.GetMemoryInfo(used, free_bytes, largest), 3081);
    EXPECT_EQ(used + free_bytes + largest, 0u);
}

TEST_F(KrvLinkTest, ReorganizingReportsOnlyLowPowerAndItsTwin) {
    const struct {
        int kind;
        const char* key;
        const char* answer;
        short expected;
        uint16_t call;
    } cases[] = {
        {kKindKRV1100, "reorganize_answer", "0", 0, 15011},
        {kKindKRV1100, "reorganize_answer", "16", 16, 15011},
        {kKindWMC1100, "reorganize_answer", "1543", 1543, 15011},
        {kKindKRV1100, "reorganize_answer", "5", 0, 15011},
        {kKindKRV1100, "reorganize_answer", "3077", 3077, 15011},  // the line went
        // Firmware before 2.19 of the classic family reorganises by re-initialising.
        {kKindKRV1000, "reinit_answer", "7", 0, 12001},
        {kKindKRV1000, "reinit_answer", "16", 16, 12001},
    };
    // Codes such as 5 and 7 come back as 0, while 16, 1543 and a lost line are passed on. No box
    // is shown for any of them, so the caller has to act on the result.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.answer);
        model_.Set(c.key, c.answer);
        sim_.ClearLog();
        host_.document = {3, 9600, c.kind};
        CKRVDownload engine;
        EXPECT_EQ(engine.ReorganizeMemory(1), c.expected);
        EXPECT_EQ(Count(c.call), 1);
        engine.Disconnect();
    }
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(KrvLinkTest, ReinitializingDeletesEveryProgramAndReconnectsAfterTheRestart) {
    LoadPrograms({P("ALPHA", 1, 2), P("BETA", 1, 2)});
    // The instrument is away for a while after re-initialising, so the engine has to wait and
    // connect anew before it returns.
    model_.Set("restart_ms", "200");
    host_.document = {3, 19200, kKindKRV1000};
    CKRVDownload engine;
    EXPECT_EQ(engine.ReorganizeMemory(0), 0);
    EXPECT_TRUE(ProgramNames().empty());
    EXPECT_EQ(Count(12001), 1);
    // Connected again, at the wanted rate.
    EXPECT_EQ(sim_.Line().baud, 19200u);
    // The query runs on the same engine without another Connect, which proves that the link is
    // usable after the restart.
    uint32_t used = 0, free_bytes = 0, largest = 0;
    EXPECT_EQ(engine.GetMemoryInfo(used, free_bytes, largest), 0);
    EXPECT_EQ(free_bytes, largest);  // one block after tidying
    engine.Disconnect();
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(KrvLinkTest, LocalModeHandsTheInstrumentBack) {
    CKRVDownload engine;
    ConnectAs(engine, kKindKRV1000);
    engine.SetLocalMode();
    EXPECT_TRUE(sim_.Local());
    ASSERT_FALSE(sim_.Lines().empty());
    // Local mode has to be the last request on the line.
    EXPECT_EQ(sim_.Lines().back().bytes, "%R1Q,1:");
    EXPECT_TRUE(boxes_.Shown().empty());
}

// Needs no fixture, since formatting touches no port.
TEST(KrvFormat, VersionsHaveTwoDigits) {
    EXPECT_EQ(CKRVDownload::FormatVersion(1, 28), "1.28");
    EXPECT_EQ(CKRVDownload::FormatVersion(2, 5), "2.05");
    EXPECT_EQ(CKRVDownload::FormatVersion(12, 3), "12.03");
    CKRVDownload engine;
    // The system version is one number, release times 100 plus version: 210 splits into 2 and 10.
    engine.m_nSystemVersion = 210;
    EXPECT_EQ(engine.FormatSystemVersion(), "2.10");
}

}  // namespace
}  // namespace ulmar::test

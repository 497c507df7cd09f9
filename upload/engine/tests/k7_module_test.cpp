// The boot file and sensor-module engines end to end against the simulated K7 instrument, over a
// serial port and over the USB connection. The module firmware files are made by srec_cat.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/c_locale.h"
#include "platform/testing/run_program.h"
#include "upload/engine/k7/k7_protocol.h"
#include "upload/engine/k7/module_image.h"
#include "upload/engine/k7_boot_download.h"
#include "upload/engine/k7_smm_download.h"
#include "upload/engine/tests/k7_engine_fixture.h"

namespace ulmar::test {
namespace {

using instrument_sim::K7Instrument;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class K7ModuleTest : public K7EngineTest {
protected:
    size_t Frames() const { return sim_.Snapshot().frame_blocks.size(); }
    size_t FramesFor(size_t image) const { return (image + BlockSize() - 1) / BlockSize(); }

    // `data` as an Intel HEX file written by srec_cat: `record` data bytes a record, CR LF or
    // LF line ends, a start-address record when `start` is given.
    std::string Hex(const std::string& name, const std::string& data, int record = 32,
                    bool crlf = true, const char* start = nullptr) {
        const std::string bin = File(name + ".bin", data);
        std::vector<std::string> argv = {"srec_cat", bin, "-binary"};
        if (start) argv.insert(argv.end(), {"-execution-start-address", start});
        argv.insert(argv.end(),
                    {"-o", tmp_.File(name), "-intel", "-obs=" + std::to_string(record)});
        if (crlf) argv.push_back("-line-termination=crlf");
        const auto result = platform::testing::RunProgram(argv);
        EXPECT_EQ(result.exit_code, 0) << result.output;
        return tmp_.File(name);
    }
};

// --- boot files ---

TEST_P(K7ModuleTest, BootFilesGoPaddedWithTheirKindLengthAndCrc) {
    const std::string file = RandomBytes(200000, 3);
    for (const int code : {555, 556}) {
        SCOPED_TRACE(code);
        const size_t frames_before = Frames();
        Run(std::make_unique<CK7BootDL>(code), File("boot.bin", file));
        const auto state = sim_.Snapshot();
        EXPECT_TRUE(Succeeded());
        EXPECT_TRUE(state.boot_accepted);
        EXPECT_EQ(state.boot_kind, code == 556 ? 1 : 0);
        EXPECT_EQ(state.args.at(k7::kBootLength), "200000");
        EXPECT_EQ(state.args.at(k7::kBootCrc),
                  platform::CFormat("%010u", k7::Crc32(file.data(), file.size())));
        EXPECT_TRUE(state.image == file);
        EXPECT_EQ(Frames() - frames_before, FramesFor(262144));
    }
    EXPECT_THAT(RequestNumbers(), ElementsAre(30005, 30018, 30017, 30019, 30016, 30004, 30005,
                                              30018, 30017, 30019, 30016, 30004));
    EXPECT_THAT(Statuses(), ::testing::Contains("8 " + Text(IDS_K7_BOOT_INITIALIZING)));
}

TEST_P(K7ModuleTest, ABootFileOfWholeBlocksGetsNoZeros) {
    Run(std::make_unique<CK7BootDL>(555), File("boot.bin", RandomBytes(131072, 4)));
    EXPECT_TRUE(Succeeded());
    EXPECT_EQ(Frames(), Usb() ? 1u : 64u);
}

// The instrument finds the boot image damaged on the way: its refusal of 30016 is no success.
TEST_P(K7ModuleTest, ABootImageTheInstrumentRefusesIsNoSuccess) {
    sim_.CorruptIncomingFrame(0);
    Run(std::make_unique<CK7BootDL>(556), File("boot.bin", RandomBytes(100000, 5)));
    EXPECT_FALSE(sim_.Snapshot().boot_accepted);
    EXPECT_EQ(LastStatus(), "9 " + Text(IDS_K7_CODE_FAILED) + "Error code:29955！\n");
    EXPECT_EQ(RequestNumbers().back(), 30016);
}

// The 4-digit block phase: three repeats at most, 29959 no restart but a failure.
TEST_P(K7ModuleTest, ShortFrameBlockRepliesEndTheTransfer) {
    const std::string path = File("boot.bin", RandomBytes(300000, 6));
    for (int i = 0; i < 4; ++i) sim_.ScriptFrameReply(i, k7::kIdError, 0);
    Run(std::make_unique<CK7BootDL>(555), path);
    EXPECT_EQ(Frames(), 4u);
    EXPECT_EQ(LastStatus(), "9 " + Text(IDS_K7_TRANSFER_FAILED));
    EXPECT_THAT(LogText(), HasSubstr("retran over max times"));

    host_.dialog->posts.clear();
    sim_.ScriptFrameReply(int(Frames()) + 1, k7::kRestartImage);
    Run(std::make_unique<CK7BootDL>(555), path);
    EXPECT_EQ(LastStatus(), "9 " + Text(IDS_K7_UNKNOWN_CODE));
    EXPECT_EQ(RequestNumbers().back(), 30019);
}

TEST_P(K7ModuleTest, BootFilesTooLargeOrEmptyAreRefused) {
    Run(std::make_unique<CK7BootDL>(555), File("large.bin", std::string(0x1000001, 'x')));
    EXPECT_EQ(LastStatus(), "9 " + Text(IDS_K7_FILE_TOO_LARGE));
    Run(std::make_unique<CK7BootDL>(555), File("empty.bin", ""));
    EXPECT_EQ(LastStatus(), "9 " + Text(IDS_K7_FILE_EMPTY));
    EXPECT_TRUE(sim_.Snapshot().requests.empty());
}

// --- sensor modules ---

TEST_P(K7ModuleTest, ModuleFirmwareGoesBehindItsHeader) {
    const std::string data = RandomBytes(1000, 7);
    const std::string path = Hex("module.hex", data);
    const struct {
        int code;
        bool lcd;
    } engines[] = {{999, false}, {777, true}};
    for (const auto& e : engines) {
        SCOPED_TRACE(e.code);
        const size_t frames_before = Frames();
        if (e.lcd)
            Run(std::make_unique<CK7LCMDL>(e.code), path);
        else
            Run(std::make_unique<CK7SMMDL>(e.code), path);
        const auto state = sim_.Snapshot();
        EXPECT_TRUE(Succeeded());
        EXPECT_TRUE(state.module_accepted);
        EXPECT_TRUE(state.module_data == data);
        EXPECT_EQ(state.args.at(k7::kModuleLength), "1256");
        EXPECT_EQ(state.args.at(k7::kModuleKind), e.lcd ? "1" : "0");
        EXPECT_EQ(Frames() - frames_before, FramesFor(131072));
    }
    EXPECT_THAT(RequestNumbers(),
                ElementsAre(30005, 30009, 30012, 30011, 30004, 30005, 30009, 30012, 30011, 30004));
}

// Records of every length and either line end are read whole; the first start address counts;
// extended address records move the base the next record continues from.
TEST_P(K7ModuleTest, HexRecordsAreReadWhole) {
    const std::string data = RandomBytes(4096, 8);
    Run(std::make_unique<CK7SMMDL>(999), Hex("long.hex", data, 250, false, "0x00012345"));
    EXPECT_TRUE(sim_.Snapshot().module_data == data);
    EXPECT_EQ(sim_.Snapshot().module_start, 0x12345u);

    // Across a 64 KiB boundary with an extended linear address record, two start addresses.
    const std::string text =
        ":04FFFC0001020304F7\r\n"
        ":04000005000000AA4D\r\n"
        ":020000040001F9\r\n"
        ":0400000005060708E2\r\n"
        ":04000005000000BB3C\r\n"
        ":00000001FF\r\n";
    Run(std::make_unique<CK7LCMDL>(777), File("order.hex", text));
    EXPECT_TRUE(Succeeded());
    EXPECT_EQ(sim_.Snapshot().module_data, std::string("\1\2\3\4\5\6\7\10", 8));
    EXPECT_EQ(sim_.Snapshot().module_start, 0xAAu);
}

// Data records that do not follow each other would make a wrong image: a gap, a record before
// the one ahead of it, or an extended address that jumps, are refused before anything is sent.
TEST_P(K7ModuleTest, HexRecordsOutOfOrderAreRefusedBeforeConnecting) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"descending", ":0400040005060708DE\r\n:0400000001020304F2\r\n:00000001FF\r\n"},
        {"gap", ":0400000001020304F2\r\n:0400080005060708DA\r\n:00000001FF\r\n"},
        {"overlap", ":0400000001020304F2\r\n:0400020005060708E0\r\n:00000001FF\r\n"},
        {"jump",
         ":0400000001020304F2\r\n:020000040001F9\r\n:0400040005060708DE\r\n"
         ":00000001FF\r\n"},
        {"segment",
         ":0400000001020304F2\r\n:020000021000EC\r\n:0400040005060708DE\r\n"
         ":00000001FF\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run(std::make_unique<CK7SMMDL>(999), File(std::string(c.name) + ".hex", c.text));
        EXPECT_EQ(LastStatus(), "9 " + Text(IDS_K7_HEX_OUT_OF_ORDER));
        EXPECT_FALSE(sim_.Snapshot().module_accepted);
    }
    EXPECT_TRUE(sim_.Snapshot().requests.empty()) << "nothing is sent";
}

TEST_P(K7ModuleTest, AFullModuleGoesInThreeUsbBlocks) {
    const std::string data = RandomBytes(k7::kMaxModuleData, 9);
    Run(std::make_unique<CK7SMMDL>(999), Hex("full.hex", data));
    EXPECT_TRUE(Succeeded());
    EXPECT_EQ(sim_.Snapshot().args.at(k7::kModuleLength), "262400");
    EXPECT_EQ(Frames(), FramesFor(393216));
    EXPECT_TRUE(sim_.Snapshot().module_data == data);
}

TEST_P(K7ModuleTest, BadModuleFilesAreRefusedBeforeConnecting) {
    std::string bad_sum = ":0400000001020304F2\r\n:00000001FF\r\n";
    bad_sum[18] = '3';
    const struct {
        const char* name;
        std::string text;
        unsigned shown = IDS_K7_FILE_ERROR;
    } cases[] = {
        {"odd.hex", Hex("odd.hex", RandomBytes(1001, 10))},
        {"nodata.hex", ":00000001FF\r\n"},
        {"noend.hex", ":0400000001020304F2\r\n"},
        {"sum.hex", bad_sum},
        {"short.hex", ":0000\r\n:00000001FF\r\n"},
        {"garbled.hex", ":04000000010203G4F2\r\n:00000001FF\r\n"},
        {"large.hex", Hex("large.hex", RandomBytes(k7::kMaxModuleData + 4, 11))},
        // Never read whole: no module file comes near it.
        {"huge.hex", std::string(0x1000001, '\n'), IDS_K7_FILE_TOO_LARGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.text.rfind(tmp_.path(), 0) == 0 ? c.text : File(c.name, c.text);
        Run(std::make_unique<CK7SMMDL>(999), path);
        EXPECT_EQ(LastStatus(), "9 " + Text(c.shown));
    }
    EXPECT_TRUE(sim_.Snapshot().requests.empty());
}

// A failed finishing request: no success text, the link closed.
TEST_P(K7ModuleTest, AnUnansweredFinishIsNoSuccess) {
    sim_.FaultRequestReply(k7::kModuleDone, K7Instrument::Fault::Drop);
    Run(std::make_unique<CK7SMMDL>(999), Hex("module.hex", RandomBytes(64, 12)));
    EXPECT_EQ(LastStatus(), "9 " + Text(IDS_K7_TRANSFER_FAILED));
    EXPECT_THAT(LogText(), HasSubstr(",Send string is %K7Q,30011,0:\r\n"));
    EXPECT_EQ(RequestNumbers().back(), 30011);
}

INSTANTIATE_TEST_SUITE_P(Links, K7ModuleTest, ::testing::Values(Transport::Com, Transport::Usb),
                         TransportName);

}  // namespace
}  // namespace ulmar::test

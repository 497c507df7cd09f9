// The main firmware engine end to end against the simulated K7 instrument, over a serial port
// and over the USB connection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hosting/active_flags.h"
#include "platform/c_locale.h"
#include "upload/engine/k7/firmware_file.h"
#include "upload/engine/k7/k7_protocol.h"
#include "upload/engine/tests/k7_engine_fixture.h"

namespace ulmar::test {
namespace {

using instrument_sim::K7Instrument;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A firmware file whose whole length is `length` bytes.
std::string Firmware(size_t length, unsigned seed = 1) {
    return k7::BuildFirmwareFile(RandomBytes(length - k7::kFirmwareHeaderSize, seed),
                                 uint32_t(length));
}

class K7DownloadTest : public K7EngineTest {
protected:
    void RunFirmware(const std::string& path) { Run(std::make_unique<CK7Download>(), path); }
};

TEST_P(K7DownloadTest, LoadsTheFileAndFinishes) {
    const std::string file = Firmware(300000);
    RunFirmware(File("system.fw", file));

    const auto state = sim_.Snapshot();
    EXPECT_TRUE(state.image_complete);
    EXPECT_TRUE(state.image == file);
    EXPECT_EQ(state.args.at(k7::kImageLength), "300000");
    EXPECT_EQ(state.args.at(k7::kImageCrc),
              platform::CFormat("%010u", k7::Crc32(file.data() + 4, file.size() - 4)));
    EXPECT_THAT(RequestNumbers(), ElementsAre(30001, 30002, 30005, 30006, 30003, 30004));
    const size_t blocks = (file.size() + BlockSize() - 1) / BlockSize();
    EXPECT_EQ(state.frame_blocks.size(), blocks);
    if (Usb()) {
        EXPECT_THAT(Percentages(), ElementsAre(0, 43, 87, 100));
    }

    EXPECT_TRUE(Succeeded());
    EXPECT_EQ(Posts().front(), "show");
    EXPECT_EQ(Posts().back(), "close");
    EXPECT_THAT(Statuses(), ::testing::Contains("5 " + Text(IDS_FIRMWARE_UPLOADING)));
    EXPECT_THAT(Statuses(), ::testing::Contains("8 " + Text(IDS_K7_SYSTEM_UPDATING)));
    EXPECT_EQ(GetActiveFlag(), 1u);
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_THAT(LogText(), HasSubstr(Usb() ? ",use usb trans\r\n" : ",use com3 trans\r\n"));
    EXPECT_THAT(LogText(), HasSubstr(",n=0,used time = "));
    if (!Usb()) {
        EXPECT_EQ(host_.posted_time_out, 10000);
    }
}

// Files the engine refuses before it connects: nothing reaches the instrument.
TEST_P(K7DownloadTest, BadFilesAreRefusedBeforeConnecting) {
    std::string bad_crc = Firmware(4000);
    bad_crc[200] ^= 1;
    std::string bad_marker = Firmware(4000);
    bad_marker[10] ^= 0x40;
    std::string size_field = k7::BuildFirmwareFile("data", 0x1000000);
    const struct {
        const char* name;
        std::string bytes;  // empty name: the file does not exist
        unsigned text;
    } cases[] = {
        {"", "", IDS_K7_NO_FILE},
        {"empty.fw", "", IDS_K7_FILE_EMPTY},
        {"short.fw", std::string(127, 'x'), IDS_K7_FILE_ERROR},
        {"crc.fw", bad_crc, IDS_K7_FILE_ERROR},
        {"marker.fw", bad_marker, IDS_K7_FILE_ERROR},
        {"size.fw", size_field, IDS_K7_FILE_ERROR},
        // 16 MiB passes the size test (and fails the header); one byte more does not.
        {"exact.fw", std::string(0x1000000, '\0'), IDS_K7_FILE_ERROR},
        {"large.fw", std::string(0x1000001, '\0'), IDS_K7_FILE_TOO_LARGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_.dialog->posts.clear();
        RunFirmware(*c.name ? File(c.name, c.bytes) : tmp_.File("missing.fw"));
        EXPECT_EQ(LastStatus(), "9 " + Text(c.text));
        EXPECT_THAT(LogText(), HasSubstr(",tran err,cause by " + Text(c.text) + "\r\n\r\n"));
    }
    EXPECT_TRUE(sim_.Snapshot().requests.empty());
    EXPECT_EQ(sim_.Snapshot().wake_ups, 0);
}

// A reply that refuses a request closes the link with the code's text; 30002 and 30004 may
// carry any code.
TEST_P(K7DownloadTest, RefusingRepliesEndTheTransferWithTheirText) {
    const std::string path = File("system.fw", Firmware(5000));
    const struct {
        int request;
        int code;
        std::string text;
        bool success;
    } cases[] = {
        {30001, k7::kLowBattery, Text(IDS_K7_LOW_BATTERY), false},
        {30001, 12, Text(IDS_K7_CODE_FAILED) + "Error code:12！\n", false},
        {30006, 3, Text(IDS_K7_CODE_FAILED) + "Error code:3！\n", false},
        {30003, 29953, Text(IDS_K7_CODE_FAILED) + "Error code:29953！\n", false},
        {30002, 77, "", true},
        {30004, 77, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        host_.dialog->posts.clear();
        sim_.QueueReplyCodes(c.request, {c.code});
        RunFirmware(path);
        if (c.success) {
            EXPECT_TRUE(Succeeded());
        } else {
            EXPECT_EQ(LastStatus(), "9 " + c.text);
            EXPECT_THAT(LogText(), HasSubstr(",ret is %K7P," + std::to_string(c.request)));
        }
    }
}

TEST_P(K7DownloadTest, BlockRepliesSteerTheBlocks) {
    const std::string file = Firmware(BlockSize() * 3);
    const std::string path = File("system.fw", file);

    // 29959 starts the image again at block 0; a resend code sends the named block again.
    sim_.ScriptFrameReply(1, k7::kRestartImage);
    sim_.ScriptFrameReply(4, k7::kChecksumError, 2);
    RunFirmware(path);
    EXPECT_THAT(sim_.Snapshot().frame_blocks, ElementsAre(0, 1, 0, 1, 2, 2));
    EXPECT_TRUE(Succeeded());
    EXPECT_TRUE(sim_.Snapshot().image == file);
    EXPECT_THAT(LogText(), HasSubstr(",Block ID =        0,error code = 29959,alreadyread = "));

    // 29958 ends the transfer with its text and no finishing request.
    host_.dialog->posts.clear();
    sim_.ScriptFrameReply(sim_.Snapshot().frame_blocks.size(), k7::kCeError);
    const size_t before = RequestNumbers().size();
    RunFirmware(path);
    EXPECT_EQ(LastStatus(), "9 " + Text(IDS_K7_CE_ERROR));
    EXPECT_EQ(RequestNumbers().size(), before + 4);  // the four opening requests only
}

TEST_P(K7DownloadTest, ABlockAskedForElevenTimesEndsTheTransfer) {
    const int first = 0;
    for (int i = 0; i < 11; ++i) sim_.ScriptFrameReply(first + i, k7::kTransferTimeout, 0);
    RunFirmware(File("system.fw", Firmware(BlockSize() * 2)));
    EXPECT_EQ(sim_.Snapshot().frame_blocks.size(), 11u);
    EXPECT_EQ(LastStatus(), "9 " + Text(IDS_K7_TRANSFER_FAILED));
    EXPECT_THAT(LogText(), HasSubstr("retran over max times"));
    EXPECT_EQ(RequestNumbers().back(), 30006);
}

// No reply, a garbled reply, or the request echoed: the failure text, no success.
TEST_P(K7DownloadTest, UnansweredGarbledOrEchoedRepliesFail) {
    const std::string path = File("system.fw", Firmware(3000));
    sim_.FaultRequestReply(30004, K7Instrument::Fault::Drop);
    RunFirmware(path);
    EXPECT_EQ(LastStatus(), "9 " + Text(IDS_K7_TRANSFER_FAILED));
    EXPECT_THAT(LogText(), HasSubstr(",Send string is %K7Q,30004,0:\r\n"));

    // A reply without its tag refuses with the code -1; a garbled block reply ends the block
    // phase with "unknown error code" and no finishing request.
    host_.dialog->posts.clear();
    sim_.FaultRequestReply(30001, K7Instrument::Fault::Corrupt);
    RunFirmware(path);
    EXPECT_EQ(LastStatus(), "9 " + Text(IDS_K7_CODE_FAILED) + "Error code:-1！\n");
    host_.dialog->posts.clear();
    sim_.FaultFrameReply(int(sim_.Snapshot().frame_blocks.size()), K7Instrument::Fault::Corrupt);
    const size_t before = RequestNumbers().size();
    RunFirmware(path);
    EXPECT_EQ(LastStatus(), "9 " + Text(k7::TextForCode(k7::kNoTag).string_id));
    EXPECT_EQ(RequestNumbers().size(), before + 4);  // the four opening requests only

    host_.dialog->posts.clear();
    sim_.SetEcho(true);
    RunFirmware(path);
    EXPECT_EQ(LastStatus(), "9 " + Text(IDS_K7_TRANSFER_FAILED));
    EXPECT_THAT(LogText(), HasSubstr("written bytes == received bytes"));
}

// Stopped in the block phase (as closing the program does): no finishing request, no success.
TEST_P(K7DownloadTest, StoppedInTheBlockPhaseSendsNoFinishingRequest) {
    sim_.FaultFrameReply(1, K7Instrument::Fault::Drop);
    auto engine = std::make_unique<CK7Download>();
    engine->m_strLogPath = tmp_.File("ulmar.log");
    engine->Init(3, 115200, 6, File("system.fw", Firmware(BlockSize() * 3)));
    engine->Download(1);
    WaitUntil([&] { return sim_.Snapshot().frame_blocks.size() == 2; });
    engine->CancelWorker();
    EXPECT_FALSE(engine->WorkerRunning());
    engine.reset();
    EXPECT_THAT(RequestNumbers(), ElementsAre(30001, 30002, 30005, 30006));
    EXPECT_FALSE(Succeeded());
    EXPECT_THAT(LogText(), HasSubstr("trans thread has been killed"));
    EXPECT_EQ(K7Events(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Links, K7DownloadTest, ::testing::Values(Transport::Com, Transport::Usb),
                         TransportName);

// The connect step's own failures.
class K7ConnectTest : public K7EngineTest {
protected:
    std::string UsbDevice() const override {
        return GetParam() == Transport::Usb ? "/nonexistent/usb" : pty_.SlavePath();
    }
};

TEST_P(K7ConnectTest, NoInstrumentMeansDeviceNotConnected) {
    if (!Usb()) {
        ASSERT_TRUE(SelectPortInstrument(4, kTestInstrument, SETTINGS{}));
    }
    // The launcher's timer closes the box only while "Active" is 1; the transfer dialog behind
    // it has 0 again afterwards.
    std::vector<uint32_t> active_during_box;
    boxes_.WhileShown(
        [&](const platform::MessageBoxRequest&) { active_during_box.push_back(GetActiveFlag()); });
    Run(std::make_unique<CK7Download>(), File("system.fw", Firmware(3000)));
    EXPECT_EQ(LastStatus(), "9 " + Text(IDS_DEVICE_NOT_CONNECTED));
    EXPECT_THAT(LogText(), HasSubstr("tran err,cause by InitializeLink failed"));
    if (Usb()) {
        int polls = 0;
        for (const auto& status : Statuses()) polls += status.rfind("0 Initial connection", 0) == 0;
        EXPECT_EQ(polls, 30);
        EXPECT_TRUE(boxes_.Shown().empty());
    } else {
        ASSERT_EQ(boxes_.Shown().size(), 1u);
        EXPECT_EQ(boxes_.Shown()[0].caption, "OpenConnection");
        EXPECT_EQ(active_during_box, std::vector<uint32_t>{1});
        EXPECT_THAT(boxes_.Shown()[0].text, HasSubstr("Unhandled Tekvor error - 8"));
    }
}

INSTANTIATE_TEST_SUITE_P(Links, K7ConnectTest, ::testing::Values(Transport::Com, Transport::Usb),
                         TransportName);

class K7UsbCancelTest : public K7ConnectTest {};

// Cancel while "Initial connection" shows: the transfer ends without a failure text.
TEST_P(K7UsbCancelTest, CancelWhileConnectingEndsQuietly) {
    host_.dialog->on_status = [this](int code, const std::string&) {
        if (code == 0 && host_.dialog->press) host_.dialog->press(false);
    };
    Run(std::make_unique<CK7Download>(), File("system.fw", Firmware(3000)));
    for (const auto& status : Statuses()) EXPECT_NE(status[0], '9') << status;
    EXPECT_THAT(LogText(), HasSubstr("InitializeLink failed"));
}

INSTANTIATE_TEST_SUITE_P(Links, K7UsbCancelTest, ::testing::Values(Transport::Usb), TransportName);

class K7SerialConnectTest : public K7ConnectTest {};

// In recovery mode a port that does not open counts as open: the first exchange finds no port.
TEST_P(K7SerialConnectTest, RecoveryModeGoesOnWithoutAPort) {
    ASSERT_TRUE(SelectPortInstrument(4, kTestInstrument, SETTINGS{}));
    host_.recovery = true;
    Run(std::make_unique<CK7Download>(), File("system.fw", Firmware(3000)));
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "no file!");
    EXPECT_EQ(LastStatus(), "9 " + Text(IDS_K7_TRANSFER_FAILED));
    EXPECT_EQ(GetActiveFlag(), 1u);
}

// The file dialog's check: connect, wake the instrument, disconnect.
TEST_P(K7SerialConnectTest, CheckInstrumentWakesTheInstrument) {
    CK7Download engine;
    engine.m_strLogPath = tmp_.File("ulmar.log");
    engine.Init(3, 115200, 6, "");
    ASSERT_EQ(engine.Connect(), 0);
    EXPECT_EQ(engine.CheckInstrument(), 1);
    EXPECT_EQ(engine.Disconnect(), 7);
    EXPECT_EQ(sim_.Snapshot().wake_ups, 3);
    EXPECT_TRUE(boxes_.Shown().empty());

    sim_.SetEcho(true);
    ASSERT_EQ(engine.Connect(), 0);
    EXPECT_EQ(engine.CheckInstrument(), 0);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].string_id, IDS_INSTRUMENT_NOT_FOUND);
    EXPECT_EQ(GetActiveFlag(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Links, K7SerialConnectTest, ::testing::Values(Transport::Com),
                         TransportName);

}  // namespace
}  // namespace ulmar::test

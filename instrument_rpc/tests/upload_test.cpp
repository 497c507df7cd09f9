// Objects through the loader in blocks, firmware as S-record lines, both end to end.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "instrument_rpc/tests/link_fixture.h"
#include "tools/instrument_sim/rpc/model.h"

namespace rpc_test {
namespace {

// Binary mode keeps carriage returns and newlines as stored. A file that cannot be opened gives an
// empty string, so a comparison with a non-empty upload fails instead of throwing.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated. The size must be
// at least 5, because positions 3 and 4 are overwritten.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(gen());
    // Make sure both bytes that need stuffing occur.
    out[3] = '\r';
    out[4] = static_cast<char>(0xDD);
    return out;
}

// The model answers the loader calls and writes what it receives below dir_/instrument, so the
// tests can compare the stored files with what was sent.
class UploadTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        model_ = std::make_unique<instrument_sim::rpc::RpcModel>(dir_ / "instrument");
        model_->Install(sim_);
    }
    // Sends an object as the upload program does: open, blocks of at most 450 bytes, close.
    short SendObject(const std::string& name, const std::string& bytes) {
        LDR_GEN_OBJ_TY header{};
        // One byte less than the field is copied; the header starts zeroed, so even a name that is
        // too long keeps its terminator.
        std::strncpy(header.name, name.c_str(), sizeof header.name - 1);
        header.v[0] = static_cast<uint32_t>(bytes.size());
        LDR_OBJ_TEXT_TY text{};
        std::strcpy(text.name, "ENGLISH");
        if (short r = LDR_OpenTransfer(header, text)) return r;
        unsigned short number = 0;
        // Blocks are numbered from 1. For 1000 bytes the offsets are 0, 450 and 900, with counts
        // 450, 450 and 100. An empty object sends no block, only the open and the close, and the
        // first code other than 0 ends the upload without a close.
        for (size_t at = 0; at < bytes.size(); at += kBlockCapacity) {
            LDR_BUFFER block{};
            block.count =
                static_cast<uint16_t>(std::min<size_t>(kBlockCapacity, bytes.size() - at));
            std::memcpy(block.data, bytes.data() + at, block.count);
            if (short r = LDR_Transfer(block, ++number, static_cast<LDR_MEMORY_TY>(1))) return r;
        }
        return LDR_CloseTransfer();
    }
    std::unique_ptr<instrument_sim::rpc::RpcModel> model_;
};

TEST_F(UploadTest, ObjectOf1000BytesGoesAsThreeBlocksAndArrivesExactly) {
    Connect(true);
    ASSERT_EQ(COM_SetFormat(COM_BINARY, TRUE, FALSE), 0);
    std::string object = RandomBytes(1000, 1);
    ASSERT_EQ(SendObject("TEXTAPP", object), 0);
    EXPECT_EQ(ReadFile(model_->Folder() / "loaded" / "TEXTAPP"), object);
    // The first two argument bytes are the count, high byte first: 0x01 0xC2 is 1 * 256 + 194 =
    // 450. The cast to uint8_t matters where char is signed, since 0xC2 would otherwise count as
    // -62.
    std::vector<size_t> blocks;
    for (const auto& r : sim_.Requests())
        if (r.number == 13023)
            blocks.push_back(static_cast<uint8_t>(r.args[0]) * 256u +
                             static_cast<uint8_t>(r.args[1]));
    EXPECT_EQ(blocks, (std::vector<size_t>{450, 450, 100}));

    // The same over ASCII.
    COM_SetComFormat(COM_ASCII);
    // A second name is used so that the file left by the binary upload cannot satisfy this check.
    ASSERT_EQ(SendObject("ASCIIAPP", object), 0);
    EXPECT_EQ(ReadFile(model_->Folder() / "loaded" / "ASCIIAPP"), object);
}

// Pins the argument layout of a single block in both formats. In ASCII the data goes as lower-case
// hex pairs, followed by the block number and the memory type, with no count of its own.
TEST_F(UploadTest, BlockLineForms) {
    Connect();
    LDR_BUFFER block{};
    block.count = 450;
    std::memset(block.data, 0xC3, 450);
    LDR_GEN_OBJ_TY header{};
    std::strcpy(header.name, "X");
    ASSERT_EQ(LDR_OpenTransfer(header, LDR_OBJ_TEXT_TY{}), 0);
    // Drops the open request from the log, so that the block is request 0.
    sim_.ClearLog();
    ASSERT_EQ(LDR_Transfer(block, 7, static_cast<LDR_MEMORY_TY>(1)), 0);
    std::string hex;
    for (int i = 0; i < 450; ++i) hex += "c3";
    EXPECT_EQ(sim_.Requests().at(0).args, hex + ",7,1");

    // A count over 450 is refused before anything goes out.
    runner_.Recorder().Clear();
    block.count = 451;
    EXPECT_EQ(LDR_Transfer(block, 8, static_cast<LDR_MEMORY_TY>(1)), 3073);
    FIL_BUFFER file{};
    file.count = 451;
    EXPECT_EQ(FIL_Write(1, file, 0), 3073);
    // Gives bytes that did go out time to reach the recorder; without the wait, an empty record
    // would prove little.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(FromPc(), "");

    COM_SetFormat(COM_BINARY, FALSE, FALSE);
    sim_.SetBinaryAvailable(true);
    ASSERT_EQ(COM_SetFormat(COM_BINARY, FALSE, FALSE), 0);
    sim_.ClearLog();
    block.count = 450;
    ASSERT_EQ(LDR_Transfer(block, 7, static_cast<LDR_MEMORY_TY>(1)), 0);
    // In binary the count 450 (0x01C2) stands twice in front of the data, then come the block
    // number in two bytes and the memory type in four. The explicit lengths are needed because a
    // zero byte would otherwise end the literal.
    std::string expected("\x01\xC2\x01\xC2", 4);
    expected += std::string(450, '\xC3');
    expected += std::string("\x00\x07\x00\x00\x00\x01", 6);
    EXPECT_EQ(sim_.Requests().at(0).args, expected);
}

TEST_F(UploadTest, FirmwareGoesOneSRecordLinePerCall) {
    std::filesystem::path bin = dir_ / "fw.bin", srec = dir_ / "fw.srec";
    std::ofstream(bin, std::ios::binary) << RandomBytes(700, 2);
    std::string command = "srec_cat " + bin.string() + " -binary -offset 0x8000 -o " +
                          srec.string() + " -motorola -header=HDR > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "srec_cat is not installed";
    std::vector<std::string> lines;
    std::istringstream file(ReadFile(srec));
    // getline takes off the newline and the inner loop a carriage return, so the line handed to
    // SLDR_Transfer holds record characters only.
    for (std::string line; std::getline(file, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    ASSERT_GT(lines.size(), 10u);

    Connect(true);
    ASSERT_EQ(LDR_StartSLDR(), 0);
    ASSERT_EQ(SLDR_OpenTransfer(), 0);
    ASSERT_EQ(SLDR_Erase(), 0);
    // From here on the log holds one request per line plus the one of SLDR_CloseTransfer, which is
    // the + 1 in the count below.
    sim_.ClearLog();
    for (const auto& line : lines) ASSERT_EQ(SLDR_Transfer(line.c_str()), 0) << line;
    ASSERT_EQ(SLDR_CloseTransfer(), 0);

    std::string stored;
    for (const auto& line : lines) stored += line + "\n";
    EXPECT_EQ(ReadFile(model_->Folder() / "firmware" / "system.srec"), stored);
    // Each call carries the record type as one octet and then the hex pairs as octets.
    auto requests = sim_.Requests();
    ASSERT_EQ(requests.size(), lines.size() + 1);
    const std::string& first = lines[0];
    // The digit after the S becomes a number, not a character, and the pairs follow from index 2.
    // A line S00600004844521B gives the octets 00 06 00 00 48 44 52 1B.
    std::string octets(1, static_cast<char>(first[1] - '0'));
    for (size_t i = 2; i + 1 < first.size(); i += 2)
        octets += static_cast<char>(std::stoi(first.substr(i, 2), nullptr, 16));
    EXPECT_EQ(requests[0].args, octets);
    EXPECT_EQ(requests[0].number, 93);
}

}  // namespace
}  // namespace rpc_test

// The readers of the K7 firmware files: the firmware header, the distance meter's file split,
// the Intel HEX records and the module image headers.
#include <gtest/gtest.h>

#include <cstring>

#include "upload/engine/k7/edm_file.h"
#include "upload/engine/k7/firmware_file.h"
#include "upload/engine/k7/k7_protocol.h"
#include "upload/engine/k7/module_image.h"

namespace ulmar::k7 {
namespace {

// Copies four bytes in the host's own order, so it reads a little-endian field only on a
// little-endian machine. Nothing checks the range: `at` + 4 must not pass the end of `bytes`.
uint32_t Le32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

TEST(K7FirmwareFile, HeaderBytesAreStoredComplementedButZeroAndFf) {
    char bytes[] = {0x00, char(0xFF), 0x01, char(0xFE), 0x5A};
    DecodeHeaderBytes(bytes, sizeof bytes);
    // The length 5 is needed: without it the literal would end at its leading zero byte. 0x01 and
    // 0xFE swap, so decoding twice gives back the stored bytes.
    EXPECT_EQ(std::string(bytes, sizeof bytes), std::string("\x00\xFF\xFE\x01\xA5", 5));

    const std::string file = BuildFirmwareFile("payload", 1234);
    const auto header = CheckFileHeader(file);
    ASSERT_TRUE(header);
    EXPECT_EQ(Le32(*header, 4), 1234u);
    // Reads up to the first zero byte, so the marker must be followed by one in the decoded
    // header.
    EXPECT_EQ(std::string(header->data() + 8), kFirmwareMarker);
    // Stored, the marker is not readable as it is.
    EXPECT_EQ(file.find(kFirmwareMarker), std::string::npos);
    // The CRC leaves out the first four bytes and runs over the header as stored, not as decoded.
    EXPECT_EQ(CheckFileCrc(file), Crc32(file.data() + 4, file.size() - 4));
    EXPECT_FALSE(CheckFileHeader(file.substr(0, 127)));
}

// Both forms put 256 bytes before the data, so four data bytes make 260. LCM has its magic, length
// and address four bytes further on than SMM, and its word at 252 is a byte sum instead of a CRC.
TEST(K7ModuleImage, TheTwoHeaderForms) {
    const std::string data("\1\2\3\4", 4);
    const std::string smm = SmmImage(0x8000, data);
    ASSERT_EQ(smm.size(), 260u);
    EXPECT_EQ(Le32(smm, 0), kModuleMagic);
    EXPECT_EQ(std::string(smm.data(), 4), "\x48\x37\x26\x15");
    EXPECT_EQ(Le32(smm, 4), Crc32(data.data(), 4));
    EXPECT_EQ(Le32(smm, 8), 4u);
    EXPECT_EQ(Le32(smm, 12), 0x8000u);
    EXPECT_EQ(Le32(smm, 252), Crc32(smm.data(), 252));

    const std::string lcm = LcmImage(0x8000, data);
    EXPECT_EQ(Le32(lcm, 4), kModuleMagic);
    EXPECT_EQ(Le32(lcm, 8), 10u);
    EXPECT_EQ(Le32(lcm, 12), 4u);
    EXPECT_EQ(Le32(lcm, 16), 0x8000u);
    EXPECT_EQ(Le32(lcm, 252), ByteSum(lcm.substr(0, 252)));
    EXPECT_EQ(lcm.substr(256), data);
}

TEST(K7IntelHex, RecordsAsTheyCome) {
    HexImage image;
    // Lower-case digits; a start-address record of two bytes reads its missing bytes as 0.
    ASSERT_TRUE(ParseIntelHex(":0400000001020304f2\n:020000051234b3\n:00000001ff\n", 64, &image));
    EXPECT_EQ(image.data, std::string("\1\2\3\4", 4));
    // The two bytes 12 34 fill the high half of the address, and the missing low half gives
    // 0x12340000.
    EXPECT_EQ(image.start, 0x12340000u);
    // Records past the end record are not read.
    ASSERT_TRUE(ParseIntelHex(":00000001FF\r\n:zz\r\n", 64, &image));
    // `image` still held four bytes from the first parse, so a parse must drop earlier data.
    EXPECT_TRUE(image.data.empty());
    // A record whose CR LF is missing, and data over the limit.
    EXPECT_FALSE(ParseIntelHex(":00000001FF", 64, &image));
    EXPECT_FALSE(ParseIntelHex(":0400000001020304F2\r\n:00000001FF\r\n", 3, &image));
}

// The kind line may have 1024 characters before its CR LF, an image line only 1023.
TEST(K7EdmFile, SplitAndLineChecks) {
    const struct {
        std::string file;
        EdmFileError error;
        // Null leaves the image uncompared; it is compared only where the split succeeds.
        const char* image;
    } cases[] = {
        {"sysfw\r\nA\r\nB\r\n", EdmFileError::None, "A\r\nB\r\n"},
        {"ldfw\r\n", EdmFileError::None, ""},
        {std::string(1024, 'k') + "\r\n", EdmFileError::None, ""},
        {std::string(1025, 'k') + "\r\n", EdmFileError::NoKindLine, ""},
        {"sysfw\r", EdmFileError::BadFormat, ""},
        {"sysfw\rX", EdmFileError::BadFormat, ""},
        {"sysfw\r\nA\rB\r\n", EdmFileError::BadFormat, ""},
        {"sysfw\r\n" + std::string(1023, 'A') + "\r\n", EdmFileError::None, nullptr},
        {"sysfw\r\n" + std::string(1024, 'A') + "\r\n", EdmFileError::BadFormat, ""},
        {"sysfw\r\nA\"\r\n", EdmFileError::BadFormat, ""},
        {"sysfw\r\nA\r\nB", EdmFileError::BadFormat, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.substr(0, 20));
        EdmFile split;
        EXPECT_EQ(SplitEdmFile(c.file, &split), c.error);
        if (c.error == EdmFileError::None && c.image) {
            EXPECT_EQ(split.image, c.image);
        }
    }
}

}  // namespace
}  // namespace ulmar::k7

/*
 * Turns an Intel HEX file into a padded module image, opens the transfer and supplies the settings
 * of the block phase. PrepareFile finishes its file checks before it connects, so a bad file
 * causes no traffic, and it leaves the result in image_. The LCD engine runs the same steps and
 * replaces only the header, through the virtual BuildImageHeader.
 */
#include "upload/engine/k7_smm_download.h"

#include "platform/clock.h"
#include "upload/engine/engine_strings.h"
#include "upload/engine/k7/firmware_file.h"
#include "upload/engine/k7/module_image.h"

using namespace ulmar;
using namespace ulmar::k7;

CK7SMMDL::CK7SMMDL(int code) : m_nTargetKind(code == 777 ? 1 : 0) {}

std::string CK7SMMDL::BuildImageHeader(uint32_t start, std::string_view data) const {
    return SmmImage(start, data);
}

std::string CK7LCMDL::BuildImageHeader(uint32_t start, std::string_view data) const {
    return LcmImage(start, data);
}

short CK7SMMDL::PrepareFile(int /*file_index*/) {
    ShowProgress();
    Status(kStatusWorking, IDS_K7_MODULE_INITIALIZING);
    platform::Sleep(10);
    std::string file;
    // No module file comes near the firmware's bound (its data hold at most 256 KiB), and a
    // larger one is never read whole.
    if (!ReadWholeFile(&file, kMaxFirmwareFileSize)) return kFailed;
    HexImage hex;
    // Records out of order would give a wrong image: refused before anything is sent.
    if (!ParseIntelHex(file, kMaxModuleData, &hex))
        return FileFailure(hex.out_of_order ? IDS_K7_HEX_OUT_OF_ORDER : IDS_K7_FILE_ERROR);
    // The data must be whole groups of 4 bytes: 1024 bytes pass, 1022 are refused.
    if (hex.data.empty() || hex.data.size() % 4 != 0) return FileFailure(IDS_K7_FILE_ERROR);
    std::string image = BuildImageHeader(hex.start, hex.data);
    // Taken before the move and the padding, so the instrument is told the unpadded size: 1024
    // data bytes and the 256-byte header give 1280.
    const uint32_t length = uint32_t(image.size());
    image_ = PadToBlocks(std::move(image));

    if (ConnectStep() != kDone) return kFailed;
    Status(kStatusWorking, IDS_K7_MODULE_INITIALIZING);
    platform::Sleep(10);
    // The || keeps the order of the requests and stops at the first that fails.
    if (Request(FormatRequest(kOpen), 10000) ||
        Request(FormatRequest(kModuleLength, length), 10000) ||
        Request(FormatRequest(kModuleKind, uint32_t(m_nTargetKind)), 10000))
        return kFailed;
    return kReady;
}

BlockPhaseConfig CK7SMMDL::BlockConfig(uint32_t block_size) const {
    return ShortFrameConfig(kSensorBlocks, block_size);
}

CodeText CK7SMMDL::BlockFailureText(int code) const {
    return ShortFrameFailureText(code);
}

short CK7SMMDL::FinishTransfer(int success) {
    return FinishWith(kModuleDone, success);
}

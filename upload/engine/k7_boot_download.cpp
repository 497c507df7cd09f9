/*
 * Uploads a boot file by replacing the preparing and finishing steps of CK7Download, while the
 * base class runs the worker thread and the block phase. The frame settings, failure texts and
 * finishing sequence come from base helpers.
 */
#include "upload/engine/k7_boot_download.h"

#include "upload/engine/engine_strings.h"

using namespace ulmar;
using namespace ulmar::k7;

CK7BootDL::CK7BootDL(int code) : m_nBootKind(code == 556 ? 1 : 0) {}

short CK7BootDL::PrepareFile(int /*file_index*/) {
    ShowProgress();
    Status(kStatusWorking, IDS_K7_BOOT_INITIALIZING);
    std::string file;
    if (!ReadWholeFile(&file, kMaxBootFileSize)) return kFailed;
    // Length and CRC are taken before the padding, so the instrument is told the figures of the
    // file itself.
    const uint32_t length = uint32_t(file.size());
    const uint32_t crc = Crc32(file.data(), file.size());
    image_ = PadToBlocks(std::move(file));

    if (ConnectStep() != kDone) return kFailed;
    // The boot engine's own notice again (the sensor module's would name the wrong upload).
    Status(kStatusWorking, IDS_K7_BOOT_INITIALIZING);
    // The chain stops at the first request that returns a value other than zero.
    if (Request(FormatRequest(kOpen), 10000) ||
        Request(FormatRequest(kBootLength, length), 10000) ||
        Request(FormatRequest(kBootKind, uint32_t(m_nBootKind)), 10000) ||
        Request(FormatRequest(kBootCrc, crc, 10), 10000))
        return kFailed;
    return kReady;
}

BlockPhaseConfig CK7BootDL::BlockConfig(uint32_t block_size) const {
    return ShortFrameConfig(kBootBlocks, block_size);
}

CodeText CK7BootDL::BlockFailureText(int code) const {
    return ShortFrameFailureText(code);
}

short CK7BootDL::FinishTransfer(int success) {
    return FinishWith(kBootDone, success);
}

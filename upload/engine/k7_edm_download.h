#pragma once
// CK7EdmDL, the K7 engine of the distance meter's firmware (kind codes 670 system software,
// 671 gamma table, 672 loader). The distance meter speaks remote calls: each call goes to the
// instrument inside request 1008 (the tunnel) and its answer comes back with 1009. The file's
// lines go one per call. A failed attempt (the lines or the closing call) starts again with the
// image kept, at most three attempts in all. The worker's last step asks the document to delete
// the engine (command 2026).
#include <string>
#include <string_view>

#include "upload/engine/k7_download.h"

// The kind line of the file and the file's extension.
class CK7FileKind {
public:
    void Set(std::string tag, const std::string& path);
    // The tag equals the extension and the extension of the firmware kind ("sysfw", "gamfw",
    // "ldfw"; nothing for another kind); case counts.
    bool IsKind(int firmware_kind) const;

    std::string m_strTag;
    std::string m_strExtension;
};

// The argument record of one request.
struct TUNNEL_ARGS {
    int first = 670;
    int second = 0;
    std::string_view text;  // the firmware line of procedure 1052
    int procedure = 0;
};

class CK7EdmDL : public CK7Download {
public:
    static constexpr int kMaxAttempts = 3;
    static constexpr uint32_t kLineBufferSize = 1024;
    // The remote calls of the distance meter's loader.
    enum : int { kOpenTransfer = 1050, kErase = 1051, kLine = 1052, kCloseTransfer = 1053 };

    ~CK7EdmDL() override { StopAndJoin(); }

    short PrepareFile(int file_index) override;
    // Tunnels 1050 (open) and 1051 (erase); 0 or 8.
    int PrepareTarget() override;
    // Tunnels 1053 (close); 0 or 8.
    int CheckTarget() override;
    void SetTargetKind(int code) override { m_nFirmwareKind = code; }
    // The line phase: each firmware line tunnelled as procedure 1052; 0, 8 or 15.
    short TransferBlocks(const std::string& image, uint64_t length, uint32_t line_buffer_size,
                         int file_index) override;
    // 30004; 0 or 8. The link is closed in every case.
    short FinishTransfer(int success) override;
    // The K7 code (between the first colon after "%K7P" and the next comma) times 65536 plus
    // the distance meter's code (between the last comma and the last colon, when "%R1P"
    // follows that comma); accepted when both are 0. -1 without the tag.
    bool ParseReply(std::string_view reply, int* code) override;

    // The request line of `request` from `args` (then reset).
    static std::string BuildRequest(int request, TUNNEL_ARGS& args);
    static void SplitCode(int code, int* high, int* low);
    // The texts from the first to the last double quote of each line differ (case counts).
    static bool QuotedPartsDiffer(std::string_view a, std::string_view b);

    CK7FileKind m_fileKind;
    int m_nFirmwareKind = 0;

protected:
    void RunWorker() override;
    bool IsLowBattery(int code) const override;

private:
    // One remote call through the tunnel: 0, or 8 after its failure was shown.
    int TunnelCall(int procedure);
    // A failure of the line phase with text 61399.
    short LineFailure(std::string_view request, short result, bool line_log);
    // Whether the last failure already told the user why.
    bool failure_shown_ = true;
};

// Uploads of the remote-call engine against the simulated instrument on a pseudo-terminal, each
// beside the same library calls made bare (the goal: at most 1.1 times): a 1 MB Tarnbasic
// application through the loader in 450-byte blocks, and system software as S-record lines
// through the system loader.
#include <cstring>
#include <sstream>

#include "instrument_rpc/garvik107.h"
#include "upload/engine/bench/krv_bench_link.h"
#include "upload/engine/tests/upload_files.h"
#include "upload/engine/vocabulary.h"

namespace {

using ulmar::bench::KrvBenchLink;

constexpr uint32_t kObjectBytes = 1 << 20;

std::string Pattern(size_t n) {
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) out[i] = char(i * 31 + 7);
    return out;
}

void ObjectAgainstBareBlocks(benchmark::State& state) {
    KrvBenchLink link(ulmar::kKindKRV1000);
    if (!link.ok) {
        state.SkipWithError("no instrument");
        return;
    }
    const std::string code = Pattern(kObjectBytes);
    const std::string path = ulmar::test::WriteUploadFile(
        link.dir.path(), "level.bin",
        ulmar::test::ClassicFile({3, 2, 20, "LEVEL"}, ulmar::test::BasicRecord(0, kObjectBytes, 0),
                                 code));
    LDR_GEN_OBJ_TY header{};
    header.object_type = 3;
    header.a = 2;
    header.b = 20;
    std::strcpy(header.name, "BARE");
    header.v[1] = kObjectBytes;
    LDR_OBJ_BASIC_TY record{};
    record.v[1] = kObjectBytes;
    // The previous round's program goes first, untimed, so that both load into the same
    // instrument.
    auto clear = [&link](const char* name) {
        short handle = 0;
        if (LDR_GetApplHandle(handle, name) == 0) LDR_DelPrgm(handle);
        link.loader.SetMemory({64u << 20, 64u << 20, 0});
        link.host.log.clear();
    };
    ulmar::bench::TimeAgainstBare(
        state,
        [&] {
            clear("BARE");
            COM_SetComFormat(COM_ASCII);  // as the engine sends objects of the classic family
            bool sent = LDR_OpenTransfer(header, record) == 0;
            for (uint32_t at = 0; sent && at < kObjectBytes; at += 450) {
                LDR_BUFFER block{};
                block.count = uint16_t(std::min<uint32_t>(450, kObjectBytes - at));
                std::memcpy(block.data, code.data() + at, block.count);
                sent = LDR_Transfer(block, 0, LDR_MEMORY_TY(1)) == 0;
            }
            return sent && LDR_CloseTransfer() == 0;
        },
        [&] {
            clear("LEVEL");
            return link.engine.UploadObject(path) == 0;
        });
}
BENCHMARK(ObjectAgainstBareBlocks)->Iterations(9)->UseRealTime()->Unit(benchmark::kSecond);

void SystemLinesAgainstBareSldr(benchmark::State& state) {
    KrvBenchLink link(ulmar::kKindKRV1000);
    if (!link.ok) {
        state.SkipWithError("no instrument");
        return;
    }
    const std::string body = ulmar::test::SRecordBody(Pattern(256 * 1024), 0x10000, "KRV 2.20");
    const std::string path = ulmar::test::WriteUploadFile(
        link.dir.path(), "system.bin", ulmar::test::SystemFirmwareFile(6, 2, 20, "SYSTEM", body));
    std::vector<std::string> lines;
    std::istringstream in(body);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    ulmar::CDlInfoObject object;
    ulmar::CSRecord file;
    // The system loader, open at 19200 baud.
    LDR_StartSLDR();
    COM_CloseConnection();
    COM_BAUD_RATE baud = COM_BAUD_19200;
    COM_OpenConnection(2, baud, 0);
    if (object.Load(path) != 0 || !file.Open(path) || SLDR_OpenTransfer() != 0) {
        state.SkipWithError("no system loader");
        return;
    }
    state.counters["lines"] = double(lines.size());
    ulmar::bench::TimeAgainstBare(
        state,
        [&] {
            for (const std::string& line : lines)
                if (SLDR_Transfer(line.c_str()) != 0) return false;
            return true;
        },
        [&] {
            link.host.log.clear();
            return link.engine.SendSystemFirmwareLines(object, file, file.GetFileLength()) == 6;
        });
}
BENCHMARK(SystemLinesAgainstBareSldr)->Iterations(9)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

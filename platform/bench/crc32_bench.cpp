// CRC-32 throughput of ours against zlib's on the same buffer.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "platform/crc32.h"

namespace {

// The fixed seed gives both benchmarks the same 1 MiB of bytes in each run, so their figures can
// be compared.
std::vector<unsigned char> Buffer() {
    std::vector<unsigned char> data(1 << 20);
    std::mt19937 rng(7);
    for (auto& b : data) b = static_cast<unsigned char>(rng());
    return data;
}

void BM_Crc32Ours(benchmark::State& state) {
    const auto data = Buffer();
    // DoNotOptimize keeps the otherwise unused result alive, so the call cannot be dropped.
    for (auto _ : state) benchmark::DoNotOptimize(platform::Crc32(data.data(), data.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_Crc32Ours);

void BM_Crc32Zlib(benchmark::State& state) {
    const auto data = Buffer();
    for (auto _ : state) benchmark::DoNotOptimize(crc32(0, data.data(), uInt(data.size())));
    // Total bytes over all iterations let the library report a rate per second.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_Crc32Zlib);

}  // namespace

BENCHMARK_MAIN();

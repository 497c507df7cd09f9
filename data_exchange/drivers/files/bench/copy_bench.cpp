// CopyOneFile of a 256 MiB file against std::filesystem::copy_file on the same file in the
// same run; the copy must reach 80 % of its rate. A loop of 10000-byte reads and writes is
// the reference of what small blocks give.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data_exchange/drivers/files/file_utils.h"
#include "platform/paths.h"

namespace {

constexpr size_t kFileSize = size_t(256) << 20;

// One folder with the source file for every benchmark of the run.
class Fixture {
public:
    Fixture() {
        std::string tmpl = platform::TempDir() + "/copy-bench-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        folder_ = tmpl;
        source_ = folder_ + "/source.bin";
        std::vector<char> block(1 << 20);
        std::mt19937 rng(3);
        for (auto& c : block) c = char(rng());
        const int fd = ::open(source_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        for (size_t done = 0; done < kFileSize; done += block.size())
            if (::write(fd, block.data(), block.size()) != ssize_t(block.size())) std::abort();
        ::fsync(fd);
        ::close(fd);
    }
    ~Fixture() { std::filesystem::remove_all(folder_); }
    const std::string& source() const { return source_; }
    std::string destination() const { return folder_ + "/destination.bin"; }

private:
    std::string folder_;
    std::string source_;
};

Fixture& Files() {
    static Fixture fixture;
    return fixture;
}

class NoOwner : public travan::CopyOwner {
public:
    int Ask(const platform::MessageBoxRequest&) override { std::abort(); }
    void PostDriveChanged(int) override { std::abort(); }
};

template <typename Copy>
void Run(benchmark::State& state, Copy copy) {
    Fixture& files = Files();
    const std::string destination = files.destination();
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink(destination.c_str());
        state.ResumeTiming();
        if (!copy(files.source(), destination)) state.SkipWithError("copy failed");
    }
    ::unlink(destination.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

void BM_CopyOneFile(benchmark::State& state) {
    NoOwner owner;
    Run(state, [&](const std::string& from, const std::string& to) {
        return travan::CopyOneFile(owner, from, to, 0, false);
    });
}

void BM_StdCopyFile(benchmark::State& state) {
    Run(state, [](const std::string& from, const std::string& to) {
        return std::filesystem::copy_file(from, to);
    });
}

void BM_Blocks10000(benchmark::State& state) {
    Run(state, [](const std::string& from, const std::string& to) {
        const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        char block[10000];
        bool ok = in >= 0 && out >= 0;
        for (ssize_t n; ok && (n = ::read(in, block, sizeof block)) > 0;)
            ok = ::write(out, block, size_t(n)) == n;
        ::close(in);
        ok = ::close(out) == 0 && ok;
        return ok;
    });
}

// Interleaved so that each pair sees the same state of the page cache and the disk.
BENCHMARK(BM_StdCopyFile)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_CopyOneFile)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_Blocks10000)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();

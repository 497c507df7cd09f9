// The copy and move thread on a tree of 1,000 files (10 folders of 100 files of 4 KiB) against
// std::filesystem::copy of the same tree in the same run; the thread must reach 80 % of its
// rate. The thread's run includes its brackets and end notice.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "data_exchange/app/browser/copy_job.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

// 10 * 100 files of 4096 bytes make 4,096,000 bytes for each iteration.
constexpr int kFolders = 10, kFilesPerFolder = 100;
constexpr size_t kFileSize = 4096;

class Tree {
public:
    Tree() {
        std::string tmpl = platform::TempDir() + "/copy-thread-bench-XXXXXX";
        // mkdtemp writes the final name over the X's in place, so `tmpl` is the real path only
        // after this call.
        if (!::mkdtemp(tmpl.data())) std::abort();
        root_ = tmpl;
        source_ = root_ + "/tree";
        // The fixed seed gives the same bytes on every run, while refilling the buffer gives each
        // file its own content.
        std::mt19937 rng(5);
        std::string bytes(kFileSize, '\0');
        for (int f = 0; f < kFolders; ++f) {
            const std::string folder = source_ + "/folder" + std::to_string(f);
            fs::create_directories(folder);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                for (char& c : bytes) c = char(rng());
                if (!platform::WriteFileAtomically(folder + "/file" + std::to_string(i) + ".dat",
                                                   bytes))
                    std::abort();
            }
        }
        fs::create_directories(root_ + "/out");
    }
    ~Tree() { fs::remove_all(root_); }
    const std::string& source() const { return source_; }
    std::string out() const { return root_ + "/out"; }

private:
    std::string root_, source_;
};

// Built on first use, shared by both benchmarks and removed when the program exits.
Tree& Files() {
    static Tree tree;
    return tree;
}

// Nothing is asked: every target is new.
class QuietLink : public travan::CopyJobLink {
public:
    // A question would mean that a target was left over, so the run stops rather than report a
    // wrong rate.
    int Ask(const platform::MessageBoxRequest&) override { std::abort(); }
    void PostDriveChanged(int) override {}
    void PostSuspendDrive(int) override {}
    void PostResumeDrive(int) override {}
    void PostCopyEnded() override {}
    void RemoveTempFile(const std::string&) override {}
};

template <typename Copy>
void Run(benchmark::State& state, Copy copy) {
    Tree& tree = Files();
    for (auto _ : state) {
        // Removing the previous copy is kept out of the measured time.
        state.PauseTiming();
        fs::remove_all(tree.out() + "/tree");
        state.ResumeTiming();
        if (!copy(tree.source(), tree.out())) state.SkipWithError("copy failed");
    }
    // Clears the last iteration's copy, so the next benchmark finds an empty folder.
    fs::remove_all(tree.out() + "/tree");
    state.SetItemsProcessed(int64_t(state.iterations()) * kFolders * kFilesPerFolder);
    state.SetBytesProcessed(int64_t(state.iterations()) * kFolders * kFilesPerFolder *
                            int64_t(kFileSize));
}

void BM_CopyMoveThreadTree(benchmark::State& state) {
    QuietLink link;
    Run(state, [&](const std::string& from, const std::string& out) {
        travan::COPY_JOB job;
        job.source = from;
        // Names the folder that receives the tree, whereas std::filesystem::copy below is given
        // the new tree's own path; Run removes out/tree for both.
        job.target = out + "/";
        job.mode = travan::kJobCopy;
        job.folder = true;
        job.source_drive = job.target_drive = 0;
        return travan::CopyMoveThread(job, link);
    });
}

void BM_StdCopyTree(benchmark::State& state) {
    Run(state, [](const std::string& from, const std::string& out) {
        std::error_code error;
        // This overload reports through `error` instead of throwing, so a failure reaches Run as
        // false.
        fs::copy(from, out + "/tree", fs::copy_options::recursive, error);
        return !error;
    });
}

}  // namespace

// Rates use wall-clock time, because processor time would leave out waiting for the disk.
BENCHMARK(BM_StdCopyTree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyMoveThreadTree)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

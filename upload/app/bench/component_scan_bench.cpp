// The install wizard's folder scan over 2,000 upload files: applications with their texts in
// two languages, system texts, firmware and character sets, as the applications page and the
// system language page scan them. A scan runs on every change of a page's folder box, so one
// must stay well under a second.
#include <benchmark/benchmark.h>

#include "platform/testing/temp_dir.h"
#include "upload/app/core/component_scan.h"
#include "upload/app/tests/wizard_files.h"
#include "upload/engine/vocabulary.h"

namespace {

using ulmar::test::Family;

const std::string& Folder() {
    static const platform::testing::ScopedTempDir dir("scan-bench");
    static const bool made = [] {
        for (int i = 0; i < 400; ++i) {
            const std::string n = std::to_string(i), app = "APP" + n;
            const int major = 1 + i % 9, minor = i % 100;
            ulmar::test::WriteUploadFile(
                dir.path(), "a" + n + ".bin",
                ulmar::test::BasicApplication(app, major, minor, Family::Classic));
            ulmar::test::WriteUploadFile(
                dir.path(), "a" + n + ".eng",
                ulmar::test::Text("ENGLISH", app, major, minor, Family::Classic));
            ulmar::test::WriteUploadFile(
                dir.path(), "a" + n + ".deu",
                ulmar::test::Text("DEUTSCH", app, major, minor, Family::Classic));
            ulmar::test::WriteUploadFile(
                dir.path(), "s" + n + ".bin",
                ulmar::test::Text("ENGLISH", "System " + std::to_string(1 + i % 7), major, minor,
                                  Family::Classic, 0, 4));
            ulmar::test::WriteUploadFile(
                dir.path(), "f" + n + ".bin",
                i % 2 ? ulmar::test::CharacterSet("LATIN", uint8_t(i % 9), 1, 0, Family::Classic)
                      : ulmar::test::SensorFirmware(4, "Firmware_EDM", major, minor));
        }
        return true;
    }();
    (void)made;
    return dir.path();
}

void ScanOf2000Files(benchmark::State& state) {
    const std::string& folder = Folder();
    const short type = short(state.range(0));
    for (auto _ : state) {
        ulmar::ComponentList list;
        ulmar::ScanFolder(type, folder, list, "", type == CT_INTERPRETED_APPLICATION,
                          ulmar::kKindKRV1000);
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(ScanOf2000Files)
    ->Arg(CT_INTERPRETED_APPLICATION)
    ->Arg(CT_SYSTEM_LANGUAGE)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

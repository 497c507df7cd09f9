// Reading a large LandXML job and writing it in every target format, against libxml2's own
// parse of the same file.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data_exchange/formats/job_conversion/job_conversion.h"
#include "data_exchange/formats/landxml/landxml_reader.h"
#include "platform/c_locale.h"

namespace {

using namespace formats;

// 1000 setups of 100 observations make 100000 shots, as many as there are points.
constexpr int kPoints = 100000;
constexpr int kSetups = 1000;
constexpr int kObservationsPerSetup = 100;

// The folder is made on the first call and its path kept for the whole run. The process id keeps
// two runs at the same time apart.
const std::filesystem::path& WorkDir() {
    static const auto dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("landxml_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// The file is generated once, by the first benchmark that asks. The benchmarks call this before
// their timing loop, so generation is not measured.
const std::string& JobFile() {
    static const std::string path = [] {
        const auto p = (WorkDir() / "big.xml").string();
        std::ofstream out(p, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.1\" version=\"1.1\">\n"
               "  <Units><Metric linearUnit=\"meter\" angularUnit=\"grads\"/></Units>\n"
               "  <CgPoints>\n";
        for (int i = 0; i < kPoints; ++i) {
            // Each third point, starting with P0, is a control point and the others are measured,
            // so the reader meets both roles.
            out << platform::CFormat(
                "    <CgPoint name=\"P%d\" oID=\"%d\" code=\"C%d\" role=\"%s\">%.4f %.4f %.3f"
                "</CgPoint>\n",
                i, i, i % 50, i % 3 ? "measured" : "control point", 5000 + i * 0.01,
                1000 + i * 0.02, 10 + (i % 100) * 0.1);
            // A Feature after each tenth point puts other elements between the points, 10000 in
            // total.
            if (i % 10 == 0) {
                out << "    <Feature><Property label=\"Attribute1\" value=\"A\"/></Feature>\n";
            }
        }
        out << "  </CgPoints>\n  <Survey>\n    <SurveyHeader/>\n"
               "    <Equipment><InstrumentDetails id=\"K7-1\" model=\"VK70\"><Corrections>"
               "<Feature><Property label=\"oID\" value=\"1\"/>"
               "<Property label=\"atmosphericPPM\" value=\"-5\"/></Feature></Corrections>"
               "</InstrumentDetails></Equipment>\n";
        int target = 0;
        for (int s = 0; s < kSetups; ++s) {
            out << platform::CFormat(
                "    <InstrumentSetup id=\"S%d\" stationName=\"ST%d\" instrumentHeight=\"1.5\""
                " orientationAzimuth=\"12.5\">\n      <InstrumentPoint name=\"ST%d\">5000 1000 10"
                "</InstrumentPoint>\n",
                s, s, s);
            // `target` runs on across the setups. 7919 shares no factor with 100000, so the steps
            // reach each point once before any repeats, in scattered order: 0, 7919, 15838 and so
            // on.
            for (int o = 0; o < kObservationsPerSetup; ++o, target = (target + 7919) % kPoints) {
                out << platform::CFormat(
                    "      <RawObservation setupID=\"S%d\"%s targetHeight=\"1.3\""
                    " horizAngle=\"%.4f\" zenithAngle=\"%.4f\" horizDistance=\"%.3f\""
                    " slopeDistance=\"%.3f\" directFace=\"1\"><TargetPoint name=\"P%d\"/>"
                    "<Feature><Property label=\"KRVCorrectionRef\" value=\"1\"/>"
                    "<Property label=\"reflectorConstant\" value=\"-0.0344\"/></Feature>"
                    "</RawObservation>\n",
                    s, o == 0 ? " purpose=\"backsight\"" : "", o * 3.7, 95 + o * 0.01,
                    100 + o * 0.5, 100.2 + o * 0.5, target);
            }
            out << "    </InstrumentSetup>\n";
        }
        out << "  </Survey>\n</LandXML>\n";
        // The stream is a local of the lambda, so it is flushed and closed before the caller can
        // open the file.
        return p;
    }();
    return path;
}

void BM_LibXml2Parse(benchmark::State& state) {
    const auto& path = JobFile();
    for (auto _ : state) {
        // Freeing the tree is inside the loop, so its cost is part of the measured time, as the
        // job's destruction is in the benchmark below.
        xmlDoc* doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
}
BENCHMARK(BM_LibXml2Parse)->Unit(benchmark::kMillisecond);

void BM_ReadLandXmlJob(benchmark::State& state) {
    const auto& path = JobFile();
    for (auto _ : state) {
        LandXmlJob job;
        ReadLandXmlJob(job, path);
        benchmark::DoNotOptimize(job.setups.data());
        // A read that failed or stopped early would look fast; this reports it as an error instead
        // of a time.
        if (job.pointCount != kPoints) state.SkipWithError("points missing");
    }
}
BENCHMARK(BM_ReadLandXmlJob)->Unit(benchmark::kMillisecond);

// Many small point groups: the point list must grow in proportion, not once per group.
void BM_ReadManyPointGroups(benchmark::State& state) {
    // Static because the library may call a benchmark function several times while it settles the
    // number of iterations. 20000 groups of 5 points give the 100000 checked below.
    static const std::string path = [] {
        const auto p = (WorkDir() / "groups.xml").string();
        std::ofstream out(p, std::ios::binary);
        out << "<LandXML>";
        for (int g = 0; g < 20000; ++g) {
            out << "<CgPoints>";
            for (int i = 0; i < 5; ++i) {
                out << platform::CFormat("<CgPoint name=\"P%d\" code=\"C\">1 2 3</CgPoint>",
                                         g * 5 + i);
            }
            out << "</CgPoints>";
        }
        out << "</LandXML>";
        return p;
    }();
    for (auto _ : state) {
        LandXmlJob job;
        ReadLandXmlJob(job, path);
        if (job.pointCount != 100000) state.SkipWithError("points missing");
    }
}
BENCHMARK(BM_ReadManyPointGroups)->Unit(benchmark::kMillisecond);

void BM_ReadAndWriteEveryFormat(benchmark::State& state) {
    const auto& path = JobFile();
    const auto out = [](const char* name) { return (WorkDir() / name).string(); };
    std::tm now{};
    for (auto _ : state) {
        LandXmlJob job;
        ReadLandXmlJob(job, path);
        // Measurements is the part that goes through both the points and the setups.
        const auto part = K7JobPart::Measurements;
        WriteJobPointList(job, part, K7TargetFormat::Tpc, out("job.crd"));
        WriteJobPointList(job, part, K7TargetFormat::South, out("job.dat"));
        WriteJobPointList(job, part, K7TargetFormat::Tervik, out("job.mdt"));
        WriteJobDxfDrawing(job, out("job.dxf"));
        WriteJobSdrFile(job, part, out("job.asc"), now);
        const auto qxf = WriteIntermediateQxf(job, part);
        // The table is made from the QXF file alone, so the job's lists can be released first. The
        // QXF file must be written before this line.
        FreeJobLists(job);
        // Removes the QXF file after reading it, so each iteration has to write a new one.
        WriteObservationTable(qxf, out("job.txt"));
    }
}
BENCHMARK(BM_ReadAndWriteEveryFormat)->Unit(benchmark::kMillisecond);

}  // namespace

// A main of its own, in place of BENCHMARK_MAIN, leaves room to delete the work folder once the
// benchmarks are done with the shared input files.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(WorkDir());
    return 0;
}

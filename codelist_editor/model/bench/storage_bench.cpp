// A code list of 2,000 codes in 10 layers with 5 attributes each, saved and opened through the
// storage the way the object manager does it, against the same records added straight through
// DBM_Add on one handle (the anchor), in the same run. The save also reports its time per
// anchor time, measured pair by pair.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "codelist_editor/model/cl_db_storage.h"
#include "codelist_editor/model/tests/storage_fixture.h"
#include "outside/codelist_db/dbm.h"
#include "outside/codelist_db/store.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace {

using kelmo::CCLAttribute;
using kelmo::CCLCode;
using kelmo::CCLCodelist;
using kelmo::CCLDBStorage;
using kelmo::CCLLayer;
using kelmo::testing::FakeOwner;

// Codes per save come to 10 x 200 = 2,000. With 5 attributes to a code and shortcuts for the first
// 100, AnchorAdd adds 10 + 2,000 + 100 + 10,000 = 12,110 records. OpenCodelist checks its result
// against kLayers, so the check follows a change made here.
constexpr int kLayers = 10;
constexpr int kCodesPerLayer = 200;

// Made on first use and shared by the saved list, the project database and the anchor, so they all
// work on the same disk.
platform::testing::ScopedTempDir& Folder() {
    static platform::testing::ScopedTempDir dir("kelmo-bench");
    return dir;
}

// The statics start in the order they stand: the variable has to be set before the project
// database starts, and that before the owner. They end in reverse, and the folder, finished first,
// outlives them.
FakeOwner& Owner() {
    static platform::testing::ScopedEnv env("SUITE_PROJDB_DIR", Folder().path() + "/projdb");
    static kelmo::testing::ProjectDatabase start;
    static FakeOwner owner(1);
    return owner;
}

// Builds the same content at each call but a new object, because a save writes ids and states back
// into the list it is given.
std::unique_ptr<CCLCodelist> BigList() {
    auto list = std::make_unique<CCLCodelist>(&Owner(), "BIG", -1, kelmo::CL_STATE_NEW, -1.0,
                                              "bench", Folder().path());
    for (int l = 0; l < kLayers; ++l) {
        list->AddLayer(std::make_unique<CCLLayer>(&Owner(), "Layer " + std::to_string(l), -1));
        // The list owns the layer by now, so it is fetched back by its position to be filled.
        CCLLayer& layer = *list->GetLayer(l);
        for (int c = 0; c < kCodesPerLayer; ++c) {
            // Counts on across the layers, which keeps the code texts distinct: layer 3, code 7
            // gives 3 * 200 + 7 = 607, so "C607".
            const int n = l * kCodesPerLayer + c;
            auto code = std::make_unique<CCLCode>(&Owner(), "C" + std::to_string(n),
                                                  "Code number " + std::to_string(n), -1,
                                                  kelmo::CL_STATE_NEW);
            code->SetObjectType("Point");
            // These all fall into layer 0 and run from "0" to "99".
            if (n < 100) code->SetShortcut(std::to_string(n));
            // The five take different ways through a save: with value items and without, with a
            // text default, with a numeric one, and with "None", which stores no default at all.
            const struct {
                const char* name;
                int type, region;
                const char* values;
                const char* def;
            } attributes[] = {
                {"Surface", 0, 1, "asphalt gravel sand", "gravel"},
                {"Width", 1, 2, "0.5 12.5", "2.5"},
                {"Note", 0, 0, "", "abc"},
                {"Lanes", 2, 0, "", "2"},
                {"Height", 1, 0, "", "None"},
            };
            for (const auto& a : attributes) {
                auto attribute = std::make_unique<CCLAttribute>(&Owner(), a.name, -1);
                attribute->SetKind(0);
                attribute->SetValueType(a.type);
                attribute->SetValueRegion(a.region);
                attribute->SetValues(a.values);
                attribute->SetDefault(a.def);
                code->AddAttribute(std::move(attribute));
            }
            layer.AddCode(std::move(code));
        }
    }
    return list;
}

// Built once and handed out const. The anchor just reads it, so its rounds can share one list.
const CCLCodelist& Sample() {
    static const std::unique_ptr<CCLCodelist> list = BigList();
    return *list;
}

// The same records as a save writes, added straight through DBM_Add on one handle.
bool AnchorAdd(const CCLCodelist& list) {
    const std::string folder = Folder().path() + "/anchor";
    // Emptied at each call, so DBM_Create never meets the database of the round before.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    if (DBM_SetWorkDB(folder.c_str()) != DBM_OK) return false;
    _DBM_CODELIST header{};
    codelist_db::SetFieldText(header.name, sizeof header.name, list.GetName());
    codelist_db::SetFieldText(header.description, sizeof header.description, list.GetAuthor());
    codelist_db::SetFieldText(header.fileName, sizeof header.fileName, list.GetName());
    if (DBM_Create(&header) != DBM_OK) return false;
    int16_t handle = -1;
    if (DBM_Open(&header, &handle, DBM_OPEN_WRITE) != DBM_OK) return false;
    DBM_SetSecurityLevel(handle, 2);
    bool ok = true;
    for (int l = 0; ok && l < list.GetLayerCount(); ++l) {
        const CCLLayer& layer = *list.GetLayer(l);
        _DBM_LAYER lr{};
        codelist_db::SetFieldText(lr.name, sizeof lr.name, layer.GetName());
        ok = DBM_Add(handle, &lr) == DBM_OK;
        for (int c = 0; ok && c < layer.GetCodeCount(); ++c) {
            const CCLCode& code = *layer.GetCode(c);
            _DBM_THEMCODE cr{};
            // DBM_Add has filled in lr.number, and below it does the same for cr.number. A parent
            // therefore has to go in before the records that point to it.
            cr.layer = lr.number;
            codelist_db::SetFieldText(cr.code, sizeof cr.code, code.GetCode());
            codelist_db::SetFieldText(cr.description, sizeof cr.description, code.GetName());
            cr.kind = DBM_KIND_POINT;
            ok = DBM_Add(handle, &cr) == DBM_OK;
            if (ok && !code.GetShortcut().empty()) {
                DBM_CODE_SHORTCUT sr{cr.number, uint16_t(std::atoi(code.GetShortcut().c_str()))};
                ok = DBM_Add(handle, &sr) == DBM_OK;
            }
            for (int a = 0; ok && a < code.GetAttributeCount(); ++a) {
                const CCLAttribute& at = *code.GetAttribute(a);
                _DBM_ATTRIB ar{};
                ar.code = cr.number;
                codelist_db::SetFieldText(ar.name, sizeof ar.name, at.GetName());
                // Record types count from 1 and the editor's from 0: "Surface" 0 becomes 1,
                // "Lanes" 2 becomes 3.
                ar.valueType = uint8_t(at.GetValueType() + 1);
                ar.flags = uint8_t(at.GetValueRegion());
                std::string text = at.GetValues();
                for (char& ch : text)
                    if (ch == ' ') ch = '\x01';
                // "Height" stops here with no value flag. "Note" has neither items nor a number,
                // so its "abc" takes the text field; "Width" keeps its items there and puts 2.5
                // into value.
                if (at.GetDefault() != "None") {
                    ar.flags |= DBM_ATTR_VALUE;
                    if (at.GetValueRegion() == 0 && at.GetValueType() == 0) text = at.GetDefault();
                    ar.value = at.GetDefaultNumber();
                }
                codelist_db::SetFieldText(ar.text, sizeof ar.text, text);
                ok = DBM_Add(handle, &ar) == DBM_OK;
            }
        }
    }
    // The close stands first so that it also runs after a failed add; the other way round, a false
    // ok would skip it and leave the handle open.
    return DBM_Close(handle) == DBM_OK && ok;
}

void AnchorDbmAdd(benchmark::State& state) {
    // Fetched before the loop, which keeps the building of the list out of the measured time.
    const CCLCodelist& list = Sample();
    for (auto _ : state)
        if (!AnchorAdd(list)) state.SkipWithError("anchor failed");
}

// Each round times one save and, right after it, one anchor with its own clock, so both meet the
// same load on the machine. The counter is the quotient of the sums: 300 ms of saves against 200
// ms of anchors gives 1.5.
void SaveCodelist(benchmark::State& state) {
    FakeOwner& owner = Owner();
    auto list = BigList();
    double saved = 0, anchored = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        try {
            // A new storage each round; its construction and its destructor, at the end of the try
            // block, both count as part of the save.
            CCLDBStorage storage(&owner, owner.tpl);
            storage.BeginAccess();
            kelmo::testing::SaveList(storage, *list);
            storage.EndAccess();
        } catch (...) {
            state.SkipWithError("save failed");
            // Leaves before the sums are touched, so a half-done pair does not enter the ratio.
            break;
        }
        const auto middle = std::chrono::steady_clock::now();
        // The anchor runs with the benchmark's timer stopped; the time reported for this benchmark
        // stays that of the save alone.
        state.PauseTiming();
        if (!AnchorAdd(Sample())) state.SkipWithError("anchor failed");
        const auto end = std::chrono::steady_clock::now();
        state.ResumeTiming();
        saved += std::chrono::duration<double>(middle - start).count();
        anchored += std::chrono::duration<double>(end - middle).count();
    }
    // Stays 0 when the very first save failed; the counter is then left out instead of dividing by
    // zero.
    if (anchored > 0) state.counters["per_anchor"] = saved / anchored;
}

// Saves the list once, untimed, then reads the file again and again by its path. The inner block
// ends the list and the storage before the loop, so the reads share no open handle with the save.
void OpenCodelist(benchmark::State& state) {
    FakeOwner& owner = Owner();
    {
        auto list = BigList();
        CCLDBStorage storage(&owner, owner.tpl);
        storage.BeginAccess();
        kelmo::testing::SaveList(storage, *list);
        storage.EndAccess();
    }
    const std::string path = Folder().path() + "/BIG.crf";
    for (auto _ : state) {
        auto read = kelmo::testing::ReadListFile(owner, path);
        if (read->GetLayerCount() != kLayers) state.SkipWithError("open failed");
        // Keeps the compiler from treating the list just read as unused.
        benchmark::DoNotOptimize(read.get());
    }
}

BENCHMARK(AnchorDbmAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveCodelist)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCodelist)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

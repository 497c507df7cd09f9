// The pool dialog opened in load mode over 10,000 pooled strings of one template and type, and
// the output preview of a format of 10,000 data strings, its text built and shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "format_editor/app/dialogs/dialog_text.h"
#include "format_editor/app/pool/dlg_pool_mgr.h"
#include "format_editor/app/preview/format_preview.h"
#include "format_editor/model/doc_format.h"
#include "format_editor/model/output_preview.h"
#include "format_editor/model/rosmet_doc.h"
#include "format_editor/model/string_pool.h"
#include "format_editor/views/bench/bench_installation.h"
#include "platform/testing/bench_main.h"

namespace {

using namespace rosmet;

constexpr int kSlots = 20;
constexpr int kStringsPerSlot = 500;  // 10,000 data strings in all
// The pool records and the dialog share this key, so the dialog has all 10,000 strings to list.
const FormatStringKey kKey{1, 1, 1, 0};

// One application with its software string, 20 output slots of 510 strings each.
std::string Template() {
    std::string t =
        "[FileHeader]\nType=FRT_TPL\nVersion=1.0\nCompany=T\nCreated=2026-01-05\nComment=b\n"
        "[Variables]\nName1=Value\nCode1=101\nType1=8\nUnitType1=0\nDefault1=1.25\n"
        "[Instruments]\nInstrumentList=KRV700\n[Template_KRV700]\nTemplateList=Big\n"
        "[Big_Generalities]\nStrLength=200\nFileHeader=1\nFileHeaderLength=80\nFileFooter=0\n"
        "FileFooterLength=0\nPrintFDefaultStrings=0\n[Big_Applications]\nList=A1\n"
        "[Big_Application_A1]\nId=101\nHeader=40\n[Big_Formatstring_List]\nExport=";
    // Gives "S1,S2" and so on up to "S20"; each name must come back in the section names built
    // below.
    for (int s = 1; s <= kSlots; ++s) t += (s > 1 ? ",S" : "S") + std::to_string(s);
    t += "\n";
    for (int s = 1; s <= kSlots; ++s) {
        const std::string n = "S" + std::to_string(s);
        // StrCount=510 leaves room for the 500 strings that World puts into each slot.
        t += "[Big_Export_" + n + "]\nID=" + std::to_string(s) +
             "\nLength=200\nStrCount=510\nVarCount=4\nHeader=60\n[Big_Export_" + n +
             "_Variables]\nCode1=101\n";
    }
    return t;
}

// The members are built before the constructor body runs, so the installation with its template is
// there when the pool and the new document are set up. Destruction goes the other way: format,
// pool, then installation. Keep the declaration order.
struct World {
    World() {
        pool = std::make_unique<CFormatStringPool>(installation.dir.File("pool.dat"));
        for (int i = 0; i < 10000; ++i) {
            auto r = std::make_unique<PoolStringRecord>();
            r->SetInfo({{u"string " + ToW(i), u"about", u"author", u"2026-01-05", u"Big"}});
            r->SetKey(kKey);
            r->SetText(u"A=%12.3f");
            r->AddVariable({101, 0, 8, 0, 1});
            pool->Add(std::move(r));
        }

        format.OnNewDocument();
        CDocFormat& f = format.GetDocFormat();
        // The last three digits, 101, are the Id of application A1 in the template; the data
        // strings below name it in their last argument.
        f.SetFormatString(13000101, u"software", u"", u"");
        for (int s = 1; s <= kSlots; ++s) {
            f.SetFormatString(12000000 + s * 1000, u"block " + ToW(s), u"", u"");
            // Slot 3, string 7 gets code 11003007. String numbers stay below 1000, so the codes of
            // one slot never run into those of the next.
            for (int n = 1; n <= kStringsPerSlot; ++n)
                f.SetFormatString(11000000 + s * 1000 + n, u"A=%12.3f", u"000008101", u"101");
        }
    }
    bench::Installation installation{"rosmet_app_bench", Template(), u"Big"};
    std::unique_ptr<CFormatStringPool> pool;
    CROSMETDoc format;
};

// Made on first use, ended by main.
std::optional<World>& SharedWorld() {
    // Held in an optional so that it can be destroyed at a chosen moment instead of during static
    // destruction, after main has returned.
    static std::optional<World> world;
    return world;
}
World& TheWorld() {
    if (!SharedWorld()) SharedWorld().emplace();
    return *SharedWorld();
}

// From construction until the dialog is up with its list filled and drawn.
void BM_PoolDialogLoadMode(benchmark::State& state) {
    // Fetched before the loop, so building the world on first use is not part of the measured
    // time.
    World& w = TheWorld();
    int listed = 0;
    for (auto _ : state) {
        CDlgPoolMgr dialog(w.pool.get(), u"Big", kKey, CDlgPoolMgr::kLoad);
        // Queued before DoModal because that call blocks. The timer fires once the dialog's event
        // loop runs, takes the count and closes the dialog, which lets the iteration end.
        QTimer::singleShot(0, &dialog, [&] {
            listed = dialog.List()->count();
            dialog.reject();
        });
        dialog.DoModal();
    }
    // Guards against a fast but meaningless figure: a dialog that filters out strings makes the
    // run fail. The count checked is that of the last iteration.
    if (listed != 10000) state.SkipWithError("not every string listed");
    state.SetLabel(std::to_string(listed) + " strings listed");
}
BENCHMARK(BM_PoolDialogLoadMode)->Unit(benchmark::kMillisecond);

// The text built from the format and set once on the preview window, as the command does.
void BM_OutputPreview(benchmark::State& state) {
    World& w = TheWorld();
    CROSMETDocFormatPreview document;
    // Document and window are made once, outside the loop, so an iteration pays for building and
    // setting the text, not for creating the window.
    CROSMETViewFormatPreview view(&document, nullptr);
    view.resize(800, 600);
    view.show();
    size_t size = 0;
    for (auto _ : state) {
        CDocFormat& f = w.format.GetDocFormat();
        const WString text = COutputPreview(f, *f.GetTemplate()).Build();
        view.setPlainText(rosmet_dialogs::Q(text));
        // Handles the pending events inside the iteration, so that repaint work queued by the new
        // text is measured as well.
        QApplication::processEvents();
        size = text.size();
    }
    state.SetLabel(std::to_string(view.document()->blockCount()) + " lines, " +
                   std::to_string(size) + " characters");
}
BENCHMARK(BM_OutputPreview)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Resetting an optional that was never filled does nothing, so a run that never needed the
    // world requires no special case.
    return platform::testing::RunBenchmarks(argc, argv, [] { SharedWorld().reset(); });
}

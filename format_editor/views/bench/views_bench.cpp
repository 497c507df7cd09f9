// The format views' speed: a keystroke in a long string with many tokens, pane included, and a
// format of 1,000 strings opened with its tree against the model's own load.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QSplitter>
#include <memory>
#include <optional>
#include <string>

#include "format_editor/model/rosmet_doc.h"
#include "format_editor/views/bench/bench_installation.h"
#include "format_editor/views/view_edit.h"
#include "format_editor/views/view_pre.h"
#include "format_editor/views/view_tree.h"
#include "platform/testing/bench_main.h"

namespace {

using namespace rosmet;

// 50 output slots of 20 strings each, 60 variables allowed per slot.
std::string Template() {
    // The sections of this INI text lead to one another by name, so the names must agree.
    // "TemplateList=Big" leads to the sections starting with "Big_", and "S7" in the Export list
    // leads to "Big_Export_S7" and "Big_Export_S7_Variables".
    std::string t =
        "[FileHeader]\nType=FRT_TPL\nVersion=1.0\nCompany=T\nCreated=2026-01-05\nComment=b\n"
        "[Variables]\n";
    // Variable v gets code 100 + v, so the codes run from 101 to 160. Slots and format strings
    // refer to a variable by this code, not by its name.
    for (int v = 1; v <= 60; ++v) {
        const std::string n = std::to_string(v);
        t += "Name" + n + "=Var" + n + "\nCode" + n + "=" + std::to_string(100 + v) + "\nType" + n +
             "=8\nUnitType" + n + "=0\nDefault" + n + "=1.25\n";
    }
    t += "[Instruments]\nInstrumentList=KRV700\n[Template_KRV700]\nTemplateList=Big\n"
         "[Big_Generalities]\nStrLength=2000\nFileHeader=1\nFileHeaderLength=80\nFileFooter=0\n"
         "FileFooterLength=0\nPrintFDefaultStrings=0\n[Big_Applications]\nList=";
    // One application per string of a slot: an application serves one string of a type.
    for (int a = 1; a <= 20; ++a) t += (a > 1 ? ",A" : "A") + std::to_string(a);
    t += "\n";
    for (int a = 1; a <= 20; ++a)
        t += "[Big_Application_A" + std::to_string(a) + "]\nId=" + std::to_string(100 + a) +
             "\nHeader=40\n";
    t += "[Big_Formatstring_List]\nExport=";
    for (int s = 1; s <= 50; ++s) t += (s > 1 ? "," : "") + std::string("S") + std::to_string(s);
    t += "\n";
    for (int s = 1; s <= 50; ++s) {
        const std::string n = "S" + std::to_string(s);
        t += "[Big_Export_" + n + "]\nID=" + std::to_string(s) +
             "\nLength=2000\nStrCount=20\nVarCount=60\nHeader=0\n[Big_Export_" + n +
             "_Variables]\n";
        for (int v = 1; v <= 60; ++v)
            t += "Code" + std::to_string(v) + "=" + std::to_string(100 + v) + "\n";
    }
    return t;
}

// Members are built before the constructor body runs, so the application and the active template
// are in place when the writer document is created.
struct World {
    World() {
        // The file of 1,000 strings, each with two variables.
        CROSMETDoc writer;
        writer.OnNewDocument();
        // The string code is 11000000 + slot * 1000 + number: slot 3, string 7 gives 11003007. The
        // variable text has nine digits per conversion, here ending in codes 101 and 102. String n
        // takes application 100 + n, so no application serves two strings of one slot.
        for (int s = 1; s <= 50; ++s)
            for (int n = 1; n <= 20; ++n)
                writer.GetDocFormat().SetFormatString(11000000 + s * 1000 + n, u"A=%12.3f B=%12.3f",
                                                      u"000008101000008102", ToW(100 + n));
        file = installation.dir.File("big.frt");
        if (!writer.GetDocFormat().SaveFormat(file)) std::abort();
    }
    bench::Installation installation{"rosmet_views_bench", Template(), u"Big"};
    std::string file;
};

// Made on first use, ended by main.
std::optional<World>& SharedWorld() {
    static std::optional<World> world;
    return world;
}
// Called ahead of the timed loops, so building the installation and its file is not measured.
World& TheWorld() {
    if (!SharedWorld()) SharedWorld().emplace();
    return *SharedWorld();
}

// The document is built and destroyed inside the timed loop, as in BM_OpenWithTree, so the
// difference between the two is the cost of the views and their frame.
void BM_ModelOpen(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        CROSMETDoc core;
        if (!core.OnOpenDocument(w.file)) state.SkipWithError("open failed");
    }
}
BENCHMARK(BM_ModelOpen)->Unit(benchmark::kMillisecond);

void BM_OpenWithTree(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        platform::ui::Document doc;
        CROSMETDoc core;
        if (!core.OnOpenDocument(w.file)) state.SkipWithError("open failed");
        // Declared after the documents, so it is destroyed first and takes its child views along
        // while the objects they point to still exist.
        QSplitter frame;
        auto* tree = new CROSMETViewTree(&doc, &core, &frame);
        auto* edit = new CROSMETViewEdit(&doc, &core, &frame);
        new CROSMETViewPre(&doc, &frame);
        for (platform::ui::View* v : doc.GetViews()) v->OnInitialUpdate();
        benchmark::DoNotOptimize(tree);
        benchmark::DoNotOptimize(edit);
    }
}
BENCHMARK(BM_OpenWithTree)->Unit(benchmark::kMillisecond);

// A 1,927-character string of 50 tokens; each iteration types one character and takes it back.
void BM_KeystrokeWithPane(benchmark::State& state) {
    // The world must exist before the first widget, which needs its QApplication, and before
    // OnNewDocument, which takes its active template.
    World& w = TheWorld();
    platform::ui::Document doc;
    CROSMETDoc core;
    core.OnNewDocument();
    QSplitter frame;
    new CROSMETViewTree(&doc, &core, &frame);
    auto* edit = new CROSMETViewEdit(&doc, &core, &frame);
    auto* pre = new CROSMETViewPre(&doc, &frame);
    frame.resize(900, 500);
    frame.show();
    for (platform::ui::View* v : doc.GetViews()) v->OnInitialUpdate();
    WString text, vars;
    for (int k = 0; k < 50; ++k) {
        text += u"%12.3f";
        vars += u"0000081" + ToW(10 + k % 50 + 1).substr(0, 2);
    }
    vars.clear();
    // One nine-digit group per token, codes 101 to 150, all allowed in a slot. The 50 tokens make
    // 300 characters; the filler goes in at the middle, between tokens 25 and 26, so it splits no
    // token.
    for (int k = 0; k < 50; ++k) vars += u"000008" + ToW(101 + k);
    while (text.size() < 1927) text.insert(text.size() / 2, u"x");
    // Nothing was selected in the tree, which would enable the editor, and a disabled widget drops
    // key events.
    edit->setEnabled(true);
    if (!edit->LoadFormatString(11001001, 3, text, vars, u"101", false))
        state.SkipWithError("load failed");
    (void)w;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    // sendEvent delivers at once and does not take the event over, so both events can be reused.
    // The pair leaves the text at its old length, so iterations stay comparable.
    for (auto _ : state) {
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &back);
    }
    state.SetLabel(std::to_string(edit->Rules().GetText().size()) + " characters, pane " +
                   std::to_string(pre->toPlainText().size()));
    // Two keystrokes per iteration: the item rate is per key, the reported time per pair.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeystrokeWithPane)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return platform::testing::RunBenchmarks(argc, argv, [] { SharedWorld().reset(); });
}

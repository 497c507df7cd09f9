// Random key, typing, paste, undo, insertion and caret sequences through the editor's edit
// rules: after every step the text stays well formed with one variable per token, and a string
// that reads back loads again to the same text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "format_editor/model/edit_rules.h"
#include "format_editor/model/ini.h"
#include "format_editor/model/rosmet_context.h"
#include "format_editor/model/template_manager.h"
#include "platform/message_box.h"

namespace {

using namespace rosmet;

// A small but complete template. The export list leaves out code 21 and the import list leaves out
// 31, 51 and 61, so random insertions also try variables that the loaded string's list does not
// name. The name Basic must match the one that LLVMFuzzerInitialize looks up.
const char kTemplate[] =
    "[FileHeader]\nType=FRT_TPL\nVersion=1.0\nCompany=T\nCreated=2026-01-05\nComment=fuzz\n"
    "[Variables]\n"
    "Name1=PointId\nCode1=11\nType1=11\nUnitType1=0\nDefault1=PT1\n"
    "Name2=Easting\nCode2=21\nType2=8\nUnitType2=2\nDefault2=1.5\n"
    "Name3=HzAngle\nCode3=31\nType3=8\nUnitType3=1\nDefault3=2.5\n"
    "Name4=Count\nCode4=41\nType4=4\nUnitType4=0\nDefault4=4\n"
    "Name5=Quality\nCode5=51\nType5=12\nUnitType5=0\nDefault5=X\n"
    "Name6=Temp\nCode6=61\nType6=9\nUnitType6=3\nDefault6=21.5\n"
    "[Instruments]\nInstrumentList=KRV700\n[Template_KRV700]\nTemplateList=Basic\n"
    "[Basic_Generalities]\nStrLength=100\nFileHeader=1\nFileHeaderLength=80\nFileFooter=0\n"
    "FileFooterLength=0\nPrintFDefaultStrings=0\n"
    "[Basic_Applications]\nList=Survey\n[Basic_Application_Survey]\nId=101\nHeader=40\n"
    "[Basic_Formatstring_List]\nExport=Measure\nImport=Read\n"
    "[Basic_Export_Measure]\nID=10\nLength=300\nStrCount=2\nVarCount=6\nHeader=60\n"
    "[Basic_Export_Measure_Variables]\nCode1=11\nCode2=31\nCode3=41\nCode4=61\nCode5=51\n"
    "[Basic_Import_Read]\nID=10\nLength=300\nStrCount=1\nVarCount=6\nHeader=1\nRestriction=1\n"
    "[Basic_Import_Read_Variables]\nCode1=11\nCode2=21\nCode3=41\n";

// Answers each message box at once with the default for its type, so a rule that asks the user
// something cannot stall the run.
class Silent : public platform::MessageBoxBackend {
public:
    int Show(const platform::MessageBoxRequest& r) override {
        return platform::DefaultAnswer(r.type);
    }
};

// Not owned: it points into the template manager held by the static context, which lives until the
// process exits.
CFormatTemplate* g_template = nullptr;

// Aborts instead of using assert, so a broken rule still ends the run as a crash in builds where
// NDEBUG removes assert.
void Check(bool ok) {
    if (!ok) std::abort();
}

// Run after the first load and after each step. Besides the token count it requires an ordered
// selection within the text, where the end may equal the text size.
void CheckOnePerToken(const CROSMETEditRules& rules) {
    const WString& text = rules.GetText();
    Check(CROSMETEditText::IsWellFormed(text));
    Check(CROSMETEditText::CountTokens(text) == static_cast<int>(rules.Variables().size()));
    const auto sel = rules.GetSelection();
    Check(sel.start >= 0 && sel.start <= sel.end && sel.end <= static_cast<int>(text.size()));
}

}  // namespace

// The fuzzer calls this once before the first input. It builds a scratch folder with the template
// file, silences the message boxes and loads the template; a failed step aborts, since the inputs
// would have nothing to work on.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/rosmet-edit-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    const std::string dir = folder;
    // The scratch folder goes when the run ends.
    static struct Remove {
        std::string path;
        ~Remove() { std::filesystem::remove_all(path); }
    } remove{dir};
    // The last argument 1 replaces a value inherited from the environment, so the variable names
    // the scratch folder in each run.
    setenv("SUITE_REGISTRY_ROOT", (dir + "/registry").c_str(), 1);
    // The temporary stream is closed at the end of this statement, so the template is fully on
    // disk before Load reads it.
    std::ofstream(dir + "/ROSMET.tpl") << kTemplate;
    // Static because the backend is registered by address and must outlive this function.
    static Silent silent;
    platform::SetMessageBoxBackend(&silent);
    // Constructed after remove, so it is destroyed before it and the folder is still there while
    // the context is torn down.
    static RosmetContext context;  // the run's, as the program's application holds it
    context.template_path = dir + "/ROSMET.tpl";
    context.m_pTemplateManager = std::make_unique<CFormatTemplateManager>();
    if (!context.m_pTemplateManager->Load()) std::abort();
    g_template = context.m_pTemplateManager->FindTemplate(u"Basic");
    if (!g_template) std::abort();
    return 0;
}

// Turns the input into a script: the first byte picks an output or an input string, then each step
// takes one byte for the action and further bytes for its operands. Every pass reads at least one
// byte, so the loop ends.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t at = 0;
    // Gives 0 past the end, so a step whose operands are cut off still completes.
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    // Mixes plain letters with the characters special to format strings, control characters, and
    // the two halves of a surrogate pair. The halves are picked separately, so an unpaired one can
    // be typed or pasted.
    static const char16_t kChars[] = {u'a', u'Z', u'%', u'\\', u' ', u'\t',  u'\r',  1,
                                      2,    3,    4,    u'x',  u';', 0x00e9, 0xd83d, 0xde00};
    static const unsigned kCodes[] = {11, 31, 41, 61, 51, 21, 999};

    CROSMETEditRules rules;
    rules.SetTemplate(g_template);
    const bool output = next() % 2 == 0;
    // The variable text holds nine digits for each field: 18 for the two fields of the output
    // string and 9 for the single %s of the input string.
    if (output)
        Check(rules.LoadFormatString(11010001, 3, u"P=%-10.0s H=%12.4f\n", u"000011011100108031",
                                     u"101", false));
    else
        Check(rules.LoadFormatString(21010001, 2, u"%s;", u"000011011", u"", false));
    CheckOnePerToken(rules);

    while (at < size) {
        const int L = static_cast<int>(rules.GetText().size());
        switch (next() % 11) {
            case 0:
                rules.OnChar(kChars[next() % std::size(kChars)]);
                break;
            case 1:
                rules.OnKeyDown(CROSMETEditRules::VK_BACK);
                break;
            case 2:
                rules.OnKeyDown(CROSMETEditRules::VK_DELETE);
                break;
            case 3:
                rules.OnKeyDown(CROSMETEditRules::VK_RETURN);
                break;
            case 4:
                rules.OnKeyDown(CROSMETEditRules::VK_INSERT);
                break;
            case 5: {
                // Both ends lie in 0 to L but may come in reverse order. With L = 5, the bytes 9
                // and 2 give 3 and 2, and the selection must still read back as ordered.
                const int a = next() % (L + 1), b = next() % (L + 1);
                rules.SetSelection(a, b);
                break;
            }
            case 6: {
                WString paste;
                // Pastes 0 to 5 characters, so an empty paste is tried as well.
                for (int n = next() % 6; n > 0; --n)
                    paste.push_back(kChars[next() % std::size(kChars)]);
                rules.OnEditPaste(paste);
                break;
            }
            case 7:
                rules.OnEditUndo();
                break;
            case 8:
                // Code 999 is not defined in the template, so inserting an unknown variable is
                // tried too.
                rules.OnInsertVariable(kCodes[next() % std::size(kCodes)]);
                break;
            case 9: {
                WString text, vars, ids;
                // A text that cannot be turned back into a format string is skipped, not counted
                // as a failure. One that can must load again and show the same text, except that
                // an empty format string may show something else.
                if (rules.GetFormatString(text, vars, ids)) {
                    const WString shown = rules.GetText();
                    Check(rules.LoadFormatString(rules.GetItemCode(), output ? 3 : 2, text, vars,
                                                 ids, false));
                    Check(rules.GetText() == shown || text.empty());
                }
                break;
            }
            case 10:
                rules.OnDoubleClick();
                break;
        }
        CheckOnePerToken(rules);
    }
    return 0;
}

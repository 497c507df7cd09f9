// Every shared library of the suite exports its interface and nothing else: each name that
// `nm -D --defined-only -C` lists for a library of the program folder must be one its headers
// declare, and one name of each interface must be there (hidden too much fails as well).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/run_program.h"

namespace {

struct Library {
    const char* file;
    const char* interface;  // every exported name (without "vtable for" and kin) matches this
    const char* sample;     // a name of the interface that must be exported
};

// clang-format off
const Library kLibraries[] = {
    {"libTervikPlatform.so", R"(^platform::)", "platform::SerialPort::Open("},
    {"libTervikPlatformUi.so", R"(^platform::ui::)", "platform::ui::FromBytes("},
    {"libTervikHosting.so",
     R"(^(CSingleInstanceGuard::|ActiveBracket::|(ChooseQtPlatform|QtPlatformFor|SetLauncherActiveFlag|SetBeClosedFlag|GetActiveFlag|IsActiveFlagSet|IsBeClosedFlagSet|DefaultProfileIni|SaveModifiedHook|MainFrameCloseHook|CommandLineArguments|FindLaunchArgument|HasLaunchArgument|FileArguments|SetProcessLocale)\())",
     "CSingleInstanceGuard::Create("},
    {"libGarvik107.so",
     R"(^((ATA|AUT|BMM|CNF|COM|CSV|CTL|EDM|FIL|IOS|LDR|MEM|MMI|MOT|SLDR|TXT|VB)_\w+\(|(GetCurrTerminator|IsModeLocal|bShowDialogs|StartERO)\(|EroWindow\b))",
     "VB_COM_Init()"},
    {"libSelvane.so",
     R"(^(CAfIni::|CComApp::|CSerialPortUtil::|theComApp$|selvane::Strings\(\)|(UseLibraryResources|CurrentResourceSource|SetResourceSource|EnumComPorts)\(|(GetClassCount|GetClass|InstallInstrumentsByClass|AddToolGroup|AddUserTool|GetToolCount)$))",
     "CAfIni::Initialize()"},
    {"libSelvane_ui.so",
     R"(^(CHalvoAboutDlg\b|CComSettingsPage\b|CMySheet\b|CRegisterInstruments\b|selvane::ui::))",
     "selvane::ui::GetDlg()"},
    {"libTervikDatabaseTasks.so",
     R"(^((CDbManagement|CTransAction|IDatabaseTask|IDatabaseTaskInterface|ITaskRecord|ITaskCopier|ITaskDatabase|CDatabaseTaskException|ScopedDatabaseTask|ICoordSystem|ICoordSystemTask|ICorePointTask|ITaskTextList|ICorePointView|IAntennaView|ICoordSystemsManagementSheet|IRawDataTask|IPatternTask|ICoordSet|ICoordSetTask|ICoordSetView|ICoordSetPointView|ICoordSetTree|IListSelectionHost)\b|database_tasks::Strings\(\)|GetIDatabaseTask\(\)))",
     "CTransAction::Cancel()"},
    {"libMerrow.so",
     R"(^(GetIProjDb\(\)|LoadPlugInRuntimeClass\(char const\*, char const\*\)|OverridePlugInFolder\(|(ICodelistLocations?|IProjects?|IFileArchives?|IDbBlobs?|IProjDb|IDbService|IProjDbSink|IErase|ISetRec)\b|(IAccess|IUpdate|ICompare|IRecordList)<))",
     "GetIProjDb()"},
    {"libTervikClassExtensions.so",
     R"(^((CReportView|CReportViewItem|CTreeViewEx|CExplorerView|CListViewEx|CUavClient|CPicEdit|PicEditSpec|CComboBoxEx|CPropertySheetEx|CPropertyPageEx|CBrowseDialog)\b|class_extensions::Strings\(\)|IsUsableFolderText\(|RuntimeClass_(CReportView|CTreeViewEx|CExplorerView)$))",
     "CReportView::InsertItems("},
    {"libMerrow_views.so",
     R"(^((CProjectView|CProjectViewItem|CProjectTree|CProjectPropSheet|CProjectBrowseDialog|CProjectManagmentChildFrame|CProjectManagmentDoc|CProjectManagmentView|IActivePageTree|CProjectCoordSetTree|CProjectCoordSetManagement(View|PropertyPage|PropertySheet|ChildFrame|Doc)|CProjectCoordSetSelection(View|ChildFrame|Doc)|CFileArchive(PropSheet|View|ViewItem|Tree)|CFileArchiveManagment(ChildFrame|Doc|View)|CAssignPropertySheet|IAssignViewPage|COpenProjectCoordSetPropertySheet|CInvokeSelect(Project|CoordSet))\b|RuntimeClass_(CProjectView|CProjectTree|CProjectManagmentChildFrame|CProjectManagmentDoc|CProjectManagmentView|CProjectCoordSetTree|CProjectCoordSetManagement(View|PropertyPage|PropertySheet|ChildFrame|Doc)|CProjectCoordSetSelection(View|ChildFrame|Doc)|CFileArchive(View|Tree)|CFileArchiveManagment(ChildFrame|Doc|View)|CAssignPropertySheet|COpenProjectCoordSetPropertySheet|CInvokeSelect(Project|CoordSet))$))",
     "CProjectView::CreateProject("},
    // The plug-ins the views' tests build beside Merrow: the layout version and the page
    // classes.
    {"Hollin32.so", R"(^(SuiteRuntimeClassAbi|RuntimeClass_CHollinViewPropertyPage)$)",
     "SuiteRuntimeClassAbi"},
    {"Caddis32.so", R"(^(SuiteRuntimeClassAbi|RuntimeClass_(CVexAscii|COvix)ViewPropertyPage)$)",
     "SuiteRuntimeClassAbi"},
};
// clang-format on

// Names no library may export: the about box's free functions without their namespace, which
// two libraries of one process would make collide, and the remote-call library's internals.
const std::regex kForbidden(R"(^(Show|GetDlg)\(\)$|^garvik::|\(anonymous namespace\))");

// Instantiations of the standard library's templates keep the default visibility it gives them;
// they are weak, merged between the modules of a process, and not names of ours.
const std::regex kStandardLibrary(R"(^([\w:]+ )?(std|__gnu_cxx)::)");

// What the linker itself defines in every shared object.
const std::set<std::string> kLinkerNames = {"_init", "_fini", "__bss_start", "_edata", "_end"};

std::string BinDir() {
    const char* dir = std::getenv("SUITE_BIN_DIR");
    return dir ? dir : "";
}

struct Symbol {
    std::string name;   // without "vtable for" and kin
    bool kin = false;   // vtable, typeinfo and the like of a class; its base classes have them too
    bool weak = false;  // W, V or u: a definition of vague linkage
};

// The demangled dynamic symbols a library defines; `ok` is false when nm did not run.
std::vector<Symbol> ExportedNames(const std::string& path, bool& ok) {
    const auto nm = platform::testing::RunProgram({"nm", "-D", "--defined-only", "-C", path},
                                                  platform::testing::StandardError::Inherited);
    ok = nm.exit_code == 0;
    const std::string& text = nm.output;

    // "0000000000012345 T name": the name follows the address and the type letter.
    std::vector<Symbol> names;
    static const std::regex line(R"(^[0-9a-fA-F]*\s+(\S)\s+(.+)$)");
    static const std::regex kin(
        R"(^(typeinfo name for |typeinfo for |vtable for |VTT for |guard variable for |(non-)?virtual thunk to )+)");
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        std::smatch m;
        std::string row = text.substr(begin, end - begin);
        if (std::regex_match(row, m, line)) {
            Symbol symbol;
            static const std::regex abi_tag(R"(\[abi:\w+\])");
            symbol.name = std::regex_replace(m[2].str(), kin, "");
            symbol.kin = symbol.name.size() != m[2].str().size();
            symbol.name = std::regex_replace(symbol.name, abi_tag, "");
            symbol.weak = std::string("WVu").find(m[1].str()[0]) != std::string::npos;
            if (!kLinkerNames.count(symbol.name)) names.push_back(symbol);
        }
        begin = end + 1;
    }
    return names;
}

// The classes whose typeinfo or vtable the libraries outside the program folder that `path`
// loads define. Such a class without a home module for them (no key function, as a class with
// only a pure virtual destructor has) gets a weak copy in each module that needs them, the
// sanitizer build's type checks included, merged with the outside library's at load time.
std::set<std::string> OutsideClasses(const std::string& path) {
    static std::map<std::string, std::set<std::string>> by_dependency;
    const auto ldd =
        platform::testing::RunProgram({"ldd", path}, platform::testing::StandardError::Inherited);
    EXPECT_EQ(ldd.exit_code, 0) << "ldd failed on " << path;
    // "\tlibname.so.6 => /path/libname.so.6 (0x...)"
    static const std::regex line(R"(=>\s+(/\S+)\s+\()");
    static const std::regex version(R"(@@?[\w.]+$)");
    std::set<std::string> classes;
    for (auto it = std::sregex_iterator(ldd.output.begin(), ldd.output.end(), line);
         it != std::sregex_iterator(); ++it) {
        const std::string dependency = (*it)[1].str();
        if (dependency.rfind(BinDir() + "/", 0) == 0) continue;  // one of ours, checked itself
        auto found = by_dependency.find(dependency);
        if (found == by_dependency.end()) {
            std::set<std::string> names;
            bool ok = false;
            for (const Symbol& symbol : ExportedNames(dependency, ok))
                if (symbol.kin) names.insert(std::regex_replace(symbol.name, version, ""));
            EXPECT_TRUE(ok) << "nm failed on " << dependency;
            found = by_dependency.emplace(dependency, std::move(names)).first;
        }
        classes.insert(found->second.begin(), found->second.end());
    }
    return classes;
}

// Each library's interface pattern, compiled once.
const std::vector<std::regex>& Interfaces() {
    static const std::vector<std::regex> interfaces = [] {
        std::vector<std::regex> all;
        for (const Library& library : kLibraries) all.emplace_back(library.interface);
        return all;
    }();
    return interfaces;
}

bool InAnyInterface(const std::string& name) {
    for (const std::regex& interface : Interfaces())
        if (std::regex_search(name, interface)) return true;
    return false;
}

TEST(LibraryExports, EachLibraryExportsItsInterfaceOnly) {
    ASSERT_FALSE(BinDir().empty()) << "SUITE_BIN_DIR is not set";
    int checked = 0;
    for (size_t i = 0; i < std::size(kLibraries); ++i) {
        const Library& library = kLibraries[i];
        const std::string path = BinDir() + "/" + library.file;
        if (access(path.c_str(), R_OK) != 0) continue;  // a partial build leaves it out
        ++checked;
        SCOPED_TRACE(library.file);
        bool ok = false;
        const std::vector<Symbol> symbols = ExportedNames(path, ok);
        ASSERT_TRUE(ok) << "nm failed on " << path;
        const std::regex& interface = Interfaces()[i];
        const std::set<std::string> outside = OutsideClasses(path);
        bool sample_found = false;
        for (const Symbol& symbol : symbols) {
            const std::string& name = symbol.name;
            EXPECT_FALSE(std::regex_search(name, kForbidden)) << "exports " << name;
            if (symbol.weak && std::regex_search(name, kStandardLibrary)) continue;
            // The sanitizer build adds an ODR indicator beside each exported global, which is
            // checked itself.
            if (name.rfind("__odr_asan", 0) == 0) continue;
            if (symbol.kin && symbol.weak && outside.count(name)) continue;
            // A weak definition of a name of another library's interface is an inline member
            // of that library's class, emitted where it is used (the plug-ins' page bases, by
            // each build type its own set), and merged with the library's at load time.
            const bool ours = std::regex_search(name, interface) ||
                              ((symbol.kin || symbol.weak) && InAnyInterface(name));
            EXPECT_TRUE(ours) << "exports " << name;
            if (name.rfind(library.sample, 0) == 0) sample_found = true;
        }
        EXPECT_TRUE(sample_found) << "does not export " << library.sample;
    }
    EXPECT_GT(checked, 0) << "no library in " << BinDir();  // the platform's is always built
}

TEST(LibraryExports, EveryLibraryOfTheProgramFolderIsChecked) {
    std::error_code error;
    std::filesystem::directory_iterator dir(BinDir(), error);
    ASSERT_FALSE(error) << BinDir();
    std::set<std::string> known;
    for (const Library& library : kLibraries) known.insert(library.file);
    for (const auto& entry : dir) {
        if (entry.path().extension() == ".so") {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(known.count(name)) << name << " has no row in the table of interfaces";
        }
    }
}

}  // namespace

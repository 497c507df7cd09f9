#pragma once
// A Rosmet installation in a scratch folder for the window tests: the registry values name it,
// the fixture profile and template file lie where the program looks, and "Format" lies beside
// the program folder the application is given. Every box is scripted.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <array>
#include <filesystem>
#include <functional>

#include <memory>
#include <string>
#include <vector>

#include "format_editor/app/dialogs/dlg_appl_assign.h"
#include "format_editor/app/frame/main_frame.h"
#include "format_editor/app/rosmet_app.h"
#include "format_editor/app/rosmet_doc.h"
#include "format_editor/views/dlg_variable_insert.h"
#include "format_editor/views/tree_ctrl.h"
#include "format_editor/views/view_edit.h"
#include "format_editor/views/view_tree.h"
#include "hosting/active_flags.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/fixture.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/qt_modal.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/control_id.h"
#include "platform/ui/file_dialog.h"

namespace rosmet_test {

// Where the launcher's "Active" and "BeClosed" lie.
inline const platform::RegistryKey kLauncher(platform::RegRoot::LocalMachine, kLauncherKey);
// The first two output data-block strings of type 10 ("Measure").
constexpr long kMeasure1 = 11010001;
constexpr long kMeasure2 = 11010002;

inline std::string ModelFixture(const std::string& name) {
    return platform::testing::ReadFixture("format_editor/model", name);
}

inline std::vector<unsigned> BoxIds(const platform::ScriptedMessageBoxes& boxes) {
    std::vector<unsigned> ids;
    for (const auto& box : boxes.Shown()) ids.push_back(box.string_id);
    return ids;
}

class Installation {
public:
    Installation() {
        platform::testing::QtApp("rosmet_app_tests");
        platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kSondrix)
            .SetString(platform::keys::kApplicationPath, dir.path());
        platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kShared)
            .SetString(platform::keys::kSharedPath, dir.path());
        ini_text = ModelFixture("ROSMET.ini");
        tpl_text = ModelFixture("ROSMET.tpl");
        std::filesystem::create_directories(FormatFolder());
    }
    ~Installation() {
        platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kSondrix)
            .DeleteValue(platform::keys::kApplicationPath);
        platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kShared)
            .DeleteValue(platform::keys::kSharedPath);
    }

    std::string IniPath() const { return dir.path() + "/Global/ROSMET.ini"; }
    std::string TplPath() const { return dir.path() + "/Templates/Rosmet/ROSMET.tpl"; }
    std::string PoolPath() const { return dir.path() + "/pool.dat"; }
    std::string FormatFolder() const { return dir.path() + "/Format"; }

    void WriteFiles(bool ini = true, bool tpl = true) {
        std::filesystem::create_directories(dir.path() + "/Global");
        std::filesystem::create_directories(dir.path() + "/Templates/Rosmet");
        if (ini) {
            ASSERT_TRUE(platform::WriteFileAtomically(IniPath(), ini_text));
        }
        if (tpl) {
            ASSERT_TRUE(platform::WriteFileAtomically(TplPath(), tpl_text));
        }
    }

    // Starts the application with `args` after the program name; true when it runs.
    bool Start(std::vector<std::string> args = {"/HOST"}) {
        app = std::make_unique<CROSMETApp>();
        app->SetProgramFolder(dir.path());
        argv_text = {"rosmet"};
        for (auto& a : args) argv_text.push_back(a);
        argv.clear();
        for (auto& a : argv_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        argc = static_cast<int>(argv_text.size());
        return app->InitInstance(argc, argv.data());
    }

    platform::testing::ScopedTempDir dir{"rosmet-app"};
    platform::ScriptedMessageBoxes boxes;
    std::string ini_text;
    std::string tpl_text;
    std::unique_ptr<CROSMETApp> app;
    std::vector<std::string> argv_text;
    std::vector<char*> argv;
    int argc = 0;
};

struct Editor : Installation {
    // `prepare` changes the installation's files before they are written.
    explicit Editor(const std::function<void(Installation&)>& prepare = {}) {
        if (prepare) prepare(*this);
        WriteFiles();
        EXPECT_TRUE(Start());
        NewDocument();
    }
    // String `code` handed to the document (the selection moves to `elsewhere` and back) and
    // assigned to every free application, as the user does.
    void AssignAll(long code, long elsewhere) {
        Select(elsewhere);
        Select(code);
        AssignSelected();
    }
    // "Assigned software" on the selected item; the dialog takes every free application.
    void AssignSelected() {
        const QPointer<QTimer> watch =
            platform::testing::OnModal<CDlgApplAssign>([](CDlgApplAssign& d) {
                platform::ui::Control<QPushButton>(&d, CDlgApplAssign::IDC_ADD_ALL)->click();
                platform::ui::Control<QPushButton>(&d, 1)->click();
            });
        app->MainFrame()->RouteCommand(CROSMETViewTree::ID_ASSIGNED_SOFTWARE);
        delete watch.data();
    }
    void NewDocument() {
        app->MainFrame()->Command(CROSMETApp::ID_FILE_NEW)->trigger();
        const auto docs = app->FormatTemplate()->GetDocuments();
        doc = docs.empty() ? nullptr : static_cast<CROSMETDoc*>(docs.back());
        tree = doc ? dynamic_cast<CROSMETViewTree*>(doc->GetTreeView()) : nullptr;
        edit = doc ? dynamic_cast<CROSMETViewEdit*>(doc->GetEditView()) : nullptr;
    }
    void Select(long code) {
        tree->GetTree()->SelectByCode(static_cast<uint32_t>(code));
        QApplication::processEvents();
    }
    // Inserts variable `index` of the insert window's list, as the user's Insert does.
    void InsertVariable(int index) {
        CDlgVariableInsert* insert = tree->GetVariableInsertDialog();
        ASSERT_NE(insert, nullptr);
        auto* list = platform::ui::Control<QListWidget>(insert, 2003);
        ASSERT_NE(list, nullptr);
        ASSERT_LT(index, list->count());
        list->setCurrentRow(index);
        platform::ui::Control<QPushButton>(insert, 2085)->click();
        QApplication::processEvents();  // the posted WM_USER + 100
    }
    // The insert window's variable of that name.
    void InsertVariable(const QString& name) {
        CDlgVariableInsert* insert = tree->GetVariableInsertDialog();
        ASSERT_NE(insert, nullptr);
        auto* list = platform::ui::Control<QListWidget>(insert, 2003);
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        InsertVariable(list->row(found.front()));
    }
    // The document's texts of a string.
    std::array<rosmet::WString, 3> Stored(long code) const {
        std::array<rosmet::WString, 3> t;
        doc->GetDocFormat().GetFormatString(static_cast<uint32_t>(code), t[0], t[1], t[2]);
        return t;
    }
    int Image(long code) const {
        CUTreeItem* item = tree->GetTree()->FindByCode(static_cast<uint32_t>(code));
        return item ? item->GetImage() : -1;
    }
    // Every item of the tree: its code and image.
    std::vector<std::pair<long, int>> TreeState() const {
        std::vector<std::pair<long, int>> state;
        QTreeWidgetItemIterator it(tree);
        for (; *it; ++it)
            state.emplace_back((*it)->data(0, Qt::UserRole).toLongLong(),
                               (*it)->data(0, Qt::UserRole + 1).toInt());
        return state;
    }

    CROSMETDoc* doc = nullptr;
    CROSMETViewTree* tree = nullptr;
    CROSMETViewEdit* edit = nullptr;
    platform::ui::ScriptedFileDialogs dialogs;
};

// Picks the entry `text` of `combo` as the user does.
inline void Choose(QComboBox* combo, const QString& text) {
    const int at = combo->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    combo->setCurrentIndex(at);
    emit combo->activated(at);
}

}  // namespace rosmet_test

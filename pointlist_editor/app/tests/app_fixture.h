#pragma once
// An Ostrin installation in a scratch folder for the window tests: the registry's shared
// "Path" names it (templates below it) and boxes are scripted; modal dialogs are answered as a
// user would through the test kit's watches (platform/testing/qt_modal.h).
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/qt_modal.h"
#include "platform/testing/temp_dir.h"
#include "pointlist_editor/app/frame/main_frame.h"
#include "pointlist_editor/app/logic/quiet_host.h"
#include "pointlist_editor/app/ostrin_app.h"
#include "pointlist_editor/app/ostrin_doc.h"
#include "pointlist_editor/app/view/ostrin_view.h"
#include "pointlist_editor/core/qxf_writer.h"

namespace ostrin_test {

// Types `path` into a file dialog's name field, as the user would.
inline void TypeFileName(QFileDialog* dialog, const std::string& path) {
    dialog->selectFile(QString::fromStdString(path));  // no earlier pick left in the list
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        field->setText(QString::fromStdString(path));
}

// A core host for making fixture files.
using FixtureHost = ostrin::QuietHost;

inline ostrin::SpreadColumns Point(std::string_view id, double e, double n, double h, uint8_t kind,
                                   std::string_view code = {}) {
    ostrin::SpreadColumns r{};
    ostrin::SetFieldText(r.point_id, id);
    ostrin::SetFieldText(r.code, code);
    r.east = e;
    r.north = n;
    r.height = h;
    r.kind = kind;
    return r;
}

// The QXF text of `rows` (metres, 3 decimals) with 8- or 16-character words.
inline std::string QxfText(const std::vector<ostrin::SpreadColumns>& rows, int kind) {
    FixtureHost host;
    ostrin::CDataManager dm(host);
    dm.rows.assign(rows.begin(), rows.end());
    std::string problem;
    return ostrin::FormatQxf(dm, kind, &problem).value_or(problem);
}

class Editor {
public:
    Editor() {
        platform::testing::QtApp("ostrin_app_tests");
        shared_.SetString(platform::keys::kSharedPath, dir.path());
        platform::MakeDirs(dir.path() + "/Templates/ostrin");
        // Each test starts from the shipped settings, not from the previous test's.
        std::remove(platform::ResolveProfilePath("Ostrin.INI").c_str());
    }
    ~Editor() {
        app.reset();
        shared_.DeleteValue(platform::keys::kSharedPath);
    }

    bool Start(std::vector<std::string> args = {"/HOST"}) {
        app = std::make_unique<COstrinApp>();
        argv_text = {"Ostrin"};
        for (auto& a : args) argv_text.push_back(a);
        argv.clear();
        for (auto& a : argv_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        argc = int(argv_text.size());
        return app->InitInstance(argc, argv.data());
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir.File(name);
        EXPECT_TRUE(platform::WriteFileAtomically(path, bytes));
        return path;
    }
    COstrinDoc* NewDocument() {
        app->MainFrame()->Command(ostrin::ID_FILE_NEW)->trigger();
        return LastDocument();
    }
    COstrinDoc* Open(const std::string& path, int requested_kind = 2) {
        app->m_nRequestedKind = uint8_t(requested_kind);
        return app->OpenDocumentFile(path);
    }
    COstrinDoc* LastDocument() const {
        const auto docs = app->DocumentTemplate()->GetDocuments();
        return docs.empty() ? nullptr : static_cast<COstrinDoc*>(docs.back());
    }
    static COstrinView* ViewOf(COstrinDoc* doc) { return doc ? doc->GetView() : nullptr; }
    std::vector<unsigned> BoxIds() const {
        std::vector<unsigned> ids;
        for (const auto& b : boxes.Shown()) ids.push_back(b.string_id);
        return ids;
    }

    platform::testing::ScopedTempDir dir{"ostrin-app"};
    platform::ScriptedMessageBoxes boxes;
    std::unique_ptr<COstrinApp> app;
    std::vector<std::string> argv_text;
    std::vector<char*> argv;
    int argc = 0;

private:
    platform::RegistryKey shared_{platform::RegRoot::LocalMachine, platform::keys::kShared};
};

}  // namespace ostrin_test

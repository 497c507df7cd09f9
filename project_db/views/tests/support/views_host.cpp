/*
 * Gives view tests a project database in a temporary folder and a main window to open views in.
 * The database helpers each open the database, copy out or store what is asked, release the
 * objects they obtained and close it again, so no call leaves it open for the next. The host
 * builds document, child frame and explorer view from runtime classes through a document template
 * and closes its documents before the frame goes.
 */
#include "project_db/views/tests/support/views_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <map>

#include "outside/class_extensions/explorer_view.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

namespace merrow_views::testing {

// The folder member is declared before the environment member, so its path is ready here; the
// variable is set before the body obtains the database.
TestDatabase::TestDatabase() : env_("SUITE_PROJDB_DIR", dir_.path() + "/db") {
    db_ = GetIProjDb();
}

TestDatabase::~TestDatabase() {
    if (db_) db_->Release();
}

bool TestDatabase::Record(const std::string& name, _PROJECT* out) const {
    if (!db_->OpenDB(nullptr, nullptr)) return false;
    IProjects* all = db_->GetProjects();
    bool found = false;
    if (all) {
        // The record is copied by value before the collection is released. When the project is not
        // found, the output stays untouched.
        if (IProject* p = all->FindProject(name.c_str())) {
            *out = *p->GetData();
            found = true;
        }
        all->Release();
    }
    db_->CloseDB();
    return found;
}

std::vector<std::string> TestDatabase::ProjectNames() const {
    std::vector<std::string> names;
    if (!db_->OpenDB(nullptr, nullptr)) return names;
    if (IProjects* all = db_->GetProjects()) {
        all->Sort(0);
        for (int32_t i = 0; i < all->GetCount(); ++i)
            names.push_back(all->GetAt(i)->GetData()->SZPROJECTNAME);
        all->Release();
    }
    db_->CloseDB();
    return names;
}

namespace {

// The blob of a project (or the owner-less one), with the database open meanwhile.
template <class F>
void WithBlob(IProjDb* db, const std::string& project, const char* id, int32_t type, bool make,
              F use) {
    // If opening fails, the callback never runs and the callers return their initial values: an
    // empty string or false.
    if (!db->OpenDB(nullptr, nullptr)) return;
    IProjects* all = db->GetProjects();
    IDbBlob* blob = nullptr;
    if (project.empty()) {
        blob = db->GetBlob(id, type);
        if (!blob && make) blob = db->CreateBlob(id, type);
    } else if (IProject* p = all ? all->FindProject(project.c_str()) : nullptr) {
        blob = p->GetBlob(id, type);
        if (!blob && make) blob = p->CreateBlob(id, type);
    }
    // Runs while the blob, its collection and the database are still held. The callback gets null
    // for a missing blob or project, so it has to test for that.
    use(blob);
    if (blob) blob->Release();
    if (all) all->Release();
    db->CloseDB();
}

}  // namespace

std::string TestDatabase::Blob(const std::string& project, const char* id, int32_t type) const {
    std::string bytes;
    WithBlob(db_, project, id, type, false, [&](IDbBlob* blob) {
        void* data = nullptr;
        uint32_t size = 0;
        if (blob && blob->ReadDataAlloc(&data, &size) && data) {
            // Assigned with an explicit size, so zero bytes inside the payload are kept. The
            // buffer belongs to the caller and is freed after the copy.
            bytes.assign(static_cast<const char*>(data), size);
            std::free(data);
        }
    });
    return bytes;
}

bool TestDatabase::HasBlob(const std::string& project, const char* id, int32_t type) const {
    bool has = false;
    WithBlob(db_, project, id, type, false, [&](IDbBlob* blob) { has = blob != nullptr; });
    return has;
}

void TestDatabase::WriteBlob(const std::string& project, const char* id, int32_t type,
                             const std::string& bytes) const {
    WithBlob(db_, project, id, type, true, [&](IDbBlob* blob) {
        if (blob) blob->Write(bytes.data(), uint32_t(bytes.size()));
    });
}

_PROJECT TestDatabase::AddProject(const std::string& name, const std::string& folder, int32_t type,
                                  double last_used) const {
    _PROJECT record{};
    // A name or folder too long for its field is cut to fit and still ends in a zero.
    std::snprintf(record.SZPROJECTNAME, sizeof record.SZPROJECTNAME, "%s", name.c_str());
    std::snprintf(record.SZPROJECTPATH, sizeof record.SZPROJECTPATH, "%s", folder.c_str());
    record.EPROJECTTYPE = type;
    record.DLASTINUSE = last_used;
    // Returned zeroed when the database cannot be opened or the project is not added, so an empty
    // name in the result tells the caller of the failure.
    _PROJECT stored{};
    if (!db_->OpenDB(nullptr, nullptr)) return stored;
    if (IProjects* all = db_->GetProjects()) {
        if (IProject* made = all->AddProject(record)) stored = *made->GetData();
        all->Release();
    }
    db_->CloseDB();
    return stored;
}

ViewsHost::ViewsHost() : frame_(std::make_unique<platform::ui::MdiFrame>(0)) {
    frame_->resize(1200, 800);
    frame_->show();
}

ViewsHost::~ViewsHost() {
    // The template pointers are non-owning, since ownership went to the frame in Open; they must
    // be used before the frame is reset.
    for (platform::ui::DocTemplate* t : templates_) t->CloseAllDocuments();
    frame_.reset();
}

CExplorerView* ViewsHost::Open(const WindowClasses& classes) {
    CExplorerView* made = nullptr;
    auto document = [classes]() -> std::unique_ptr<platform::ui::Document> {
        return std::unique_ptr<platform::ui::Document>(
            dynamic_cast<platform::ui::Document*>(classes.document->CreateObject()));
    };
    auto frame = [classes, &made](platform::ui::Document* doc) -> platform::ui::MdiChildFrame* {
        auto* child = dynamic_cast<platform::ui::MdiChildFrame*>(classes.frame->CreateObject());
        auto* view = dynamic_cast<CExplorerView*>(classes.view->CreateObject());
        // One of the two may have been created although the other failed; deleting a null pointer
        // does nothing, so both are deleted.
        if (!child || !view) {
            delete child;
            delete view;
            return nullptr;
        }
        view->AttachDocument(doc);
        if (!view->Create(nullptr)) {
            // The view has not been handed to the child frame yet, so each is deleted on its own.
            delete view;
            delete child;
            return nullptr;
        }
        child->setWidget(view);
        child->resize(1000, 600);
        made = view;
        return child;
    };
    auto* doc_template = frame_->AddDocTemplate(std::make_unique<platform::ui::DocTemplate>(
        int(templates_.size()) + 1000, "", document, frame));
    templates_.push_back(doc_template);
    if (!doc_template->OpenDocumentFile("")) return nullptr;
    return made;
}

platform::ui::MdiChildFrame* ViewsHost::FrameOf(QWidget* view) const {
    // The walk starts at the view itself and climbs through its parents; a null view, or one
    // outside a child frame, gives null.
    for (QWidget* w = view; w; w = w->parentWidget())
        if (auto* frame = dynamic_cast<platform::ui::MdiChildFrame*>(w)) return frame;
    return nullptr;
}

}  // namespace merrow_views::testing

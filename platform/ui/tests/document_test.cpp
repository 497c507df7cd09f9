/*
 * Checks how views join, leave and are updated by a document, and what is asked before a modified
 * document may go. Each probe view writes the updates it gets as strings into a log owned by the
 * test, so order, hint and a missing sender are compared together. The saving document records the
 * paths it is given and can be told to fail. Message box answers are scripted before the call that
 * asks. Only the frame test starts the Qt application.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <memory>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/testing/qt_app.h"
#include "platform/ui/document.h"

namespace ui = platform::ui;

namespace {

QApplication& DocApp() {
    return platform::testing::QtApp("platform_ui_document_tests");
}

struct UpdateLog {
    std::vector<std::string> calls;
};

// An entry is name and hint, with ":none" added when no sender was given: hint 7 from another view
// gives "b:7", a plain update gives "b:0:none". The log is borrowed and must outlive the view.
class ProbeView : public ui::View {
public:
    ProbeView(std::string name, UpdateLog* log) : name_(std::move(name)), log_(log) {}
    void OnUpdate(ui::View* sender, intptr_t hint) override {
        log_->calls.push_back(name_ + ":" + std::to_string(hint) + (sender ? "" : ":none"));
        // Runs after the entry is written, so a view that destroys another here is already on
        // record itself.
        if (on_update) on_update();
    }
    std::function<void()> on_update;

private:
    std::string name_;
    UpdateLog* log_;
};

class SavingDocument : public ui::Document {
public:
    bool OnSaveDocument(const std::string& path) override {
        saved_to.push_back(path);
        // The path is recorded before the result is decided, so a failing save still shows in
        // saved_to; with save_result false the base class is not reached.
        return save_result && Document::OnSaveDocument(path);
    }
    std::vector<std::string> saved_to;
    bool save_result = true;
};

TEST(Document, ViewsJoinOnceAndLeaveWhenDestroyed) {
    UpdateLog log;
    ui::Document doc;
    auto a = std::make_unique<ProbeView>("a", &log);
    ProbeView b("b", &log);
    a->AttachDocument(&doc);
    b.AttachDocument(&doc);
    doc.AddView(&b);  // already there
    EXPECT_EQ(doc.GetViews().size(), 2u);
    EXPECT_EQ(a->GetDocument(), &doc);
    a.reset();
    EXPECT_EQ(doc.GetViews(), std::vector<ui::View*>{&b});

    ui::Document other;
    b.AttachDocument(&other);  // moves over
    EXPECT_TRUE(doc.GetViews().empty());
    EXPECT_EQ(b.GetDocument(), &other);
    b.AttachDocument(nullptr);
    EXPECT_TRUE(other.GetViews().empty());
    EXPECT_EQ(b.GetDocument(), nullptr);
}

TEST(Document, ViewsOutliveTheirDocumentSafely) {
    UpdateLog log;
    ProbeView view("v", &log);
    {
        ui::Document doc;
        view.AttachDocument(&doc);
    }
    EXPECT_EQ(view.GetDocument(), nullptr);
}

TEST(Document, UpdateAllViewsSkipsTheSenderAndViewsThatLeft) {
    UpdateLog log;
    ui::Document doc;
    ProbeView a("a", &log), c("c", &log);
    auto b = std::make_unique<ProbeView>("b", &log);
    for (ui::View* v : std::vector<ui::View*>{&a, b.get(), &c}) doc.AddView(v);

    doc.UpdateAllViews(&a, 7);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"b:7", "c:7"}));
    log.calls.clear();
    doc.UpdateAllViews(nullptr);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a:0:none", "b:0:none", "c:0:none"}));

    // A view that destroys another while it updates: the destroyed one is not told.
    log.calls.clear();
    // Views are told in the order they joined, so a runs first and b is gone before its turn; c,
    // which stands behind the gap, must still be reached.
    a.on_update = [&] { b.reset(); };
    doc.UpdateAllViews(nullptr, 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a:1:none", "c:1:none"}));
}

TEST(Document, SaveModifiedAsksOnlyWhenModified) {
    platform::ScriptedMessageBoxes boxes;
    SavingDocument doc;
    doc.SetPathName("/home/u/points.txt");
    doc.SetTitle("points.txt");
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(boxes.Shown().empty());

    doc.SetModifiedFlag();
    boxes.Answer(platform::IDCANCEL);
    EXPECT_FALSE(doc.SaveModified());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Save changes to points.txt?");
    // The low four bits of the type hold the button set; the mask drops other flags such as an
    // icon.
    EXPECT_EQ(boxes.Shown()[0].type & 0xF, platform::MB_YESNOCANCEL);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.saved_to.empty());

    boxes.Answer(platform::IDNO);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(doc.saved_to.empty());

    doc.save_result = false;  // a save that fails keeps the document
    boxes.Answer(platform::IDYES);
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_TRUE(doc.IsModified());
    doc.save_result = true;
    boxes.Answer(platform::IDYES);
    EXPECT_TRUE(doc.SaveModified());
    // The path stands there twice because the failed attempt was recorded as well as the one that
    // succeeded.
    EXPECT_EQ(doc.saved_to, (std::vector<std::string>{"/home/u/points.txt", "/home/u/points.txt"}));
    EXPECT_FALSE(doc.IsModified());

    // Yes for a document that has no file yet saves nowhere and keeps it.
    SavingDocument untitled;
    untitled.SetModifiedFlag();
    boxes.Answer(platform::IDYES);
    EXPECT_FALSE(untitled.SaveModified());
    EXPECT_TRUE(untitled.saved_to.empty());
    EXPECT_TRUE(untitled.IsModified());
}

TEST(DocumentFrame, ClosesOnlyWhenTheDocumentMayGo) {
    DocApp();
    platform::ScriptedMessageBoxes boxes;
    SavingDocument doc;
    doc.SetTitle("job");
    ui::DocumentFrame frame;
    frame.SetDocument(&doc);
    frame.show();
    doc.SetModifiedFlag();
    boxes.Answer(platform::IDCANCEL);
    // A refused close returns false and leaves the frame on screen, so the same frame can be
    // closed again below.
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    boxes.Answer(platform::IDNO);
    EXPECT_TRUE(frame.close());
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

}  // namespace

/*
 * Builds the program's main frame without the rest of the application and checks its menus, tool
 * bar, status panes, child frame and closing. The frame tests each start from a Frames, which
 * registers a format kind shown in CChildFrame and a preview kind shown in a plain child frame;
 * they open documents through these templates and read the outcome from the Qt widgets. A format
 * document counts as modified from the start, so closing asks without any edit. The close test
 * also follows two launcher registry values, which it sets itself beforehand. The pane split is
 * checked apart, as arithmetic without a window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <memory>
#include <optional>
#include <vector>

#include "format_editor/app/frame/child_frame.h"
#include "format_editor/app/frame/main_frame.h"
#include "format_editor/app/rosmet_doc.h"
#include "format_editor/views/view_edit.h"
#include "format_editor/views/view_pre.h"
#include "format_editor/views/view_tree.h"
#include "hosting/active_flags.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/testing/qt_app.h"
#include "platform/ui/stock_glyphs.h"

namespace ui = platform::ui;

namespace {

const platform::RegistryKey kLauncher(platform::RegRoot::LocalMachine, kLauncherKey);

// A document of the format kind that needs no template: the frames are what is tested here.
class BareDoc : public CROSMETDoc {
public:
    // Calls the base Document directly and so passes over CROSMETDoc's own start. The modified
    // flag makes a later close ask about saving.
    bool OnNewDocument() override {
        if (!Document::OnNewDocument()) return false;
        SetModifiedFlag(true);
        return true;
    }
};

// The format template's callback keeps this object's address and reads main through it, so a
// Frames must stay where it was built.
struct Frames {
    Frames() {
        // Comes first: Qt needs its application object before the first widget is created.
        platform::testing::QtApp("rosmet_app_tests");
        main = std::make_unique<CMainFrame>();
        main->resize(900, 600);
        format = main->AddDocTemplate(std::make_unique<ui::DocTemplate>(
            129, "\nNoname\nRosmet \n format file  (*.frt)\n.FRT\n format\n formatt",
            [] { return std::make_unique<BareDoc>(); },
            [this](ui::Document* d) {
                // The cast holds because the factory above makes only BareDoc objects, which
                // derive from CROSMETDoc.
                return new CChildFrame(static_cast<CROSMETDoc*>(d), main.get());
            }));
        preview = main->AddDocTemplate(std::make_unique<ui::DocTemplate>(
            134, "", [] { return std::make_unique<ui::Document>(); },
            [](ui::Document* d) { return new ui::MdiChildFrame(d); }));
        main->show();
    }
    // Reads the titles in menu bar order, so comparing the lists checks the order as well as the
    // texts.
    QStringList MenuTitles() const {
        QStringList titles;
        for (QAction* a : main->menuBar()->actions()) titles << a->text();
        return titles;
    }

    std::unique_ptr<CMainFrame> main;
    // Set from what AddDocTemplate returns; the template itself was handed over to the main frame.
    ui::DocTemplate* format = nullptr;
    ui::DocTemplate* preview = nullptr;
};

TEST(ChildPaneSizes, TreeIsAThreeAndAHalfthEditorTheUpperHalf) {
    struct Case {
        int w, h;
        QSize tree, edit, pre;
    };
    // The tree gets w / 3.5 rounded down: 700 gives 200, 1000 gives 285 and 3 gives 0. The editor
    // takes half the height rounded down and the lower view the rest, so 501 splits into 250 and
    // 251, and 1 into 0 and 1.
    for (const Case& c : {Case{700, 501, {200, 501}, {500, 250}, {500, 251}},
                          Case{1000, 600, {285, 600}, {715, 300}, {715, 300}},
                          Case{3, 1, {0, 1}, {3, 0}, {3, 1}}}) {
        const ChildPaneSizes s = ChildPaneSizesFor(c.w, c.h);
        EXPECT_EQ(s.tree, c.tree) << c.w << "x" << c.h;
        EXPECT_EQ(s.edit, c.edit) << c.w << "x" << c.h;
        EXPECT_EQ(s.pre, c.pre) << c.w << "x" << c.h;
    }
}

TEST(CMainFrame, EmptyFrameHasToolBarMenuAndNoCategory) {
    Frames f;
    EXPECT_EQ(f.main->windowTitle(), "Rosmet");
    EXPECT_TRUE(f.main->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(f.main->windowFlags().testFlag(Qt::WindowTitleHint));

    QStringList buttons;
    for (QAction* a : f.main->ToolBar()->actions())
        buttons << (a->isSeparator() ? QString("|") : a->objectName());
    EXPECT_EQ(buttons.join(","),
              "57600,57601,57603,32788,|,32795,32794,|,32809,32808,32823,|,57664");
    EXPECT_EQ(f.main->Command(57600)->statusTip(), "New format file ");
    EXPECT_EQ(f.main->Command(57600)->toolTip(), "new format");
    EXPECT_EQ(f.main->Command(57603)->shortcut(), QKeySequence("Ctrl+S"));
    // The about button shows the suite's one about glyph.
    EXPECT_EQ(f.main->Command(57664)->icon().pixmap(16, 16).toImage(),
              ui::stock::About().pixmap(16, 16).toImage());

    EXPECT_EQ(f.MenuTitles(), (QStringList{"(&F)File", "View", "Help"}));
    EXPECT_EQ(f.main->CategoryText(), "no category selected");
    // The panes after the message pane: the category (stretching), then the lock indicators.
    std::vector<int> panes;
    // Direct children only, so labels nested inside other widgets stay out. The object names carry
    // the pane ids; a label without a number would read as 0 and break the comparison.
    for (QLabel* label : f.main->statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        panes.push_back(label->objectName().toInt());
    EXPECT_EQ(panes, (std::vector<int>{61446, 59137, 59138, 59139}));
    // The prompt of the command under the pointer goes to the message pane.
    f.main->Command(32809)->showStatusText(f.main.get());
    EXPECT_EQ(f.main->statusBar()->currentMessage(), "format settings");
    EXPECT_EQ(f.main->Command(32809)->toolTip(), " format settings");
    // Without a document the document's commands are off; the application's are on.
    f.main->SetCommandHandler(57600, [] {});
    f.main->UpdateCommandUI();
    EXPECT_TRUE(f.main->Command(57600)->isEnabled());
    EXPECT_FALSE(f.main->Command(57603)->isEnabled());
    EXPECT_FALSE(f.main->Command(32788)->isEnabled());
}

TEST(CChildFrame, HostsTheThreeViewsInOrderAndTakesPaneOne) {
    Frames f;
    auto* doc = static_cast<CROSMETDoc*>(f.format->OpenDocumentFile(""));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "Noname1");
    auto* child = dynamic_cast<CChildFrame*>(f.main->MDIGetActive());
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->isMaximized());
    ASSERT_EQ(doc->GetViews().size(), 3u);
    // Both sides are compared as QWidget pointers, which shows that the document and the frame
    // refer to the same view objects.
    EXPECT_EQ(dynamic_cast<QWidget*>(doc->GetTreeView()), child->TreeView());
    EXPECT_EQ(dynamic_cast<QWidget*>(doc->GetEditView()), child->EditView());
    EXPECT_EQ(dynamic_cast<QWidget*>(doc->GetPreView()), child->PreView());
    EXPECT_EQ(child->Splitter()->widget(0), child->TreeView());
    EXPECT_EQ(child->Splitter2()->widget(1), child->PreView());

    EXPECT_EQ(f.MenuTitles(),
              (QStringList{"(&F)File", "View", "Format", "Option", "(&W)Windows", "Help"}));
    EXPECT_EQ(f.main->CategoryText(), "Tervik");
    // Save is there on a document that has not changed.
    doc->SetModifiedFlag(false);
    // The enabled states are only compared after this update, which has to follow the change of
    // the flag.
    f.main->UpdateCommandUI();
    EXPECT_TRUE(f.main->Command(57603)->isEnabled());

    // A preview takes pane 1 back and shows its own menu.
    ASSERT_NE(f.preview->OpenDocumentFile(""), nullptr);
    EXPECT_EQ(f.MenuTitles(), QStringList{"(&F)File"});
    EXPECT_EQ(f.main->CategoryText(), "no category selected");
    // Activating the format's frame again brings its category back, without opening anything anew.
    f.main->MDIActivate(child);
    EXPECT_EQ(f.main->CategoryText(), "Tervik");
}

TEST(CMainFrame, CloseAsksWhileActiveIsZeroAndCancelKeepsTheTool) {
    Frames f;
    platform::ScriptedMessageBoxes boxes;
    // Empty until a box is shown. An empty optional does not equal 0u, so the checks below also
    // fail when no box came up at all.
    std::optional<uint32_t> active_while_asked;
    boxes.WhileShown([&](const platform::MessageBoxRequest&) {
        active_while_asked = kLauncher.GetDword("Active");
    });
    kLauncher.SetDword("Active", 1);
    kLauncher.SetDword("BeClosed", 1);
    ui::Document* doc = f.format->OpenDocumentFile("");
    ASSERT_NE(doc, nullptr);

    boxes.Answer(platform::IDCANCEL);
    EXPECT_FALSE(f.main->close());
    EXPECT_EQ(active_while_asked, 0u);
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
    // Cancel turns BeClosed from 1 to 0, while Active is back at 1 once the box is gone.
    EXPECT_EQ(kLauncher.GetDword("BeClosed"), 0u);
    EXPECT_TRUE(f.main->isVisible());
    EXPECT_EQ(f.format->GetDocuments().size(), 1u);

    // Forgets the first box's reading, so that the second check needs a box of its own; BeClosed
    // is raised again because Cancel lowered it.
    active_while_asked.reset();
    kLauncher.SetDword("BeClosed", 1);
    boxes.Answer(platform::IDNO);
    EXPECT_TRUE(f.main->close());
    EXPECT_EQ(active_while_asked, 0u);
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
    EXPECT_EQ(kLauncher.GetDword("BeClosed"), 1u);
    // No closes the document without saving, and BeClosed stays at 1 because nothing refused.
    EXPECT_TRUE(f.format->GetDocuments().empty());
}

}  // namespace

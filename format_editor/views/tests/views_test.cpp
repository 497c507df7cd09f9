// The format tree, the string editor, the pane and the variable-insert window over one format
// document, driven offscreen as a user would: clicks into the tree, keys into the editor, the
// insert window's button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <functional>
#include <memory>

#include "format_editor/model/profile.h"
#include "format_editor/model/rosmet_doc.h"
#include "format_editor/model/template_manager.h"
#include "format_editor/model/tests/test_support.h"
#include "format_editor/views/dlg_variable_insert.h"
#include "format_editor/views/tree_ctrl.h"
#include "format_editor/views/view_edit.h"
#include "format_editor/views/view_pre.h"
#include "format_editor/views/view_tree.h"
#include "platform/testing/qt_app.h"
#include "platform/ui/control_id.h"
#include "platform/ui/document.h"
#include "platform/ui/snapshot.h"

namespace rosmet {
namespace {

// Whether every piece of `text` shows in a fixed-pitch face.
bool AllFixedPitch(const QTextDocument& text) {
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (!QFontInfo(it.fragment().charFormat().font().resolve(text.defaultFont()))
                     .fixedPitch())
                return false;
    return QFontInfo(text.defaultFont()).fixedPitch();
}

constexpr char16_t S = CROSMETEditText::kStart, E = CROSMETEditText::kEnd;

// One format document with its three views in a splitter, as its child frame holds them.
class RosmetViews : public test::ModelTest {
protected:
    void SetUp() override {
        platform::testing::QtApp("rosmet_views_tests");
        ModelTest::SetUp();
    }
    // The model's fixture template, or one of this folder's.
    void Open(const std::string& tpl_file, const char16_t* template_name) {
        if (tpl_file != "ROSMET.tpl")
            tpl_text = platform::testing::ReadFixture("format_editor/views", tpl_file);
        LoadInstallation();
        App().m_pActiveTemplate = manager->FindTemplate(template_name);
        ASSERT_NE(App().m_pActiveTemplate, nullptr);
        ASSERT_TRUE(core.OnNewDocument());
        // A frame of the frame kit routes the views' commands, as the program's child frame
        // does, and answers the editor's request for a variable's options.
        host = std::make_unique<platform::ui::DocumentFrame>();
        host->SetDocument(&doc);
        host->SetCommandHandler(ID_VARIABLE_PROPERTIES, [this] {
            if (CROSMETEditVar* var = edit->PropertiesVariable();
                var && properties && properties(*var))
                edit->OnVariableChanged();
        });
        frame = new QSplitter(host.get());
        host->setCentralWidget(frame);
        tree = new CROSMETViewTree(&doc, &core, frame);
        auto* right = new QSplitter(Qt::Vertical, frame);
        edit = new CROSMETViewEdit(&doc, &core, right);
        pre = new CROSMETViewPre(&doc, right);
        host->resize(900, 500);
        host->show();
        for (platform::ui::View* v : doc.GetViews()) v->OnInitialUpdate();
        tree->expandAll();
        doc.SetModifiedFlag(false);
    }
    void TearDown() override {
        host.reset();
        ModelTest::TearDown();
    }
    QTreeWidgetItem* Item(uint32_t code) {
        CUTreeItem* item = tree->GetTree()->FindByCode(code);
        return item ? item->GetHandle() : nullptr;
    }
    void Click(uint32_t code) {
        QTreeWidgetItem* item = Item(code);
        ASSERT_NE(item, nullptr) << code;
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(item).center());
    }
    void Key(Qt::Key key, int times = 1) {
        for (int i = 0; i < times; ++i) QTest::keyClick(edit, key);
    }
    int Image(uint32_t code) { return Item(code)->data(0, CUTreeItem::kImageRole).toInt(); }
    WString Stored(uint32_t code) {
        WString text, vars, ids;
        core.GetDocFormat().GetFormatString(code, text, vars, ids);
        return text + u"|" + vars + u"|" + ids;
    }
    void InsertFromWindow(const QString& name) {
        CDlgVariableInsert* insert = tree->GetVariableInsertDialog();
        ASSERT_NE(insert, nullptr);
        auto* list = platform::ui::Control<QListWidget>(insert, CDlgVariableInsert::IDC_VARIABLES);
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->setCurrentItem(found[0]);
        platform::ui::Control<QPushButton>(insert, CDlgVariableInsert::IDC_INSERT)->click();
    }

    platform::ui::Document doc;
    CROSMETDoc core;
    std::unique_ptr<platform::ui::DocumentFrame> host;
    QSplitter* frame = nullptr;
    // What the variable's options sheet does; true for OK.
    std::function<bool(CROSMETEditVar&)> properties;
    CROSMETViewTree* tree = nullptr;
    CROSMETViewEdit* edit = nullptr;
    CROSMETViewPre* pre = nullptr;
};

TEST_F(RosmetViews, TheTreeOfTheTemplate) {
    Open("example.tpl", u"Example");
    struct Row {
        int depth;
        const char* text;
        uint32_t code;
        int image;
    };
    const std::vector<Row> expected = {
        {0, "Header", 1, 0},
        {1, "Overall", 1, 0},
        {2, "File Header", 14000000, 2},
        {1, "Software", 1, 0},
        {2, "Road", 13000005, 2},
        {1, "Block", 1, 0},
        {2, "Meas", 12003000, 2},
        {0, "Output format string", 3, 0},
        {1, "Meas", 11003000, 1},
        {2, "Output format string 1", 11003001, 2},
        {2, "Output format string 2", 11003002, 2},
        {2, "Default output string", 17003000, 2},
    };
    std::vector<Row> rows;
    std::vector<std::string> texts;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
        texts.push_back((*it)->text(0).toStdString());
        rows.push_back({depth, nullptr, (*it)->data(0, CUTreeItem::kCodeRole).toUInt(),
                        (*it)->data(0, CUTreeItem::kImageRole).toInt()});
    }
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].depth, expected[i].depth);
        EXPECT_EQ(texts[i], expected[i].text);
        EXPECT_EQ(rows[i].code, expected[i].code);
        EXPECT_EQ(rows[i].image, expected[i].image);
    }
    // The wrapper answers for the selected item by code.
    tree->GetTree()->SelectByCode(11003002);
    EXPECT_EQ(tree->GetTree()->GetSelectedLevel(), 2);
    EXPECT_EQ(tree->GetTree()->GetSelectedParentCode(), 11003000);
    EXPECT_EQ(tree->GetTree()->GetSelectedRootCode(), 3);
    tree->GetTree()->SelectByCode(11003000);
    EXPECT_EQ(tree->GetTree()->GetSelectedRootCode(), -1);
}

TEST(RosmetTreeCtrl, ItemsNestByLevelAndAnswerByCode) {
    platform::testing::QtApp("rosmet_views_tests");
    QTreeWidget widget;
    CUTreeCtrl tree(&widget);
    const int levels[] = {0, 1, 2, 2, 1, 2, 0, 1};
    for (uint32_t i = 0; i < 8; ++i)
        tree.AddItem(static_cast<int16_t>(levels[i]), i == 7 ? 3 : 10 + i, QString::number(i),
                     i == 7 ? CUTreeItem::kNoImage : static_cast<int>(i % 5));
    // root 0 / child 1 / grandchildren 2, 3; child 4 / grandchild 5; root 6 / child 7.
    auto text = [](QTreeWidgetItem* item) { return item ? item->text(0) : QString("-"); };
    ASSERT_EQ(widget.topLevelItemCount(), 2);
    QTreeWidgetItem* r0 = widget.topLevelItem(0);
    EXPECT_EQ(text(r0->child(0)->child(1)), "3");
    EXPECT_EQ(text(r0->child(1)), "4");
    EXPECT_EQ(text(r0->child(1)->child(0)), "5");
    EXPECT_EQ(text(widget.topLevelItem(1)->child(0)), "7");
    // Two items of code 3 would be one: the first added answers (here only item 7 has it, and
    // code 13 is item 3).
    tree.AddItem(1, 13, "dup", 0);
    tree.SelectByCode(13);
    EXPECT_EQ(widget.currentItem()->text(0), "3");
    EXPECT_EQ(tree.GetSelectedRootCode(), 10);
    EXPECT_EQ(tree.GetSelectedParentCode(), 11);
    tree.SetImageByCode(4, -1);
    EXPECT_EQ(widget.currentItem()->data(0, CUTreeItem::kImageRole).toInt(), 4);
    EXPECT_EQ(tree.FindByCode(3)->GetImage(), CUTreeItem::kNoImage);
    long code = 0;
    int n = 0;
    for (bool more = tree.GetFirstCode(code); more; more = tree.GetNextCode(code)) ++n;
    EXPECT_EQ(n, 9);
    EXPECT_EQ(code, -1);
    EXPECT_FALSE(tree.GetNextCode(code));
    // Item texts come from the template file: any length stays whole.
    const QString long_name(3000, QLatin1Char('n'));
    tree.AddItem(2, 99, long_name, 2);
    EXPECT_EQ(tree.FindByCode(99)->GetHandle()->text(0), long_name);
}

TEST_F(RosmetViews, SelectionHandsStringsToTheEditorAndBack) {
    Open("ROSMET.tpl", u"KRV700_Basic");
    EXPECT_FALSE(edit->isEnabled());
    Click(11010001);
    ASSERT_TRUE(edit->isEnabled());
    CDlgVariableInsert* insert = tree->GetVariableInsertDialog();
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->GetMode(), 2);
    EXPECT_EQ(insert->windowTitle(), "Insert output variable");
    EXPECT_EQ(
        platform::ui::Control<QComboBox>(insert, CDlgVariableInsert::IDC_TYPES)->currentText(),
        "Measure");

    // Typed text and a variable from the insert window; the pane follows every keystroke.
    edit->setFocus();
    QTest::keyClicks(edit, "P=");
    EXPECT_EQ(pre->toPlainText(), "P=");
    InsertFromWindow("PointId");
    QTest::keyClicks(edit, " x");
    EXPECT_EQ(edit->toPlainText(), QString::fromUtf16(u"P=\u00abPointId\u00bb\u00b7x"));
    EXPECT_TRUE(edit->textCursor().charFormat().fontWeight() != QFont::Bold);
    EXPECT_EQ(pre->toPlainText(), "P=PT1001     x");
    // Text, variables and markers alike in a fixed-pitch face, so that the columns stand.
    EXPECT_TRUE(AllFixedPitch(*edit->document()));
    EXPECT_TRUE(AllFixedPitch(*pre->document()));
    EXPECT_TRUE(doc.IsModified());

    // Another string takes the edited one into the document, with its image.
    Click(11010002);
    EXPECT_EQ(Stored(11010001), u"P=%-10.0s x|100011011|");
    EXPECT_EQ(Image(11010001), 3);
    EXPECT_EQ(edit->toPlainText(), "");

    // A string of another slot of the same direction only changes the chosen type.
    Click(11011001);
    EXPECT_EQ(
        platform::ui::Control<QComboBox>(insert, CDlgVariableInsert::IDC_TYPES)->currentText(),
        "Coord");
    EXPECT_EQ(platform::ui::Control<QListWidget>(insert, CDlgVariableInsert::IDC_VARIABLES)
                  ->item(1)
                  ->text(),
              "Easting");

    // An input string: the window switches to input mode and the pane stays empty.
    Click(21010001);
    EXPECT_EQ(insert->GetMode(), 1);
    EXPECT_EQ(insert->windowTitle(), "Insert input variable");
    QTest::keyClicks(edit, "a;");
    EXPECT_EQ(pre->toPlainText(), "");
    // A header string closes the window.
    Click(14000000);
    EXPECT_EQ(tree->GetVariableInsertDialog(), nullptr);
    EXPECT_EQ(Stored(21010001), u"a;||");
    // Back to the first string: it loads as stored.
    Click(11010001);
    EXPECT_EQ(edit->toPlainText(), QString::fromUtf16(u"P=\u00abPointId\u00bb\u00b7x"));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(RosmetViews, KeysKeepOneVariablePerToken) {
    Open("ROSMET.tpl", u"KRV700_Basic");
    Click(11010001);
    edit->setFocus();
    QTest::keyClicks(edit, "A");
    InsertFromWindow("PointId");
    InsertFromWindow("HzAngle");
    QTest::keyClicks(edit, "z");
    // Backspace after "z", then after the token: the whole token and its variable go.
    Key(Qt::Key_Backspace, 2);
    EXPECT_EQ(edit->Rules().GetText(), WString(u"A") + S + u"PointId" + E);
    EXPECT_EQ(edit->Rules().Variables().size(), 1u);
    // Home and Delete on literal text, then Delete before the token.
    Key(Qt::Key_Home);
    Key(Qt::Key_Delete, 2);
    EXPECT_EQ(edit->Rules().GetText(), u"");
    EXPECT_TRUE(edit->Rules().Variables().empty());
    // Insert mode off: a character before a token is refused.
    InsertFromWindow("Count");
    Key(Qt::Key_Home);
    Key(Qt::Key_Insert);
    QTest::keyClicks(edit, "q");
    EXPECT_EQ(edit->Rules().GetText(), WString(1, S) + u"Count" + E);
    Key(Qt::Key_Insert);
    QTest::keyClicks(edit, "q");
    EXPECT_EQ(edit->Rules().GetText(), WString(u"q") + S + u"Count" + E);
    // A click into the name and typing changes nothing.
    Key(Qt::Key_Right, 3);
    QTest::keyClicks(edit, "w");
    EXPECT_EQ(edit->Rules().GetText(), WString(u"q") + S + u"Count" + E);

    // Paste takes plain text; marker characters give a box and change nothing.
    Key(Qt::Key_End);
    QGuiApplication::clipboard()->setText("1 2");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->toPlainText(), QString::fromUtf16(u"q\u00abCount\u00bb1\u00b72"));
    QGuiApplication::clipboard()->setText(QString::fromUtf16(u"\u0001x\u0002"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(test::Ids(boxes), (std::vector<unsigned>{IDS_FORMAT_STRING_ERROR}));
    EXPECT_EQ(edit->toPlainText(), QString::fromUtf16(u"q\u00abCount\u00bb1\u00b72"));
    // Undo of the paste, then of nothing more than the text allows.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->Rules().GetText(), WString(u"q") + S + u"Count" + E);
    // Cut is no edit of this control.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->Rules().GetText(), WString(u"q") + S + u"Count" + E);
}

TEST_F(RosmetViews, CopiedTextPastesBackAsItWas) {
    Open("ROSMET.tpl", u"KRV700_Basic");
    core.GetDocFormat().SetFormatString(14000000, u"a b\tc\nd", u"", u"");
    Click(14000000);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a b\tc\nd");
    Key(Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    Click(15000000);
    EXPECT_EQ(Stored(14000000), u"a b\tc\nda b\tc\nd||");

    // A copied token pastes as marker characters: refused with its box, nothing changes.
    core.GetDocFormat().SetFormatString(11010001, u"P=%-10.0s", u"000011011", u"101");
    Click(11010001);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(test::Ids(boxes), (std::vector<unsigned>{IDS_FORMAT_STRING_ERROR}));
    EXPECT_EQ(edit->Rules().GetText(), WString(u"P=") + S + u"PointId" + E);
}

TEST_F(RosmetViews, TheControlShowsTheRulesTextAgainAfterAChangeBehindThem) {
    Open("ROSMET.tpl", u"KRV700_Basic");
    core.GetDocFormat().SetFormatString(11010001, u"P=%-10.0s x", u"000011011", u"101");
    Click(11010001);
    const QString shown = edit->toPlainText();
    // What a selection dragged out with a move does to the control.
    QTextCursor c(edit->document());
    c.setPosition(1);
    c.setPosition(4, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->toPlainText(), shown);
    // Edits go on where the user sees them.
    edit->setFocus();
    Key(Qt::Key_End);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(edit->Rules().GetText(), WString(u"P=") + S + u"PointId" + E + u"\u0004");
    EXPECT_EQ(edit->toPlainText(), QString::fromUtf16(u"P=\u00abPointId\u00bb\u00b7"));
}

TEST_F(RosmetViews, DeleteInTheTreeAndReadBackFailures) {
    Open("ROSMET.tpl", u"KRV700_Basic");
    Click(11010001);
    edit->setFocus();
    QTest::keyClicks(edit, "abc");
    Click(11010002);
    ASSERT_EQ(Image(11010001), 3);
    doc.SetModifiedFlag(false);

    // Delete on a slot item does nothing; on the selected string it empties the editor.
    Click(11010000);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_FALSE(doc.IsModified());
    Click(11010001);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_EQ(edit->toPlainText(), "");
    EXPECT_EQ(Image(11010001), 2);
    EXPECT_TRUE(doc.IsModified());
    Click(11010002);
    EXPECT_EQ(Stored(11010001), u"||");

    // "File Header" holds 80 characters: one more keeps the selection on it after 1102.
    Click(14000000);
    edit->setFocus();
    QTest::keyClicks(edit, QString(81, 'h'));
    Click(15000000);
    EXPECT_EQ(test::Ids(boxes), (std::vector<unsigned>{IDS_FORMAT_STRING_TOO_LONG}));
    EXPECT_EQ(tree->GetTree()->GetSelectedCode(), 14000000);
    EXPECT_EQ(tree->GetCurrentCode(), 14000000);
    // The highlight stays there too: Delete in the tree must not hit a string not shown.
    ASSERT_EQ(tree->selectedItems().size(), 1);
    EXPECT_EQ(tree->selectedItems()[0], Item(14000000));
    EXPECT_EQ(edit->toPlainText().size(), 81);
    Key(Qt::Key_Backspace);
    boxes.Clear();
    Click(15000000);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(Stored(14000000), WString(80, u'h') + u"||");

    // A header string takes no variable: the insert message answers with 1107.
    edit->OnInsertVariable(11);
    EXPECT_EQ(test::Ids(boxes), (std::vector<unsigned>{IDS_TOO_MANY_VARIABLES}));
}

TEST_F(RosmetViews, AStringThatFailsToLoadIsNeverWrittenBack) {
    Open("ROSMET.tpl", u"KRV700_Basic");
    // A stored string whose conversion is not the one its variable builds.
    core.GetDocFormat().SetFormatString(11010001, u"P=%d", u"000011011", u"101");
    Click(11010001);
    EXPECT_EQ(test::Ids(boxes), (std::vector<unsigned>{IDS_FORMAT_STRING_ERROR}));
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(edit->toPlainText(), "");
    Click(11010002);
    EXPECT_EQ(Stored(11010001), u"P=%d|000011011|101");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(RosmetViews, SoftwareCheckSelectsTheFailingSlot) {
    Open("ROSMET.tpl", u"KRV700_Basic");
    core.GetDocFormat().SetFormatString(11010001, u"a", u"", u"101");
    core.GetDocFormat().SetFormatString(11010002, u"b", u"", u"");
    Click(14000000);
    EXPECT_FALSE(tree->CheckSoftwareAssignment());
    EXPECT_EQ(test::Ids(boxes), (std::vector<unsigned>{IDS_NO_APPLICATION_DISTRIBUTED}));
    EXPECT_EQ(tree->GetTree()->GetSelectedCode(), 11010000);
    // With both assigned (and the other slot empty) it passes.
    core.GetDocFormat().SetFormatString(11010002, u"b", u"", u"102");
    EXPECT_TRUE(tree->CheckSoftwareAssignment());
}

TEST_F(RosmetViews, TheEditorOpensTheTreesContextMenu) {
    Open("ROSMET.tpl", u"KRV700_Basic");
    core.GetDocFormat().SetFormatString(11010001, u"a", u"", u"");
    Click(11010001);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit->viewport(), &menu);
    QMenu* popup = tree->ContextMenu();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(tree->m_bMenuPointInScreen);
    auto action = [&](int id) { return popup->findChild<QAction*>(QString::number(id)); };
    EXPECT_TRUE(action(CROSMETViewTree::ID_ASSIGNED_SOFTWARE)->isEnabled());
    EXPECT_TRUE(action(CROSMETViewTree::ID_CLEAR_STRING)->isEnabled());
    EXPECT_FALSE(action(CROSMETViewTree::ID_POOL_LOAD)->isEnabled());  // no string pool
    // "Clear string" empties it like Delete in the tree.
    action(CROSMETViewTree::ID_CLEAR_STRING)->trigger();
    popup->hide();
    EXPECT_EQ(edit->toPlainText(), "");
    EXPECT_EQ(Image(11010001), 2);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(RosmetViews, DoubleClickOnATokenOpensItsPropertiesForOutputStringsOnly) {
    Open("ROSMET.tpl", u"KRV700_Basic");
    std::vector<int> asked;
    properties = [&](CROSMETEditVar& var) {
        asked.push_back(var.m_nCode);
        var.Length = 4;
        return true;
    };
    core.GetDocFormat().SetFormatString(11010001, u"P=%-10.0s H=%12.4f", u"000011011100108031",
                                        u"101");
    core.GetDocFormat().SetFormatString(21010001, u"%s;", u"000011011", u"");
    Click(11010001);
    auto click_on = [&](int position) {
        QTextCursor c(edit->document());
        c.setPosition(position);
        const QPoint at = edit->cursorRect(c).center() + QPoint(1, 0);
        QTest::mouseDClick(edit->viewport(), Qt::LeftButton, {}, at);
    };
    click_on(17);  // inside "HzAngle"
    EXPECT_EQ(asked, (std::vector<int>{31}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(edit->textCursor().selectedText(), QString::fromUtf16(u"\u00abHzAngle"));
    EXPECT_EQ(pre->toPlainText(), "P=PT1001     H=123.4567");
    click_on(0);  // literal text: nothing opens
    EXPECT_EQ(asked.size(), 1u);
    Click(21010001);
    click_on(2);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(RosmetViews, Renders) {
    Open("ROSMET.tpl", u"KRV700_Basic");
    core.GetDocFormat().SetFormatString(11010002, u"H=%12.3f", u"100108031", u"101");
    Click(11010001);
    edit->setFocus();
    QTest::keyClicks(edit, "P=");
    InsertFromWindow("PointId");
    QTest::keyClicks(edit, " ");
    InsertFromWindow("HzAngle");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "\tend");
    Click(11010002);
    Click(11010001);
    EXPECT_FALSE(platform::ui::SaveSnapshot(frame, "rosmet_views").isEmpty());
    EXPECT_FALSE(platform::ui::SaveSnapshot(tree->GetVariableInsertDialog(), "rosmet_insert_window")
                     .isEmpty());
}

}  // namespace
}  // namespace rosmet

// Form 131 driven as a user would: typing into the numeric edits, Add with its checks and the
// chainage question, selection and Delete, the files of both halves, and ">>".
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "alignment_editor/app/dorvek_doc.h"
#include "alignment_editor/app/dorvek_strings.h"
#include "alignment_editor/app/fix_pt_view.h"
#include "alignment_editor/app/tests/app_fixture.h"
#include "platform/files.h"
#include "platform/testing/fixture.h"
#include "platform/testing/temp_dir.h"

namespace {

using namespace dorvek::testing;
using Row = std::vector<std::string>;
using V = CFixPtView;

class FixPtViewTest : public WithApp, public ::testing::Test {
protected:
    // Without a frame the fixture itself makes the OnInitialUpdate call that SwitchForm would
    // make, then sizes and shows the form so that clicks reach its controls.
    FixPtViewTest() {
        view.OnInitialUpdate();
        view.resize(880, 560);
        view.show();
    }

    // Types the seven fields of the left half and presses Add.
    void AddCross(const std::vector<QString>& fields) {
        // The ids stand in the order of the list's columns after the row number, so the strings
        // given to AddCross read like the row they should produce. Exactly seven are needed, as
        // the loop indexes them without a check.
        const int ids[] = {V::IDC_CROSS_CHAINAGE,  V::IDC_CROSS_X,      V::IDC_CROSS_Y,
                           V::IDC_CROSS_ANGLE,     V::IDC_CROSS_RADIUS, V::IDC_CROSS_SPIRAL_IN,
                           V::IDC_CROSS_SPIRAL_OUT};
        for (int i = 0; i < 7; ++i) Type(&view, ids[i], fields[size_t(i)]);
        Click(&view, V::IDC_CROSS_ADD);
    }
    QString FieldText(int id) { return Find<QLineEdit>(&view, id)->text(); }

    void OpenCross(const std::string& path) {
        // The answer is queued first, because the click opens the dialog and takes its answer
        // before it returns.
        dialogs.Answer(path);
        Click(&view, V::IDC_CROSS_OPEN);
    }

    // Boxes and dialogs come before the view so that they are in place for its first question. The
    // view refers to the document, so it comes last and is destroyed first.
    platform::ScriptedMessageBoxes boxes;
    platform::ui::ScriptedFileDialogs dialogs;
    platform::testing::ScopedTempDir dir{"fix-pt-view"};
    CDorvekDoc document;
    CFixPtView view{document};
};

TEST_F(FixPtViewTest, NumericEditsTakeOnlyDigitsMinusPointAndBackspace) {
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"a", ""}, {"12a3", "123"}, {"-1.5", "-1.5"}, {"1.2.3--", "1.2.3--"}, {"x y+e,5", "5"}};
    for (const Case& c : cases) {
        // Type empties the edit first, so the cases do not run into each other. The filter works
        // on characters and not on the number: "12a3" loses its letter, while "1.2.3--" stays
        // although it is no number.
        Type(&view, V::IDC_MAIN_X, QString::fromLatin1(c.typed));
        EXPECT_EQ(FieldText(V::IDC_MAIN_X).toStdString(), c.shown) << c.typed;
    }
    auto* edit = Find<QLineEdit>(&view, V::IDC_CROSS_ANGLE);
    QTest::keyClicks(edit, QStringLiteral("30"));
    // Backspace has to pass the character filter as well, or a typed digit could not be taken
    // back: "30" becomes "3".
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("3"));

    // Delete types no character, though the X11 key event carries DEL (0x7f) as its text.
    QTest::keyClicks(edit, QStringLiteral("45"));
    // The edit holds "345" now. With the cursor at the start, Delete removes the "3" and leaves
    // "45"; a filter that judged the key by its text would swallow it.
    edit->setCursorPosition(0);
    // sendKeyEvent is used because it lets the test set the event's text itself, here the DEL
    // character.
    QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_Delete, QString(QChar(0x7f)), Qt::NoModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("45"));
}

TEST_F(FixPtViewTest, AddChecksTheFieldsAndEmptiesThemAfterwards) {
    // Refused: an empty field, a negative angle, chainage or spiral.
    const std::vector<std::vector<QString>> refused = {
        {"100", "0", "0", "30", "", "0", "0"},
        {"100", "0", "0", "-5", "50", "0", "0"},
        {"-1", "0", "0", "30", "50", "0", "0"},
        {"100", "0", "0", "30", "50", "-2", "0"},
    };
    for (const auto& fields : refused) AddCross(fields);
    // One box for each refused entry, so an entry with a fault is reported once and the next one
    // is still examined.
    EXPECT_EQ(boxes.Shown().size(), refused.size());
    for (const auto& b : boxes.Shown()) {
        EXPECT_EQ(b.text, "Information is uncomplete!");
        EXPECT_EQ(b.caption, "Information!");
    }
    EXPECT_TRUE(Rows(&view, V::IDC_CROSS_LIST).empty());
    // Type replaces the old text, so this "100" is from the last refused entry. Fields are emptied
    // only after an Add that succeeds.
    EXPECT_EQ(FieldText(V::IDC_CROSS_CHAINAGE), QStringLiteral("100"));  // the fields stay

    boxes.Clear();
    AddCross({"0", "1000", "2000", "0", "0", "0", "0"});  // radius 0 is a point without curve
    // A negative radius is accepted, unlike a negative angle, chainage or spiral, and is listed
    // with its sign.
    AddCross({"250", "1000", "2250", "30.3", "-150", "20", "10"});
    EXPECT_TRUE(boxes.Shown().empty());
    // The first column is the row number, which the form supplies. The others hold the typed texts
    // unchanged, so "30.3" is not reformatted.
    EXPECT_EQ(Rows(&view, V::IDC_CROSS_LIST),
              (std::vector<Row>{{"1", "0", "1000", "2000", "0", "0", "0", "0"},
                                {"2", "250", "1000", "2250", "30.3", "-150", "20", "10"}}));
    for (int id : {V::IDC_CROSS_CHAINAGE, V::IDC_CROSS_RADIUS, V::IDC_CROSS_SPIRAL_IN,
                   V::IDC_CROSS_SPIRAL_OUT})
        EXPECT_TRUE(FieldText(id).isEmpty()) << id;
}

TEST_F(FixPtViewTest, AChainageClashAsksForEachMatchingRow) {
    // The file gives four rows: chainage "100" in the first and third, and a bad line as the
    // fourth. The box reports that line, but the load keeps the others.
    OpenCross(platform::testing::FixturePath("alignment_editor/app", "two_same_chainages.ipt"));
    ASSERT_EQ(Texts(boxes.Shown()), std::vector<std::string>{"Cross point data is invalid"});
    boxes.Clear();

    // "100.000" is another text than "100": appended without a question.
    AddCross({"100.000", "1", "1", "0", "0", "0", "0"});
    EXPECT_TRUE(boxes.Shown().empty());
    // Four rows from the file and the one just added.
    ASSERT_EQ(Rows(&view, V::IDC_CROSS_LIST).size(), 5u);

    // Answers are used in the order they are queued: Yes for the first matching row, No for the
    // third.
    boxes.Answer(platform::IDYES);
    boxes.Answer(platform::IDNO);
    AddCross({"100", "7", "8", "0", "0", "0", "0"});
    // One question for each row with the same chainage text, not one for the whole Add.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, "The chainage is exist, please modify!");
    EXPECT_EQ(boxes.Shown()[0].type, platform::MB_YESNO | platform::MB_ICONQUESTION);
    const auto rows = Rows(&view, V::IDC_CROSS_LIST);
    ASSERT_EQ(rows.size(), 5u);  // nothing added
    // Yes overwrites the row in place: X and Y become 7 and 8, and the row keeps its number.
    EXPECT_EQ(rows[0], (Row{"1", "100", "7", "8", "0", "0", "0", "0"}));
    // No leaves this row with its old values, although the row before it in the questioning was
    // changed.
    EXPECT_EQ(rows[2], (Row{"3", "100", "5", "5", "0", "0", "0", "0"}));
    EXPECT_EQ(rows[3], (Row{"4", "", "", "", "", "", "", ""}));  // the bad line's index-only row
    EXPECT_EQ(FieldText(V::IDC_CROSS_X), QStringLiteral("7"));   // No keeps the fields
}

TEST_F(FixPtViewTest, SelectionFillsTheFieldsAndDeleteRenumbers) {
    for (const char* c : {"10", "20", "30", "40"}) AddCross({c, "1", "2", "3", "4", "5", "6"});
    // Adding rows selects none of them, so Delete has nothing to work on yet.
    EXPECT_FALSE(Enabled(&view, V::IDC_CROSS_DELETE));

    // Rows are counted from 0 here, so this is the row numbered 2, with chainage 20.
    ClickRow(&view, V::IDC_CROSS_LIST, 1);
    EXPECT_TRUE(Enabled(&view, V::IDC_CROSS_DELETE));
    EXPECT_EQ(FieldText(V::IDC_CROSS_CHAINAGE), QStringLiteral("20"));
    EXPECT_EQ(FieldText(V::IDC_CROSS_SPIRAL_OUT), QStringLiteral("6"));

    boxes.Answer(platform::IDNO);
    Click(&view, V::IDC_CROSS_DELETE);
    EXPECT_EQ(Rows(&view, V::IDC_CROSS_LIST).size(), 4u);
    // Delete is disabled even after No, although the four rows are still there. That is why the
    // row is clicked again before the second attempt.
    EXPECT_FALSE(Enabled(&view, V::IDC_CROSS_DELETE));

    ClickRow(&view, V::IDC_CROSS_LIST, 1);
    boxes.Answer(platform::IDYES);
    Click(&view, V::IDC_CROSS_DELETE);
    EXPECT_EQ(boxes.Shown().back().text, "Are you sure to delete the record!");
    const auto rows = Rows(&view, V::IDC_CROSS_LIST);
    ASSERT_EQ(rows.size(), 3u);
    // The numbers are given out anew after a deletion: chainages 30 and 40 move from 3 and 4 to 2
    // and 3, so a row's number does not identify it for long.
    EXPECT_EQ((Row{rows[0][0], rows[1][0], rows[2][0]}), (Row{"1", "2", "3"}));
    EXPECT_EQ((Row{rows[0][1], rows[1][1], rows[2][1]}), (Row{"10", "30", "40"}));
    EXPECT_FALSE(Enabled(&view, V::IDC_CROSS_DELETE));

    // A click on empty space leaves no row selected: the fields go, Delete is disabled.
    ClickRow(&view, V::IDC_CROSS_LIST, 0);
    ASSERT_TRUE(Enabled(&view, V::IDC_CROSS_DELETE));
    ClickRow(&view, V::IDC_CROSS_LIST, -1);
    // Clearing the selection has to reach the button too, or Delete could be pressed with no row
    // to act on.
    EXPECT_FALSE(Enabled(&view, V::IDC_CROSS_DELETE));
    EXPECT_TRUE(FieldText(V::IDC_CROSS_CHAINAGE).isEmpty());
    EXPECT_TRUE(FieldText(V::IDC_CROSS_SPIRAL_IN).isEmpty());
}

TEST_F(FixPtViewTest, MainHalfAddsWithoutNumericTestAndKeepsTheLineType) {
    auto* type = Find<QComboBox>(&view, V::IDC_MAIN_LINE_TYPE);
    ASSERT_EQ(type->currentText(), QStringLiteral("Line"));
    auto* radius = Find<QComboBox>(&view, V::IDC_MAIN_RADIUS);
    ASSERT_EQ(radius->count(), 2);
    EXPECT_EQ(radius->itemText(0), QStringLiteral("-99999999.999"));

    // "1.2.3" passes the character filter but is no number. The cross half tests its numbers; this
    // half takes the text as it is.
    Type(&view, V::IDC_MAIN_CHAINAGE, "1.2.3");
    Type(&view, V::IDC_MAIN_X, "5");
    Type(&view, V::IDC_MAIN_Y, "6");
    type->setCurrentIndex(2);
    // The radius is an editable combo, so a text outside its two entries can be given and goes
    // into the table.
    radius->setEditText(QStringLiteral("any text"));
    Click(&view, V::IDC_MAIN_ADD);
    EXPECT_TRUE(boxes.Shown().empty());
    // The columns are number, chainage, line type, radius, X and Y. Line type index 2 appears as
    // "Spiral".
    EXPECT_EQ(Rows(&view, V::IDC_MAIN_LIST),
              (std::vector<Row>{{"1", "1.2.3", "Spiral", "any text", "5", "6"}}));
    // The line type stays for the next point while the radius is emptied with the other fields.
    EXPECT_EQ(type->currentText(), QStringLiteral("Spiral"));
    EXPECT_TRUE(radius->currentText().isEmpty());

    Click(&view, V::IDC_MAIN_ADD);  // the emptied fields are refused
    EXPECT_EQ(Texts(boxes.Shown()), std::vector<std::string>{"Information is uncomplete!"});
}

TEST_F(FixPtViewTest, ComputeNeedsTwoPointsAndFillsTheMainTable) {
    AddCross({"0", "0", "0", "0", "0", "0", "0"});
    // A name left over from an earlier file. The check further down shows that a successful
    // Compute empties it, as the new table does not come from that file.
    Find<QLineEdit>(&view, V::IDC_MAIN_FILE)->setText(QStringLiteral("old.hln"));
    Click(&view, V::IDC_COMPUTE);
    EXPECT_EQ(Texts(boxes.Shown()), std::vector<std::string>{"Cross point is not enough!"});
    EXPECT_TRUE(Rows(&view, V::IDC_MAIN_LIST).empty());

    boxes.Clear();
    AddCross({"100", "0", "100", "0", "0", "0", "0"});
    Click(&view, V::IDC_COMPUTE);
    EXPECT_TRUE(boxes.Shown().empty());
    // The first row repeats the typed "0", while the second has values written with three
    // decimals: "100" becomes "100.000". The straight line carries 99999999.999 in the radius
    // column.
    EXPECT_EQ(
        Rows(&view, V::IDC_MAIN_LIST),
        (std::vector<Row>{{"1", "0", "Line", "99999999.999", "0", "0"},
                          {"2", "100.000", "End Point", "99999999.999", "0.000", "100.000"}}));
    EXPECT_TRUE(Find<QLineEdit>(&view, V::IDC_MAIN_FILE)->text().isEmpty());

    // A curve that cannot be built is named; the main table stays as it was.
    AddCross({"200", "100", "100", "0", "50", "0", "0"});
    Click(&view, V::IDC_COMPUTE);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The message must contain the chainage of the point concerned. The rest of its wording is
    // left open.
    EXPECT_NE(boxes.Shown()[0].text.find("200"), std::string::npos);
    // Still the two rows of the earlier Compute, so the table is replaced only when the whole
    // calculation succeeds.
    EXPECT_EQ(Rows(&view, V::IDC_MAIN_LIST).size(), 2u);
}

TEST_F(FixPtViewTest, FilesOfBothHalvesRoundTripAndFailuresKeepTheTables) {
    AddCross({"0", "1000", "2000", "0", "0", "0", "0"});
    AddCross({"300", "1000", "2300", "45", "100", "10", "20"});
    const std::string ipt = dir.File("road.ipt");
    dialogs.Answer(dir.File("road"));  // the default extension is added
    Click(&view, V::IDC_CROSS_SAVE);
    ASSERT_EQ(dialogs.Shown().back().filter, "Cross point file (*.ipt)|*.ipt||");
    EXPECT_FALSE(dialogs.Shown().back().open);
    // Compared byte for byte: a line in the saved file ends in two carriage returns and a line
    // feed, and the reading back below has to cope with that.
    EXPECT_EQ(platform::ReadFile(ipt).value_or(""),
              "0,1000,2000,0,0,0,0\r\r\n300,1000,2300,45,100,10,20\r\r\n");
    // The field shows the bare file name, while the document keeps the full path.
    EXPECT_EQ(FieldText(V::IDC_CROSS_FILE), QStringLiteral("road.ipt"));
    EXPECT_EQ(document.LastSavedPath(), ipt);

    Click(&view, V::IDC_COMPUTE);
    // Taken before saving, as the standard for both the file read back and the table after the
    // failed save.
    const auto computed = Rows(&view, V::IDC_MAIN_LIST);
    const std::string hln = dir.File("road.hln");
    dialogs.Answer(hln);
    Click(&view, V::IDC_MAIN_SAVE);

    // Reading both back in a fresh form gives the same texts.
    CDorvekDoc other_document;
    // A second form over its own document, so that rows can reach it only through the files. The
    // scripted dialogs answer both forms.
    CFixPtView other{other_document};
    other.OnInitialUpdate();
    dialogs.Answer(ipt);
    Click(&other, V::IDC_CROSS_OPEN);
    dialogs.Answer(hln);
    Click(&other, V::IDC_MAIN_OPEN);
    EXPECT_EQ(dialogs.Shown().back().filter, "Horizental Alighnment file (*.hln)|*.hln||");
    // Equal rows mean that the doubled carriage returns left no trace in the last column and added
    // no empty rows.
    EXPECT_EQ(Rows(&other, V::IDC_CROSS_LIST), Rows(&view, V::IDC_CROSS_LIST));
    EXPECT_EQ(Rows(&other, V::IDC_MAIN_LIST), computed);
    // Nothing was reported up to here, so no line of either file was refused on the way back.
    EXPECT_TRUE(boxes.Shown().empty());

    // A file that cannot be opened leaves the table; a file that cannot be written says so.
    OpenCross(dir.File("missing.ipt"));
    EXPECT_EQ(Rows(&view, V::IDC_CROSS_LIST).size(), 2u);
    // The old name stays along with the old rows, so the field goes on naming the file that the
    // table belongs to.
    EXPECT_EQ(FieldText(V::IDC_CROSS_FILE), QStringLiteral("road.ipt"));
    dialogs.Answer(dir.File("no/such/folder/x.hln"));
    Click(&view, V::IDC_MAIN_SAVE);
    // The single box belongs to the failed save, so opening the missing file above showed none.
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].string_id, dorvek::IDS_WRITE_FAILED);
    EXPECT_EQ(Rows(&view, V::IDC_MAIN_LIST), computed);
    EXPECT_EQ(FieldText(V::IDC_MAIN_FILE), QStringLiteral("road.hln"));  // not the failed name
    // The last saved path moves only on success, so it still names the earlier file.
    EXPECT_EQ(document.LastSavedPath(), hln);
}

}  // namespace

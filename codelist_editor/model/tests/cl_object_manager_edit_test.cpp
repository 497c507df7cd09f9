// The object manager's editing rules, headless, with the template read from a real file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <ctime>

#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/tests/manager_support.h"
#include "hosting/active_flags.h"
#include "platform/message_box.h"

namespace kelmo {
namespace {

using testing::ManagerTest;
using testing::Raised;

// A code list "L" with layers "A" and "B"; "A" holds code "c1", "B" holds "c2".
void Fill(CCLObjectManager& m) {
    m.NewCodelist("L");
    // Creating a list does not select it, so it has to be selected before layers can be added to
    // it.
    m.SelectCodelist("L");
    m.NewLayer("A");
    m.NewLayer("B");
    m.SelectLayer("A");
    m.NewCode("c1");
    // B stays the selected layer when Fill returns, so tests that work on c1 select A first.
    m.SelectLayer("B");
    m.NewCode("c2");
}

// Tries each refused name and checks after each one that the single list and the selection are as
// before.
TEST_F(ManagerTest, CodelistNamesAreRefusedBeforeAnythingChanges) {
    auto m = Make();
    Fill(*m);
    // Fill has already set titles. Clearing them makes the check at the end show that no refused
    // call reached the view.
    view_.titles.clear();
    struct Case {
        const char* what;
        std::function<void()> op;
        int code;
    };
    // Code 101 stands for a name that is not allowed, 100 for one already held, and 190 for a
    // position list that does not exist. Held names are compared without regard to case, so "l"
    // collides with "L".
    const Case cases[] = {
        {"new, semicolon", [&] { m->NewCodelist("a;b"); }, 101},
        {"new, slash", [&] { m->NewCodelist("a/b"); }, 101},
        {"new, blank", [&] { m->NewCodelist("  "); }, 101},
        {"new, held in other case", [&] { m->NewCodelist("l"); }, 100},
        {"insert, backslash", [&] { m->InsertCodelist("x\\y", "L"); }, 101},
        {"insert, held", [&] { m->InsertCodelist("L", "L"); }, 100},
        {"insert before no list", [&] { m->InsertCodelist("M", "nothere"); }, 190},
        {"copy, pipe", [&] { m->CopyCurrentCodelist("a|b"); }, 101},
        {"copy, held", [&] { m->CopyCurrentCodelist("L"); }, 100},
        {"rename, star", [&] { m->RenameCurrentCodelist("a*"); }, 101},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Raised(c.op).code, c.code) << c.what;
        EXPECT_EQ(m->GetCodelistName(0), "L") << c.what;
        EXPECT_EQ(m->GetCodelistName(1), "") << c.what;
        EXPECT_EQ(m->GetCurrentCodelistName(), "L") << c.what;
    }
    EXPECT_TRUE(view_.titles.empty());

    // The name check the dialogs use answers the same.
    std::string name = "  ok  ";
    // This form trims the caller's string in place, which the next line checks; the Copy form
    // takes literals and gives only the answer.
    EXPECT_TRUE(m->IsValidCodelistName(name, false));
    EXPECT_EQ(name, "ok");
    EXPECT_FALSE(m->IsValidCodelistNameCopy("a?b", true));
    // Selecting an unknown name leaves no list selected, so the answers below cannot depend on the
    // current list's own name.
    m->SelectCodelist("nothere");
    // With false, a name already held is refused, here after trimming and in other case. With
    // true, a held name passes, while a forbidden character is still refused, as in "a?b" above.
    EXPECT_FALSE(m->IsValidCodelistNameCopy(" l ", false));
    EXPECT_TRUE(m->IsValidCodelistNameCopy(" l ", true));
}

TEST_F(ManagerTest, RenameCopyAndInsertOfCodelists) {
    auto m = Make();
    Fill(*m);
    m->RenameCurrentCodelist("l");  // the same list in other case: nothing changes
    EXPECT_EQ(m->GetCurrentCodelistName(), "L");
    // The title follows the text passed in, although the list keeps its name L.
    EXPECT_EQ(view_.titles.back(), "l.crf");

    m->CopyCurrentCodelist("K");
    EXPECT_EQ(m->GetCodelistName(1), "K");
    m->SelectCodelist("K");
    EXPECT_TRUE(m->IsCurrentCodelistNew());
    EXPECT_EQ(m->GetLayerCount(), 2);
    EXPECT_EQ(view_.titles.back(), "K.crf");
    // Renaming to a held name gives 140, where creating or copying under one gives 100.
    EXPECT_EQ(Raised([&] { m->RenameCurrentCodelist("L"); }).code, 140);

    // The position is found without regard to case. J goes in before K, so the order becomes L, J,
    // K and K moves to index 2.
    m->InsertCodelist("J", "k");
    EXPECT_EQ(m->GetCodelistName(1), "J");
    EXPECT_EQ(m->FindCodelist("k"), 2);

    m->SelectCodelist("nothere");
    EXPECT_EQ(Raised([&] { m->RenameCurrentCodelist("Z"); }).code, 140);
    // With no list selected, renaming gives 140 and copying 150.
    EXPECT_EQ(Raised([&] { m->CopyCurrentCodelist("Z"); }).code, 150);

    m->SelectCodelist("L");
    m->SetCurrentCodelistAuthor("Ann");
    m->CopyCodelistAuthor("L", "J");
    EXPECT_EQ(m->GetCodelistAuthor(1), "Ann");
    EXPECT_EQ(Raised([&] { m->CopyCodelistAuthor("L", "none"); }).code, 190);

    std::vector<std::string> row;
    m->GetCodelistRow(0, row);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0], "L");
    EXPECT_EQ(row[1], "Ann");
    EXPECT_EQ(Raised([&] { m->GetCodelistRow(9, row); }).code, 190);
}

TEST_F(ManagerTest, SingleCodelistDocumentHoldsOne) {
    auto m = Make();
    m->LaunchContext().singleCodelist = true;
    m->NewCodelist("A");
    // In a document for a single list, further lists are turned away without an exception, so
    // callers have to ask CanCreateCodelist to find out.
    m->NewCodelist("B");
    m->InsertCodelist("C", "A");
    EXPECT_EQ(m->GetCodelistName(1), "");
    EXPECT_FALSE(m->CanCreateCodelist());
}

TEST_F(ManagerTest, CountLimitsHoldForAddedAndInsertedObjects) {
    // The limits are just wide enough for Fill: two layers, with one code in each. That c1 and c2
    // both fit under CodeMaxCount=1 shows that codes are counted within their layer and not over
    // the whole list.
    auto m = Make("LayerMaxCount=2\r\nCodeMaxCount=1\r\nAttrMaxCount=1\r\n");
    Fill(*m);
    EXPECT_EQ(Raised([&] { m->NewLayer("C"); }).code, 200);
    EXPECT_EQ(Raised([&] { m->InsertLayer("C", "A"); }).code, 200);
    EXPECT_EQ(m->GetLayerCount(), 2);

    m->SelectLayer("A");
    EXPECT_EQ(Raised([&] { m->NewCode("c3"); }).code, 200);
    EXPECT_EQ(Raised([&] { m->InsertCode("c3", "c1"); }).code, 200);
    EXPECT_EQ(m->GetCodeCount(), 1);

    m->SelectCode("c1");
    m->NewAttribute("x");
    EXPECT_EQ(Raised([&] { m->NewAttribute("y"); }).code, 200);
    // Inserting goes through the same limit as adding, so it offers no way past the count.
    EXPECT_EQ(Raised([&] { m->InsertAttribute("y", "x"); }).code, 200);
    EXPECT_EQ(m->GetAttributeCount(), 1);
}

TEST_F(ManagerTest, LayerRules) {
    auto m = Make();
    Fill(*m);
    EXPECT_EQ(Raised([&] { m->NewLayer("a"); }).code, 100);
    EXPECT_EQ(Raised([&] { m->InsertLayer("b", ""); }).code, 100);
    EXPECT_EQ(Raised([&] { m->NewLayer(" "); }).code, 101);
    // "b" finds layer B, so the order becomes A, First, B.
    m->InsertLayer("First", "b");
    EXPECT_EQ(m->GetLayerName(1), "First");
    // An unknown position puts the layer at the end, unlike InsertCodelist, which gives 190 for
    // it.
    m->InsertLayer("Last", "none");
    EXPECT_EQ(m->GetLayerName(3), "Last");

    m->SelectLayer("B");
    EXPECT_EQ(Raised([&] { m->RenameCurrentLayer("b"); }).code, 140);  // the current one too
    EXPECT_EQ(Raised([&] { m->RenameCurrentLayer("A"); }).code, 140);
    m->RenameCurrentLayer("Bee");
    EXPECT_EQ(m->GetCurrentLayerName(), "Bee");
    // The search covers every layer of the list and ignores case, so "C2" finds c2.
    EXPECT_EQ(m->GetLayerNameOfCode("C2"), "Bee");
    EXPECT_EQ(Raised([&] { m->GetLayerNameOfCode("zz"); }).code, 190);

    // Deleting clears the selection at the layer's level and below, never above.
    m->SelectCode("c2");
    // Saving clears the selection and restoring brings it back, so the deletion below works on a
    // restored selection.
    m->SaveSelection();
    m->RestoreSelection();
    m->DeleteCurrentLayer();
    EXPECT_EQ(m->GetCurrentCodelistName(), "L");
    EXPECT_EQ(m->GetCurrentLayerName(), "");
    EXPECT_EQ(m->GetCurrentCode(), "");
    EXPECT_FALSE(m->LayerExists("bee"));
    EXPECT_EQ(Raised([&] { m->DeleteCurrentLayer(); }).code, 150);
}

TEST_F(ManagerTest, CodeRules) {
    auto m = Make();
    Fill(*m);
    m->SelectLayer("A");
    // Codes are unique over the whole list and not just within their layer, again without regard
    // to case.
    EXPECT_EQ(Raised([&] { m->NewCode("C2"); }).code, 100);  // held by another layer
    EXPECT_EQ(Raised([&] { m->InsertCode("c2", "c1"); }).code, 100);
    EXPECT_EQ(Raised([&] { m->InsertCode("c3", "c2"); }).code, 170);  // before: another layer
    EXPECT_EQ(Raised([&] { m->NewCode(" "); }).code, 101);
    // Starting from c1 alone, c0 goes in before it and c9, whose position is unknown, goes to the
    // end: c0, c1, c9.
    m->InsertCode("c0", "C1");
    m->InsertCode("c9", "none");
    EXPECT_EQ(m->GetCodeText(0), "c0");
    EXPECT_EQ(m->GetCodeText(1), "c1");
    EXPECT_EQ(m->GetCodeText(2), "c9");
    EXPECT_EQ(m->FindCode("c1"), 1);
    EXPECT_EQ(m->FindCode("C1"), -1);  // the index search is exact
    EXPECT_TRUE(m->CodeExists("C2"));

    m->NewCode("c5", "five", "Polygon", "7");
    EXPECT_EQ(m->GetCodeDescription(3), "five");
    EXPECT_EQ(m->GetCodeObjectType(3), "Polygon");
    EXPECT_EQ(m->GetCodeShortcut(3), "7");

    m->SelectCode("c1");
    // Changing a code to one that another code holds gives 190, where creating it gives 100.
    EXPECT_EQ(Raised([&] { m->SetCurrentCode("C2"); }).code, 190);
    m->SetCurrentCode("C1");  // itself: nothing changes
    EXPECT_EQ(m->GetCurrentCode(), "c1");
    m->SetCurrentCode("c1x");
    EXPECT_EQ(m->GetCurrentCode(), "c1x");

    // A shortcut in use stays with its code; the caller gets the current one back.
    std::string shortcut = "3";
    m->SetCurrentCodeShortcut(shortcut);
    EXPECT_EQ(m->GetCurrentCodeShortcut(), "3");
    // Shortcuts are compared as numbers: "07" is the same as the "7" that c5 already has. The call
    // does not throw; it writes the code's own "3" back into the caller's string, so a dialog can
    // show what is really in force.
    shortcut = "07";
    m->SetCurrentCodeShortcut(shortcut);
    EXPECT_EQ(shortcut, "3");
    EXPECT_EQ(m->GetCurrentCodeShortcut(), "3");

    m->SetCurrentCodeDescription("one");
    m->SetCurrentCodeObjectType("Row");
    EXPECT_EQ(m->GetCurrentCodeDescription(), "one");
    EXPECT_EQ(m->GetCurrentCodeObjectType(), "Row");
    // An edit turns a code made in this session into a changed one, whereas a new code list keeps
    // counting as new.
    EXPECT_EQ(m->GetCurrentCodeState(), CL_STATE_CHANGED);

    m->DeleteCurrentCode();
    EXPECT_EQ(m->GetCurrentCode(), "");
    EXPECT_EQ(m->GetCurrentCodeObjectType(), "Point");  // the template's preselected type
    // With no code selected the deletion throws a CCLUserException, so the type is checked here
    // and not a code.
    EXPECT_THROW(m->DeleteCurrentCode(), CCLUserException);
    EXPECT_EQ(Raised([&] { m->SetCurrentCodeDescription("x"); }).code, 190);
}

TEST_F(ManagerTest, AttributeRules) {
    auto m = Make();
    Fill(*m);
    m->SelectLayer("A");
    m->SelectCode("c1");
    m->NewAttribute("A");
    m->NewAttribute("B");
    EXPECT_EQ(Raised([&] { m->NewAttribute("a"); }).code, 100);
    EXPECT_EQ(Raised([&] { m->InsertAttribute("b", "A"); }).code, 100);
    // The position "a" finds A, so the order becomes First, A, B. The indexes used further down
    // depend on it.
    m->InsertAttribute("First", "a");
    EXPECT_EQ(m->GetAttributeName(0), "First");
    EXPECT_EQ(m->GetAttributeName(9), "");
    EXPECT_EQ(m->FindAttribute("A"), 1);
    // As with codes, the index search is exact, although duplicates are refused whatever their
    // case.
    EXPECT_EQ(m->FindAttribute("a"), -1);

    m->SelectAttribute("A");
    m->SetCurrentAttributeKind("necessary");
    m->SetCurrentAttributeValueType("Integer");
    m->SetCurrentAttributeValueRegion("Range");
    // An unknown kind name is ignored without an exception, and the kind set before it stays.
    m->SetCurrentAttributeKind("no such kind");
    m->SetCurrentAttributeValues("1 9");
    m->SetCurrentAttributeDefault("4");
    EXPECT_EQ(m->GetCurrentAttributeKindName(), "necessary");
    EXPECT_EQ(m->GetCurrentAttributeValueTypeName(), "Integer");
    EXPECT_EQ(m->GetCurrentAttributeRegionOrDefault(), "Range");
    EXPECT_EQ(m->GetCurrentAttributeValues(), "1 9");
    EXPECT_EQ(m->GetCurrentAttributeDefault(), "4");

    // A copy takes the kinds of its source, keeps its own name, and loses values and default.
    m->SelectAttribute("B");
    // Gives B values first, so that their loss in the copy can be seen.
    m->SetCurrentAttributeValues("p q");
    m->CopyAttribute("A", "B");
    std::vector<std::string> row;
    m->GetAttributeRow(2, row);
    EXPECT_EQ(row, (std::vector<std::string>{"B", "necessary", "Integer", "Range", "", "None"}));
    // The target is looked up by its exact name, so "b" does not find B.
    EXPECT_EQ(Raised([&] { m->CopyAttribute("A", "b"); }).code, 190);
    EXPECT_EQ(Raised([&] { m->GetAttributeRow(7, row); }).code, 190);

    // A row of fewer than six items changes nothing.
    EXPECT_EQ(Raised([&] {
                  m->SetCurrentAttributeRow({"Bx", "Fixed", "Real", "None", "1"});
              }).code,
              190);
    EXPECT_EQ(m->GetCurrentAttributeName(), "B");
    // A full row sets the name along with the other five fields, so the attribute is called Bx
    // from here on.
    m->SetCurrentAttributeRow({"Bx", "Fixed", "string", "Choice List", "u v", "v"});
    m->GetAttributeRow(2, row);
    EXPECT_EQ(row, (std::vector<std::string>{"Bx", "Fixed", "string", "Choice List", "u v", "v"}));
    EXPECT_EQ(Raised([&] { m->RenameCurrentAttribute("first"); }).code, 190);
    // The items are joined with blanks into the single text that the values are kept in, and an
    // empty list gives an empty text.
    m->SetCurrentAttributeValueList({"r", "s", "t"});
    EXPECT_EQ(m->GetCurrentAttributeValues(), "r s t");
    m->SetCurrentAttributeValueList({});
    EXPECT_EQ(m->GetCurrentAttributeValues(), "");

    m->DeleteCurrentAttribute();
    EXPECT_EQ(m->GetCurrentAttributeName(), "");
    // Without a selected attribute the default reads as an empty text, while a selected attribute
    // that has no default reads "None".
    EXPECT_EQ(m->GetCurrentAttributeDefault(), "");
    EXPECT_EQ(m->GetAttributeCount(), 2);
    EXPECT_EQ(Raised([&] { m->DeleteCurrentAttribute(); }).code, 190);

    m->SelectCode("none");
    // Without a selected code even the lookups give 190. The -1 and the empty name seen earlier
    // are answers only when there is a code to search in.
    EXPECT_EQ(Raised([&] { m->NewAttribute("z"); }).code, 190);
    EXPECT_EQ(Raised([&] { m->FindAttribute("A"); }).code, 190);
    EXPECT_EQ(Raised([&] { m->GetAttributeName(0); }).code, 190);
}

TEST_F(ManagerTest, NewCodesGetTheTemplatesAttributeNames) {
    // The blanks round the names belong to the case: " Height " has to arrive as "Height". The
    // template is in force before Fill runs, so c1 gets both attributes as it is created.
    auto m = Make("AttrNameEditOn=0\r\nAttrDefNameList= Height ,Colour\r\n");
    Fill(*m);
    m->SelectLayer("A");
    m->SelectCode("c1");
    EXPECT_EQ(m->GetAttributeName(0), "Height");
    EXPECT_EQ(m->GetAttributeName(1), "Colour");
    std::vector<std::string> added;
    // The optional vector tells the caller which attributes were added along with the code.
    m->NewCode("c3", &added);
    EXPECT_EQ(added, (std::vector<std::string>{"Height", "Colour"}));
    m->InsertCode("c4", "c3");
    EXPECT_EQ(m->GetCurrentCode(), "c1");  // the selection stays where it was
    m->SelectCode("c4");
    EXPECT_EQ(m->GetAttributeCount(), 2);
}

TEST_F(ManagerTest, EditsMarkTheCodelistAndANewOneStaysNew) {
    auto m = Make();
    EXPECT_FALSE(m->IsModified());
    Fill(*m);
    EXPECT_TRUE(m->IsModified());
    EXPECT_TRUE(m->IsCurrentCodelistNew());
    // Both questions are answered with yes for a list that has never been saved, so new does not
    // exclude changed.
    EXPECT_TRUE(m->IsCurrentCodelistChanged());
}

TEST_F(ManagerTest, ToggleLayerModeTwiceAddsAndRemovesAnEmptyDefaultLayer) {
    auto m = Make();
    Fill(*m);
    ASSERT_EQ(m->IsLayerMode(), 1);
    // Leaving layer mode adds a layer "Default" after A and B, at index 2. Going back removes it
    // if it is still empty, which brings the count down to 2 again.
    m->ToggleLayerMode();
    EXPECT_EQ(m->IsLayerMode(), 0);
    m->SelectCodelist("L");
    EXPECT_EQ(m->GetLayerName(2), "Default");
    m->ToggleLayerMode();
    EXPECT_EQ(m->IsLayerMode(), 1);
    m->SelectCodelist("L");
    EXPECT_EQ(m->GetLayerCount(), 2);

    // A "Default" layer with codes stays.
    m->ToggleLayerMode();
    m->SelectCodelist("L");
    m->SelectLayer("Default");
    // One code is enough to keep the layer when the mode is switched back, since removing it would
    // lose the code.
    m->NewCode("d1");
    m->ToggleLayerMode();
    m->SelectCodelist("L");
    EXPECT_TRUE(m->LayerExists("default"));
}

TEST_F(ManagerTest, DeletingNewCodelistsQueuesNothing) {
    auto m = Make();
    Fill(*m);
    m->SaveSelection();
    EXPECT_EQ(m->IsSelectionSaved(), 1);
    // Saving the selection also clears it, so the deletion on the next line finds no list and
    // gives 150.
    EXPECT_EQ(m->GetCurrentCodelistName(), "");
    EXPECT_EQ(Raised([&] { m->DeleteCurrentCodelist(); }).code, 150);
    m->RestoreSelection();
    EXPECT_EQ(m->IsSelectionSaved(), 0);
    m->DeleteCurrentCodelist();
    EXPECT_EQ(m->GetCodelistName(0), "");
    EXPECT_EQ(m->GetCurrentLayerName(), "");
    // The list never reached a file, so its deletion leaves nothing to be saved and the manager
    // counts as unmodified.
    EXPECT_FALSE(m->IsModified());
}

TEST(ModifiedTextTest, ModifiedJulianDatesAsTheListsShowThem) {
    // The fraction .75 is 18:00, shown on a twelve-hour clock without a morning or afternoon mark,
    // hence 06:00.
    EXPECT_EQ(CCLObjectManager::ModifiedText(55000.75), "06-18-09 06:00");
    // 2400000.5 is the distance between a Julian date and a modified one. A full Julian date is
    // recognised and gives the same text.
    EXPECT_EQ(CCLObjectManager::ModifiedText(55000.75 + 2400000.5), "06-18-09 06:00");
    // 13.5 hours is 13:30, shown as 01:30. In the case after it, 59 minutes past midnight shows as
    // 12:59; the sum may lie a hair below the full minute, so plain cutting could give 12:58.
    EXPECT_EQ(CCLObjectManager::ModifiedText(51544.0 + 13.5 / 24), "01-01-00 01:30");
    // A date kept at minute precision keeps its minute.
    EXPECT_EQ(CCLObjectManager::ModifiedText(60000.0 + 59.0 / 1440), "02-25-23 12:59");
    // Values that give no calendar date, not a number or far out of range, come back as an empty
    // text.
    EXPECT_EQ(CCLObjectManager::ModifiedText(std::nan("")), "");
    EXPECT_EQ(CCLObjectManager::ModifiedText(1e300), "");

    // A time of 0 is shown as the current local time. Only the first eight characters, the day,
    // are compared, because the minute may change between the two readings of the clock.
    std::tm now{};
    const std::time_t t = std::time(nullptr);
    localtime_r(&t, &now);
    char day[16];
    std::strftime(day, sizeof day, "%m-%d-%y", &now);
    EXPECT_EQ(CCLObjectManager::ModifiedText(0.0).substr(0, 8), day);
}

TEST_F(ManagerTest, FolderExistsTakesAbsoluteLocalFolders) {
    auto m = Make();
    const std::string file = Folder() + "/Templates/Codelist/KELMO.tpl";
    struct Case {
        std::string path;
        bool exists;
    };
    // Blanks at the ends and a closing slash are tolerated. An existing file does not count as a
    // folder, and server paths and relative paths are refused.
    const Case cases[] = {
        {Folder(), true},
        {"  " + Folder() + "/ ", true},
        {"/", true},
        {file, false},
        {Folder() + "/missing", false},
        {"//server/share", false},
        {"relative/folder", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(m->FolderExists(c.path), c.exists) << c.path;
    // IsValidFolder also trims the caller's string, where FolderExists only answers.
    std::string path = " " + Folder() + " ";
    EXPECT_TRUE(m->IsValidFolder(path));
    EXPECT_EQ(path, Folder());
}

TEST_F(ManagerTest, FileNameTitleAndListViewGoThroughTheMainView) {
    auto m = Make();
    Fill(*m);
    EXPECT_EQ(m->GetCurrentCodelistFilePath(), "");  // no folder yet
    // A closing slash on the folder is not doubled, so both spellings give the same path.
    m->SetCurrentCodelistFolder("/data/lists/");
    EXPECT_EQ(m->GetCurrentCodelistFilePath(), "/data/lists/L.crf");
    m->SetCurrentCodelistFolder("/data/lists");
    EXPECT_EQ(m->GetCurrentCodelistFilePath(), "/data/lists/L.crf");
    // The first title was sent while Fill was running, before any folder was set, so it consists
    // of the file name alone.
    EXPECT_EQ(view_.titles.front(), "L.crf");
    m->NotifyListView(5);
    EXPECT_EQ(view_.notified, std::vector<int32_t>{5});
}

}  // namespace
}  // namespace kelmo

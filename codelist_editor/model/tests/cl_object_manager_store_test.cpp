// The object manager's loads and saves on real code-list databases and a real project database.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/codelist_helpers.h"
#include "codelist_editor/model/tests/manager_support.h"
#include "hosting/active_flags.h"
#include "outside/codelist_db/dbm.h"
#include "platform/message_box.h"
#include "platform/testing/packed.h"
#include "platform/testing/run_program.h"
#include "platform/testing/scoped_env.h"
#include "project_db/engine/proj_db.h"
#include "project_db/engine/record_interfaces.h"

namespace kelmo {
namespace {

using platform::testing::Field;

using testing::ManagerTest;
using testing::Raised;

// Runs the manager against real files: code lists go to a folder of their own, and the project
// database directory is set through the environment. Message boxes are recorded in boxes_, so a
// test can check refusals without a user. Folder(), Make(), dir_ and view_ come from the base
// fixture.
class StoreTest : public ManagerTest {
protected:
    // The base goes first because Lists() is built on its Folder(). A fatal failure here makes
    // gtest skip the test body, so no test runs without the folder.
    void SetUp() override {
        ManagerTest::SetUp();
        ASSERT_TRUE(platform::MakeDirs(Lists()));
    }
    std::string Lists() const { return Folder() + "/lists"; }
    std::string PathOf(const std::string& name) const { return Lists() + "/" + name + ".crf"; }

    // The location row of that name, or nullopt.
    std::optional<_CODELISTLOCATION> Location(const std::string& name) {
        // Reads the database directly and not through the manager, so a test sees what was really
        // stored. The nullopt result covers both a database that does not open and a name without
        // a row. CloseDB is paired with a successful OpenDB, while Release is owed whenever an
        // interface was obtained.
        IProjDb* db = GetIProjDb();
        std::optional<_CODELISTLOCATION> row;
        if (db && db->OpenDB(nullptr, nullptr)) {
            if (ICodelistLocation* l = db->GetCodelistLocation(name.c_str())) {
                // The record is copied out before Release, so the returned row does not depend on
                // the life of the interface object.
                row = *l->RecordPtr();
                l->Release();
            }
            db->CloseDB();
        }
        if (db) db->Release();
        return row;
    }

    // A list "SURVEY" through the manager: two layers, codes with shortcuts, and an attribute
    // of every value type and region.
    void Build(CCLObjectManager& m) {
        // Creating and selecting are separate steps, and the SetCurrent calls act on the
        // selection. The folder has to be set before a save: a list without one raises error 170.
        // On return SURVEY, layer Trees, code TR and attribute Note are still selected, which is
        // why some tests save straight after Build.
        m.NewCodelist("SURVEY");
        m.SelectCodelist("SURVEY");
        m.SetCurrentCodelistAuthor("Ann");
        m.SetCurrentCodelistFolder(Lists());
        m.NewLayer("Roads");
        m.NewLayer("Trees");
        // NewCode adds to the selected layer, so RD1 and RD2 land in Roads, and TR lands in Trees
        // after the next SelectLayer. RD2 has an empty shortcut to cover a code without one.
        m.SelectLayer("Roads");
        m.NewCode("RD1", "Road edge", "Row", "5");
        m.NewCode("RD2", "Kerb", "Point", "");
        m.SelectLayer("Trees");
        m.NewCode("TR", "Tree", "Polygon", "12");
        m.SelectCode("TR");
        struct Attr {
            const char* name;
            const char* kind;
            const char* type;
            const char* region;
            const char* values;
            const char* def;
        };
        // The defaults fit their regions: birch is one of the three choices, 12.5 lies within 0.5
        // to 40, and 7 within -5 to 90. Girth has a negative lower bound so that the sign has to
        // survive storage too.
        const Attr attrs[] = {
            {"Species", "necessary", "string", "Choice List", "oak birch ash", "birch"},
            {"Height", "normal", "Real", "Range", "0.5 40", "12.5"},
            {"Age", "Fixed", "Integer", "None", "", "30"},
            {"Girth", "normal", "Integer", "Range", "-5 90", "7"},
            {"Note", "normal", "string", "None", "", "a long note with blanks"},
        };
        for (const Attr& a : attrs) {
            m.NewAttribute(a.name);
            m.SelectAttribute(a.name);
            // The row is positional: name, kind, value type, region, values, default. Swapping two
            // of them would still compile, since they are all strings.
            m.SetCurrentAttributeRow({a.name, a.kind, a.type, a.region, a.values, a.def});
        }
    }

    // Every text the views read of the list "SURVEY", in one string per object.
    static std::vector<std::string> Dump(CCLObjectManager& m) {
        // The getters read the current object, so the walk selects each layer and code by name and
        // leaves the selection changed. The result starts with "SURVEY|Ann", followed by a string
        // for each layer, code and attribute in index order, so comparing two dumps also catches a
        // changed order.
        std::vector<std::string> out;
        m.SelectCodelist("SURVEY");
        out.push_back(m.GetCurrentCodelistName() + "|" + m.GetCurrentCodelistAuthor());
        for (int l = 0; l < m.GetLayerCount(); ++l) {
            m.SelectLayer(m.GetLayerName(uint32_t(l)));
            out.push_back("layer " + m.GetCurrentLayerName());
            for (int c = 0; c < m.GetCodeCount(); ++c) {
                m.SelectCode(m.GetCodeText(uint32_t(c)));
                out.push_back(m.GetCurrentCode() + "|" + m.GetCurrentCodeDescription() + "|" +
                              m.GetCurrentCodeObjectType() + "|" + m.GetCurrentCodeShortcut());
                for (int a = 0; a < m.GetAttributeCount(); ++a) {
                    std::vector<std::string> row;
                    // The row is declared inside the loop, so each attribute starts with an empty
                    // vector.
                    m.GetAttributeRow(uint32_t(a), row);
                    std::string line;
                    for (const auto& item : row) line += item + "|";
                    out.push_back(line);
                }
            }
        }
        return out;
    }

    // Base members are constructed before these, so dir_ is ready when the path is built. The
    // variable is set before SetUp and the test body run, and so before the first database access
    // there.
    platform::testing::ScopedEnv projdb_{"SUITE_PROJDB_DIR", dir_.path() + "/projdb"};
    // Shown() keeps adding up until Clear() is called, so a test that expects exactly one box
    // depends on none having been shown earlier.
    platform::ScriptedMessageBoxes boxes_;
};

// Compares a dump taken before the save with one taken by a second manager after opening the file.
// The first manager is gone by then, so the second can know the content only from what was stored.
TEST_F(StoreTest, SavedListReopensTheSameWithItsLocation) {
    std::vector<std::string> before;
    {
        auto m = Make();
        Build(*m);
        before = Dump(*m);
        // Dump has moved the selection, so the list to save is named again explicitly.
        m->SelectCodelist("SURVEY");
        ASSERT_TRUE(m->SaveCurrentCodelist());
        EXPECT_FALSE(m->IsModified());
        EXPECT_EQ(view_.recent, std::vector<std::string>{PathOf("SURVEY")});
        EXPECT_EQ(view_.titles.back(), "SURVEY.crf");
    }
    ASSERT_TRUE(platform::FileExists(PathOf("SURVEY")));
    EXPECT_TRUE(boxes_.Shown().empty());

    auto m = Make();
    ASSERT_TRUE(m->OpenCodelistFile(PathOf("SURVEY")));
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(Dump(*m), before);
    m->SelectCodelist("SURVEY");
    EXPECT_FALSE(m->IsCurrentCodelistChanged());
    EXPECT_EQ(m->GetCurrentCodelistFolder(), Lists());

    // The id must agree in three places: the held list, its location row, and a fresh computation
    // from name, folder and modified time. It is recomputed because the modified time differs from
    // run to run, so no constant would do.
    const CCLCodelist* held = m->GetCodelistAt(0);
    ASSERT_NE(held, nullptr);
    const auto row = Location("SURVEY");
    ASSERT_TRUE(row);
    EXPECT_EQ(std::string(row->SZCODELISTPATH), PathOf("SURVEY"));
    EXPECT_EQ(Field(row->LCODELISTID), held->GetId());
    EXPECT_EQ(uint32_t(held->GetId()), ComputeCodelistId("SURVEY", Lists(), held->GetModified()));
    EXPECT_GT(Field(row->DLASTINUSE), 0.0);

    // The same list again: refused, the held one stays.
    EXPECT_FALSE(m->OpenCodelistFile(PathOf("SURVEY")));
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text,
              "codelist " + PathOf("SURVEY") + " already exist。\nplease choose another name");
    // An index past the last held list gives an empty name, so this shows that the refused open
    // added nothing.
    EXPECT_EQ(m->GetCodelistName(1), "");
}

// A new attribute starts with the template's kind, value type and region, so a string default
// set on its own (as the attribute grid does) is stored and comes back.
TEST_F(StoreTest, StringDefaultOfANewAttributeIsSavedAndReopened) {
    {
        auto m = Make();
        Build(*m);
        m->SelectLayer("Trees");
        m->SelectCode("TR");
        m->NewAttribute("Remark");
        m->SelectAttribute("Remark");
        m->SetCurrentAttributeDefault("kerb");
        ASSERT_TRUE(m->SaveCurrentCodelist());
    }
    auto m = Make();
    ASSERT_TRUE(m->OpenCodelistFile(PathOf("SURVEY")));
    m->SelectCodelist("SURVEY");
    m->SelectLayer("Trees");
    m->SelectCode("TR");
    m->SelectAttribute("Remark");
    // Type and region are read back as well, since the test never set them: they must have come
    // from the new attribute and passed through the file.
    EXPECT_EQ(m->GetCurrentAttributeValueTypeName(), "string");
    EXPECT_EQ(m->GetCurrentAttributeValueRegionName(), "None");
    EXPECT_EQ(m->GetCurrentAttributeDefault(), "kerb");
}

// The second manager is given no path. It finds SURVEY through the location row that the save
// wrote.
TEST_F(StoreTest, WorkingSetIsReadFromTheLocations) {
    {
        auto m = Make();
        Build(*m);
        m->SelectCodelist("SURVEY");
        ASSERT_TRUE(m->SaveCurrentCodelist());
    }
    auto m = std::make_unique<CCLObjectManager>();  // no template loaded: the list's decides
    // The flag is set before Initialize, which is the call that loads the stored lists here.
    m->LaunchContext().openExisting = true;
    m->Initialize();
    EXPECT_EQ(m->GetCodelistName(0), "SURVEY");
    EXPECT_EQ(m->GetTemplate().GetNumber(), 1);
    m->SelectCodelist("SURVEY");
    EXPECT_EQ(m->GetLayerCount(), 2);
    std::vector<std::string> names, paths;
    // Fills two parallel vectors: paths[i] belongs to names[i].
    m->GetCodelistFiles(names, paths);
    EXPECT_EQ(names, std::vector<std::string>{"SURVEY"});
    EXPECT_EQ(paths, std::vector<std::string>{PathOf("SURVEY")});
}

// SaveAll has two jobs here: rewriting the stored list that changed, and carrying out the queued
// deletion, which removes both the file and the location row.
TEST_F(StoreTest, ChangedListIsRewrittenAndDeletedOneRemovedAtSaveAll) {
    auto m = Make();
    Build(*m);
    m->NewCodelist("OTHER");
    m->SelectCodelist("OTHER");
    m->SetCurrentCodelistFolder(Lists());
    ASSERT_TRUE(m->SaveCurrentCodelist());
    m->SelectCodelist("SURVEY");
    ASSERT_TRUE(m->SaveCurrentCodelist());

    m->SelectCodelist("SURVEY");
    m->SelectLayer("Roads");
    m->NewCode("RD3");
    EXPECT_TRUE(m->IsCurrentCodelistChanged());
    m->SelectCodelist("OTHER");
    m->DeleteCurrentCodelist();
    EXPECT_TRUE(platform::FileExists(PathOf("OTHER")));  // only queued

    ASSERT_TRUE(m->SaveAll());
    EXPECT_FALSE(platform::FileExists(PathOf("OTHER")));
    EXPECT_FALSE(Location("OTHER"));
    EXPECT_FALSE(m->IsModified());

    auto again = Make();
    ASSERT_TRUE(again->OpenCodelistFile(PathOf("SURVEY")));
    again->SelectCodelist("SURVEY");
    again->SelectLayer("Roads");
    // RD1 and RD2 take indexes 0 and 1, so the code added after the first save is at 2.
    EXPECT_EQ(again->GetCodeText(2), "RD3");
}

// Deleting a stored list only queues it; opening its file again brings it back, and the next
// SaveAll must not take away the file the list is held from. Another list's deletion stays queued.
TEST_F(StoreTest, ADeletedListOpenedAgainKeepsItsFile) {
    auto m = Make();
    Build(*m);
    ASSERT_TRUE(m->SaveCurrentCodelist());
    m->NewCodelist("OTHER");
    m->SelectCodelist("OTHER");
    m->SetCurrentCodelistFolder(Lists());
    ASSERT_TRUE(m->SaveCurrentCodelist());
    m->SelectCodelist("OTHER");
    m->DeleteCurrentCodelist();
    m->SelectCodelist("SURVEY");
    m->DeleteCurrentCodelist();

    // The open is not refused as a duplicate, because a list whose deletion is queued is no longer
    // held.
    ASSERT_TRUE(m->OpenCodelistFile(PathOf("SURVEY")));
    // OTHER's deletion is still waiting at this point, so a queued deletion by itself does not
    // count as a modification.
    EXPECT_FALSE(m->IsModified());
    ASSERT_TRUE(m->SaveAll());
    EXPECT_TRUE(platform::FileExists(PathOf("SURVEY")));
    // Reopening SURVEY withdrew its own deletion and left the one for OTHER in the queue.
    EXPECT_FALSE(platform::FileExists(PathOf("OTHER")));
    auto again = Make();
    EXPECT_TRUE(again->OpenCodelistFile(PathOf("SURVEY")));
}

// A list saves into the file it was opened from: one whose name differs from the list's, and
// one whose list name was cut to 8 characters on opening. No second file appears beside it.
TEST_F(StoreTest, AListSavesToTheFileItCameFrom) {
    {
        auto m = Make();
        Build(*m);
        ASSERT_TRUE(m->SaveCurrentCodelist());
    }
    // Returns the whole folder content, so a stray second file would fail the comparison. The
    // names are sorted because directory iteration has no defined order.
    const auto lists = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Lists()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // Returns nothing because gtest's ASSERT macros need a void function. A failed ASSERT leaves
    // just this lambda and the test goes on, so the checks after each call still run.
    const auto add_code_and_save = [&](const std::string& file, const std::string& code) {
        auto m = Make();
        ASSERT_TRUE(m->OpenCodelistFile(Lists() + "/" + file));
        // The list is selected by its held name, which may differ from the file name:
        // SURVEYLONG.crf is held as SURVEYLO.
        m->SelectCodelist(m->GetCodelistName(0));
        m->SelectLayer("Roads");
        m->NewCode(code);
        ASSERT_TRUE(m->SaveCurrentCodelist());
        EXPECT_EQ(m->GetCurrentCodelistFilePath(), Lists() + "/" + file);
    };
    // Uses EXPECT and not ASSERT because it returns a value. A fresh manager reads the file, so
    // the codes are the stored ones.
    const auto codes_in = [&](const std::string& file) {
        auto m = Make();
        EXPECT_TRUE(m->OpenCodelistFile(Lists() + "/" + file));
        m->SelectCodelist(m->GetCodelistName(0));
        m->SelectLayer("Roads");
        std::vector<std::string> codes;
        // GetCodeText gives an empty text past the last code, which ends the loop.
        for (int i = 0;; ++i) {
            const std::string code = m->GetCodeText(i);
            if (code.empty()) break;
            codes.push_back(code);
        }
        return codes;
    };

    // Renamed behind the manager's back: the list inside is still called SURVEY, so a path built
    // from the list name would bring SURVEY.crf back.
    std::filesystem::rename(PathOf("SURVEY"), Lists() + "/survey_2025.crf");
    add_code_and_save("survey_2025.crf", "RD3");
    EXPECT_EQ(lists(), std::vector<std::string>{"survey_2025.crf"});
    EXPECT_EQ(codes_in("survey_2025.crf"), (std::vector<std::string>{"RD1", "RD2", "RD3"}));

    // A name longer than 8 characters in the file (another program wrote it).
    std::filesystem::rename(Lists() + "/survey_2025.crf", PathOf("SURVEYLONG"));
    // The list file is an SQLite database, so the name can be changed from outside. The sqlite3
    // command-line program has to be installed for this test.
    const auto renamed = platform::testing::RunProgram(
        {"sqlite3", PathOf("SURVEYLONG"), "UPDATE codelist SET name = 'SURVEYLONG'"});
    ASSERT_EQ(renamed.exit_code, 0) << renamed.output;
    add_code_and_save("SURVEYLONG.crf", "RD4");
    // A save path built from the cut name would have left SURVEYLO.crf beside this file.
    EXPECT_EQ(lists(), std::vector<std::string>{"SURVEYLONG.crf"});
    EXPECT_EQ(codes_in("SURVEYLONG.crf"), (std::vector<std::string>{"RD1", "RD2", "RD3", "RD4"}));
}

// SaveAll passes over a list that was never saved and still returns true. The list stays new until
// SaveCurrentCodelist stores it.
TEST_F(StoreTest, SaveAllLeavesANewListUnwritten) {
    auto m = Make();
    Build(*m);
    ASSERT_TRUE(m->SaveAll());
    EXPECT_FALSE(platform::FileExists(PathOf("SURVEY")));
    EXPECT_TRUE(m->IsCurrentCodelistNew());
}

// An object still without its name (made for a dialog, or by "New property") would end its
// list in the file: the save is refused and the stored list stays as it was.
TEST_F(StoreTest, ObjectWithoutANameIsNotSaved) {
    auto m = Make();
    Build(*m);
    m->SelectCodelist("SURVEY");
    ASSERT_TRUE(m->SaveCurrentCodelist());
    const auto bytes = platform::ReadFile(PathOf("SURVEY"));
    // Each case pairs the step that adds a nameless object with one that deletes it, so no case
    // inherits the object of the one before. The code and attribute undo steps select no layer:
    // they rely on the selection left by make, which selecting SURVEY again must not reset.
    const struct {
        const char* what;
        std::function<void()> make;
        std::function<void()> undo;
    } cases[] = {
        {"layer", [&] { m->NewLayer(""); },
         [&] {
             m->SelectLayer("");
             m->DeleteCurrentLayer();
         }},
        {"code",
         [&] {
             m->SelectLayer("Roads");
             m->NewCode("");
         },
         [&] {
             m->SelectCode("");
             m->DeleteCurrentCode();
         }},
        {"attribute",
         [&] {
             m->SelectLayer("Roads");
             m->SelectCode("RD1");
             m->NewAttribute("");
         },
         [&] {
             m->SelectAttribute("");
             m->DeleteCurrentAttribute();
         }},
    };
    for (const auto& c : cases) {
        m->SelectCodelist("SURVEY");
        c.make();
        m->SelectCodelist("SURVEY");
        // The refusal is raised as an error with code 101, not returned as false, and the byte
        // comparison that follows shows it came before the file was touched.
        EXPECT_EQ(Raised([&] { m->SaveCurrentCodelist(); }).code, 101) << c.what;
        EXPECT_EQ(platform::ReadFile(PathOf("SURVEY")), bytes) << c.what;
        c.undo();
    }
    m->SelectCodelist("SURVEY");
    // With the nameless objects gone the same list saves again, so they alone were the reason for
    // the refusals.
    EXPECT_TRUE(m->SaveCurrentCodelist());
}

// A target that cannot be overwritten gives a message box and a false result, not a raised error.
// The file, the changed mark and the recent-files list are left as they were.
TEST_F(StoreTest, ReadOnlyTargetIsAFailedSaveThatKeepsEverything) {
    auto m = Make();
    Build(*m);
    m->SelectCodelist("SURVEY");
    ASSERT_TRUE(m->SaveCurrentCodelist());
    ASSERT_EQ(::chmod(PathOf("SURVEY").c_str(), 0444), 0);
    const auto bytes = platform::ReadFile(PathOf("SURVEY"));
    // The first save added an entry, so the list is emptied here to let the later check speak for
    // the failed save alone.
    view_.recent.clear();

    m->SelectLayer("Trees");
    m->NewCode("TR2");
    // Starts at 9 so that the expected 0 can come only from the callback. If the box were never
    // shown, the value would still be 9.
    uint32_t active_while_shown = 9;
    boxes_.WhileShown(
        [&](const platform::MessageBoxRequest&) { active_while_shown = GetActiveFlag(); });
    EXPECT_FALSE(m->SaveCurrentCodelist());
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text,
              "File cannot be overwritten:\n" + PathOf("SURVEY") +
                  "\nMaybe file is read-only or locked by another application.");
    EXPECT_EQ(active_while_shown, 0u);
    EXPECT_TRUE(view_.recent.empty());
    EXPECT_TRUE(m->IsCurrentCodelistChanged());
    EXPECT_EQ(platform::ReadFile(PathOf("SURVEY")), bytes);
    // The list is still marked as changed, so SaveAll tries it again and meets the same read-only
    // file.
    EXPECT_FALSE(m->SaveAll());
    ::chmod(PathOf("SURVEY").c_str(), 0644);
}

// Here the write itself fails after it has begun. The old file must stay byte for byte, and the
// held list must keep its id and remain both changed and stored, so that the user can correct it
// and save again.
TEST_F(StoreTest, FailedWriteKeepsTheOldFileAndTheChangedList) {
    auto m = Make();
    Build(*m);
    m->SelectCodelist("SURVEY");
    ASSERT_TRUE(m->SaveCurrentCodelist());
    const auto bytes = platform::ReadFile(PathOf("SURVEY"));
    // The id depends on the modified time, so a failed save that kept a new time could leave the
    // list with an id that its file does not have.
    const int32_t id = m->GetCodelistAt(0)->GetId();
    view_.recent.clear();

    // A shortcut the record cannot hold fails the write half-way.
    m->SelectLayer("Roads");
    m->NewCode("RD9", "", "", "-7");
    const auto raised = Raised([&] { m->SaveCurrentCodelist(); });
    EXPECT_EQ(raised.code, 170);
    EXPECT_EQ(raised.text, "cannot save Code RD9。\nchange another name");
    EXPECT_EQ(platform::ReadFile(PathOf("SURVEY")), bytes);
    EXPECT_TRUE(m->IsCurrentCodelistChanged());
    EXPECT_FALSE(m->IsCurrentCodelistNew());
    EXPECT_EQ(m->GetCodelistAt(0)->GetId(), id);
    EXPECT_TRUE(view_.recent.empty());

    // Replacing the shortcut -7 with 8 is the whole repair: the same manager then saves the same
    // list, so the failure left nothing behind that blocks a later save.
    m->SelectCode("RD9");
    std::string shortcut = "8";
    m->SetCurrentCodeShortcut(shortcut);
    ASSERT_TRUE(m->SaveCurrentCodelist());
    EXPECT_NE(platform::ReadFile(PathOf("SURVEY")), bytes);
    EXPECT_FALSE(m->IsModified());
}

// The list is stored once, and each case then opens it in a fresh manager and makes one change.
// The cases never save, so they all start from the same file.
TEST_F(StoreTest, EveryChangeOfAStoredListMarksIt) {
    {
        auto m = Make();
        Build(*m);
        m->SelectCodelist("SURVEY");
        ASSERT_TRUE(m->SaveCurrentCodelist());
    }
    struct Case {
        const char* what;
        std::function<void(CCLObjectManager&)> op;
    };
    // The operations rely on the selection made in the loop: layer Trees, code TR, attribute
    // Species. Copying SURVEY's author onto itself leaves the text the same and must still mark
    // the list.
    const Case cases[] = {
        {"author", [](CCLObjectManager& m) { m.SetCurrentCodelistAuthor("Bo"); }},
        {"author copied", [](CCLObjectManager& m) { m.CopyCodelistAuthor("SURVEY", "SURVEY"); }},
        {"layer renamed", [](CCLObjectManager& m) { m.RenameCurrentLayer("Woods"); }},
        {"code text", [](CCLObjectManager& m) { m.SetCurrentCode("TRX"); }},
        {"description", [](CCLObjectManager& m) { m.SetCurrentCodeDescription("Oak"); }},
        {"attribute copied", [](CCLObjectManager& m) { m.CopyAttribute("Species", "Note"); }},
        {"value list",
         [](CCLObjectManager& m) {
             m.SetCurrentAttributeValueList({"a", "b"});
         }},
        {"default", [](CCLObjectManager& m) { m.SetCurrentAttributeDefault("ash"); }},
        {"attribute deleted", [](CCLObjectManager& m) { m.DeleteCurrentAttribute(); }},
        {"code deleted", [](CCLObjectManager& m) { m.DeleteCurrentCode(); }},
    };
    for (const Case& c : cases) {
        auto m = Make();
        ASSERT_TRUE(m->OpenCodelistFile(PathOf("SURVEY"))) << c.what;
        m->SelectCodelist("SURVEY");
        m->SelectLayer("Trees");
        m->SelectCode("TR");
        m->SelectAttribute("Species");
        // Opening and selecting must not mark the list. Without this check the mark seen after the
        // operation could have been there already.
        ASSERT_FALSE(m->IsModified()) << c.what;
        c.op(*m);
        EXPECT_TRUE(m->IsCurrentCodelistChanged()) << c.what;
        // Changed and new are separate states: a change to a stored list must not make it look
        // never saved, because SaveAll skips new lists.
        EXPECT_FALSE(m->IsCurrentCodelistNew()) << c.what;
    }
}

// A missing folder raises code 170, the same code as a write that fails part-way, and the list
// remains new.
TEST_F(StoreTest, ListWithoutFolderIsNotSavedAnywhere) {
    auto m = Make();
    m->NewCodelist("NOWHERE");
    m->SelectCodelist("NOWHERE");
    EXPECT_EQ(Raised([&] { m->SaveCurrentCodelist(); }).code, 170);
    EXPECT_TRUE(m->IsCurrentCodelistNew());
}

// One manager meets every bad path in turn and must hold no list at the end. A missing file and an
// unsuitable extension are told apart by their messages.
TEST_F(StoreTest, FilesThatHoldNoListAreRefusedWithTheirMessage) {
    auto m = Make();
    std::string error;
    const std::string junk = Lists() + "/junk.crf";
    ASSERT_TRUE(platform::WriteFileAtomically(junk, "not a code list at all", &error));
    const std::string noDot = Lists() + "/plain";
    ASSERT_TRUE(platform::WriteFileAtomically(noDot, "x", &error));
    const std::string other = Lists() + "/list.txt";
    ASSERT_TRUE(platform::WriteFileAtomically(other, "x", &error));
    struct Case {
        std::string path;
        std::string text;
    };
    const Case cases[] = {
        {Lists() + "/missing.crf",
         "Open code: " + Lists() + "/missing.crf not found。\nPlease define a valid path"},
        {noDot, "Unknown file type: " + noDot},
        {other, "Unknown file type: " + other},
    };
    for (const Case& c : cases) {
        // Emptied for each case so that the count of one refers to this open alone.
        boxes_.Clear();
        EXPECT_FALSE(m->OpenCodelistFile(c.path)) << c.path;
        ASSERT_EQ(boxes_.Shown().size(), 1u) << c.path;
        EXPECT_EQ(boxes_.Shown()[0].text, c.text);
    }
    boxes_.Clear();
    // The name ends in .crf, so the extension check lets it through and the refusal comes from
    // reading the content.
    EXPECT_FALSE(m->OpenCodelistFile(junk));
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "DB error");
    // A real list cut short.
    {
        // A separate manager builds the real list, so the one under test still holds nothing when
        // the final check reads its first name.
        auto writer = Make();
        Build(*writer);
        writer->SelectCodelist("SURVEY");
        ASSERT_TRUE(writer->SaveCurrentCodelist());
    }
    const auto whole = platform::ReadFile(PathOf("SURVEY"));
    // Requires more than 200 bytes, so the half kept below is at least 100 bytes long and the cut
    // file is far from empty.
    ASSERT_TRUE(whole && whole->size() > 200);
    const std::string cut = Lists() + "/cut.crf";
    ASSERT_TRUE(platform::WriteFileAtomically(cut, whole->substr(0, whole->size() / 2), &error));
    boxes_.Clear();
    EXPECT_FALSE(m->OpenCodelistFile(cut));
    EXPECT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_FALSE(m->OpenCodelistFile(""));
    EXPECT_EQ(m->GetCodelistName(0), "");
}

// The list is created through the database layer because it needs a stored name longer than the
// manager holds. LONGNAME1234 has 12 characters and is held as LONGNAME, while the file is still
// opened by its full name.
TEST_F(StoreTest, LongStoredNameIsHeldUnderItsFirstEightCharacters) {
    ASSERT_EQ(DBM_SetWorkDB(Lists().c_str()), 0);
    _DBM_CODELIST header{};
    std::strcpy(header.name, "LONGNAME1234");
    std::strcpy(header.fileName, "LONGNAME1234");
    header.created = 60000.5;
    header.listClass = 1;
    ASSERT_EQ(DBM_Create(&header), 0);

    auto m = Make();
    ASSERT_TRUE(m->OpenCodelistFile(Lists() + "/LONGNAME1234.crf"));
    EXPECT_EQ(m->GetCodelistName(0), "LONGNAME");
}

// Class 9 is not in the template file, so the list cannot be interpreted. It must be refused
// without being held, and the template number must stay at 0.
TEST_F(StoreTest, ListOfAnUnknownTemplateIsNotOpenedAndTheTemplateStays) {
    Make();  // writes the template file
    ASSERT_EQ(DBM_SetWorkDB(Lists().c_str()), 0);
    _DBM_CODELIST header{};
    std::strcpy(header.name, "ODD");
    std::strcpy(header.fileName, "ODD");
    header.created = 60000.5;
    header.listClass = 9;
    ASSERT_EQ(DBM_Create(&header), 0);

    // Built directly and not with Make(), so no template has been loaded before the open.
    CCLObjectManager m;  // the first list read decides the template
    EXPECT_FALSE(m.OpenCodelistFile(PathOf("ODD")));
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    // The class and the file are named; the installation is not blamed.
    EXPECT_EQ(boxes_.Shown()[0].text,
              "Template file " + Folder() +
                  "/Templates/Codelist/KELMO.tpl has no template for code-list class 9.\n"
                  "Add a template of that class to the file to open the list.");
    EXPECT_EQ(m.GetCodelistName(0), "");
    EXPECT_EQ(m.GetTemplate().GetNumber(), 0);
}

// Opening a .ref file first writes its list to a .crf file of the same base name in the same
// folder. The test fills the source with one layer and one code and looks for both after opening.
TEST_F(StoreTest, ControlDatabaseListIsExtractedAndOpened) {
    ASSERT_EQ(DBM_SetWorkDB(Lists().c_str()), 0);
    _DBM_CODELIST header{};
    std::strcpy(header.name, "CTRL");
    // This file name carries its own extension. The other tests here that call DBM_Create leave it
    // out and get a .crf file.
    std::strcpy(header.fileName, "CTRL.ref");
    header.created = 60000.5;
    header.listClass = 1;
    ASSERT_EQ(DBM_Create(&header), 0);
    int16_t handle = -1;
    ASSERT_EQ(DBM_Open(&header, &handle, 0x45), 0);
    _DBM_LAYER layer{};
    std::strcpy(layer.name, "Base");
    ASSERT_EQ(DBM_Add(handle, &layer), 0);
    _DBM_THEMCODE code{};
    // The code refers to its layer by number, taken from the layer record after DBM_Add, so the
    // layer has to be added first.
    code.layer = layer.number;
    std::strcpy(code.code, "BM");
    std::strcpy(code.description, "Benchmark");
    code.kind = DBM_KIND_POINT;
    ASSERT_EQ(DBM_Add(handle, &code), 0);
    // The handle is closed before the manager opens the same file, so the manager reads a finished
    // database.
    ASSERT_EQ(DBM_Close(handle), 0);

    auto m = Make();
    ASSERT_TRUE(m->OpenCodelistFile(Lists() + "/CTRL.ref")) << boxes_.Shown().size();
    EXPECT_TRUE(platform::FileExists(PathOf("CTRL")));
    m->SelectCodelist("CTRL");
    m->SelectLayer("Base");
    EXPECT_EQ(m->GetCodeText(0), "BM");
    EXPECT_EQ(m->GetCodeDescription(0), "Benchmark");
}

}  // namespace
}  // namespace kelmo

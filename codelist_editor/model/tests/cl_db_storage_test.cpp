/*
 * Runs the code list storage against real SQLite files and a real project database, both under a
 * temporary folder, and checks the outcome by other routes: raw SQL, the conversion functions,
 * direct DBM calls and a fresh read. SampleList builds a list in memory, the fixture's SaveSample
 * writes it as ROADS.crf, and the tests then change the list, the file or the location row before
 * a storage works on them again. Reading, saving and removing happen between BeginAccess and
 * EndAccess, while the location helpers open and close the project database through a reference of
 * their own. Failed saves are judged by what remains: the old file, the list's id and state, and a
 * folder without dot-named entries.
 */
#include "codelist_editor/model/cl_db_storage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "codelist_editor/model/cl_exception.h"
#include "codelist_editor/model/codelist_helpers.h"
#include "codelist_editor/model/tests/storage_fixture.h"
#include "data_exchange/formats/codelist/code_block.h"
#include "data_exchange/formats/codelist/codelist_qxf.h"
#include "hosting/active_flags.h"
#include "outside/codelist_db/dbm.h"
#include "outside/codelist_db/store.h"
#include "outside/database_tasks/database_task.h"
#include "outside/sqlite/sqlite_statement.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/testing/packed.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"
#include "project_db/engine/proj_db.h"

namespace kelmo {
namespace {

using platform::testing::Field;

using platform::testing::ScopedEnv;
using platform::testing::ScopedTempDir;
using testing::Describe;
using testing::FakeOwner;
using testing::ReadListFile;
using testing::SaveList;

namespace fs = std::filesystem;

// One attribute as plain literals, so that a case fits on a line. The values are a single text
// with blanks between the items: region 1 uses it as a list to choose from, region 2 as two
// bounds, and region 0 leaves it empty. The default "None" means that there is no default.
struct AttributeFields {
    const char* name;
    int kind, type, region;
    const char* values;
    const char* def;
};

// Fills in every field before the code takes ownership, since the local pointer is empty after the
// move.
void AddAttribute(CCLCode& code, const AttributeFields& fields) {
    auto attribute = std::make_unique<CCLAttribute>(code.GetOwner());
    attribute->SetName(fields.name);
    attribute->SetKind(fields.kind);
    attribute->SetValueType(fields.type);
    attribute->SetValueRegion(fields.region);
    attribute->SetValues(fields.values);
    attribute->SetDefault(fields.def);
    code.AddAttribute(std::move(attribute));
}

// The reference is taken before the move, because the pointer is empty afterwards. It stays usable
// only as long as the layer keeps the code, so callers use it while they build the list.
CCLCode& AddCode(CCLLayer& layer, const char* text, const char* description, const char* type,
                 const char* shortcut) {
    auto code = std::make_unique<CCLCode>(nullptr, text, description, -1, CL_STATE_NEW);
    code->SetObjectType(type);
    code->SetShortcut(shortcut);
    CCLCode& added = *code;
    layer.AddCode(std::move(code));
    return added;
}

// Reads the new layer back from the last index, so it relies on the list adding layers at its end.
CCLLayer& AddLayer(CCLCodelist& list, const char* name) {
    list.AddLayer(std::make_unique<CCLLayer>(list.GetOwner(), name, -1));
    return *list.GetLayer(list.GetLayerCount() - 1);
}

// A list with two layers, codes with and without shortcuts, and attributes of every value type
// and region.
std::unique_ptr<CCLCodelist> SampleList(FakeOwner& owner, const std::string& folder) {
    // The list starts as new with id -1. A save replaces that id with one computed from the name,
    // the folder and the modified time.
    auto list =
        std::make_unique<CCLCodelist>(&owner, "ROADS", -1, CL_STATE_NEW, -1.0, "Ann", folder);
    CCLLayer& roads = AddLayer(*list, "Roads");
    CCLCode& r1 = AddCode(roads, "R1", "Main road", "Row", "07");
    // The order of these eight attributes is the order of the fields after R1 in the line that the
    // conversion test expects, so an attribute added or moved here changes that expectation too.
    AddAttribute(r1, {"Width", 0, 1, 2, "0.5 12.5", "2.5"});
    AddAttribute(r1, {"Surface", 1, 0, 1, "asphalt gravel sand", "gravel"});
    AddAttribute(r1, {"Note", 2, 0, 0, "", "abc def"});
    AddAttribute(r1, {"Lanes", 0, 2, 0, "", "2"});
    AddAttribute(r1, {"Extra", 0, 0, 0, "", "None"});
    AddAttribute(r1, {"Class", 0, 2, 1, "1 2 3", "3"});
    AddAttribute(r1, {"Speed", 0, 1, 1, "30 50.5 80", "50.5"});
    AddAttribute(r1, {"Name", 0, 0, 2, "a z", "None"});
    AddCode(roads, "R2", "", "Polygon", "");
    CCLLayer& trees = AddLayer(*list, "Trees");
    CCLCode& t1 = AddCode(trees, "T1", "Oak", "Free", "12");
    AddAttribute(t1, {"Height", 0, 1, 0, "", "3.25"});
    AddAttribute(t1, {"Km", 0, 2, 2, "-5 40", "12"});
    AddCode(trees, "T2", "Pine", "Point", "");
    return list;
}

// Copies the record out before the location is released, so the result does not depend on the
// project database staying open. An empty result means either that no row has this name or that
// the database did not open.
std::optional<_CODELISTLOCATION> LocationNamed(const std::string& name) {
    IProjDb* db = GetIProjDb();
    std::optional<_CODELISTLOCATION> found;
    if (db->OpenDB(nullptr, nullptr)) {
        if (ICodelistLocation* location = db->GetCodelistLocation(name.c_str())) {
            found = *location->RecordPtr();
            location->Release();
        }
        db->CloseDB();
    }
    db->Release();
    return found;
}

// The count stays -1 when the project database does not open, which keeps that case apart from an
// empty table with count 0.
int LocationCount() {
    IProjDb* db = GetIProjDb();
    int count = -1;
    if (db->OpenDB(nullptr, nullptr)) {
        ICodelistLocations* list = db->GetCodelistLocations();
        count = list->GetCount();
        list->Release();
        db->CloseDB();
    }
    db->Release();
    return count;
}

// Takes away the row only; the list's file stays on disk. The ASSERT macros need a function that
// returns void, and when one fails it ends this helper but not the test that called it.
void EraseLocation(const std::string& name) {
    IProjDb* db = GetIProjDb();
    ASSERT_TRUE(db->OpenDB(nullptr, nullptr));
    ICodelistLocation* location = db->GetCodelistLocation(name.c_str());
    ASSERT_NE(location, nullptr);
    location->Erase();
    location->Release();
    db->CloseDB();
    db->Release();
}

// Opens without SQLITE_OPEN_CREATE, so a wrong path does not leave a new empty database behind
// that later checks would find.
sqlite_util::Connection OpenFile(const std::string& path) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    return sqlite_util::Connection(raw);
}

// A save in progress keeps its new database in a dot-named folder inside the target folder. An
// empty result therefore means that no working copy is left, and the full paths returned let a
// test open the copy while it exists.
std::vector<std::string> HiddenEntries(const std::string& folder) {
    std::vector<std::string> hidden;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().front() == '.')
            hidden.push_back(entry.path().string());
    return hidden;
}

// The order of the members matters. The temporary folder comes first because the later paths are
// built from it, and the environment variable is set before the project database starts.
// Destruction runs the other way round, so the project database ends while its folder and the
// variable are still there.
class StorageTest : public ::testing::Test {
protected:
    ScopedTempDir dir{"kelmo-storage"};
    ScopedEnv projdb{"SUITE_PROJDB_DIR", dir.path() + "/projdb"};
    testing::ProjectDatabase start;
    // The 7 is the template id that saved lists are expected to carry when they are read back.
    FakeOwner owner{7};
    std::string folder = dir.path() + "/lists";

    void SetUp() override { fs::create_directory(folder); }

    // The sample list saved; its path.
    std::string SaveSample(std::unique_ptr<CCLCodelist>* out = nullptr) {
        auto list = SampleList(owner, folder);
        CCLDBStorage storage(&owner, owner.tpl);
        storage.BeginAccess();
        SaveList(storage, *list);
        storage.EndAccess();
        // The caller gets the very object that was saved, with the id and state the save gave it,
        // and not a second list built the same way.
        if (out) *out = std::move(list);
        return folder + "/ROADS.crf";
    }
};

// Checks one save from three sides: the location row, the file read directly, and the storage's
// own working set, which reaches the list through its location.
TEST_F(StorageTest, SavedListReadsBackWholeWithItsLocationAndId) {
    std::unique_ptr<CCLCodelist> list;
    const std::string path = SaveSample(&list);
    EXPECT_EQ(list->GetState(), CL_STATE_UNCHANGED);
    // The computed id is unsigned while the list keeps a signed one, so an id with its top bit set
    // would look negative without the cast.
    EXPECT_EQ(uint32_t(list->GetId()), ComputeCodelistId("ROADS", folder, list->GetModified()));
    EXPECT_EQ(list->GetLayer(0)->GetCode(0)->GetState(), CL_STATE_UNCHANGED);
    EXPECT_TRUE(HiddenEntries(folder).empty());

    const auto location = LocationNamed("ROADS");
    ASSERT_TRUE(location);
    EXPECT_STREQ(location->SZCODELISTPATH, path.c_str());
    EXPECT_EQ(Field(location->LCODELISTID), list->GetId());
    EXPECT_GT(Field(location->DLASTINUSE), 50000.0);

    const auto read = ReadListFile(owner, path);
    EXPECT_EQ(read->GetName(), "ROADS");
    EXPECT_EQ(read->GetAuthor(), "Ann");
    EXPECT_EQ(read->GetFolder(), folder);
    // The time has to come back exactly, not just nearly, because the id is computed from it.
    EXPECT_EQ(read->GetModified(), list->GetModified());
    EXPECT_EQ(read->GetTemplateId(), 7);
    EXPECT_EQ(read->GetId(), list->GetId());
    // "07" is stored as shortcut 7; every other field comes back as it was.
    list->GetLayer(0)->GetCode(0)->SetShortcut("7");
    EXPECT_EQ(Describe(*read), Describe(*list));

    // The working set: the same list from its location, with the stored id.
    CCLDBStorage storage(&owner, owner.tpl);
    storage.BeginAccess();
    // The header starts blank, so whatever it holds after the call was read from the database.
    CCLCodelist header(&owner, "", -1, CL_STATE_UNCHANGED, -1.0, "", "");
    storage.ReadHeaderAt(0, header);
    EXPECT_EQ(header.GetName(), "ROADS");
    EXPECT_EQ(header.GetId(), list->GetId());
    EXPECT_EQ(header.GetTemplateId(), 7);
    testing::LoadContents(storage, header);
    EXPECT_EQ(Describe(header), Describe(*list));
    // With one location, index 1 lies just past the end. The call then leaves the list blank and
    // does not throw.
    CCLCodelist past(&owner, "", -1, CL_STATE_UNCHANGED, -1.0, "", "");
    storage.ReadHeaderAt(1, past);
    EXPECT_EQ(past.GetName(), "");
    // Another reference opening and closing the project database leaves it open for the storage.
    EXPECT_EQ(LocationCount(), 1);
    // Locations are found whatever the case of the name: "roads" and "Roads" both lead to the row
    // stored as ROADS.
    EXPECT_EQ(storage.FindLocation("roads"), 0);
    EXPECT_EQ(storage.GetFilePathByName("Roads"), path);
    EXPECT_EQ(storage.GetFileTemplateId(path), 7);
    storage.EndAccess();
}

// Saves one code with eight attributes and reads the rows with plain SQL, so that the stored form
// itself is fixed and not only what the storage's own reader makes of it.
TEST_F(StorageTest, AttributeRecordsAsStored) {
    struct Case {
        AttributeFields fields;
        // The stored value type is the list's type plus one, so 0, 1 and 2 become 1, 2 and 3; the
        // unknown type 7 is stored as 1, like a text. The flags add up the region, 4 for kind 1 or
        // 16 for kind 2, and 8 when there is a default.
        int valueType, flags;
        // For a choice list this is the position of the default counted from 1, for other numbers
        // the number itself, for a plain text 1, and without a default 0.
        double value;
        std::optional<std::string> defaultText;  // NULL for a list kept as items
        std::vector<std::string> items;
    };
    // A4 shows the sums: region 1, kind 1 and a default give 1 + 4 + 8 = 13, and green, the second
    // of three items, gives value 2. A5 gives 16 + 8 = 24 for kind 2 with a default. A2 and A7
    // show that items of type real are rewritten in short form, 1.50 as 1.5 and 0.5 as .5.
    const Case cases[] = {
        {{"A1", 0, 0, 0, "", "abc"}, 1, 8, 1.0, "abc", {}},
        {{"A2", 0, 1, 2, "1.50 4", "2.5"}, 2, 10, 2.5, std::nullopt, {"1.5", "4"}},
        {{"A3", 0, 0, 0, "", "None"}, 1, 0, 0.0, "", {}},
        {{"A4", 1, 0, 1, "red green blue", "green"},
         1,
         13,
         2.0,
         std::nullopt,
         {"red", "green", "blue"}},
        {{"A5", 2, 2, 0, "", "-3"}, 3, 24, -3.0, "", {}},
        {{"A6", 1, 2, 2, "0 9", "None"}, 3, 6, 0.0, std::nullopt, {"0", "9"}},
        {{"A7", 0, 1, 1, "0.5 1.25", "1.25"}, 2, 9, 2.0, std::nullopt, {".5", "1.25"}},
        {{"A8", 0, 7, 0, "", "None"}, 1, 0, 0.0, "", {}},
    };
    auto list = std::make_unique<CCLCodelist>(&owner, "FLAGS", -1, CL_STATE_NEW, -1.0, "", folder);
    CCLLayer& layer = AddLayer(*list, "L");
    CCLCode& code = AddCode(layer, "C", "", "Point", "");
    for (const Case& c : cases) AddAttribute(code, c.fields);
    AddCode(layer, "K1", "", "Free", "");
    AddCode(layer, "K2", "", "Bogus", "");
    AddCode(layer, "K3", "", "Polygon", "");
    {
        // The block ends the storage before the file is opened directly, so the queries below see
        // a finished save.
        CCLDBStorage storage(&owner, owner.tpl);
        storage.BeginAccess();
        SaveList(storage, *list);
        storage.EndAccess();
    }
    sqlite_util::Connection db = OpenFile(folder + "/FLAGS.crf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.name);
        sqlite_util::Statement s(
            db.get(),
            "SELECT number, value_type, flags, value, default_text FROM attribute WHERE name = ?");
        s.Bind(1, std::string(c.fields.name));
        ASSERT_EQ(s.Step(), SQLITE_ROW);
        EXPECT_EQ(s.Int(1), c.valueType);
        EXPECT_EQ(s.Int(2), c.flags);
        EXPECT_DOUBLE_EQ(s.Real(3), c.value);
        if (c.defaultText)
            EXPECT_EQ(s.Text(4), *c.defaultText);
        else
            EXPECT_TRUE(s.IsNull(4));
        // Items belong to their attribute by its number, column 0 of the row above. Reading them
        // by position matters because a stored choice is only an index into this order.
        sqlite_util::Statement items(
            db.get(), "SELECT text FROM attribute_item WHERE attribute = ? ORDER BY position");
        items.Bind(1, s.Int(0));
        std::vector<std::string> got;
        while (items.Step() == SQLITE_ROW) got.push_back(items.Text(0));
        EXPECT_EQ(got, c.items);
    }
    // Object types by their number; a text that is none of them is a point.
    sqlite_util::Statement kinds(db.get(), "SELECT code, kind FROM code ORDER BY number");
    std::vector<std::string> got;
    while (kinds.Step() == SQLITE_ROW) got.push_back(kinds.Text(0) + "=" + kinds.Text(1));
    EXPECT_EQ(got, (std::vector<std::string>{"C=1", "K1=4", "K2=1", "K3=3"}));
    sqlite_util::Statement shortcuts(db.get(), "SELECT count(*) FROM shortcut");
    ASSERT_EQ(shortcuts.Step(), SQLITE_ROW);
    EXPECT_EQ(shortcuts.Int(0), 0);  // empty shortcut texts store none
}

// Takes a list through the conversion functions in both directions, so the storage and the
// conversions have to agree on the database format.
TEST_F(StorageTest, ListsWrittenHereAndByTheConversionsReadEachOther) {
    const std::string path = SaveSample();
    const std::string qxf = dir.path() + "/out.qxf";
    ASSERT_EQ(CodelistDbToQXF(path.c_str(), qxf.c_str(), nullptr, 2), 0);
    const auto text = platform::ReadFile(qxf);
    ASSERT_TRUE(text);
    std::vector<std::vector<std::string>> lines;
    for (std::string_view line : platform::SplitLines(*text, platform::LineEnds::Cr))
        if (!line.empty()) lines.push_back(code_block::ParseLine(line));
    // One line for each code, R1, R2, T1 and T2; the layers leave no line. In the first, Width 2.5
    // is written with three decimals as 2.500, while Speed's chosen 50.5 keeps the text of its
    // item. Extra has no default and gives an empty field, and Name, two bounds without a default,
    // gives the first bound, a.
    ASSERT_EQ(lines.size(), 4u);
    // A choice list gives its chosen item, a value without choice its number.
    EXPECT_EQ(lines[0], (std::vector<std::string>{"R1", "2.500", "gravel", "abc def", "2", "", "3",
                                                  "50.5", "a"}));
    // R2 has no attributes, so its line holds the code alone.
    EXPECT_EQ(lines[1], std::vector<std::string>{"R2"});
    EXPECT_EQ(lines[2], (std::vector<std::string>{"T1", "3.250", "12"}));

    // The other way: code blocks made into a database by the conversion, read here.
    const std::string blocks = dir.path() + "/in.qxf";
    // Word 1 is the code, and the words after it become the attributes Info1 and Info2. The 7.5
    // arrives as a text of type 0, because the blocks carry no value types.
    ASSERT_TRUE(platform::WriteFileAtomically(
        blocks, code_block::Word(1, "K1") + code_block::Word(2, "v1") + code_block::Word(3, "7.5") +
                    "\r\n" + code_block::Word(1, "K2") + "\r\n"));
    const std::string imported = folder + "/IMP.crf";
    ASSERT_EQ(QXFToCodelistDb(blocks.c_str(), imported.c_str(), nullptr, 2), 0);
    const auto read = ReadListFile(owner, imported);
    // The code blocks contain no list name, so the list is named after its file, IMP.crf.
    EXPECT_EQ(read->GetName(), "IMP");
    EXPECT_EQ(Describe(*read),
              "layer Default\n"
              " code K1 '' Free shortcut ''\n"
              "  attribute Info1 kind 0 type 0 region 0 values '' default 'v1'\n"
              "  attribute Info2 kind 0 type 0 region 0 values '' default '7.5'\n"
              " code K2 '' Free shortcut ''\n");
}

// The project database keeps one row for each list name, whatever the folder. Saving ROADS in a
// second folder therefore redirects the row and adds none.
TEST_F(StorageTest, ASecondSaveReplacesTheFileAndTheLocationRowOfThatName) {
    std::unique_ptr<CCLCodelist> list;
    const std::string path = SaveSample(&list);
    const int32_t first = list->GetId();
    // Another list of the same name elsewhere takes over the row.
    const std::string other = dir.path() + "/other";
    fs::create_directory(other);
    list->SetFolder(other);
    list->GetLayer(0)->SetName("Streets");
    list->MarkModified();
    {
        CCLDBStorage storage(&owner, owner.tpl);
        storage.BeginAccess();
        SaveList(storage, *list);
        storage.EndAccess();
    }
    EXPECT_EQ(LocationCount(), 1);
    const auto location = LocationNamed("ROADS");
    ASSERT_TRUE(location);
    EXPECT_EQ(std::string(location->SZCODELISTPATH), other + "/ROADS.crf");
    EXPECT_EQ(Field(location->LCODELISTID), list->GetId());
    // The folder is part of what the id is computed from, so the moved list does not keep its
    // first id.
    EXPECT_NE(list->GetId(), first);
    EXPECT_EQ(ReadListFile(owner, other + "/ROADS.crf")->GetLayer(0)->GetName(), "Streets");
    // Only the row moves: the database in the first folder still has the old layer name.
    EXPECT_EQ(ReadListFile(owner, path)->GetLayer(0)->GetName(), "Roads");
}

TEST_F(StorageTest, AFailedWriteKeepsTheOldFileAndTheList) {
    std::unique_ptr<CCLCodelist> list;
    const std::string path = SaveSample(&list);
    const std::string before = Describe(*ReadListFile(owner, path));
    const int32_t id = list->GetId();
    const double modified = list->GetModified();
    // The list is unchanged after SaveSample. Marking it first lets the state check at the end
    // show that a failed save does not reset the mark.
    list->MarkModified();
    // An item list longer than the record holds is refused, not cut.
    AddAttribute(*list->GetLayer(1)->GetCode(1),
                 {"Long", 0, 0, 1, std::string(300, 'x').c_str(), "None"});
    {
        CCLDBStorage storage(&owner, owner.tpl);
        storage.BeginAccess();
        try {
            SaveList(storage, *list);
            // FAIL returns from the test and does not throw, so the handler below sees only what
            // the save itself threw.
            FAIL() << "saved";
        } catch (const CCLDBException& e) {
            // The function name places the failure at the adding of a record, when the new
            // database already exists in the working folder. That is why the later check for
            // hidden entries has something to prove.
            EXPECT_EQ(e.GetFunctionName(), "DBM_Add");
            EXPECT_EQ(e.GetCode(), DBM_ERR_ARGUMENT);
        }
        storage.EndAccess();
    }
    EXPECT_EQ(list->GetState(), CL_STATE_CHANGED);
    // Id and time keep their old values together, so the list in memory still matches the file and
    // the location row that remain.
    EXPECT_EQ(list->GetId(), id);
    EXPECT_EQ(list->GetModified(), modified);
    EXPECT_EQ(Describe(*ReadListFile(owner, path)), before);
    EXPECT_EQ(Field(LocationNamed("ROADS")->LCODELISTID), id);
    EXPECT_TRUE(HiddenEntries(folder).empty());
}

// Calls the steps of a save one by one, because a second connection has to get at the new database
// after it is written and before it is committed.
TEST_F(StorageTest, ACloseThatCannotStoreFailsTheSave) {
    std::unique_ptr<CCLCodelist> list;
    const std::string path = SaveSample(&list);
    const std::string before = Describe(*ReadListFile(owner, path));
    const int32_t id = list->GetId();
    list->MarkModified();
    CCLDBStorage storage(&owner, owner.tpl);
    storage.BeginAccess();
    storage.CreateDatabase(*list);
    storage.WriteLayer(*list, *list->GetLayer(0));
    // A reader of the new database holds it: its close cannot commit.
    const auto hidden = HiddenEntries(folder);
    // The commit has not yet moved the database into place, so the single working folder still
    // holds it.
    ASSERT_EQ(hidden.size(), 1u);
    sqlite_util::Connection reader = OpenFile(hidden[0] + "/ROADS.crf");
    // In SQLite a plain BEGIN takes no lock. The first step of the SELECT takes the shared lock,
    // and the open transaction with its unfinished statement keeps it, which stops the writer from
    // committing.
    ASSERT_TRUE(reader.Exec("BEGIN"));
    auto hold = std::make_unique<sqlite_util::Statement>(reader.get(), "SELECT count(*) FROM meta");
    ASSERT_EQ(hold->Step(), SQLITE_ROW);
    try {
        storage.CommitDatabase(*list);
        FAIL() << "committed";
    } catch (const CCLDBException& e) {
        EXPECT_EQ(e.GetFunctionName(), "DBM_Close");
        EXPECT_EQ(e.GetCode(), DBM_ERR_STORAGE);
    }
    // The statement has to go before its connection, and both go before EndAccess, so that nothing
    // holds the working copy when the storage clears up.
    hold.reset();
    reader = sqlite_util::Connection();
    storage.EndAccess();
    EXPECT_EQ(list->GetId(), id);
    EXPECT_EQ(list->GetState(), CL_STATE_CHANGED);
    EXPECT_EQ(Describe(*ReadListFile(owner, path)), before);
    EXPECT_TRUE(HiddenEntries(folder).empty());
}

// The first half asks whether a file could be replaced and writes nothing, so it needs no
// BeginAccess. The second half checks the message shown for such a file.
TEST_F(StorageTest, AReadOnlyTargetIsNotReplacedAndSaysSo) {
    const std::string path = SaveSample();
    auto list = SampleList(owner, folder);
    CCLDBStorage storage(&owner, owner.tpl);
    EXPECT_TRUE(storage.CanReplaceDatabase(*list));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(storage.CanReplaceDatabase(*list));
    // The target path follows from the folder and the name, so a new name points the same list at
    // a path that does not exist.
    list->SetName("NEW");
    EXPECT_TRUE(storage.CanReplaceDatabase(*list));  // nothing there yet

    platform::ScriptedMessageBoxes boxes;
    // Starts at -1, a value the flag is not expected to have, so a box that was never shown could
    // not pass for one shown with flag 0.
    int active = -1;
    // The flag can only be looked at while the box is up: it is 0 then and back at 1 once the
    // report has returned.
    boxes.WhileShown([&](const platform::MessageBoxRequest&) { active = int(GetActiveFlag()); });
    ReportCannotOverwrite(path);
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "File cannot be overwritten:\n" + path +
                                 "\nMaybe file is read-only or locked by another application.");
    EXPECT_EQ(shown[0].caption, "Kelmo");
    EXPECT_EQ(shown[0].type, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(GetActiveFlag(), 1u);
}

TEST_F(StorageTest, RemovingAListTakesItsFileWithOrWithoutALocation) {
    std::unique_ptr<CCLCodelist> list;
    const std::string path = SaveSample(&list);
    {
        CCLDBStorage storage(&owner, owner.tpl);
        storage.BeginAccess();
        storage.RemoveDatabase(*list);
        storage.EndAccess();
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(LocationNamed("ROADS"));

    // A list whose location is gone is still removed: by its folder and name.
    SaveSample(&list);
    EraseLocation("ROADS");
    CCLDBStorage storage(&owner, owner.tpl);
    storage.BeginAccess();
    storage.RemoveDatabase(*list);
    EXPECT_FALSE(fs::exists(path));
    storage.RemoveDatabase(*list);  // nothing left: no failure
    storage.EndAccess();
}

TEST_F(StorageTest, LocationsOfDeletedFilesGoAtTheStart) {
    const std::string path = SaveSample();
    fs::remove(path);
    // Deleting the file does not touch the project database, so the row is still there until a
    // storage begins its access.
    EXPECT_EQ(LocationCount(), 1);
    CCLDBStorage storage(&owner, owner.tpl);
    storage.BeginAccess();
    CCLCodelist list(&owner, "", -1, CL_STATE_UNCHANGED, -1.0, "", "");
    storage.ReadHeaderAt(0, list);
    EXPECT_EQ(list.GetName(), "");
    EXPECT_EQ(storage.GetFilePathByName("ROADS"), "");
    storage.EndAccess();
    // Counted after EndAccess through a separate reference, which shows that the row is really
    // gone and not merely left out of the storage's working set.
    EXPECT_EQ(LocationCount(), 0);
}

TEST_F(StorageTest, ANewerDatabaseGivesTheVersionMessage) {
    const std::string path = SaveSample();
    // Raises the stored major version to 3, and this is where the 3.0 in the expected message
    // comes from.
    ASSERT_TRUE(OpenFile(path).Exec("UPDATE meta SET value = '3' WHERE key = 'major'"));
    CCLDBStorage storage(&owner, owner.tpl);
    storage.BeginAccess();
    CCLCodelist list(&owner, "", -1, CL_STATE_UNCHANGED, -1.0, "", "");
    try {
        storage.ReadHeaderAt(0, list);
        FAIL() << "read";
    } catch (const CCLDBException& e) {
        // The code -1 and the empty function name set a version mismatch apart from a failed DBM
        // call, which names its function.
        EXPECT_EQ(e.GetCodeString(), "-1");
        EXPECT_EQ(e.GetText(),
                  "Code version 3.0 and database version  1.0 mismatch, please upgrade。");
        EXPECT_EQ(e.GetDatabaseName(), "Halvo Plot-DB");
        EXPECT_EQ(e.GetFunctionName(), "");
    }
    storage.EndAccess();
}

TEST_F(StorageTest, AFileThatIsNoCodeListDatabaseHoldsNothing) {
    const std::string path = SaveSample();
    const auto whole = platform::ReadFile(path);
    ASSERT_TRUE(whole);
    // Both shortened cases start like a real database. SQLite's file header is 100 bytes long, so
    // the last case keeps exactly the header and nothing after it.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "no database at all\n"},
        {"cut short", whole->substr(0, whole->size() / 2)},
        {"header only", whole->substr(0, 100)},
    };
    // One storage serves all the cases, so each failure also has to leave it usable for the next.
    CCLDBStorage storage(&owner, owner.tpl);
    storage.BeginAccess();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bad = dir.Write("BAD.crf", c.bytes);
        CCLCodelist list(&owner, "", -1, CL_STATE_UNCHANGED, -1.0, "", "");
        try {
            storage.ReadFileHeader(bad, &list);
            FAIL() << "read";
        } catch (const CCLDBException& e) {
            EXPECT_EQ(e.GetFunctionName(), "DBM_Find");
        }
        // The exception comes before anything is filled in, so the caller's list stays blank.
        EXPECT_EQ(list.GetName(), "");
        EXPECT_EQ(list.GetLayerCount(), 0);
    }
    // A missing file is not treated as an error: the name comes back empty. The list argument may
    // be null when only the name is wanted.
    EXPECT_EQ(storage.ReadFileHeader(dir.File("missing.crf"), nullptr), "");
    storage.EndAccess();
}

// A list whose file went after its header was read: the failed open itself is what the reader
// hears, not a read through a handle that was never opened.
TEST_F(StorageTest, AFileGoneBeforeItsContentsAreReadFailsWithItsOpen) {
    const std::string path = SaveSample();
    CCLCodelist list(&owner, "", -1, CL_STATE_UNCHANGED, -1.0, "", "");
    CCLDBStorage storage(&owner, owner.tpl);
    storage.BeginAccess();
    storage.ReadFileHeader(path, &list);
    storage.EndAccess();
    // The removal falls between two accesses: the header was read in the first, and the second has
    // to open the file again to get the contents.
    ASSERT_TRUE(fs::remove(path));
    storage.BeginAccess();
    try {
        testing::LoadContents(storage, list);
        FAIL() << "read";
    } catch (const CCLDBException& e) {
        EXPECT_EQ(e.GetFunctionName(), "DBM_Open");
    }
    storage.EndAccess();
    EXPECT_EQ(list.GetLayerCount(), 0);
}

TEST_F(StorageTest, AListIsExtractedFromAControlDatabase) {
    // A control database of two lists, each with one layer and code.
    for (const char* name : {"FIRST", "SECOND"}) {
        // The record gives only a file name, which is looked up in this work folder. Both rounds
        // use ctrl.ref, so the second list is added to the same database.
        ASSERT_EQ(DBM_SetWorkDB(folder.c_str()), DBM_OK);
        _DBM_CODELIST record{};
        codelist_db::SetFieldText(record.name, sizeof record.name, name);
        codelist_db::SetFieldText(record.fileName, sizeof record.fileName, "ctrl.ref");
        ASSERT_EQ(DBM_Create(&record), DBM_OK);
        int16_t handle = -1;
        ASSERT_EQ(DBM_Open(&record, &handle, DBM_OPEN_WRITE), DBM_OK);
        _DBM_LAYER layer{};
        codelist_db::SetFieldText(layer.name, sizeof layer.name, std::string("L") + name);
        // The layer has to be added before the code, because the code refers to it by the number
        // the layer has after this call.
        ASSERT_EQ(DBM_Add(handle, &layer), DBM_OK);
        _DBM_THEMCODE code{};
        code.layer = layer.number;
        codelist_db::SetFieldText(code.code, sizeof code.code, std::string(name, 2));
        code.kind = DBM_KIND_POLYGON;
        ASSERT_EQ(DBM_Add(handle, &code), DBM_OK);
        ASSERT_EQ(DBM_Close(handle), DBM_OK);
    }
    CCLDBStorage storage(&owner, owner.tpl);
    storage.BeginAccess();
    // Without being told which list to read, the header call gives the first one in the database.
    EXPECT_EQ(storage.ReadFileHeader(folder + "/ctrl.ref", nullptr), "FIRST");
    // Writes the chosen list to a file of its own, SECOND.crf, in the same folder. The comparison
    // below shows that nothing of FIRST comes along.
    storage.ExtractCodelist(folder, "SECOND");
    storage.EndAccess();
    const auto read = ReadListFile(owner, folder + "/SECOND.crf");
    EXPECT_EQ(read->GetName(), "SECOND");
    EXPECT_EQ(Describe(*read), "layer LSECOND\n code SE '' Polygon shortcut ''\n");
}

TEST_F(StorageTest, TextsThatDoNotFitTheirFieldsAreRefused) {
    // Each case makes one edit to an otherwise valid sample list, so a refusal can only come from
    // that edit. Lambdas without captures fit into a plain function pointer.
    const struct {
        const char* what;
        void (*change)(CCLCodelist&);
    } cases[] = {
        {"layer name", [](CCLCodelist& l) { l.GetLayer(0)->SetName(std::string(31, 'L')); }},
        {"code", [](CCLCodelist& l) { l.GetLayer(0)->GetCode(0)->SetCode("123456789"); }},
        {"shortcut below 0", [](CCLCodelist& l) { l.GetLayer(0)->GetCode(0)->SetShortcut("-7"); }},
        {"attribute name",
         [](CCLCodelist& l) {
             l.GetLayer(0)->GetCode(0)->GetAttribute(0)->SetName(std::string(31, 'a'));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = SampleList(owner, folder);
        c.change(*list);
        CCLDBStorage storage(&owner, owner.tpl);
        storage.BeginAccess();
        EXPECT_THROW(SaveList(storage, *list), CCLDBException);
        storage.EndAccess();
        // Nothing was saved to this folder before, so the missing file shows that a refused list
        // leaves no partial database under its final name. The next case relies on that too.
        EXPECT_FALSE(fs::exists(folder + "/ROADS.crf"));
    }
}

// The extension is added to the name and never replaces a part that looks like one: V1.2 becomes
// V1.2.crf and Y.crf becomes Y.crf.crf. Otherwise X.ref and a list named X would share a file.
TEST_F(StorageTest, NamesWithAFullStopKeepAFileOfTheirOwn) {
    for (const char* name : {"V1.2", "X.ref", "Y.crf"}) {
        SCOPED_TRACE(name);
        auto list = SampleList(owner, folder);
        list->SetName(name);
        {
            CCLDBStorage storage(&owner, owner.tpl);
            storage.BeginAccess();
            SaveList(storage, *list);
            storage.EndAccess();
        }
        const std::string path = folder + "/" + name + ".crf";
        ASSERT_TRUE(fs::exists(path));
        EXPECT_EQ(ReadListFile(owner, path)->GetName(), name);
        CCLDBStorage storage(&owner, owner.tpl);
        storage.BeginAccess();
        storage.RemoveDatabase(*list);
        storage.EndAccess();
        EXPECT_FALSE(fs::exists(path));
    }
    // Also covers dot-named entries, so neither the saves nor the removals leave a working folder
    // behind.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(StorageTest, WithoutTheProjectDatabaseTaskNoStorageIsMade) {
    // Task 1 is how the storage gets its project database, so without it the constructor has to
    // fail.
    IDatabaseTask::UnregisterTask(1);
    EXPECT_THROW(CCLDBStorage(&owner, owner.tpl), CDatabaseTaskException);
    // The registration belongs to the whole process and not to the fixture, so it has to be put
    // back for the tests that run later. The storage made on the next line shows that it works
    // again.
    IDatabaseTask::RegisterTask(1, [] { return static_cast<void*>(GetIProjDb()); });
    CCLDBStorage storage(&owner, owner.tpl);
}

}  // namespace
}  // namespace kelmo

/*
 * Runs the DBM_* calls against real database files in a temporary working folder and checks both
 * the records that come back and the result codes. A typical test creates a list and opens it
 * through the fixture, adds layers, codes and attributes through the handle, closes it, and then
 * reads again through a fresh open, so that the checks see what reached the file. Some tests
 * change files behind the library's back, with the SQLite API or the sqlite3 program, to see how
 * damaged, foreign or older files are treated. The working folder belongs to the calling thread,
 * so it has to be set before any call that names a list. The date conversions are tested apart,
 * without a database.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "outside/codelist_db/dbm.h"
#include "platform/files.h"
#include "platform/testing/run_program.h"
#include "platform/testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own as working folder, so list names may repeat between tests.
class CodelistDb : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DBM_SetWorkDB(dir_.c_str()), DBM_OK); }

    // The record starts zeroed, so fields a test does not set are 0 or empty. With file left
    // empty, the list name decides which file is meant. The copies are unchecked: both texts must
    // fit their fields with the NUL.
    static _DBM_CODELIST List(const char* name, const char* file = "") {
        _DBM_CODELIST l{};
        std::strcpy(l.name, name);
        std::strcpy(l.fileName, file);
        return l;
    }
    // Passes the name as list name and file name alike, and stops at the first result that is not
    // DBM_OK. The description, date and class set here are the values the header test expects to
    // read back.
    int16_t CreateAndOpen(const char* name, int16_t* h, int mode = DBM_OPEN_WRITE) {
        _DBM_CODELIST l = List(name, name);
        std::strcpy(l.description, "Surveyor");
        l.created = 60000.5;
        l.listClass = 5000;
        if (const int16_t rc = DBM_Create(&l); rc != DBM_OK) return rc;
        return DBM_Open(&l, h, mode);
    }
    static uint16_t AddLayer(int16_t h, const char* name) {
        _DBM_LAYER l{};
        std::strcpy(l.name, name);
        EXPECT_EQ(DBM_Add(h, &l), DBM_OK);
        return l.number;
    }
    // The new number comes back in the record that DBM_Add was given. The check is an EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    static uint16_t AddCode(int16_t h, uint16_t layer, const char* code, uint8_t kind = 1) {
        _DBM_THEMCODE c{};
        c.layer = layer;
        std::strcpy(c.code, code);
        std::strcpy(c.description, "desc");
        c.kind = kind;
        EXPECT_EQ(DBM_Add(h, &c), DBM_OK) << code;
        return c.number;
    }
    // The text may hold several items separated by byte 1. It is copied by length without a NUL,
    // which the zeroed record supplies, so it must be shorter than the field.
    static uint16_t AddAttr(int16_t h, uint16_t code, const char* name, const std::string& text,
                            uint8_t flags, uint8_t type = 1, double value = 0) {
        _DBM_ATTRIB a{};
        a.code = code;
        std::strcpy(a.name, name);
        std::memcpy(a.text, text.data(), text.size());
        a.flags = flags;
        a.valueType = type;
        a.value = value;
        EXPECT_EQ(DBM_Add(h, &a), DBM_OK) << name;
        return a.number;
    }

    // Must stay declared before dir_, which is initialised from it; members are initialised in
    // order of declaration.
    const platform::testing::ScopedTempDir tmp_{"codelist-db"};
    const fs::path dir_ = tmp_.path();
};

TEST_F(CodelistDb, ContentsComeBackInLayerAndCodeOrder) {
    int16_t h = -1;
    ASSERT_EQ(CreateAndOpen("Roads", &h), DBM_OK);
    const uint16_t l1 = AddLayer(h, "Kerbs");
    const uint16_t l2 = AddLayer(h, "Trees");
    EXPECT_EQ(l1, 1);
    EXPECT_EQ(l2, 2);
    // Codes added out of layer order still read back layer by layer.
    const uint16_t oak = AddCode(h, l2, "OAK", 1);
    const uint16_t kerb = AddCode(h, l1, "KERB", 2);
    // Layer 0 stands for no layer: the code is accepted although no layer has that number, and it
    // sorts ahead of the codes in layer 1.
    const uint16_t free = AddCode(h, 0, "FREE", 4);
    DBM_CODE_SHORTCUT sc{kerb, 7};
    ASSERT_EQ(DBM_Add(h, &sc), DBM_OK);
    // The attributes of the two codes are added interleaved, kerb, oak, kerb, so the reads below
    // show that they are grouped by code and not returned in order of entry.
    AddAttr(h, kerb, "Height", "", DBM_ATTR_VALUE | DBM_ATTR_MANDATORY, 2, 0.15);
    AddAttr(h, oak, "Age", "young tree\x01old", DBM_ATTR_CHOICE | DBM_ATTR_VALUE, 1, 2);
    AddAttr(h, kerb, "Colour", "grey", DBM_ATTR_VALUE, 1, 1.0);
    ASSERT_EQ(DBM_Close(h), DBM_OK);

    _DBM_CODELIST l = List("Roads");
    ASSERT_EQ(DBM_Open(&l, &h, DBM_OPEN_READ), DBM_OK);
    std::vector<std::string> order;
    _DBM_THEMCODE c{};
    // The first pass asks for the first record and later ones for the next. Any result other than
    // DBM_OK ends the loop, so the extra read after it checks that the walk stopped at the end and
    // not on an error.
    for (int seq = DBM_SEQ_FIRST; DBM_Read(h, &c, seq) == DBM_OK; seq = DBM_SEQ_NEXT)
        order.push_back(c.code);
    // Added as OAK (layer 2), KERB (layer 1), FREE (layer 0); read back by rising layer.
    EXPECT_EQ(order, (std::vector<std::string>{"FREE", "KERB", "OAK"}));
    EXPECT_EQ(DBM_Read(h, &c, DBM_SEQ_NEXT), DBM_END);

    // The codes of one layer: find the first, read on until another layer comes.
    c = {};
    c.layer = l1;
    ASSERT_EQ(DBM_Find(h, &c, DBM_KEY_CODES_OF_LAYER, DBM_COMP_EQUAL), DBM_OK);
    EXPECT_STREQ(c.code, "KERB");
    EXPECT_EQ(c.kind, 2);
    // A successful find also sets the reading position, so this read goes on from KERB. It does
    // not stop at the layer's last code: the caller has to compare the layer.
    ASSERT_EQ(DBM_Read(h, &c, DBM_SEQ_NEXT), DBM_OK);
    EXPECT_EQ(c.layer, l2);

    _DBM_ATTRIB a{};
    a.code = kerb;
    ASSERT_EQ(DBM_Find(h, &a, DBM_KEY_OF_CODE, DBM_COMP_EQUAL), DBM_OK);
    EXPECT_STREQ(a.name, "Height");
    EXPECT_EQ(a.valueType, 2);
    EXPECT_EQ(a.flags, DBM_ATTR_VALUE | DBM_ATTR_MANDATORY);
    EXPECT_EQ(double(a.value), 0.15);  // a copy: the field is packed
    ASSERT_EQ(DBM_Read(h, &a, DBM_SEQ_NEXT), DBM_OK);
    EXPECT_STREQ(a.name, "Colour");
    EXPECT_STREQ(a.text, "grey");
    // Height and Colour are kerb's two attributes, and no code after kerb has any, so the walk
    // ends here. Oak's attribute lies before kerb's, because oak was added first and has the lower
    // number.
    EXPECT_EQ(DBM_Read(h, &a, DBM_SEQ_NEXT), DBM_END);
    a = {};
    a.code = oak;
    ASSERT_EQ(DBM_Find(h, &a, DBM_KEY_OF_CODE, DBM_COMP_EQUAL), DBM_OK);
    // Items are separated by byte 1 only, so an item may hold blanks.
    EXPECT_STREQ(a.text, "young tree\x01old");
    ASSERT_EQ(DBM_Read(h, &a, DBM_SEQ_NEXT), DBM_OK);  // the next code's first attribute
    EXPECT_EQ(a.code, kerb);

    DBM_CODE_SHORTCUT found{kerb, 0};
    ASSERT_EQ(DBM_Find(h, &found, DBM_KEY_OF_CODE, DBM_COMP_EQUAL), DBM_OK);
    EXPECT_EQ(found.shortcut, 7);
    // Oak exists but was given no shortcut, which is reported as not found and not as an argument
    // error.
    found = {oak, 0};
    EXPECT_EQ(DBM_Find(h, &found, DBM_KEY_OF_CODE, DBM_COMP_EQUAL), DBM_NOT_FOUND);

    _DBM_LAYER layer{};
    std::strcpy(layer.name, "Trees");
    ASSERT_EQ(DBM_Find(h, &layer, DBM_KEY_LAYER_NAME, DBM_COMP_EQUAL), DBM_OK);
    EXPECT_EQ(layer.number, l2);
    c = {};
    std::strcpy(c.code, "FREE");
    ASSERT_EQ(DBM_Find(h, &c, DBM_KEY_CODE_TEXT, DBM_COMP_EQUAL), DBM_OK);
    EXPECT_EQ(c.number, free);
    EXPECT_EQ(DBM_Close(h), DBM_OK);
}

// Pairs each kind of refused call with its own result code, so that callers can tell a duplicate,
// a missing parent, a bad argument, a dead handle and a read-only list apart.
TEST_F(CodelistDb, RefusalsAndTheirResults) {
    int16_t h = -1;
    ASSERT_EQ(CreateAndOpen("List", &h), DBM_OK);
    const uint16_t code = AddCode(h, 0, "A");
    AddLayer(h, "L");
    AddAttr(h, code, "N", "", 0);

    _DBM_LAYER layer{};
    std::strcpy(layer.name, "L");
    EXPECT_EQ(DBM_Add(h, &layer), DBM_EXISTS);
    _DBM_THEMCODE c{};
    std::strcpy(c.code, "A");
    EXPECT_EQ(DBM_Add(h, &c), DBM_EXISTS);
    // The text changes to "B" along with the layer, so that the unknown layer is the only reason
    // left for the refusal.
    c.layer = 99;
    std::strcpy(c.code, "B");
    EXPECT_EQ(DBM_Add(h, &c), DBM_ERR_PARENT);
    c = {};
    EXPECT_EQ(DBM_Add(h, &c), DBM_ERR_ARGUMENT);  // no code text
    _DBM_ATTRIB a{};
    a.code = code;
    std::strcpy(a.name, "N");
    EXPECT_EQ(DBM_Add(h, &a), DBM_EXISTS);
    a.code = 77;
    EXPECT_EQ(DBM_Add(h, &a), DBM_ERR_PARENT);
    // A code takes one shortcut: adding the same record again is a duplicate.
    DBM_CODE_SHORTCUT sc{code, 1};
    EXPECT_EQ(DBM_Add(h, &sc), DBM_OK);
    EXPECT_EQ(DBM_Add(h, &sc), DBM_EXISTS);
    // Key 99 and sequence 2 are values the calls do not know. They are refused as arguments
    // although the handle and the record are good.
    EXPECT_EQ(DBM_Find(h, &layer, 99, DBM_COMP_EQUAL), DBM_ERR_ARGUMENT);
    EXPECT_EQ(DBM_Read(h, &layer, 2), DBM_ERR_ARGUMENT);
    ASSERT_EQ(DBM_Close(h), DBM_OK);
    // The variable still holds the old number after the close, so both calls show that a closed
    // handle is refused.
    EXPECT_EQ(DBM_Close(h), DBM_ERR_HANDLE);
    EXPECT_EQ(DBM_Read(h, &layer, DBM_SEQ_FIRST), DBM_ERR_HANDLE);

    _DBM_CODELIST l = List("List");
    EXPECT_EQ(DBM_Create(&l), DBM_EXISTS);
    // Reopened for reading only: the layer name "New" is unused, so the refused add is due to the
    // mode alone.
    ASSERT_EQ(DBM_Open(&l, &h, DBM_OPEN_READ), DBM_OK);
    std::strcpy(layer.name, "New");
    EXPECT_EQ(DBM_Add(h, &layer), DBM_ERR_READ_ONLY);
    EXPECT_EQ(DBM_Close(h), DBM_OK);
    EXPECT_EQ(DBM_Open(&l, &h, 0), DBM_ERR_ARGUMENT);

    // ".." becomes "...crf", a plain name in the folder.
    for (const char* bad : {"../escape", "a/b", "with\\back", "cr\rlf"}) {
        _DBM_CODELIST b = List("x", bad);
        EXPECT_EQ(DBM_Create(&b), DBM_ERR_ARGUMENT) << bad;
        EXPECT_EQ(DBM_Open(&b, &h, DBM_OPEN_WRITE), DBM_ERR_ARGUMENT) << bad;
    }
    _DBM_CODELIST nameless = List("", "");
    EXPECT_EQ(DBM_Create(&nameless), DBM_ERR_ARGUMENT);
    // The same absent file gives two results: opening reports a missing file, while looking for
    // the list reports that it was not found.
    _DBM_CODELIST missing = List("Missing");
    EXPECT_EQ(DBM_Open(&missing, &h, DBM_OPEN_WRITE), DBM_ERR_NO_FILE);
    EXPECT_EQ(DBM_Find(&missing, DBM_KEY_LIST_NAME, DBM_COMP_EQUAL), DBM_NOT_FOUND);
    EXPECT_EQ(DBM_SetWorkDB((dir_ / "nope").c_str()), DBM_ERR_FOLDER);
}

// Puts files into the folder that must not open as code lists, from plain text to databases that
// SQLite itself accepts, and then tries every one of them by the same three calls.
TEST_F(CodelistDb, ForeignAndHostileFilesAreNoDatabase) {
    const auto write = [&](const char* name, const std::string& bytes) {
        // An ASSERT inside a lambda leaves only the lambda; the test itself goes on after a failed
        // write.
        ASSERT_TRUE(platform::WriteFileAtomically((dir_ / name).string(), bytes));
    };
    write("empty.crf", "");
    write("text.crf", "not a database at all");
    // The length 16 keeps the NUL that ends SQLite's signature. With 84 more bytes the file has
    // the full 100-byte SQLite header, right at the start and nonsense after it, so a check of the
    // signature alone would let it pass.
    write("cut.crf", std::string("SQLite format 3\0", 16) + std::string(84, '\xff'));
    // A real SQLite file of someone else, and one of ours with a trigger slipped in.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "other.crf").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    int16_t h = -1;
    // Made by the library itself, so the added trigger is all that sets this file apart from a
    // good one.
    ASSERT_EQ(CreateAndOpen("trig", &h), DBM_OK);
    ASSERT_EQ(DBM_Close(h), DBM_OK);
    ASSERT_EQ(sqlite3_open((dir_ / "trig.crf").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER t AFTER INSERT ON layer BEGIN DELETE FROM code; END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    // Numbers no reader can walk: text in a number column, a number past 16 bits.
    for (const char* sql : {"UPDATE code SET number = 'abc'", "UPDATE layer SET number = 70000"}) {
        // Position 7 is the first letter after "UPDATE ", the c of code or the l of layer. The
        // files are therefore numc and numl, the names used in the loop below.
        const std::string name = std::string("num") + sql[7];
        ASSERT_EQ(CreateAndOpen(name.c_str(), &h), DBM_OK);
        // Both a layer and a code are added, so that either UPDATE has a row to change. Cut to 16
        // bits, 70000 would turn into 4464 and pass for an ordinary number, hence the need to
        // refuse it.
        AddCode(h, AddLayer(h, "L"), "C");
        ASSERT_EQ(DBM_Close(h), DBM_OK);
        ASSERT_EQ(sqlite3_open((dir_ / (name + ".crf")).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // The exact result may differ with the kind of damage, so the checks ask only that none of the
    // calls succeeds.
    for (const char* name : {"empty", "text", "cut", "other", "trig", "numc", "numl"}) {
        _DBM_CODELIST l = List(name);
        EXPECT_NE(DBM_Open(&l, &h, DBM_OPEN_READ), DBM_OK) << name;
        EXPECT_NE(DBM_Open(&l, &h, DBM_OPEN_WRITE), DBM_OK) << name;
        // Filled afresh, so that nothing the two opens may have left in the record affects the
        // find.
        l = List(name);
        EXPECT_NE(DBM_Find(&l, DBM_KEY_LIST_NAME, DBM_COMP_EQUAL), DBM_OK) << name;
    }
    // An empty file (as a fresh temporary one) can become a database.
    _DBM_CODELIST l = List("empty", "empty.crf");
    EXPECT_EQ(DBM_Create(&l), DBM_OK);
    EXPECT_EQ(DBM_Open(&l, &h, DBM_OPEN_READ), DBM_OK);
    EXPECT_EQ(DBM_Close(h), DBM_OK);
}

// Follows one header through its life: found by file name, updated, found by list name, and
// removed together with its file.
TEST_F(CodelistDb, HeaderFindUpdateVersionAndRemove) {
    int16_t h = -1;
    ASSERT_EQ(CreateAndOpen("Site", &h), DBM_OK);
    // The header is read through the open handle while it writes.
    _DBM_CODELIST l = List("", "site.crf");
    std::strcpy(l.fileName, "Site.crf");
    // The list name is left empty, so the file name is the only key, and the find fills in the
    // rest of the header.
    ASSERT_EQ(DBM_Find(&l, DBM_KEY_LIST_FILE, DBM_COMP_EQUAL), DBM_OK);
    EXPECT_STREQ(l.name, "Site");
    EXPECT_STREQ(l.description, "Surveyor");
    // 60000.5 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(double(l.created), 60000.5);
    EXPECT_EQ(l.listClass, 5000);
    EXPECT_STREQ(l.fileName, "Site.crf");
    std::strcpy(l.description, "Office");
    l.listClass = 12;
    // The update goes by the record and not by the handle, while h is still open for writing on
    // the same file; the open handle must not lock it out.
    ASSERT_EQ(DBM_Update(&l), DBM_OK);
    _DBM_RELEASE db{}, lib{};
    // One version is read from the database and one from the library; for a file just created the
    // two must agree.
    ASSERT_EQ(DBM_GetVersion(h, DBM_TYPE_CODELIST, &db), DBM_OK);
    ASSERT_EQ(DBM_GetDBMVersion(DBM_TYPE_CODELIST, &lib), DBM_OK);
    EXPECT_EQ(db.major, lib.major);
    EXPECT_EQ(db.minor, lib.minor);
    ASSERT_EQ(DBM_Close(h), DBM_OK);

    l = List("Site");
    ASSERT_EQ(DBM_Find(&l, DBM_KEY_LIST_NAME, DBM_COMP_EQUAL), DBM_OK);
    EXPECT_STREQ(l.description, "Office");
    EXPECT_EQ(l.listClass, 12);
    ASSERT_EQ(DBM_Remove(&l), DBM_OK);
    EXPECT_FALSE(fs::exists(dir_ / "Site.crf"));
    EXPECT_EQ(DBM_Remove(&l), DBM_NOT_FOUND);
}

TEST_F(CodelistDb, ExtractCopiesOneListOutOfAControlDatabase) {
    // The first pass creates control.ref and the second adds a list to it. Each list's name also
    // serves as its layer and code text, so rows copied from the wrong list would show.
    for (const char* name : {"First", "Second"}) {
        _DBM_CODELIST l = List(name, "control.ref");
        l.listClass = 9;
        ASSERT_EQ(DBM_Create(&l), DBM_OK) << name;
        int16_t h = -1;
        ASSERT_EQ(DBM_Open(&l, &h, DBM_OPEN_WRITE), DBM_OK);
        const uint16_t layer = AddLayer(h, name);
        const uint16_t code = AddCode(h, layer, name);
        AddAttr(h, code, "Kind", "a\x01b\x01", DBM_ATTR_CHOICE);
        ASSERT_EQ(DBM_Close(h), DBM_OK);
    }
    _DBM_CODELIST dup = List("First", "control.ref");
    EXPECT_EQ(DBM_Create(&dup), DBM_EXISTS);

    _DBM_CODELIST l = List("Second");
    // The record names the list but no control database. The list is copied into a file of its
    // own, and a second call reports that it exists instead of overwriting it.
    ASSERT_EQ(DBM_ExtractCLstFromCtrlDB(&l), DBM_OK);
    EXPECT_EQ(DBM_ExtractCLstFromCtrlDB(&l), DBM_EXISTS);
    _DBM_CODELIST none = List("Third");
    EXPECT_EQ(DBM_ExtractCLstFromCtrlDB(&none), DBM_NOT_FOUND);

    int16_t h = -1;
    l = List("Second");
    ASSERT_EQ(DBM_Open(&l, &h, DBM_OPEN_READ), DBM_OK);
    _DBM_LAYER layer{};
    ASSERT_EQ(DBM_Read(h, &layer, DBM_SEQ_FIRST), DBM_OK);
    EXPECT_STREQ(layer.name, "Second");
    // A single layer, so nothing of the list "First" came along.
    EXPECT_EQ(DBM_Read(h, &layer, DBM_SEQ_NEXT), DBM_END);
    _DBM_THEMCODE c{};
    ASSERT_EQ(DBM_Read(h, &c, DBM_SEQ_FIRST), DBM_OK);
    _DBM_ATTRIB a{};
    // Taken from the record just read, since the test does not rely on the copy keeping the code's
    // number from the control database.
    a.code = c.number;
    ASSERT_EQ(DBM_Find(h, &a, DBM_KEY_OF_CODE, DBM_COMP_EQUAL), DBM_OK);
    EXPECT_EQ(std::string(a.text), std::string("a\x01b\x01"));  // empty last item kept
    EXPECT_EQ(DBM_Close(h), DBM_OK);
    // The record was built with class 0, so the 9 can only come from the extracted file: the
    // header is copied as well as the contents.
    ASSERT_EQ(DBM_Find(&l, DBM_KEY_LIST_NAME, DBM_COMP_EQUAL), DBM_OK);
    EXPECT_EQ(l.listClass, 9);
}

// The extension is appended and does not replace what follows a dot, so "v1.2" becomes v1.2.crf,
// while "x.crf" already has it and stays as it is.
TEST_F(CodelistDb, FileNamesFollowListNames) {
    // Created with the name as file name, opened by the name alone: the same "<name>.crf".
    for (const char* name : {"v1.2", "Plain", "x.crf"}) {
        _DBM_CODELIST create = List(name, name);
        ASSERT_EQ(DBM_Create(&create), DBM_OK) << name;
        _DBM_CODELIST open = List(name);
        int16_t h = -1;
        ASSERT_EQ(DBM_Open(&open, &h, DBM_OPEN_READ), DBM_OK) << name;
        EXPECT_EQ(DBM_Close(h), DBM_OK);
    }
    EXPECT_TRUE(fs::exists(dir_ / "v1.2.crf"));
    EXPECT_TRUE(fs::exists(dir_ / "Plain.crf"));
    EXPECT_TRUE(fs::exists(dir_ / "x.crf"));
}

TEST_F(CodelistDb, EachThreadKeepsItsWorkingFolder) {
    int16_t h = -1;
    ASSERT_EQ(CreateAndOpen("Here", &h), DBM_OK);
    ASSERT_EQ(DBM_Close(h), DBM_OK);
    fs::create_directories(dir_ / "other");
    // Joined at once, so the other thread has certainly set its folder before the find below. That
    // find still succeeds, which shows that this thread's folder did not move.
    std::thread([&] { EXPECT_EQ(DBM_SetWorkDB((dir_ / "other").c_str()), DBM_OK); }).join();
    _DBM_CODELIST l = List("Here");
    EXPECT_EQ(DBM_Find(&l, DBM_KEY_LIST_NAME, DBM_COMP_EQUAL), DBM_OK);
    // A new thread starts with no folder, neither inheriting one from its creator nor sharing one,
    // and its calls fail until it sets its own.
    std::thread([&] {
        _DBM_CODELIST t = List("Here");
        EXPECT_EQ(DBM_Find(&t, DBM_KEY_LIST_NAME, DBM_COMP_EQUAL), DBM_ERR_FOLDER);
    }).join();
}

// The texts are UTF-8 in the file, so that any SQLite tool shows them, and the suite's
// single-byte text at the calls; a file written before with Windows-1252 bytes still reads and
// finds by its names.
TEST_F(CodelistDb, TextsAreUtf8InTheFileAndOlderSingleByteFilesStillRead) {
    int16_t h = -1;
    ASSERT_EQ(CreateAndOpen("B\xe4ume", &h), DBM_OK);  // "Bäume" in the suite's text
    const uint16_t layer = AddLayer(h, "Geb\xfcsch");
    const uint16_t code = AddCode(h, layer, "EICHE\xdf");
    AddAttr(h, code, "F\xe4rbung", "gr\xfcn\x01rot", DBM_ATTR_CHOICE);
    ASSERT_EQ(DBM_Close(h), DBM_OK);
    const std::string file = (dir_ / "B\xe4ume.crf").string();
    ASSERT_TRUE(fs::exists(file));

    // Looks into the file with the sqlite3 program, independent of the library's own conversion of
    // texts. The program has to be installed where the test runs.
    const auto shell = [&](const std::string& sql) {
        const auto r = platform::testing::RunProgram({"sqlite3", file, sql});
        EXPECT_EQ(r.exit_code, 0) << r.output;
        return r.output;
    };
    EXPECT_EQ(shell("SELECT name FROM codelist"), "B\u00e4ume\n");
    EXPECT_EQ(shell("SELECT name FROM layer"), "Geb\u00fcsch\n");
    EXPECT_EQ(shell("SELECT code FROM code"), "EICHE\u00df\n");
    EXPECT_EQ(shell("SELECT name FROM attribute"), "F\u00e4rbung\n");
    EXPECT_EQ(shell("SELECT text FROM attribute_item ORDER BY position"), "gr\u00fcn\nrot\n");

    // Read and found back as the suite's text.
    _DBM_CODELIST list = List("B\xe4ume");
    ASSERT_EQ(DBM_Find(&list, DBM_KEY_LIST_NAME, DBM_COMP_EQUAL), DBM_OK);
    ASSERT_EQ(DBM_Open(&list, &h, DBM_OPEN_READ), DBM_OK);
    _DBM_LAYER l{};
    std::strcpy(l.name, "Geb\xfcsch");
    ASSERT_EQ(DBM_Find(h, &l, DBM_KEY_LAYER_NAME, DBM_COMP_EQUAL), DBM_OK);
    EXPECT_EQ(l.number, layer);
    _DBM_THEMCODE c{};
    std::strcpy(c.code, "EICHE\xdf");
    ASSERT_EQ(DBM_Find(h, &c, DBM_KEY_CODE_TEXT, DBM_COMP_EQUAL), DBM_OK);
    _DBM_ATTRIB a{};
    a.code = code;
    ASSERT_EQ(DBM_Find(h, &a, DBM_KEY_OF_CODE, DBM_COMP_EQUAL), DBM_OK);
    EXPECT_STREQ(a.name, "F\xe4rbung");
    EXPECT_STREQ(a.text, "gr\xfcn\x01rot");
    ASSERT_EQ(DBM_Close(h), DBM_OK);

    // A file written before: Windows-1252 bytes in its TEXT columns.
    shell(
        "UPDATE layer SET name = CAST(X'476562FC736368' AS TEXT);"
        "UPDATE code SET description = CAST(X'4DFC6C6C6572' AS TEXT);"
        "UPDATE code SET code = CAST(X'4F4C44DF' AS TEXT)");
    // The casts stored their bytes unconverted. The file is now mixed: layer name, code and
    // description hold single bytes, while the list name and the attribute texts are still UTF-8.
    ASSERT_EQ(DBM_Open(&list, &h, DBM_OPEN_READ), DBM_OK);
    l = {};
    ASSERT_EQ(DBM_Read(h, &l, DBM_SEQ_FIRST), DBM_OK);
    EXPECT_STREQ(l.name, "Geb\xfcsch");
    std::strcpy(l.name, "Geb\xfcsch");
    // Searching by name must match the older bytes too, not just the UTF-8 form of the name.
    EXPECT_EQ(DBM_Find(h, &l, DBM_KEY_LAYER_NAME, DBM_COMP_EQUAL), DBM_OK);
    c = {};
    std::strcpy(c.code, "OLD\xdf");
    ASSERT_EQ(DBM_Find(h, &c, DBM_KEY_CODE_TEXT, DBM_COMP_EQUAL), DBM_OK);
    EXPECT_STREQ(c.description, "M\xfcller");
    ASSERT_EQ(DBM_Close(h), DBM_OK);
}

TEST(CodelistDbDates, ModifiedJulianDates) {
    struct Case {
        _OVX_DATIME date;
        double mjd;
    };
    // Day 0 is 17 November 1858 at midnight, and the time is the fraction of a day: noon adds 0.5
    // and six o'clock 0.25. The last case falls on a leap day.
    const Case cases[] = {
        {{1858, 11, 17, 0, 0, 0, 0}, 0.0},
        {{2000, 1, 1, 12, 0, 0, 0}, 51544.5},
        {{2024, 2, 29, 6, 0, 0, 0}, 60369.25},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a call which succeeds without writing a result cannot pass the case
        // that expects 0.0.
        double mjd = -1;
        ASSERT_EQ(DBM_DTtoMJD(&c.date, &mjd), DBM_OK);
        EXPECT_DOUBLE_EQ(mjd, c.mjd);
        const _OVX_DATIME back = codelist_db::MjdToDateTime(mjd);
        EXPECT_EQ(std::memcmp(&back, &c.date, sizeof back), 0) << c.mjd;
    }
    // 59/86400 has no exact binary form, so the sum may lie just under 59 seconds; cutting off the
    // fraction could then give 58.
    const _OVX_DATIME seconds = codelist_db::MjdToDateTime(60000.0 + 59.0 / 86400.0);
    EXPECT_EQ(seconds.second, 59);
    const _OVX_DATIME bad{2024, 13, 1, 0, 0, 0, 0};
    double mjd = 0;
    EXPECT_EQ(DBM_DTtoMJD(&bad, &mjd), DBM_ERR_ARGUMENT);
}

}  // namespace

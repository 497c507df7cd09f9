/*
 * Supplies the tests with a folder of their own and a plain in-memory model of a code list. Build
 * writes a model into a real database and Dump reads one back into the same model, so a test can
 * compare what went in with what came out. Both set the library's work folder before they open
 * anything, and refer to layers by name where the database uses numbers.
 */
#pragma once
// Files in a temporary folder per test, a small builder of code-list databases and a dump of a
// database through the library's own reading calls, for comparing what comes back.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "outside/codelist_db/dbm.h"
#include "platform/files.h"
#include "platform/testing/temp_dir.h"

namespace codelist_test {

namespace fs = std::filesystem;

// Each test gets a fresh folder, because the fixture object is made anew for every test.
class TempFolder : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return tmp_.File(name); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        return tmp_.Write(name, bytes);
    }
    std::string Read(const std::string& name) const {
        // A missing file reads as a marker text, so a comparison fails with a readable message
        // instead of an exception.
        return platform::ReadFile(Path(name)).value_or("<missing>");
    }
    // Files of the folder other than those named: leftovers of a failed import.
    std::vector<std::string> OtherFiles(const std::vector<std::string>& known) const {
        std::vector<std::string> other;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string n = e.path().filename().string();
            if (std::find(known.begin(), known.end(), n) == known.end()) other.push_back(n);
        }
        return other;
    }
    const platform::testing::ScopedTempDir tmp_{"dx-codelist"};
    // Has to stay below `tmp_`: members are initialised in the order of declaration, and this one
    // takes its path from it.
    const fs::path dir_ = tmp_.path();
};

// Values are compared exactly, without a tolerance, so tests need numbers that survive the
// conversion unchanged.
struct Attr {
    std::string name;
    uint8_t type = 1;
    uint8_t flags = 0;
    std::string text;
    double value = 0;
    bool operator==(const Attr&) const = default;
};

struct Code {
    std::string layer;  // empty: none
    std::string description;
    uint8_t kind = 1;
    int shortcut = -1;  // -1: none
    std::vector<Attr> attributes;
    bool operator==(const Code&) const = default;
};

// The codes are keyed by their text, so their order in the database plays no part in a comparison.
// The layers keep theirs.
struct List {
    std::string description;
    uint16_t listClass = 0;
    std::vector<std::string> layers;
    std::map<std::string, Code> codes;
};

// GoogleTest finds these overloads by argument type and uses them to print failed comparisons. The
// unprintable item separator is shown as a bar.
inline void PrintTo(const Attr& a, std::ostream* os) {
    std::string text = a.text;
    for (char& c : text)
        if (c == '\x01') c = '|';
    *os << "{" << a.name << " t" << int(a.type) << " f" << int(a.flags) << " '" << text << "' "
        << a.value << "}";
}
inline void PrintTo(const Code& c, std::ostream* os) {
    *os << "{layer '" << c.layer << "' '" << c.description << "' k" << int(c.kind) << " s"
        << c.shortcut << " [";
    for (const Attr& a : c.attributes) PrintTo(a, os);
    *os << "]}";
}

// A failed ASSERT leaves only this function, so the calling test runs on unless it checks for
// fatal failures itself.
inline void Build(const std::string& folder, const std::string& name, const List& list) {
    ASSERT_EQ(DBM_SetWorkDB(folder.c_str()), DBM_OK);
    _DBM_CODELIST rec{};
    // The record starts out zeroed and the last byte is never copied to, so a name that is too
    // long is cut but still terminated.
    std::strncpy(rec.name, name.c_str(), sizeof rec.name - 1);
    std::strncpy(rec.description, list.description.c_str(), sizeof rec.description - 1);
    // A fixed date, at 06:00 by its fraction of a quarter day, keeps the databases alike from run
    // to run.
    rec.created = 60369.25;
    rec.listClass = list.listClass;
    ASSERT_EQ(DBM_Create(&rec), DBM_OK);
    int16_t h = -1;
    ASSERT_EQ(DBM_Open(&rec, &h, DBM_OPEN_WRITE), DBM_OK);
    std::map<std::string, uint16_t> layers;
    for (const std::string& l : list.layers) {
        _DBM_LAYER layer{};
        std::strncpy(layer.name, l.c_str(), sizeof layer.name - 1);
        ASSERT_EQ(DBM_Add(h, &layer), DBM_OK);
        // The number is known only after the add, so the layers go in before the codes that refer
        // to them.
        layers[l] = layer.number;
    }
    for (const auto& [text, c] : list.codes) {
        _DBM_THEMCODE code{};
        // Number 0 stands for no layer. A layer missing from `list.layers` makes at() throw.
        code.layer = c.layer.empty() ? 0 : layers.at(c.layer);
        std::strncpy(code.code, text.c_str(), sizeof code.code - 1);
        std::strncpy(code.description, c.description.c_str(), sizeof code.description - 1);
        code.kind = c.kind;
        ASSERT_EQ(DBM_Add(h, &code), DBM_OK);
        if (c.shortcut >= 0) {
            DBM_CODE_SHORTCUT sc{code.number, uint16_t(c.shortcut)};
            ASSERT_EQ(DBM_Add(h, &sc), DBM_OK);
        }
        for (const Attr& a : c.attributes) {
            _DBM_ATTRIB attr{};
            attr.code = code.number;
            std::strncpy(attr.name, a.name.c_str(), sizeof attr.name - 1);
            attr.valueType = a.type;
            attr.flags = a.flags;
            std::strncpy(attr.text, a.text.c_str(), sizeof attr.text - 1);
            attr.value = a.value;
            ASSERT_EQ(DBM_Add(h, &attr), DBM_OK);
        }
    }
    ASSERT_EQ(DBM_Close(h), DBM_OK);
}

// Uses EXPECT and ADD_FAILURE because ASSERT works only in functions that return void. If the open
// fails, the list comes back empty.
inline List Dump(const std::string& folder, const std::string& fileName) {
    List out;
    EXPECT_EQ(DBM_SetWorkDB(folder.c_str()), DBM_OK);
    _DBM_CODELIST rec{};
    std::strncpy(rec.fileName, fileName.c_str(), sizeof rec.fileName - 1);
    int16_t h = -1;
    if (DBM_Open(&rec, &h, DBM_OPEN_READ) != DBM_OK) {
        ADD_FAILURE() << "cannot open " << fileName;
        return out;
    }
    // Fetches the list's own record by its file name, for the description and class taken from it
    // below.
    EXPECT_EQ(DBM_Find(&rec, DBM_KEY_LIST_FILE, DBM_COMP_EQUAL), DBM_OK);
    out.description = rec.description;
    out.listClass = rec.listClass;
    std::map<uint16_t, std::string> layerNames;
    _DBM_LAYER layer{};
    for (int seq = DBM_SEQ_FIRST; DBM_Read(h, &layer, seq) == DBM_OK; seq = DBM_SEQ_NEXT) {
        out.layers.push_back(layer.name);
        layerNames[layer.number] = layer.name;
    }
    // All codes are gathered before the shortcuts and attributes are looked up, so those lookups
    // cannot disturb the pass over the codes.
    std::vector<_DBM_THEMCODE> codes;
    _DBM_THEMCODE code{};
    for (int seq = DBM_SEQ_FIRST; DBM_Read(h, &code, seq) == DBM_OK; seq = DBM_SEQ_NEXT)
        codes.push_back(code);
    for (const _DBM_THEMCODE& c : codes) {
        Code& dst = out.codes[c.code];
        dst.layer = c.layer ? layerNames[uint16_t(c.layer)] : "";
        dst.description = c.description;
        dst.kind = c.kind;
        // Without a shortcut the find fails and the -1 default stays.
        DBM_CODE_SHORTCUT sc{c.number, 0};
        if (DBM_Find(h, &sc, DBM_KEY_OF_CODE, DBM_COMP_EQUAL) == DBM_OK) dst.shortcut = sc.shortcut;
        _DBM_ATTRIB a{};
        a.code = c.number;
        // Stops at the first attribute of another code, and keeps the attributes in the order in
        // which the library returns them.
        for (int16_t rc = DBM_Find(h, &a, DBM_KEY_OF_CODE, DBM_COMP_EQUAL);
             rc == DBM_OK && a.code == c.number; rc = DBM_Read(h, &a, DBM_SEQ_NEXT))
            dst.attributes.push_back({a.name, a.valueType, a.flags, a.text, a.value});
    }
    EXPECT_EQ(DBM_Close(h), DBM_OK);
    return out;
}

}  // namespace codelist_test

/*
 * Exercises the loading of upload files, their selection from a folder and their sorting into
 * groups, using small files generated into a temporary folder. The fixture's helpers write the
 * files, and Build then loads them into files_ by name and lets groups_ sort them, so files must
 * exist before Build is called. The cases run from single objects and their fields, through
 * refused files and selection strings, to the make-up and order of the groups. In the grouping
 * cases a result of 1 goes with finished groups, while 0 comes with exactly one message box, which
 * boxes_ records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/message_box.h"
#include "platform/testing/temp_dir.h"
#include "upload/engine/engine_strings.h"
#include "upload/engine/readers/upload_list.h"
#include "upload/engine/tests/upload_files.h"

namespace ulmar {
namespace {

using namespace ulmar::test;

class UploadListTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        return WriteUploadFile(dir_.path(), name, bytes);
    }
    // A C application (type 2) or a Tarnbasic one (3) of the classic family.
    std::string App(const std::string& file, int16_t type, const std::string& name, uint32_t id = 0,
                    uint16_t major = 1, uint16_t minor = 0) {
        ClassicHeader h{type, major, minor, name};
        // The third header word carries the identifier, which a text file keeps in its record
        // instead. Text() therefore passes its id to TextRecord, and the two must agree for a text
        // to join its application.
        h.words[2] = id;
        // Type 2 alone gets the C record; any other type passed here is written with a Tarnbasic
        // record.
        const std::string record = type == 2 ? CRecordHeader() : BasicRecord(0, 0, 0);
        return Write(file, ClassicFile(h, record, ""));
    }
    std::string Text(const std::string& file, const std::string& application, uint32_t id = 0,
                     uint16_t major = 1, uint16_t minor = 0) {
        // The header name is a fixed "text" because matching goes by the application name inside
        // the record.
        return Write(file, ClassicFile({0, major, minor, "text"}, TextRecord(application, id), ""));
    }
    // Here 102 is the C type and every other value gets the Tarnbasic record; the version is fixed
    // at 1.0 with build 0.
    std::string App1100(const std::string& file, uint16_t type, const std::string& name) {
        const std::string record = type == 102 ? CRecordHeader() : BasicRecord(0, 0, 0);
        return Write(file, File1100({type, 1, 0, 0, name}, record, ""));
    }
    // A module of 2000 or 4000 turns the text into a system text, which is grouped by that number
    // and not by an application's name.
    std::string Text1100(const std::string& file, const std::string& name, uint16_t module = 0,
                         const std::string& header_name = "text") {
        return Write(file,
                     File1100({100, 1, 0, 0, header_name}, TextRecord1100(name, 0, module), ""));
    }
    // Number 0 is the common character set that joins other groups, while a set such as 3 stands
    // as a group of its own.
    std::string Font1100(const std::string& file, uint8_t number) {
        return Write(file, File1100({101, 1, 0, 0, "font"}, CharSetRecord1100(number), ""));
    }
    // Loads `names` of the folder, in order, and builds their groups.
    int Build(const std::vector<std::string>& names) {
        std::string list = dir_.path();
        // Gives "folder>a.bin>b.bin" with no closing separator, since a trailing ">" would add the
        // folder itself as a last item and make the load fail.
        for (const auto& n : names) list += ">" + n;
        // An ASSERT cannot be used in a function that returns a value, so after a failed load the
        // build still runs on whatever was read.
        EXPECT_EQ(files_.AddFromList(list), 0);
        return groups_.Build(files_);
    }
    // The pointers are borrowed from groups_, so they must not be used after groups_ is assigned
    // anew or destroyed.
    std::vector<const CDlFileGroup*> Groups() const {
        std::vector<const CDlFileGroup*> out;
        for (const auto& g : groups_.groups()) out.push_back(g.get());
        return out;
    }

    // Declared first and so destroyed last, after the lists whose objects were read from this
    // folder.
    platform::testing::ScopedTempDir dir_{"upload-list"};
    platform::ScriptedMessageBoxes boxes_;
    CDlInfoList files_;
    CDlFileList groups_;
};

TEST_F(UploadListTest, EachTypeTakesItsFieldsFromTheHeaderOrItsRecord) {
    struct Case {
        std::string file;
        std::string bytes;
        short kind, type;
        std::string name;
        uint32_t id;
        uint8_t charset;
        std::string description;
        bool system, board;
        // Defaulted so that rows without a build number can leave it out; "2.10.3" in an
        // application ini gives 3.
        unsigned build = 0;
    };
    ClassicHeader with_id{4, 1, 2, "Sensor"};
    with_id.words[2] = 77;
    // The kind follows the container: 0 for classic files, 1 for the 1100 series and ini files, 2
    // for the system loader and 4 for type 108. For the board flag, the last nine characters of
    // "sys_s0001.bin" are "s0001.bin", so the mark is the "s"; "sys_x0001.bin" has an "x" there
    // and stays system software without the flag. Types 104 and 108 are expected to report an
    // empty name although their headers say "Sys".
    const Case cases[] = {
        // a text's name and identifier come from its record: the module when set, else the
        // article number
        {"t.bin", ClassicFile({0, 1, 0, "Head"}, TextRecord("Survey", 9, 0, 4), ""), 0, 0, "Survey",
         9, 4, "Head", false, false},
        {"m.bin", ClassicFile({0, 1, 0, "Head"}, TextRecord("Survey", 9, 31), ""), 0, 0, "Survey",
         31, 0, "Head", false, false},
        {"f.bin", ClassicFile({1, 1, 0, "Font"}, CharSetRecord(3), ""), 0, 1, "", 0, 3, "Font",
         false, false},
        {"s.bin", ClassicFile(with_id, SensorRecord4(0, 0), ""), 0, 4, "Sensor", 77, 0, "", false,
         false},
        // the ninth character from the end marks a board's system software
        {"sys_s0001.bin", ClassicFile({5, 2, 0, "System"}, "", ""), 0, 5, "System", 0, 0, "", true,
         true},
        {"sys_x0001.bin", ClassicFile({5, 2, 0, "System"}, "", ""), 0, 5, "System", 0, 0, "", true,
         false},
        {"u.bin", File1100({100, 1, 0, 3, "Head"}, TextRecord1100("Survey", 0, 5, 2), ""), 1, 100,
         "Survey", 5, 2, "Head", false, false, 3},
        {"g.bin", File1100({101, 1, 0, 0, "Font"}, CharSetRecord1100(6), ""), 1, 101, "Font", 0, 6,
         "", false, false},
        {"h.bin", File1100({104, 3, 1, 0, "Sys"}, SensorRecord1100(0, 0), ""), 1, 104, "", 0, 0, "",
         true, false},
        {"c.bin",
         File1100({107, 1, 0, 0, "Conf"}, TextRecord1100("Definition", 0, 0, 0, "", "Set A"), ""),
         1, 107, "Conf", 0, 0, "Set A", false, false},
        {"k.bin", File1100({108, 3, 1, 0, "Sys"}, SensorRecord1100(0, 0), ""), 4, 108, "", 0, 0, "",
         true, false},
        {"l.bin", SystemLoaderFile(211, 1, 2, "Loader", "", 0x2A), 2, 211, "Loader", 0x2A, 0, "",
         false, false},
        {"PROG.APP", ApplicationIni("Survey", "2.10.3"), 1, 110, "Survey", 0, 0, "", false, false,
         3},
        {"PARAM1.PAR", ParameterIni("Params", "4.1"), 1, 109, "Params", 0, 0, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CDlInfoObject o;
        // A failed load ends the whole test, as the field checks below would mean nothing; a wrong
        // field only marks its own row.
        ASSERT_EQ(o.Load(Write(c.file, c.bytes)), CDlInfoObject::kLoaded);
        EXPECT_EQ(o.GetKind(), c.kind);
        EXPECT_EQ(o.GetType(), c.type);
        EXPECT_EQ(o.GetName(), c.name);
        EXPECT_EQ(o.GetId(), c.id);
        EXPECT_EQ(o.GetCharSet(), c.charset);
        EXPECT_EQ(o.GetDescription(), c.description);
        EXPECT_EQ(o.IsSystemSoftware(), c.system);
        EXPECT_EQ(o.GetBoardFlag(), c.board);
        EXPECT_EQ(o.GetBuildVersion(), c.build);
        EXPECT_FALSE(o.IsGrouped());
    }
}

TEST_F(UploadListTest, RefusedAndUnreadableFiles) {
    // The same bytes load under another name in the test above, so the refusals of SETUP.EXE and
    // x.Dll can only come from the extension, in whatever case it is written.
    const std::string valid = ClassicFile({5, 2, 0, "System"}, "", "");
    CDlInfoObject exe, dll, unknown, missing, long_name;
    EXPECT_EQ(exe.Load(Write("SETUP.EXE", valid)), CDlInfoObject::kRefused);
    EXPECT_EQ(dll.Load(Write("x.Dll", valid)), CDlInfoObject::kRefused);
    // The length is given because the bytes start with zeros, and a plain C string would end at
    // the first one and leave the file empty.
    EXPECT_EQ(unknown.Load(Write("x.bin", std::string("\0\0\x07\x01", 4))),
              CDlInfoObject::kRefused);
    EXPECT_EQ(missing.Load(dir_.File("absent.bin")), CDlInfoObject::kCannotOpen);
    std::string bad = valid;
    bad[8] = 20;  // a header name of 20 characters is beyond the format
    EXPECT_EQ(long_name.Load(Write("n.bin", bad)), CDlInfoObject::kRefused);
}

// Items count from 1. "/up>a.bin>b.bin>" has three: the two names and the empty one after the last
// separator, which yields "/up/". A number past the end yields the folder too, and a path without
// a separator is returned whole.
TEST_F(UploadListTest, ASelectionIsAFolderAndItsNames) {
    EXPECT_EQ(CDlInfoList::CountItems(""), 1);
    EXPECT_EQ(CDlInfoList::CountItems("/up>a.bin>b.bin>"), 3);
    EXPECT_EQ(CDlInfoList::GetItem("/up/a.bin", 1), "/up/a.bin");
    EXPECT_EQ(CDlInfoList::GetItem("/up>a.bin>b.bin>", 2), "/up/b.bin");
    EXPECT_EQ(CDlInfoList::GetItem("/up>a.bin>b.bin>", 3), "/up/");
    EXPECT_EQ(CDlInfoList::GetItem("/up>a.bin", 4), "/up/");

    // An empty selection still counts as one item, so it fails on opening instead of succeeding
    // with nothing loaded.
    EXPECT_EQ(files_.AddFromList(""), CDlInfoObject::kCannotOpen);
    EXPECT_TRUE(files_.empty());
    App("a.bin", 2, "A");
    App("b.bin", 2, "B");
    // the last item is the folder itself, which cannot be read: the files before it stay
    EXPECT_EQ(files_.AddFromList(dir_.path() + ">a.bin>b.bin>"), CDlInfoObject::kCannotOpen);
    // The error result does not mean an empty list, so a caller has to look at both.
    ASSERT_EQ(files_.size(), 2u);
    EXPECT_EQ(files_[1].GetName(), "B");
    EXPECT_EQ(files_[1].GetPath(), dir_.path() + "/b.bin");
}

TEST_F(UploadListTest, ApplicationsTakeTheirTextsAndDescriptionsFontsGoByKind) {
    App1100("survey.bin", 102, "Survey");
    App1100("basic.bin", 103, "Basic");
    Text1100("survey_en.bin", "Survey");
    Text1100("survey_de.bin", "SURVEY");  // names compare without case
    Write("survey.app", ApplicationIni("Survey", "1.0"));
    Text1100("system.bin", "System", 2000);
    Text1100("common.bin", "System", 4000);
    Font1100("font0.bin", 0);
    Font1100("font3.bin", 3);
    Write("sys.bin", File1100({104, 3, 1, 0, "Sys"}, SensorRecord1100(0, 0), ""));
    Write("ver.bin", LoaderVersionFile(1, 0, 0, "Loader", {"1.0"}, {"A"}, {"1"}));
    // The order of the names matters: survey_en.bin comes before survey_de.bin and therefore takes
    // the first text slot.
    ASSERT_EQ(Build({"survey.bin", "basic.bin", "survey_en.bin", "survey_de.bin", "survey.app",
                     "system.bin", "common.bin", "font0.bin", "font3.bin", "sys.bin", "ver.bin"}),
              1);
    EXPECT_TRUE(boxes_.Shown().empty());
    const auto groups = Groups();
    // Eleven files make four groups: font3.bin, system.bin, Survey and Basic. The other files
    // either join one of these or are left out.
    ASSERT_EQ(groups.size(), 4u);
    // the numbered character set and the system text 2000 stand in front
    EXPECT_EQ(groups[0]->font[0]->GetCharSet(), 3);
    EXPECT_EQ(groups[1]->text[0]->GetPath(), dir_.File("system.bin"));
    const CDlFileGroup& survey = *groups[2];
    EXPECT_EQ(survey.main->GetName(), "Survey");
    EXPECT_EQ(survey.text[0]->GetPath(), dir_.File("survey_en.bin"));
    // the common system text took the second slot after the application's own second text
    EXPECT_EQ(survey.text[1]->GetPath(), dir_.File("common.bin"));
    EXPECT_EQ(survey.extra->GetType(), 110);
    // the common character set goes with every group of the 1100 series
    EXPECT_EQ(survey.font[0]->GetPath(), dir_.File("font0.bin"));
    EXPECT_EQ(groups[3]->font[0]->GetPath(), dir_.File("font0.bin"));
    // Basic has no text of its own, and the common system text does not move into its empty first
    // slot.
    EXPECT_EQ(groups[3]->text[0], nullptr);
    // system software of type 104 and the loader versions belong to no group
    for (const CDlFileGroup* g : groups)
        for (const CDlInfoObject* o : {g->main, g->text[0], g->text[1], g->text[2], g->font[0]})
            if (o) {
                EXPECT_NE(o->GetType(), 104);
            }
}

TEST_F(UploadListTest, TextsThatDoNotMatchOrAreTooManyStopTheBuild) {
    struct Case {
        const char* what;
        // Runs only when its row's turn comes, after the folder has been emptied, so building the
        // table writes nothing.
        std::function<void()> write;
        unsigned box;
    };
    const Case cases[] = {
        {"identifier",
         [&] {
             // Name and version agree, so the identifiers 7 and 0 are the only difference that can
             // stop the build.
             App("a.bin", 2, "Survey", 7);
             Text("t1.bin", "Survey", 0);
         },
         IDS_TEXT_VERSION_MISMATCH},
        {"version",
         [&] {
             App("a.bin", 3, "Survey", 0, 1, 0);
             Text("t1.bin", "Survey", 0, 1, 1);
         },
         IDS_TEXT_VERSION_MISMATCH},
        {"fourth text",
         [&] {
             // A group has the slots text[0] to text[2], so t4.bin is the one that no longer fits.
             App("a.bin", 2, "Survey");
             for (const char* t : {"t1.bin", "t2.bin", "t3.bin", "t4.bin"}) Text(t, "Survey");
         },
         IDS_TOO_MANY_TEXTS},
        {"fourth font",
         [&] {
             App("a.bin", 2, "Survey");
             for (const char* f : {"f1.bin", "f2.bin", "f3.bin", "f4.bin"})
                 Write(f, ClassicFile({1, 1, 0, "Font"}, CharSetRecord(0), ""));
         },
         IDS_TOO_MANY_FONTS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The names are taken from the folder's listing, so files left by the previous row would
        // be loaded with this one.
        platform::testing::RemoveTree(dir_.path());
        std::filesystem::create_directory(dir_.path());
        c.write();
        // The fixture is made once per test and not per row, so the lists and recorded boxes have
        // to be reset by hand.
        files_ = CDlInfoList();
        groups_ = CDlFileList();
        boxes_.Clear();
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
            names.push_back(e.path().filename().string());
        // A directory iterator gives no fixed order; sorting puts a.bin, the application, ahead of
        // its texts and fonts on every platform.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(Build(names), 0);
        ASSERT_EQ(boxes_.Shown().size(), 1u);
        EXPECT_EQ(boxes_.Shown()[0].string_id, c.box);
    }
}

TEST_F(UploadListTest, TheInterpreterGroupAndTextsWithoutApplication) {
    App("basic.bin", 2, "BasicInterpreter");
    App("lower.bin", 2, "basicinterpreter");  // not the interpreter: the name's case counts
    Text("orphan.bin", "Nobody");
    ASSERT_EQ(Build({"basic.bin", "lower.bin", "orphan.bin"}), 1);
    ASSERT_NE(groups_.m_pBasicInterpreterGroup, nullptr);
    EXPECT_EQ(groups_.m_pBasicInterpreterGroup->main->GetPath(), dir_.File("basic.bin"));
    const auto groups = Groups();
    // The two applications and the orphan text each make a group; the differently cased name is an
    // ordinary application.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0]->text[0]->GetName(), "Nobody");  // a group of its own, in front
    EXPECT_EQ(groups[0]->GetKind(), CDlInfoObject::kClassic);

    // without any main file a text makes a group at the end, which takes the common font
    CDlInfoList files;
    // Fresh lists keep out the applications already held by files_ and groups_. Their files are
    // still in the folder, but only named files are loaded.
    CDlFileList texts;
    Text("t.bin", "Survey");
    Write("f.bin", ClassicFile({1, 1, 0, "Font"}, CharSetRecord(0), ""));
    Font1100("g.bin", 0);
    ASSERT_EQ(files.AddFromList(dir_.path() + ">t.bin>f.bin>g.bin"), 0);
    ASSERT_EQ(texts.Build(files), 1);
    ASSERT_EQ(texts.groups().size(), 1u);
    EXPECT_EQ(texts.groups().front()->font[0]->GetPath(), dir_.File("f.bin"));

    // without any group, fonts of the classic family make groups of their own, the others none
    CDlInfoList fonts;
    CDlFileList font_groups;
    ASSERT_EQ(fonts.AddFromList(dir_.path() + ">f.bin>g.bin"), 0);
    ASSERT_EQ(font_groups.Build(fonts), 1);
    // Two fonts were loaded but only f.bin, the classic one, gets a group; g.bin belongs to the
    // 1100 series and is left without one, yet the build still returns 1.
    ASSERT_EQ(font_groups.groups().size(), 1u);
    EXPECT_EQ(font_groups.groups().front()->font[0]->GetPath(), dir_.File("f.bin"));
}

}  // namespace
}  // namespace ulmar

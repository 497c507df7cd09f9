// Utilities, message texts, the ini reader and the key readers of the data-file base.
#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <string>

#include "format_editor/model/data_paths.h"
#include "format_editor/model/error_message.h"
#include "format_editor/model/ft_base.h"
#include "format_editor/model/ini.h"
#include "format_editor/model/tests/test_support.h"
#include "format_editor/model/utility.h"
#include "hosting/active_flags.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/scoped_env.h"
#include "platform/text.h"
#include "platform/unique_fd.h"

namespace rosmet {
namespace {

// These helpers are lenient by contract: text without a number gives 0 or an empty string instead
// of an error.
TEST(RosmetUtility, Conversions) {
    struct {
        long long v;
        int width;
        // The width is a minimum filled with zeros and never cuts, so 1234 at width 2 stays whole,
        // and 0 or -1 means no filling. The zeros go in front of the sign too, which turns -5 at
        // width 3 into "0-5".
        const char16_t* text;
    } cases[] = {{7, 3, u"007"}, {1234, 2, u"1234"}, {5, 0, u"5"}, {5, -1, u"5"}, {-5, 3, u"0-5"}};
    for (const auto& c : cases) EXPECT_EQ(CUtility::IntToString(c.v, c.width), c.text);
    // The digits come back as text, so the leading zero of "010" survives.
    EXPECT_EQ(CUtility::TrailingDigits(u"%+010"), u"010");
    EXPECT_EQ(CUtility::LeadingDigits(u"3f"), u"3");
    EXPECT_EQ(CUtility::TrailingDigits(u"abc"), u"");
    EXPECT_EQ(CUtility::LeadingDigits(u"abc"), u"");
    EXPECT_EQ(CUtility::StringToInt(u" -12x"), -12);
    EXPECT_EQ(CUtility::StringToInt(u"x"), 0);
    EXPECT_DOUBLE_EQ(CUtility::StringToDouble(u"2.5mm"), 2.5);
    EXPECT_EQ(CUtility::FormatDouble(1.0, 8), u"1.00000000");
    WString list = u"a,b";
    // SplitFirst removes what it returns: the list goes from "a,b" to "b" to empty, and an empty
    // list keeps giving empty items.
    EXPECT_EQ(CUtility::SplitFirst(list, u","), u"a");
    EXPECT_EQ(CUtility::SplitFirst(list, u","), u"b");
    EXPECT_EQ(CUtility::SplitFirst(list, u","), u"");
}

// Today in the words of the process's time locale.
WString OwnDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[128] = {};
    // The zeroed buffer and its size bound the text. The bytes are in the encoding of the locale,
    // which is why the cases below use UTF-8 locales besides C.
    std::strftime(date, sizeof date, "%A, %B %d, %Y", &local);
    return FromUtf8(date);
}

// The date of a new format's header: in the user's language where the files' code page can
// write it, else in English, so that the format can still be saved.
TEST(RosmetUtility, TodayIsInTheUsersLanguageWhereTheCodePageHoldsIt) {
    // Copied to a string because a later setlocale call may overwrite the text behind the returned
    // pointer.
    const std::string before = std::setlocale(LC_TIME, nullptr);
    const struct {
        const char* locale;
        bool own_words;  // the day and month names of the locale fit Windows-1252
    } cases[] = {{"C", true}, {"de_DE.UTF-8", true}, {"tr_TR.UTF-8", false}};
    int tried = 0;
    for (const auto& c : cases) {
        if (!std::setlocale(LC_TIME, c.locale)) continue;  // not generated on this machine
        ++tried;
        SCOPED_TRACE(c.locale);
        // The date is taken before TodayText and again after it; if the two differ, the day
        // changed in between and the comparison would mean nothing.
        const WString own = OwnDate();
        const WString today = CUtility::TodayText();
        EXPECT_TRUE(platform::Utf16ToCp1252(today).has_value());
        if (OwnDate() == own) {  // unless midnight passed
            // C and de_DE must give the locale's own words, and tr_TR must give something else,
            // which proves the switch to English.
            EXPECT_EQ(today == own, c.own_words);
        }
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow. No
    // ASSERT above can leave the test before this line.
    std::setlocale(LC_TIME, before.c_str());
    EXPECT_GT(tried, 1) << "no locale but C; the set-up step generates de_DE and tr_TR";
}

TEST(RosmetUtility, ItemCodesStatusTextsAndComboItems) {
    // The parts sit in decimal places: 11000000 + 3 * 1000 + 2 = 11003002, and SplitCode takes
    // them apart again.
    const int code = CUtility::MakeCode(11000000, 3, 2);
    int base, id, number;
    CUtility::SplitCode(code, base, id, number);
    EXPECT_EQ(code, 11003002);
    EXPECT_EQ(base, 11000000);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(number, 2);
    EXPECT_FALSE(CUtility::IsOutputCode(24000000));
    EXPECT_TRUE(CUtility::IsOutputCode(14000000));
    // The expected texts are those of the string table at 1118 plus the status: 27 gives 1145 and
    // 1 gives 1119. For 100 that sum has no entry, yet some text must still come back.
    EXPECT_EQ(CUtility::StatusText(27), u"input mismatch");
    EXPECT_EQ(CUtility::StatusText(1), u"undefined error");
    EXPECT_FALSE(CUtility::StatusText(100).empty());
    // Items are cut at the comma and not trimmed, so " Always" keeps its leading blank.
    EXPECT_EQ(CUtility::ComboItems(522), (std::vector<WString>{u"Only negative", u" Always"}));
    EXPECT_EQ(CUtility::ComboItems(516), (std::vector<WString>{u"right", u"left"}));
}

TEST(RosmetUtility, GuardedFileHelpersWriteTextLinesAndBoxEveryFailure) {
    platform::ScriptedMessageBoxes boxes;
    std::vector<uint32_t> active;
    // Records the active flag at the moment each box is up. It has to read 0 then and 1 again
    // after the last box, as checked at the end.
    boxes.WhileShown([&](const auto&) { active.push_back(GetActiveFlag()); });
    platform::testing::ScopedTempDir dir;
    const std::string path = dir.File("lines.txt");
    {
        // The inner scope closes the file before its bytes are read back; until then they could
        // still sit in the stream's buffer.
        platform::UniqueFile file(std::fopen(path.c_str(), "wb"));
        ASSERT_TRUE(file);
        EXPECT_TRUE(CUtility::WriteLine(file.get(), u"P=1"));
        // WriteString adds no line end of its own but turns the "\n" inside the text into CR LF,
        // while WriteLine always ends the line. The umlaut becomes the single byte E4 of the code
        // page.
        EXPECT_TRUE(CUtility::WriteString(file.get(), u"B\u00e4ume\nlast"));
    }
    EXPECT_EQ(platform::ReadFile(path), "P=1\r\nB\xe4ume\r\nlast");
    {
        platform::UniqueFile file(std::fopen(path.c_str(), "rb"));
        WString line;
        // Starts at -1 so that the 0 checked below must have been set by ReadString. That 0 is
        // what tells the end of the file from a failed read, as both return false.
        int error = -1;
        std::vector<WString> lines;
        while (CUtility::ReadString(file.get(), line, error)) lines.push_back(line);
        EXPECT_EQ(lines, (std::vector<WString>{u"P=1", u"B\u00e4ume", u"last"}));
        EXPECT_EQ(error, 0);  // the end, no failure
    }
    EXPECT_TRUE(boxes.Shown().empty());

    // A file open only for reading, a character the code page lacks, a full device.
    platform::UniqueFile reading(std::fopen(path.c_str(), "rb"));
    EXPECT_FALSE(CUtility::WriteLine(reading.get(), u"x"));
    platform::UniqueFile writing(std::fopen(dir.File("other.txt").c_str(), "wb"));
    EXPECT_FALSE(CUtility::WriteString(writing.get(), u"\u7a7a"));
    // /dev/full opens normally and refuses the data only when it reaches the device. As stdio
    // buffers a short line, WriteLine can return false here only if it also sees the flush fail.
    platform::UniqueFile full(std::fopen("/dev/full", "wb"));
    ASSERT_TRUE(full);
    EXPECT_FALSE(CUtility::WriteLine(full.get(), u"lost"));
    // A file open only for writing cannot be read.
    WString line = u"kept";
    int error = 0;
    // The stream was opened for writing only. A failed read sets error to 1 and leaves the
    // caller's line as it was.
    EXPECT_FALSE(CUtility::ReadString(writing.get(), line, error));
    EXPECT_EQ(error, 1);
    EXPECT_EQ(line, u"kept");
    std::vector<std::string> texts;
    for (const auto& box : boxes.Shown()) texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"error writing to file", "error writing to file",
                                               "error writing to file", "error read from file"}));
    EXPECT_EQ(active, (std::vector<uint32_t>{0, 0, 0, 0}));
    EXPECT_EQ(GetActiveFlag(), 1u);
}

// The flag picks both caption and icon: true gives "error message" with the stop sign, false
// "Warning Message" with the exclamation mark. The detail is put directly behind the text of the
// id, and one line break closes the message.
TEST(RosmetErrorMessage, BoxesAndDetails) {
    platform::ScriptedMessageBoxes boxes;
    CErrorMessage::ShowMessage(1010, true, WString());
    CErrorMessage::ShowMessage(1251, false, u" x");
    CErrorMessage::ShowMessage(4711, true, u"\n[S]");  // no text of its own: the detail only
    const auto shown = boxes.Shown();
    // An ASSERT, because the lines below index the first three boxes.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "failed to start, couldn't find initialization data !\n");
    EXPECT_EQ(shown[0].caption, "error message");
    EXPECT_EQ(shown[0].type, unsigned(platform::MB_OK | platform::MB_ICONSTOP));
    EXPECT_EQ(shown[0].string_id, 1010u);
    EXPECT_EQ(shown[1].text, "can not load the string pool x\n");
    EXPECT_EQ(shown[1].caption, "Warning Message");
    EXPECT_EQ(shown[1].type, unsigned(platform::MB_OK | platform::MB_ICONEXCLAMATION));
    EXPECT_EQ(shown[1].string_id, 1251u);
    EXPECT_EQ(shown[2].text, "\n[S]\n");

    // The details share one frame, a blank line, the section in brackets and "key=", followed by
    // the kind of error. Section and key are printed even when empty, and limits are shown as
    // given, here -1 and 0.
    EXPECT_EQ(CErrorMessage::FormatKeyError(u"", u"K"), u"\n\n[]\nK=");
    EXPECT_EQ(CErrorMessage::FormatRangeError(u"S", u"K", -1, 0),
              u"\n\n[S]\nK= (Min >= -1 Max <= 0)");
    EXPECT_EQ(CErrorMessage::FormatListError(u"S", u"K", u"a,b"), u"\n\n[S]\nK= [a,b]");
    EXPECT_EQ(CErrorMessage::FormatValueError(u"S", u"K", u"FRT_INI"), u"\n\n[S]\nK= (=FRT_INI)");
    EXPECT_EQ(CErrorMessage::FormatWriteError(u"S", u"K"),
              u"\n\n[S]\nK= (write error on  ROSMET.ini file\u3002)");
}

// A file must begin with a section or a comment. If its first line is anything else, the load
// fails and none of it can be read, not even the correct section that follows.
TEST(RosmetIni, LoadRules) {
    CIni ini;
    WString v;
    EXPECT_FALSE(ini.LoadBytes("\r\n[A]\r\nk=1\r\n"));  // empty first line is a key line
    EXPECT_FALSE(ini.GetString(u"A", u"k", v));
    EXPECT_FALSE(ini.LoadBytes("k=1\r\n[A]\r\n"));
    EXPECT_FALSE(ini.LoadBytes(""));
    // A missing file counts as loaded but empty, so callers notice it only by the keys they do not
    // find.
    EXPECT_TRUE(ini.Load("/nonexistent/rosmet.ini"));
    EXPECT_FALSE(ini.GetString(u"A", u"k", v));

    ASSERT_TRUE(ini.LoadBytes(
        "; comment\r\n[FileHeader]\r\nType=FRT\r\n a=skipped\r\n\tb=tab\r\n[S]\r\nx = 1\r\n"
        "x=2\r\nv=a=b ;c\r\ne=\r\n[FileHeader]\r\nMore=yes\r\n[T] ; c\r\nk=1\r\n"));
    EXPECT_TRUE(ini.GetString(u"FileHeader", u"Type", v));
    EXPECT_EQ(v, u"FRT");
    EXPECT_TRUE(ini.GetString(u"FileHeader", u"More", v));  // second header continues the first
    EXPECT_FALSE(ini.GetString(u"FileHeader", u"a", v));
    // A line that starts with a blank is skipped, but a tab is taken as part of the key, so this
    // one is found only under "\tb".
    EXPECT_TRUE(ini.GetString(u"FileHeader", u"\tb", v));
    EXPECT_TRUE(ini.GetString(u"S", u"x", v));
    EXPECT_EQ(v, u"2");  // "x = 1" is not the key x
    EXPECT_TRUE(ini.GetString(u"S", u"v", v));
    EXPECT_EQ(v, u"a=b ;c");
    EXPECT_TRUE(ini.GetString(u"S", u"e", v));
    EXPECT_EQ(v, u"");
    // Key names are case-sensitive.
    EXPECT_FALSE(ini.GetString(u"S", u"X", v));
    EXPECT_FALSE(ini.GetString(u"T", u"k", v));  // only the bare header is found
    EXPECT_FALSE(ini.GetString(u"Missing", u"k", v));
}

TEST(RosmetIni, TypedGettersAndRepeatedKeys) {
    CIni ini;
    ASSERT_TRUE(ini.LoadBytes(
        "[N]\na=7.99\nb=-0.5\nc=16777217\nd=1e3\ne=x\nf=-3.7\nt=untrue\nu=TRUE\nk=1\nz=0\nk=2\n"));
    struct {
        const char16_t* key;
        int value;
    } ints[] = {{u"a", 7}, {u"b", 0}, {u"c", 16777216}, {u"d", 1000}, {u"e", 0}, {u"f", -3}};
    for (const auto& c : ints) {
        int n = -1;
        EXPECT_TRUE(ini.GetInt(u"N", c.key, n));
        EXPECT_EQ(n, c.value) << ToUtf8(c.key);
    }
    bool b = false;
    // The value only has to contain "true" in lower case: "untrue" counts as true and "TRUE" as
    // false.
    EXPECT_TRUE(ini.GetBool(u"N", u"t", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(ini.GetBool(u"N", u"u", b));
    EXPECT_FALSE(b);
    // A repeated key: the copy at or after the previous hit of the section wins.
    int n = 0;
    // Reading z puts the search between the two copies of k, so the next k found is the second
    // one, 2. Reading a goes back to the top, and then the first k, 1, comes up again.
    EXPECT_TRUE(ini.GetInt(u"N", u"z", n));
    EXPECT_TRUE(ini.GetInt(u"N", u"k", n));
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(ini.GetInt(u"N", u"a", n));
    EXPECT_TRUE(ini.GetInt(u"N", u"k", n));
    EXPECT_EQ(n, 1);
}

TEST(RosmetIni, LongLinesAreReadWhole) {
    // A line longer than the old 1022-character buffer neither loses its tail nor the rest of
    // the file.
    std::string bytes = "[S]\nlong=" + std::string(1500, 'x') + "\nafter=1\n";
    CIni ini;
    ASSERT_TRUE(ini.LoadBytes(bytes));
    WString v;
    ASSERT_TRUE(ini.GetString(u"S", u"long", v));
    EXPECT_EQ(v.size(), 1500u);
    EXPECT_TRUE(ini.GetString(u"S", u"after", v));
}

class RosmetKeyReaders : public test::ModelTest {};

// A CFTBase gathers errors until its Load() clears them, so each group below starts with that
// call. A faulty value is still returned to the caller; only IsValid() and the error text show
// that it was refused.
TEST_F(RosmetKeyReaders, CollectDetailsAndKeepValues) {
    ASSERT_TRUE(
        ini.LoadBytes("[S]\nempty=\nr1=1\nr20=20\nr0=0\nr21=21\nralt=-1\nneg=-5\n"
                      "d1=2.5mm\nd2=mm\nlist=A,B\nlist2=a,,b\n"));
    CFTBase b;
    EXPECT_EQ(b.ReadString(ini, 1, u"S", u"empty", {}, {}, true, -1), u"");
    EXPECT_TRUE(b.IsValid());
    EXPECT_EQ(b.ReadInt(ini, 1, u"S", u"missing", false, 0, 0, false, 0), kMissingInt);
    EXPECT_EQ(b.GetErrorText(), u"\n\n[S]\nmissing=");
    b.Load();
    // Both ends of the range 1 to 20 belong to it. -1 lies outside and passes because it is given
    // as the extra permitted value.
    for (const char16_t* k : {u"r1", u"r20", u"ralt"})
        b.ReadInt(ini, 0, u"S", k, true, 1, 20, true, -1);
    EXPECT_TRUE(b.IsValid());
    EXPECT_EQ(b.ReadInt(ini, 0, u"S", u"r0", true, 1, 20, true, -1), 0);
    EXPECT_EQ(b.GetErrorText(), u"\n\n[S]\nr0= (Min >= 1 Max <= 20) (-1)");
    b.Load();
    EXPECT_EQ(b.ReadInt(ini, 0, u"S", u"neg", false, 0, 0, false, 0), -5);
    // A double is returned as its text, unit included. It only has to begin with a number, which
    // "2.5mm" does and "mm" does not.
    EXPECT_EQ(b.ReadDouble(ini, 0, u"S", u"d1"), u"2.5mm");
    EXPECT_TRUE(b.IsValid());
    EXPECT_EQ(b.ReadDouble(ini, 0, u"S", u"d2"), u"mm");
    EXPECT_EQ(b.GetErrorText(), u"\n\n[S]\nd2=invalid floating-point(mm)");
    b.Load();
    EXPECT_EQ(b.ReadString(ini, 0, u"S", u"list", u"X", {}, false, -1), u"A,B");
    EXPECT_EQ(b.GetErrorText(), u"\n\n[S]\nlist= (=X)");

    WString list = b.ReadString(ini, 0, u"S", u"list", {}, {}, false, -1);
    EXPECT_EQ(b.ReadList(list), u"A");
    EXPECT_EQ(b.SplitList(list), u"B");
    EXPECT_EQ(b.SplitList(list), u"");
    WString list2 = u"a,,b";
    EXPECT_EQ(b.ReadList(list2), u"a");
    // An empty item looks just like the end of the list. Loops that stop at an empty result, as
    // those loading the template file do, would not get to b.
    EXPECT_EQ(b.SplitList(list2), u"");
    WString none;
    EXPECT_EQ(b.ReadList(none), u"");
}

TEST_F(RosmetKeyReaders, WriteStringKeepsOtherLinesAndRefusesWhatTheFileCannotHold) {
    ini_text = "; keep me\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n";
    WriteIni();
    CFTBase b;
    b.WriteString(u"A", u"x", u"9");
    EXPECT_TRUE(b.IsValid());
    // Comparing the whole file shows that just the one value changed, while the comment, the blank
    // line, the other section and the CR LF line ends stayed.
    EXPECT_EQ(*platform::ReadFile(App().profile_path),
              "; keep me\r\n[A]\r\nx=9\r\n\r\n[B]\r\ny=2\r\n");
    // This character has no place in Windows-1252. The write must be refused before the file is
    // touched, so the bytes are compared once more.
    b.WriteString(u"A", u"x", u"\u4e2d");
    EXPECT_EQ(b.GetErrorText(), CErrorMessage::FormatWriteError(u"A", u"x"));
    EXPECT_EQ(*platform::ReadFile(App().profile_path),
              "; keep me\r\n[A]\r\nx=9\r\n\r\n[B]\r\ny=2\r\n");
    // Without a known profile folder nothing is written anywhere.
    App().profile_path.clear();
    // A fresh object, because b already carries the error of the refused write and would be
    // invalid in any case.
    CFTBase nowhere;
    nowhere.WriteString(u"A", u"x", u"1");
    EXPECT_FALSE(nowhere.IsValid());
}

TEST(RosmetDataPaths, FromTheRegistryAndNeverAGuessedPlace) {
    const platform::testing::ScopedTempDir dir;
    // Points the registry at an empty temporary folder, so the machine's own settings cannot reach
    // the test. The folder is declared first and therefore outlives the setting.
    const platform::testing::ScopedEnv registry("SUITE_REGISTRY_ROOT", dir.path());
    // With nothing registered each path must be empty instead of a default location.
    DataFilePaths none = ResolveDataFilePaths();
    EXPECT_EQ(none.profile, "");
    EXPECT_EQ(none.templates, "");
    EXPECT_EQ(none.pool, "");
    platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kSondrix)
        .SetString(platform::keys::kApplicationPath, "/opt/tervik");
    platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kShared)
        .SetString(platform::keys::kSharedPath, "/srv/shared");
    // The two values serve different files: the application path leads to the ini and the pool,
    // the shared path to the templates. The paths are resolved anew on each call, so the values
    // just written take effect.
    DataFilePaths p = ResolveDataFilePaths();
    EXPECT_EQ(p.profile, "/opt/tervik/Global/ROSMET.ini");
    EXPECT_EQ(p.pool, "/opt/tervik/pool.dat");
    EXPECT_EQ(p.templates, "/srv/shared/Templates/Rosmet/ROSMET.tpl");
}

}  // namespace
}  // namespace rosmet

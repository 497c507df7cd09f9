// The format model and its ".frt" file: lookups, the table, the reader of both forms with each
// failure it reports, and the writer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "format_editor/model/format.h"
#include "format_editor/model/tests/test_support.h"
#include "platform/files.h"
#include "platform/testing/ordinary_user.h"

namespace rosmet {
namespace {

using test::FixtureDir;
using test::ReadFixture;

// Creates a record under the key and fills it in place; the pointer leads to the record the format
// holds, so a caller can go on changing it, for example by adding variables.
FormatStringRecord* Add(CFormat& f, FormatStringKey key, WStringView text,
                        std::initializer_list<uint16_t> apps = {}) {
    FormatStringRecord* r = nullptr;
    EXPECT_EQ(f.NewFormatString(&r, key), kOk);
    r->SetText(text);
    for (uint16_t a : apps) r->AddApplication(a);
    return r;
}

TEST(RosmetFormatModel, NewFormatHoldsTheDefaults) {
    CFormatEx f;
    EXPECT_EQ(f.GetFileType(), u"@t:FRT");
    for (const WString* t : {&f.GetInstrument(), &f.GetVersion(), &f.GetAuthor(), &f.GetCompany(),
                             &f.GetDateCreated(), &f.GetAbout(), &f.GetFormatType()})
        EXPECT_EQ(*t, u"Unknown");
    EXPECT_EQ(f.GetName(), u"");
    // The types are asked for in the order 2, 1, 3, 4, so the defaults are R for type 1, M for 2,
    // C for 3 and T for 4.
    EXPECT_EQ(std::string({f.GetUnitChar(2), f.GetUnitChar(1), f.GetUnitChar(3), f.GetUnitChar(4)}),
              "MRCT");
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(f.GetScale(t), 1.0);
    for (int d : {1, 8, 11}) EXPECT_EQ(f.GetDefaultValue(d), u"0000000000000000");
    EXPECT_EQ(f.GetCount(), 0);
}

// The setters treat a bad type differently: SetUnitChar reports kOk and leaves the unit checked
// here alone, while SetScale and SetDefaultValue return kUnknownType. The getters do not fail at
// type 0 but fall back: GetScale(0) gives the scale of type 4, and GetDefaultValue(0) the text of
// type 11.
TEST(RosmetFormatModel, SettersOutsideTheirRange) {
    CFormat f;
    EXPECT_EQ(f.SetUnitChar(0, 'X'), kOk);
    EXPECT_EQ(f.SetUnitChar(5, 'X'), kOk);
    EXPECT_EQ(f.GetUnitChar(2), 'M');
    EXPECT_EQ(f.SetScale(0, 2.0), kUnknownType);
    EXPECT_EQ(f.SetScale(5, 2.0), kUnknownType);
    f.SetScale(4, 7.0);
    EXPECT_EQ(f.GetScale(0), 7.0);
    f.SetDefaultValue(11, u"txt");
    EXPECT_EQ(f.GetDefaultValue(0), u"txt");
    EXPECT_EQ(f.SetDefaultValue(13, u"x"), kUnknownType);
    EXPECT_EQ(f.SetName(static_cast<const char16_t*>(nullptr)), kNullArgument);
}

TEST(RosmetFormatModel, RecordOperations) {
    FormatStringRecord r;
    // A new record already counts as holding application 0, so adding 0 is a duplicate. The first
    // real application takes its place, and an index past the last one reads 65535.
    EXPECT_TRUE(r.HasApplication(0));
    EXPECT_EQ(r.AddApplication(0), kDuplicate);
    EXPECT_EQ(r.AddApplication(101), kOk);
    EXPECT_EQ(r.AddApplication(101), kDuplicate);
    EXPECT_FALSE(r.HasApplication(0));
    EXPECT_EQ(r.GetApplication(1), 65535);
    r.AddVariable({});
    r.AddVariable({});
    FormatVariable* v = nullptr;
    EXPECT_EQ(r.GetVariable(1, &v), kOk);
    EXPECT_EQ(r.GetCurrentVariableIndex(), 1);
    // A failed lookup also has side effects: it clears the caller's pointer and sets the current
    // index back to 0, so an earlier position is lost.
    EXPECT_EQ(r.GetVariable(2, &v), kNotFound);
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(r.GetCurrentVariableIndex(), 0);
    // A text that is too long is cut to the limit without an error; the file reader, by contrast,
    // refuses an overlong field.
    r.SetText(WString(3000, u'x'));
    EXPECT_EQ(r.GetText().size(), kMaxFormatText);
}

TEST(RosmetFormatModel, LookupsWithFallbackFilterAndContinuation) {
    CFormat f;
    Add(f, {1, 7, 5, 0}, u"default A");
    Add(f, {2, 7, 5, 9}, u"default B");  // direction and number are not compared
    Add(f, {1, 1, 6, 0}, u"");           // empty text: never found
    Add(f, {1, 3, 0, 0}, u"soft 101", {101});
    Add(f, {1, 3, 0, 0}, u"soft 102", {102});
    Add(f, {1, 1, 6, 0}, u"six");

    FormatStringRecord* r = nullptr;
    // No string has kind 1 for slot 5, so the search falls back to kind 7. Both defaults match,
    // and the one added later wins. Kind 2 has no such fallback, which the next lookup shows by
    // failing and clearing r.
    EXPECT_EQ(f.FindFormatString(&r, {1, 1, 5, 0}, -1), kOk);
    EXPECT_EQ(r->GetText(), u"default B");
    EXPECT_EQ(f.FindFormatString(&r, {1, 2, 5, 0}, -1), kNotFound);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(f.FindSoftwareString(&r, 102), kOk);
    EXPECT_EQ(r->GetText(), u"soft 102");
    EXPECT_EQ(f.FindNext(&r), kNotFound);  // a satisfied filter ends the search
    // The record with the empty text has the same key and comes first, but it is passed over in
    // favour of the later one with text.
    EXPECT_EQ(f.FindFormatString(&r, {1, 1, 6, 0}, -1), kOk);
    EXPECT_EQ(r->GetText(), u"six");
    // Here 65535 stands for any application, so both software strings count; 101 leaves just one.
    EXPECT_EQ(f.CountFormatStrings({1, 3, 0, 0}, 65535), 2);
    EXPECT_EQ(f.CountFormatStrings({1, 3, 0, 0}, 101), 1);
}

// The table has a fixed size, and equal keys are allowed to fill it. A refused string leaves the
// count at 27, and GetPresence stays at 1, so it does not count strings.
TEST(RosmetFormatModel, TableOf27SlotsRefusesThe28th) {
    CFormatEx f;
    for (int i = 0; i < 27; ++i) Add(f, {1, 1, 1, 0}, u"x");
    FormatStringRecord* r = nullptr;
    EXPECT_EQ(f.NewFormatString(&r, {1, 1, 1, 0}), kNoMemory);
    EXPECT_EQ(f.GetCount(), 27);
    EXPECT_EQ(f.GetPresence(), 1);
}

// --- The file -----------------------------------------------------------------------------

std::string Path(const std::string& name) {
    return FixtureDir() + "/frt/" + name;
}

TEST(RosmetFrtFile, BrokenFilesReportStatusAndLine) {
    struct {
        const char* file;
        unsigned status;
        int line;  // -1: not checked
    } cases[] = {
        {"missing.frt", kFileNotFound, -1},
        {"empty.frt", kEmptyFile, 0},
        {"bad_first_line.frt", kInvalidFormatFile, 1},
        {"truncated_header.frt", kReadError, -1},
        {"bad_header_letter.frt", kInvalidFormatFile, -1},
        {"bad_comment.frt", kInvalidFormatFile, 21},
        {"repeated_unit.frt", kInvalidFormatFile, 21},
        {"bad_width_class.frt", kInvalidFormatFile, 21},
        {"repeated_application.frt", kDuplicate, 21},
        {"first_application_zero.frt", kDuplicate, 21},
        {"header_with_semicolon.frt", kInvalidFormatFile, 21},
        {"software_without_semicolon.frt", kInvalidFormatFile, 21},
        {"footer_with_tail.frt", kInvalidFormatFile, 21},
        {"unclosed_quote.frt", kInvalidFormatFile, 21},
        {"missing_default.frt", kLoadError, 20},
        {"header_only.frt", kLoadError, 8},
        {"bad_letter_unit.frt", kInvalidFormatFile, 2},
        {"letter_scale_tail.frt", kInvalidFormatFile, 2},
        {"repeated_name_letter.frt", kInvalidFormatFile, 3},
    };
    // Each case gets a fresh format, because a failed read can leave strings and a line number
    // behind. An expected line of 0 is still compared, since only negative values switch the check
    // off.
    for (const auto& c : cases) {
        CFormatEx f;
        EXPECT_EQ(f.Read(Path(c.file).c_str()), c.status) << c.file;
        if (c.line >= 0) {
            EXPECT_EQ(f.GetLineNumber(), static_cast<uint32_t>(c.line)) << c.file;
        }
    }
    CFormatEx f;
    EXPECT_EQ(f.Read(nullptr), kNullArgument);
}

// Reading is not all or nothing: the record is created before the rest of its line is checked.
// After a failure the caller must not take the format's content for a complete or an untouched
// one.
TEST(RosmetFrtFile, AStringCreatedBeforeTheLineFailsStaysInTheFormat) {
    CFormatEx f;
    EXPECT_EQ(f.Read(Path("bad_width_class.frt").c_str()), kInvalidFormatFile);
    EXPECT_EQ(f.GetCount(), 1);
}

TEST(RosmetFrtFile, GoodFileReadsAndWritesBackByteForByte) {
    CFormatEx f;
    // The header is read first and then the whole file into the same object, so Read has to work
    // on a format that already carries header fields.
    ASSERT_EQ(f.ReadHeader(Path("good.frt").c_str(), true), kOk);
    EXPECT_EQ(f.GetFormatType(), u"KRV700_Basic");
    ASSERT_EQ(f.Read(Path("good.frt").c_str()), kOk);
    EXPECT_EQ(f.GetInstrument(), u"KRV700");
    EXPECT_EQ(f.GetVersion(), u"1.00");
    EXPECT_EQ(f.GetFileType(), u"FRT");
    EXPECT_EQ(f.GetAbout(), u"Sample format\nsecond line");
    EXPECT_EQ(f.GetName(), u"GOOD");
    EXPECT_EQ(f.GetUnitChar(1), 'G');
    EXPECT_EQ(f.GetDefaultValue(1), u"-9999");      // "@Dd": integer default
    EXPECT_EQ(f.GetDefaultValue(8), u"-9999.999");  // "@Df": floating-point default
    EXPECT_EQ(f.GetCount(), 11);
    EXPECT_EQ(f.GetPresence(), 3);
    const FormatStringRecord* r = f.GetAt(4);
    ASSERT_EQ(r->GetVariableCount(), 4);
    EXPECT_EQ(r->Variables()[1], (FormatVariable{21, 2, 8, 0, 1}));
    EXPECT_EQ(r->GetApplication(0), 101);

    std::string bytes;
    ASSERT_EQ(f.Write(1, bytes), kOk);
    EXPECT_EQ(bytes, ReadFixture("frt/good.frt"));
    // Writing has to escape the line break in this text for the file, but must do so without
    // changing the format itself, which would otherwise show the escapes after a save.
    EXPECT_EQ(f.GetAbout(), u"Sample format\nsecond line");
}

TEST(RosmetFrtFile, HandWrittenFileRules) {
    CFormatEx f;
    ASSERT_EQ(f.Read(Path("hand.frt").c_str()), kOk);
    EXPECT_EQ(f.GetName(), u"HAND");
    EXPECT_EQ(f.GetUnitChar(1), 'G');
    EXPECT_EQ(f.GetUnitChar(2), 'M');
    EXPECT_EQ(f.GetScale(1), 2.5);
    // The text default is empty after this read, not the sixteen zeros that a new format starts
    // with.
    EXPECT_EQ(f.GetDefaultValue(11), u"");
    ASSERT_EQ(f.GetCount(), 1);
    EXPECT_EQ(f.GetAt(0)->GetText(), u"x=%6.0f");
}

TEST(RosmetFrtFile, LetterForm) {
    CFormatEx pre;
    // The header alone cannot be read from the letter form, although Read accepts the same file,
    // so a refusal here does not mean that the file is unusable.
    EXPECT_EQ(pre.ReadHeader(Path("letter.frt").c_str(), true), kInvalidFormatFile);
    CFormatEx f;
    ASSERT_EQ(f.Read(Path("letter.frt").c_str()), kOk);
    EXPECT_EQ(f.GetName(), u"LETTER");
    EXPECT_EQ(f.GetScale(2), 1.5);
    EXPECT_EQ(f.GetScale(4), 1.0);  // "&P" is accepted and ignored
    ASSERT_EQ(f.GetCount(), 6);
    const FormatStringRecord* m = f.GetAt(0);
    EXPECT_EQ(m->GetKey(), (FormatStringKey{1, 7, 10, 0}));
    EXPECT_EQ(m->GetText(), u"A%sB");
    // In this form a variable is just its three-digit code: the tail 011021 written below is 011
    // and 021. The other fields are not in the file, and the reader fills them with 0, 0, 0 and 1.
    ASSERT_EQ(m->GetVariableCount(), 2);
    EXPECT_EQ(m->Variables()[1], (FormatVariable{21, 0, 0, 0, 1}));
    EXPECT_EQ(f.GetAt(2)->GetKey(), (FormatStringKey{1, 2, 10, 0}));
    EXPECT_EQ(f.GetAt(2)->GetText(), u"HEAD M");
    EXPECT_EQ(f.GetAt(3)->GetApplication(0), 101);

    std::string bytes;
    // Form 2 writes a line for each of its 18 slots, with empty quotes for the 12 that have no
    // string. Units and scales are written for L and W only. Forms other than 1 and 2 are refused,
    // as the last check shows for 3.
    ASSERT_EQ(f.Write(2, bytes), kOk);
    EXPECT_EQ(bytes,
              "@frt_orig\r\n%NLETTER\r\n#LM\r\n#WG\r\n&L1.500000000000\r\n&W1.000000000000\r\n"
              "$M\"A%sB\"011021\r\n$S\"C%s\"011\r\n$O\"\"\r\n$C\"\"\r\n$J\"\"\r\n$F\"\"\r\n"
              "@_M\"HEAD M\"\r\n@_S\"\"\r\n@_O\"\"\r\n@_C\"\"\r\n@_J\"\"\r\n@_F\"\"\r\n"
              "@AF\"\"\r\n@AS\"SOFT S\"\r\n@AT\"\"\r\n@AA\"\"\r\n@BA\"BEGIN\"\r\n@BE\"END\"\r\n");
    EXPECT_EQ(f.Write(3, bytes), kUnknownType);
}

std::string GoodWith(const std::string& extra) {
    std::string text = ReadFixture("frt/good.frt");
    return text + extra;
}

TEST(RosmetFrtFile, OverlongFieldsAreRefusedAndLongLinesReadBack) {
    // A text over the 1927 characters of its field is refused with the line.
    CFormatEx f;
    EXPECT_EQ(f.ReadBytes(GoodWith("$1111000\"" + std::string(1928, 'a') + "\"\r\n")),
              kInvalidFormatFile);
    EXPECT_EQ(f.GetLineNumber(), 32u);
    // A full-length text with variables makes a line over 2047 characters; it reads back.
    CFormatEx g;
    FormatStringRecord* r = nullptr;
    g.NewFormatString(&r, {1, 1, 10, 0});
    r->SetText(WString(1927, u'z'));
    for (int i = 0; i < 20; ++i) r->AddVariable({11, 0, 11, 0, 0});
    r->AddApplication(101);
    std::string bytes;
    ASSERT_EQ(g.Write(1, bytes), kOk);
    CFormatEx back;
    ASSERT_EQ(back.ReadBytes(bytes), kOk);
    EXPECT_EQ(back.GetAt(0)->GetText(), r->GetText());
    EXPECT_EQ(back.GetAt(0)->GetVariableCount(), 20);
    // Name and default texts hold 199 characters.
    std::string text = ReadFixture("frt/good.frt");
    test::Replace(text, "%NGOOD", "%N" + std::string(200, 'n'));
    CFormatEx h;
    EXPECT_EQ(h.ReadBytes(text), kInvalidFormatFile);
    EXPECT_EQ(h.GetLineNumber(), 9u);
}

// Both values are longer than those of the fixture, 8 characters against 6 and 7 against 4, so a
// reader with fixed widths for these header fields would cut them.
TEST(RosmetFrtFile, InstrumentAndVersionComeBackWhole) {
    CFormatEx f;
    f.SetInstrument(u"KRV700XL");
    f.SetVersion(u"1.00.01");
    std::string bytes;
    ASSERT_EQ(f.Write(1, bytes), kOk);
    CFormatEx back;
    ASSERT_EQ(back.ReadHeaderBytes(bytes, true), kOk);
    EXPECT_EQ(back.GetInstrument(), u"KRV700XL");
    EXPECT_EQ(back.GetVersion(), u"1.00.01");
}

// Scales are written with twelve decimals, no exponent and no padding, in the order W, L, T, P for
// the types 1 to 4. The scale that was not set still gets its line, with 1.
TEST(RosmetFrtFile, ScaleNumberForm) {
    CFormatEx f;
    f.SetScale(1, 0.001);
    f.SetScale(2, 1234.5);
    f.SetScale(3, -0.5);
    std::string bytes;
    ASSERT_EQ(f.Write(1, bytes), kOk);
    EXPECT_NE(bytes.find("&W0.001000000000\r\n&L1234.500000000000\r\n&T-0.500000000000\r\n"
                         "&P1.000000000000\r\n"),
              std::string::npos);
}

TEST(RosmetFrtFile, EscapesInTextsRoundTrip) {
    CFormatEx f;
    FormatStringRecord* r = nullptr;
    f.NewFormatString(&r, {1, 4, 0, 0});
    r->SetText(u"a\"b\nc\rd");
    f.SetAbout(u"one\r\ntwo");
    std::string bytes;
    ASSERT_EQ(f.Write(1, bytes), kOk);
    // The two kinds of text use different escapes. Here CR becomes 0x12 and LF 0x15, while in a
    // format string LF becomes 0x12, CR 0x14 and a quote 0x13. Decoding one with the other's rules
    // would swap line breaks.
    EXPECT_NE(bytes.find("@o:one\x12\x15two\r\n"), std::string::npos);
    // The literal is split after each escape because b, c and d are hex digits, and the compiler
    // would read them as part of the number.
    EXPECT_NE(bytes.find("$1400000\"a\x13"
                         "b\x12"
                         "c\x14"
                         "d\"\r\n"),
              std::string::npos);
    CFormatEx back;
    ASSERT_EQ(back.ReadBytes(bytes), kOk);
    EXPECT_EQ(back.GetAbout(), u"one\r\ntwo");
    EXPECT_EQ(back.GetAt(0)->GetText(), u"a\"b\nc\rd");
}

TEST(RosmetFrtFile, InputHeaderVariablesReadBack) {
    CFormatEx f;
    FormatStringRecord* r = nullptr;
    f.NewFormatString(&r, {2, 4, 10, 0});
    r->SetText(u"%s");
    r->AddVariable({11, 0, 11, 0, 0});
    std::string bytes;
    ASSERT_EQ(f.Write(1, bytes), kOk);
    CFormatEx back;
    ASSERT_EQ(back.ReadBytes(bytes), kOk);
    EXPECT_EQ(back.GetAt(0)->GetVariableCount(), 1);
    // An input footer stays without variables, like the output header and footer.
    const size_t at = bytes.find("$2410000");
    ASSERT_NE(at, std::string::npos);
    // The line starts with the key: 2, 4, 10 and 000. Changing its second digit from 4 to 5 turns
    // the header into a footer and leaves the variable in place, so the variable alone causes the
    // refusal.
    bytes[at + 2] = '5';
    CFormatEx footer;
    EXPECT_EQ(footer.ReadBytes(bytes), kInvalidFormatFile);
}

TEST(RosmetFrtFile, NumbersBeyondTheirDigitsAreRefusedNotWritten) {
    // A flag value of 12 (negative with cut) would write two digits where the reader takes one,
    // so every later field of the line would be misread.
    platform::testing::ScopedTempDir dir;
    const std::string path = dir.File("road.frt");
    ASSERT_TRUE(platform::WriteFileAtomically(path, "old"));
    // Each variable has one number too wide for its field: 12 where one digit fits, 1000 where
    // three fit, and 100 where two fit. The save must fail before the existing file is touched.
    for (FormatVariable v : {FormatVariable{11, 2, 8, 0, 12}, FormatVariable{1000, 2, 8, 0, 1},
                             FormatVariable{11, 2, 100, 0, 1}}) {
        CFormatEx f;
        FormatStringRecord* r = Add(f, {1, 1, 5, 0}, u"%.3f");
        r->AddVariable(v);
        EXPECT_EQ(f.Save(path.c_str(), 1), kInvalidFormatFile);
        EXPECT_EQ(*platform::ReadFile(path), "old");
    }
    // The same limits hold outside the variables: the third part of a key has two digits, so 100
    // is refused, and an application has three, so 1000 is. The letter form also limits a
    // variable's code to three digits.
    CFormatEx f;
    Add(f, {1, 1, 100, 0}, u"x");
    EXPECT_EQ(f.Save(path.c_str(), 1), kInvalidFormatFile);
    CFormatEx g;
    Add(g, {1, 1, 5, 0}, u"x", {1000});
    EXPECT_EQ(g.Save(path.c_str(), 1), kInvalidFormatFile);
    CFormatEx letter;
    Add(letter, {1, 1, 10, 0}, u"x")->AddVariable({1000, 0, 0, 0, 1});
    EXPECT_EQ(letter.Save(path.c_str(), 2), kInvalidFormatFile);
    EXPECT_EQ(*platform::ReadFile(path), "old");
}

TEST(RosmetFrtFile, FailedSaveLeavesTheOldFile) {
    platform::testing::ScopedTempDir dir;
    const std::string path = dir.File("road.frt");
    ASSERT_TRUE(platform::WriteFileAtomically(path, "old"));
    CFormatEx f;
    f.SetAuthor(u"\u4e2d");  // not in the code page: refused, nothing replaced
    EXPECT_EQ(f.Save(path.c_str(), 1), kCannotSave);
    EXPECT_EQ(*platform::ReadFile(path), "old");
    f.SetAuthor(u"Jos\u00e9");  // in the code page
    // The folder goes to the ordinary user first, so that the missing write permission, and not
    // foreign ownership, makes the save fail. The user's scope must end before the mode is
    // restored, and the last save needs the restored mode.
    platform::testing::HandToOrdinaryUser(dir.path());
    ::chmod(dir.path().c_str(), 0500);
    {
        const platform::testing::ScopedOrdinaryUser user;  // root writes into any folder
        EXPECT_EQ(f.Save(path.c_str(), 1), kCannotSave);
        EXPECT_EQ(*platform::ReadFile(path), "old");
    }
    ::chmod(dir.path().c_str(), 0700);
    // Saving does not create missing folders.
    EXPECT_EQ(f.Save((dir.path() + "/missing/x.frt").c_str(), 1), kCannotSave);
    ASSERT_EQ(f.Save(path.c_str(), 1), kOk);
    // The accented letter is stored as the single byte 0xE9, not as two bytes of UTF-8.
    EXPECT_NE(platform::ReadFile(path)->find("@a:Jos\xe9\r\n"), std::string::npos);
}

}  // namespace
}  // namespace rosmet

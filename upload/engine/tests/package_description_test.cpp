/*
 * Feeds byte images built in memory to one CGenBetaHeader and checks the kind, the headers and the
 * object record it reports. Helper functions build the start of a file, and a test appends a
 * record and hands the bytes to the fixture's Read, which goes through a real file because the
 * reader takes an open InputFile and its name. A result of 0 means the file was recognised. The
 * refused files give 2 and leave the kind at -1. Distinct numbers in the fields make a swapped
 * field show up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing/temp_dir.h"
#include "upload/engine/readers/package_description.h"
#include "upload/engine/tests/bytes.h"

namespace ulmar {
namespace {

using platform::testing::ScopedTempDir;

using test::Bytes;

// Kind 0 general header: header word, type, major, minor, counted name, four words.
Bytes GeneralHeader(int16_t type, std::string_view name = "Prog") {
    Bytes b;
    // The length follows the name: with "Prog" it is 8 + 5 + 16 = 29 bytes, the count byte
    // included. The cut lengths used further down rest on this.
    b.U16(0x1234).U16(uint16_t(type)).U16(3).U16(7).Text(name);
    return b.U32(11).U32(22).U32(33).U32(44);
}

// Kinds 1 to 3: the 46-byte header of the 1100 series.
Bytes Header1100(uint16_t type, std::string_view name20 = "Sys") {
    Bytes b;
    b.U16(0x0101).U16(type).U16(2).U16(5).U16(9);
    std::string name(name20);
    // Pads or cuts to the fixed 20 bytes. A name of exactly 20 characters leaves no closing zero
    // in the file, a case the tests use on purpose.
    name.resize(20, '\0');
    return b.Raw(name).U32(101).U32(102).U32(103).U32(104);
}

// The 12 bytes that follow the name in a text record, the same for the general and the 1100 form.
// The values 1 to 6 run in file order, so an expected value tells its position.
Bytes TextRecordFields(Bytes b) {
    return b.U16(1).U32(2).U8(3).U16(4).U16(5).U8(6);
}

// Googletest makes a new fixture for each test, but within one test the file and the reader are
// reused, so a second Read also shows whether the first left something behind.
class PackageDescriptionTest : public ::testing::Test {
protected:
    // The name matters as well as the bytes, since description files are told by their extension.
    // The file stays open in file_, so a test can look at where reading stopped.
    int Read(std::string_view name, std::string_view bytes) {
        file_.Open(dir_.Write(name, bytes));
        return reader_.Read(file_);
    }
    ScopedTempDir dir_;
    InputFile file_;
    CGenBetaHeader reader_;
};

TEST_F(PackageDescriptionTest, GeneralHeaderWithTextRecord) {
    // A general name may have 19 characters, a text record's name 20.
    const std::string name20(20, 'T');
    ASSERT_EQ(
        Read("a.bin", TextRecordFields(GeneralHeader(0, std::string(19, 'N')).Text(name20)).str()),
        0);
    EXPECT_EQ(reader_.GetKind(), 0);
    const LDR_GEN_OBJ_TY& h = reader_.GetGenHeader();
    EXPECT_EQ(h.kind, 0x1234);  // header word
    EXPECT_EQ(h.object_type, 0);
    EXPECT_EQ(h.a, 3);  // major
    EXPECT_EQ(h.b, 7);  // minor
    EXPECT_EQ(FieldText(h.name), std::string(19, 'N'));
    EXPECT_THAT(h.v, ::testing::ElementsAre(11u, 22u, 33u, 44u));
    const auto* text = std::get_if<LDR_OBJ_TEXT_TY>(&reader_.GetObjRecord());
    ASSERT_TRUE(text);
    EXPECT_EQ(FieldText(text->name), name20);
    EXPECT_EQ(text->b, 2);
    EXPECT_EQ(text->e, 5);
    EXPECT_EQ(text->f, 6);  // character set
    EXPECT_EQ(reader_.GetGenHeader1100(), nullptr);
}

TEST_F(PackageDescriptionTest, CApplicationRecord) {
    // After the header come three name and value pairs without a count, then a counted table of
    // pairs, a single word, a second counted table and a closing byte. The second table's text has
    // 10 characters here, the longest accepted; 11 are refused below.
    Bytes b = GeneralHeader(2);
    for (int i = 0; i < 3; ++i) b.Text("fix").U32(100 + i);
    b.U16(2).Text("t1a").U32(7).Text("t1b").U32(8);
    b.U16(0x55);
    b.U16(1).Text(std::string(10, 'k')).U16(9).U32(10);
    b.U8('Z');
    ASSERT_EQ(Read("c.bin", b.str()), 0);
    const auto* c = std::get_if<LDR_OBJ_C_TY>(&reader_.GetObjRecord());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->head[2].value, 102u);
    EXPECT_EQ(c->count, 2);
    EXPECT_EQ(FieldText(c->entries[1].name), "t1b");
    EXPECT_EQ(c->a, 0x55);
    EXPECT_EQ(FieldText(c->modules[0].name), std::string(10, 'k'));
    EXPECT_EQ(c->modules[0].b, 10u);
    EXPECT_EQ(c->flag, 'Z');
}

TEST_F(PackageDescriptionTest, LimitsAndShortFilesAreRefused) {
    Bytes c_long_text = GeneralHeader(2);
    for (int i = 0; i < 3; ++i) c_long_text.Text("f").U32(1);
    // Nothing is missing from this record: both counts, the entry and the last byte are there, so
    // only the text of 11 characters can cause the refusal.
    c_long_text.U16(0).U16(0).U16(1).Text(std::string(11, 'k')).U16(0).U32(0).U8(0);
    // Limits are tried one past the largest value, such as a general name of 20 where 19 pass. The
    // 310 zero bytes are ten full entries of 31, so that file is not short. The cut text record
    // would be 29 + 2 + 12 = 43 bytes and loses its last three. The file of type 77 has 64 bytes,
    // more than a 46-byte header needs, so its type is what fails.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"general name of 20", GeneralHeader(5, std::string(20, 'N')).str()},
        {"text record name of 21",
         TextRecordFields(GeneralHeader(0).Text(std::string(21, 'x'))).str()},
        {"character sets: 10 entries", GeneralHeader(1).U16(1).U16(10).Zeros(310).str()},
        {"C record: 21 entries",
         GeneralHeader(2).Text("a").U32(0).Text("b").U32(0).Text("c").U32(0).U16(21).str()},
        {"C record: second table text of 11", c_long_text.str()},
        {"Basic record: 21 entries",
         GeneralHeader(3).Text("a").U16(0).Text("b").U16(0).Text("c").U16(0).U16(21).str()},
        {"1100 character sets: 10 entries", Header1100(101).U16(0).U16(0).U16(10).str()},
        {"ends inside the type", Bytes().U16(1).U8(0).str()},
        {"ends inside the general header", GeneralHeader(5).str().substr(0, 12)},
        {"ends inside a record", TextRecordFields(GeneralHeader(0).Text("n")).str().substr(0, 40)},
        {"1100 header of 45 bytes", Header1100(220).str().substr(0, 45)},
        {"unknown type", Bytes().U16(0).U16(77).Zeros(60).str()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read("x.bin", c.bytes), 2) << c.what;
        EXPECT_EQ(reader_.GetKind(), -1) << c.what;
    }
}

TEST_F(PackageDescriptionTest, ReusedReaderKeepsNothingOfTheFileBefore) {
    // The 32 zero bytes are the object record of a type 104 file, which follows the 46-byte
    // header.
    ASSERT_EQ(Read("a.bin", Header1100(104).Zeros(32).str()), 0);
    ASSERT_NE(reader_.GetGenHeader1100(), nullptr);
    // A type 5 file with another name: nothing of the 1100 file stays behind.
    ASSERT_EQ(Read("b.bin", GeneralHeader(5, "Next").str()), 0);
    EXPECT_EQ(reader_.GetGenHeader1100(), nullptr);
    EXPECT_EQ(reader_.GetObjRecord1100(), nullptr);
    EXPECT_EQ(FieldText(reader_.GetGenHeader().name), "Next");
    // A short file after a full one leaves cleared records, not the full file's values.
    EXPECT_EQ(Read("c.bin", GeneralHeader(5, "Next").str().substr(0, 10)), 2);
    // The ten bytes end after the name's count and its first letter, so the name could only come
    // from the read before.
    EXPECT_NE(FieldText(reader_.GetGenHeader().name), "Next");
    EXPECT_EQ(reader_.GetGenHeader().v[0], 0u);
}

TEST_F(PackageDescriptionTest, Header1100FillsBothHeaders) {
    const std::string name20(20, 'S');
    // The fixed texts fill their 20, 20 and 16 bytes to the last one. The reader keeps one
    // character less of each, 19, 19 and 15, which leaves room for the closing zero.
    Bytes text = TextRecordFields(Header1100(100, name20).Raw(std::string(20, 'n')));
    text.Raw(std::string(20, 'a')).Raw(std::string(16, 'b'));
    ASSERT_EQ(Read("t.bin", text.str()), 0);
    EXPECT_EQ(reader_.GetKind(), 1);
    const LDR_OBJ_GEN_1100_TYPE* h = reader_.GetGenHeader1100();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->flags, 100);    // type
    EXPECT_EQ(h->kind, 0x0101);  // header word
    EXPECT_EQ(h->c, 9);          // build
    EXPECT_EQ(FieldText(h->name), std::string(19, 'S'));
    const LDR_GEN_OBJ_TY& g = reader_.GetGenHeader();
    EXPECT_EQ(g.a, 2);        // major
    EXPECT_EQ(g.b, 5);        // minor
    // The words change places on the way into the general header: the first, a system-loader
    // file's identifier, goes to v[2] and the fourth, the object size, to v[1], where classic
    // files have them.
    EXPECT_EQ(g.v[2], 101u);  // the first 1100 word
    EXPECT_EQ(g.v[1], 104u);  // the fourth
    const auto* rec = std::get_if<LDR_OBJ_TEXT_1100_TYPE>(reader_.GetObjRecord1100());
    ASSERT_TRUE(rec);
    EXPECT_EQ(FieldText(rec->name), std::string(19, 'n'));
    EXPECT_EQ(FieldText(rec->text1), std::string(19, 'a'));
    EXPECT_EQ(FieldText(rec->text2), std::string(15, 'b'));

    ASSERT_EQ(Read("k.bin", Header1100(108).Zeros(32).str()), 0);
    EXPECT_EQ(reader_.GetKind(), 3);
    ASSERT_EQ(Read("v.bin", Header1100(220).str() + "version records"), 0);
    EXPECT_EQ(reader_.GetKind(), 2);
    std::string rest(16, '\0');  // the 46 bytes of the header, nothing more, were read
    // Asking for 16 bytes and getting 15 shows both that reading goes on right at byte 46 and that
    // nothing else follows.
    EXPECT_EQ(file_.Read(rest.data(), rest.size()), 15u);
    EXPECT_EQ(rest.substr(0, 15), "version records");
}

TEST_F(PackageDescriptionTest, DescriptionIniFiles) {
    // The extension is in capitals and Version stands before Internal, so neither letter case nor
    // key order may matter. The minor number 10 is read as a whole number, not digit by digit.
    ASSERT_EQ(Read("PROG.APP", "[Appl Information]\r\nVersion=2.10.3\r\nInternal=Survey\r\n"), 0);
    EXPECT_EQ(reader_.GetKind(), 1);
    const LDR_OBJ_GEN_1100_TYPE* h = reader_.GetGenHeader1100();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->flags, 110);  // type
    EXPECT_EQ(h->a, 2);        // major
    EXPECT_EQ(h->b, 10);       // minor
    EXPECT_EQ(h->c, 3);        // build
    EXPECT_EQ(FieldText(h->name), "Survey");
    EXPECT_TRUE(file_.IsOpen());

    ASSERT_EQ(Read("pkg.par", "[HEADER]\nHEADER=" + std::string(25, 'L') + "\nRelease=4.1\n"), 0);
    // Fetched again because the second Read filled the reader anew.
    h = reader_.GetGenHeader1100();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->flags, 109);                             // type
    EXPECT_EQ(h->a, 4);                                   // major
    EXPECT_EQ(h->b, 1);                                   // minor
    EXPECT_EQ(h->c, 0);                                   // build
    EXPECT_EQ(FieldText(h->name), std::string(18, 'L'));  // a value counts up to 18 characters

    // A description too short to hold a type is still read by its name, empty as it is.
    ASSERT_EQ(Read("tiny.app", "[A"), 0);
    EXPECT_EQ(reader_.GetKind(), 1);
    EXPECT_EQ(reader_.GetGenHeader1100()->flags, 110);  // type
    EXPECT_EQ(FieldText(reader_.GetGenHeader1100()->name), "");

    // A known binary type wins over the name.
    ASSERT_EQ(Read("odd.par", GeneralHeader(5).str()), 0);
    // Kind 0 and not 1: the bytes hold type 5, so the extension "par" is not used.
    EXPECT_EQ(reader_.GetKind(), 0);
}

}  // namespace
}  // namespace ulmar

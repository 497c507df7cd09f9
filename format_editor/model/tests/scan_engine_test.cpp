// The scan side: data strings matched against text that arrives in pieces.
#include <gtest/gtest.h>

#include "format_editor/model/ps_engine.h"
#include "format_editor/model/tests/engine_support.h"

namespace rosmet {
namespace {

// Feeds text to the scan engine and compares what reaches the adaptor. A test builds a CFormat
// with strings for block type 5, passes it to BeginScan, calls Scan once per piece of text, and
// reads the deliveries back through Got. BeginScan has to come before Scan, and one engine and one
// adaptor serve all the scans of a test, so the record of deliveries is cleared wherever a test
// starts counting again.
class RosmetScan : public ::testing::Test {
protected:
    // One input data string of block type 5 with variables of the given data types.
    void Data(WStringView text, std::initializer_list<uint16_t> types, uint8_t kind = 1) {
        // A new CFormat each time, so strings from an earlier call cannot take part in the match.
        format_ = std::make_unique<CFormat>();
        adaptor.delivered.clear();
        FormatStringRecord* r = nullptr;
        ASSERT_EQ(format_->NewFormatString(&r, {2, kind, 5, 0}), kOk);
        r->SetText(text);
        uint16_t code = 0;
        // Codes run 1, 2, ... in field order, and the third member is the data type that the
        // field's value must suit.
        for (uint16_t t : types) r->AddVariable({++code, 0, t, 0, 0});
        ASSERT_EQ(engine.BeginScan(format_.get(), 5), kOk);
    }
    std::vector<WString> Got() const {
        std::vector<WString> out;
        // Kind 3 carries text; other kinds carry a number, whose fraction the cast drops. That is
        // why the rows for 2.5 expect "2": the cut happens here and says nothing about the engine.
        for (const auto& d : adaptor.delivered)
            out.push_back(d.kind == 3 ? d.text : ToW(static_cast<long long>(d.number)));
        return out;
    }
    test::TableAdaptor adaptor;
    CPSEngineWin32 engine{adaptor};
    std::unique_ptr<CFormat> format_ = std::make_unique<CFormat>();
    // Bound once, to the first CFormat, for tests that add their strings by hand. Data puts
    // another object into format_, which this reference does not follow, so a test uses one way or
    // the other. It must stay declared after format_, as members are initialized in that order.
    CFormat& format = *format_;
};

TEST_F(RosmetScan, Fields) {
    // Some rows worth noting: %x reads 017 as 1*16 + 7 = 23, so a leading zero does not mean
    // octal. %lf fits data type 8 but not 10. %3s over abcdef delivers twice, because the data
    // string starts over while text remains. Values delivered before a mismatch stay delivered, as
    // the 15 from 178 shows.
    struct {
        const char16_t* format;
        std::vector<uint16_t> types;
        WString input;
        int result;
        std::vector<WString> delivered;
    } cases[] = {
        {u"%d;%s", {4, 11}, u"12;abc", kOk, {u"12", u"abc"}},
        {u"A%d", {4}, u"B5", kInputMismatch, {}},
        {u"%*d;%d", {4}, u"7;8", kOk, {u"8"}},
        {u"%x", {3}, u"0x1F", kOk, {u"31"}},
        {u"%x", {3}, u"017", kOk, {u"23"}},
        {u"%d", {4}, u"-42", kOk, {u"-42"}},
        {u"%o", {3}, u"178", kInputMismatch, {u"15"}},  // the 8 is left over, matching nothing
        {u"%3s", {11}, u"abcdef", kOk, {u"abc", u"def"}},
        {u"%lf", {10}, u"2.5", kInputMismatch, {}},
        {u"%lf", {8}, u"2.5", kOk, {u"2"}},
        {u"%f", {8}, u"2.5", kOk, {u"2"}},
        {u"%u", {3}, u"77", kOk, {u"77"}},
        {u"%s", {11}, WString(200, u'x'), kInputMismatch, {}},
        {u"%c%c", {12, 12}, u"ab", kOk, {u"a", u"b"}},
    };
    for (const auto& c : cases) {
        CFormat f;
        adaptor.delivered.clear();
        FormatStringRecord* r = nullptr;
        f.NewFormatString(&r, {2, 1, 5, 0});
        r->SetText(c.format);
        uint16_t code = 0;
        for (uint16_t t : c.types) r->AddVariable({++code, 0, t, 0, 0});
        // Also has to drop what the last row left behind: the 8 unread after 178 must not precede
        // abcdef in the next row.
        ASSERT_EQ(engine.BeginScan(&f, 5), kOk);
        EXPECT_EQ(engine.Scan(c.input.c_str()), c.result) << ToUtf8(c.format);
        EXPECT_EQ(Got(), c.delivered) << ToUtf8(c.format);
    }
}

TEST_F(RosmetScan, TextInPieces) {
    Data(u"%d;%d", {4, 4});
    EXPECT_EQ(engine.Scan(u"5;"), kInputIncomplete);
    // The second field ends the format, so the 6 is accepted as soon as the text runs out, with no
    // separator after it.
    EXPECT_EQ(engine.Scan(u"6"), kOk);
    EXPECT_EQ(Got(), (std::vector<WString>{u"5", u"6"}));
    EXPECT_FALSE(engine.IsScanDone());
    // Null marks the end of the input. Until then the scan stays open, since the data string could
    // match again.
    EXPECT_EQ(engine.Scan(nullptr), kOk);
    EXPECT_TRUE(engine.IsScanDone());
}

TEST_F(RosmetScan, NumberSplitAcrossPiecesIsReadWhole) {
    // Here a separator follows each number, so digits at the end of a piece must wait: the 1 joins
    // the 2 to give 12, and the 3 joins the 4 to give 34.
    Data(u"%d;%d;", {4, 4});
    EXPECT_EQ(engine.Scan(u"1"), kInputIncomplete);
    EXPECT_EQ(engine.Scan(u"2;3"), kInputIncomplete);
    EXPECT_EQ(engine.Scan(u"4;"), kOk);
    EXPECT_EQ(Got(), (std::vector<WString>{u"12", u"34"}));
}

TEST_F(RosmetScan, HeaderRestrictionAndStops) {
    // The second member sets the string's role: 4 is the header, 6 the restriction and 1 the data.
    // Each of the three calls below is matched against the next role in that order.
    FormatStringRecord* r = nullptr;
    format.NewFormatString(&r, {2, 4, 5, 0});
    r->SetText(u"H");
    format.NewFormatString(&r, {2, 6, 5, 0});
    r->SetText(u"R");
    format.NewFormatString(&r, {2, 1, 5, 0});
    r->SetText(u"%d");
    r->AddVariable({1, 0, 4, 0, 0});
    ASSERT_EQ(engine.BeginScan(&format, 5), kOk);
    EXPECT_EQ(engine.Scan(u"H"), kOk);
    EXPECT_EQ(engine.Scan(u"R"), kOk);
    EXPECT_EQ(engine.Scan(u"9"), kOk);
    EXPECT_EQ(Got(), std::vector<WString>{u"9"});
    // A header that does not match stops the scan.
    ASSERT_EQ(engine.BeginScan(&format, 5), kOk);
    EXPECT_EQ(engine.Scan(u"X"), 0);
    EXPECT_TRUE(engine.IsScanDone());
    // The right header comes too late: a stopped scan keeps returning 0 until BeginScan is called
    // again.
    EXPECT_EQ(engine.Scan(u"H"), 0);
    // A field without a variable stops the scan too.
    CFormat bare;
    bare.NewFormatString(&r, {2, 1, 5, 0});
    r->SetText(u"%d");
    ASSERT_EQ(engine.BeginScan(&bare, 5), kOk);
    EXPECT_EQ(engine.Scan(u"1"), 0);
    EXPECT_EQ(engine.Scan(u"1"), 0);
    EXPECT_TRUE(engine.IsScanDone());
    EXPECT_EQ(engine.BeginScan(nullptr, 5), kNullArgument);
    CPSEngineWin32 fresh(adaptor);
    // An engine that was never given a format returns 0 as well.
    EXPECT_EQ(fresh.Scan(u"1"), 0);
}

TEST_F(RosmetScan, DataFollowsAHeaderWithoutRestriction) {
    FormatStringRecord* r = nullptr;
    format.NewFormatString(&r, {2, 4, 5, 0});
    r->SetText(u"H");
    format.NewFormatString(&r, {2, 1, 5, 0});
    r->SetText(u"%d;");
    r->AddVariable({1, 0, 4, 0, 0});
    ASSERT_EQ(engine.BeginScan(&format, 5), kOk);
    EXPECT_EQ(engine.Scan(u"H"), kOk);
    EXPECT_EQ(engine.Scan(u"5;"), kOk);
    // The header is matched once; after it the data string repeats, so a second record needs no
    // new H.
    EXPECT_EQ(engine.Scan(u"6;"), kOk);
    EXPECT_EQ(Got(), (std::vector<WString>{u"5", u"6"}));
    // Only a restriction string: it takes the first call, the data the next ones.
    CFormat only;
    only.NewFormatString(&r, {2, 6, 5, 0});
    r->SetText(u"R");
    only.NewFormatString(&r, {2, 1, 5, 0});
    r->SetText(u"%d;");
    r->AddVariable({1, 0, 4, 0, 0});
    adaptor.delivered.clear();
    ASSERT_EQ(engine.BeginScan(&only, 5), kOk);
    EXPECT_EQ(engine.Scan(u"R"), kOk);
    EXPECT_EQ(engine.Scan(u"7;"), kOk);
    EXPECT_EQ(Got(), std::vector<WString>{u"7"});
}

TEST_F(RosmetScan, RingNeverLosesUnreadText) {
    Data(u"%s;", {11});
    const WString chunk(1000, u'a');
    // The limit agrees with the 200-character row in Fields, which is refused too.
    EXPECT_EQ(engine.Scan(chunk.c_str()), kInputMismatch);  // over 199 characters
    Data(u"A%d;", {4});
    std::vector<WString> expect;
    // Many records through the ring: it wraps many times and every record comes out whole.
    for (int i = 0; i < 400; ++i) {
        // Records grow from three characters (A0;) to five (A399;), so they do not all start at
        // multiples of one length.
        const WString rec = u"A" + ToW(i) + u";";
        EXPECT_EQ(engine.Scan(rec.c_str()), kOk);
        expect.push_back(ToW(i));
    }
    EXPECT_EQ(Got(), expect);
    // Text that does not fit is refused whole.
    adaptor.delivered.clear();
    Data(u"%d;%d", {4, 4});
    EXPECT_EQ(engine.Scan(u"1;"), kInputIncomplete);
    const WString huge(2046, u'7');
    EXPECT_EQ(engine.Scan(huge.c_str()), kNoMemory);
    // Shows that none of the refused text was kept: a single stored 7 would make the second number
    // 72 instead of 2. The 1 read earlier also survives the refusal.
    EXPECT_EQ(engine.Scan(u"2"), kOk);
    EXPECT_EQ(Got(), (std::vector<WString>{u"1", u"2"}));
}

}  // namespace
}  // namespace rosmet

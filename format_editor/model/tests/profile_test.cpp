// The profile: unit types, scalings and defaults, printf and scanf defaults, flags, and the key
// writes that keep every other line of the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "format_editor/model/profile.h"
#include "format_editor/model/tests/test_support.h"

namespace rosmet {
namespace {

// Runs a CROSMETProfile against an ini file on disk. A test edits the fixture text in ini_text,
// Load writes that text out and reads it through a new profile, and the checks look at the return
// value, the recorded message boxes, the loaded objects or the file itself. Order matters: an edit
// to ini_text after Load does not reach the profile, and the profile's lifetime decides whether
// the owner may write the file. The last test needs no profile and feeds the flags from bytes in
// memory.
class RosmetProfileTest : public test::ModelTest {
protected:
    // Writes first and builds second, so each call reads the current ini_text through a new object
    // instead of one that still holds an earlier case's values.
    bool Load() {
        WriteIni();
        profile = std::make_unique<CROSMETProfile>();
        return profile->Load();
    }
};

TEST_F(RosmetProfileTest, FixtureLoads) {
    ASSERT_TRUE(Load());
    EXPECT_TRUE(boxes.Shown().empty());
    ASSERT_EQ(profile->GetUnitTypes().size(), 4u);
    EXPECT_EQ(profile->GetUnitTypes()[1]->m_strName, u"Angular");
    EXPECT_EQ(profile->GetSelectedUnit(u"Angular"), u"D");
    EXPECT_EQ(profile->GetSelectedUnit(u"Speed"), u"");
    // Indexes count from 0, but Selected in the file counts from 1: R is index 2 here, and the
    // save test below expects Selected=3 for it. An unknown unit and an unknown type both give -1.
    EXPECT_EQ(profile->GetUnitIndex(u"Angular", u"R"), 2);
    EXPECT_EQ(profile->GetUnitIndex(u"Linear", u"R"), -1);
    EXPECT_EQ(profile->GetUnitIndex(u"Speed", u"M"), -1);
    EXPECT_EQ(profile->GetUnitName(u"Linear", 1), u"F");
    EXPECT_EQ(profile->GetUnitName(u"Linear", 7), u"");
    CROSMETProfDefault* d = profile->GetProfDefault();
    EXPECT_EQ(d->m_strAngular, u"1.0");
    EXPECT_EQ(d->m_strFloatValue, u"-9999.999");
    EXPECT_EQ(d->m_printfFloat.m_nPrecision, 3);
    EXPECT_EQ(d->m_printfFloat.m_nLength, 12);
    EXPECT_EQ(d->m_scanfInteger.m_nLength, -1);
    EXPECT_EQ(profile->GetVariableFlags()->GetCount(), 4);
    // The flag at index n contributes bit n. Just the first of the four is on, so the sum is 1.
    EXPECT_EQ(profile->GetVariableFlags()->GetBits(), 1);
}

TEST_F(RosmetProfileTest, StartStoppingFaults) {
    // boxes lists the expected message ids in order, and details the extra text of each, empty
    // where there is none. The last row expects no box: a repeated flag name makes Load fail
    // without a message.
    struct {
        const char* name;
        const char* from;
        const char* to;
        std::vector<unsigned> boxes;
        std::vector<WString> details;
    } cases[] = {
        {"lower-case type", "Type=FRT_INI", "Type=frt_ini", {1010}, {u""}},
        {"repeated unit",
         "List=Linear,Angular,Temperature,Pressure",
         "List=Linear,Angular,Linear,Temperature,Pressure",
         {1106},
         {u"\nUNITS\nList=Linear"}},
        {"gap in list",
         "List=Linear,Angular,Temperature,Pressure",
         "List=Linear,,Angular,Temperature,Pressure",
         {1105, 1105, 1105},
         {u"", u"", u""}},
        {"extra incomplete type",
         "List=Linear,Angular,Temperature,Pressure",
         "List=Linear,Angular,Temperature,Pressure,Speed",
         {1010},
         {u""}},
        {"selected beyond units",
         "Selected=2\r\nUnit1=Gon",
         "Selected=4\r\nUnit1=Gon",
         {1010},
         {u""}},
        {"selected zero", "Selected=2\r\nUnit1=Gon", "Selected=0\r\nUnit1=Gon", {1010}, {u""}},
        {"scaling not a number", "Linear=1.0", "Linear=abc", {1010}, {u""}},
        {"representation 3",
         "Representation=0\r\nAlternateFormat",
         "Representation=3\r\nAlternateFormat",
         {1010},
         {u""}},
        {"scanf length 0",
         "SubpressAssignment=0\r\nLength=-1\r\n[ScanFDefaultSettings_Integer]",
         "SubpressAssignment=0\r\nLength=0\r\n[ScanFDefaultSettings_Integer]",
         {1010},
         {u""}},
        {"printf base 3",
         "Base=0\r\n[PrintFDefaultSettings_Float]",
         "Base=3\r\n[PrintFDefaultSettings_Float]",
         {1010},
         {u""}},
        {"repeated flag name", "Flag2=Truncate", "Flag2=Scale", {}, {}},
    };
    // Every row starts from the unchanged text again. Without this copy the faults would pile up,
    // and a later row could fail for an earlier row's reason.
    const std::string original = ini_text;
    for (const auto& c : cases) {
        ini_text = original;
        test::Replace(ini_text, c.from, c.to);
        boxes.Clear();
        EXPECT_FALSE(Load()) << c.name;
        EXPECT_EQ(test::Ids(boxes), c.boxes) << c.name;
        // Bounded by both lists, so a missing box is reported by the id comparison above and does
        // not lead to an index past the end.
        for (size_t i = 0; i < c.details.size() && i < boxes.Shown().size(); ++i)
            EXPECT_EQ(test::DetailOf(boxes.Shown()[i]), c.details[i]) << c.name;
    }
}

TEST_F(RosmetProfileTest, ToleratedValues) {
    test::Replace(ini_text, "Value3=R\r\n", "");             // unit 3 and after dropped, 1010
    test::Replace(ini_text, "Linear=1.0", "Linear=0.5abc");  // a leading number is enough
    test::Replace(ini_text, "Length=6", "Length=-7");        // printf Length has no range
    test::Replace(ini_text, "Align=0\r\nLength=1", "Align=abc\r\nLength=1");  // reads as 0
    test::Replace(ini_text, "Value3=0\r\nValid3=1", "Value3=2\r\nValid3=1");  // flags end at 2
    test::Replace(ini_text,
                  "[DefaultValues]\r\nFloatValue=-9999.999\r\nIntegerValue=-9999\r\n"
                  "StringValue=----\r\n",
                  "");
    ASSERT_TRUE(Load());
    // Six edits but one box: the missing unit value is reported, while the other five pass without
    // a message and Load still succeeds.
    EXPECT_EQ(test::Ids(boxes), std::vector<unsigned>{1010});
    EXPECT_EQ(profile->FindUnitType(u"Angular")->GetUnits().size(), 2u);
    // The scaling is kept as the text that was read, trailing letters included, and is not cut
    // down to the number that made it acceptable.
    EXPECT_EQ(profile->GetProfDefault()->m_strLinear, u"0.5abc");
    EXPECT_EQ(profile->GetProfDefault()->m_printfInteger.m_nLength, -7);
    EXPECT_EQ(profile->GetProfDefault()->m_printfChar.m_nAlign, 0);
    EXPECT_EQ(profile->GetProfDefault()->m_strFloatValue, u"");
    // Value3=2 ends the list there, so the fourth flag goes too although its own lines are
    // unchanged: 2 remain of 4.
    EXPECT_EQ(profile->GetVariableFlags()->GetCount(), 2);
}

TEST_F(RosmetProfileTest, SavesWriteTheirKeysAndKeepEveryOtherLine) {
    ASSERT_TRUE(Load());
    profile->SelectUnit(u"Angular", u"R");
    profile->SelectUnit(u"Linear", u"nonexistent");  // keeps the choice
    ASSERT_TRUE(profile->SaveUnits());
    CROSMETProfDefault* d = profile->GetProfDefault();
    d->m_strLinear = u"0.3048";
    ASSERT_TRUE(d->WriteDefaults());
    d->m_scanfInteger.m_nLength = 8;
    // Set in memory to show that Save leaves it out: the expected text below gets Length=8 but
    // keeps Base=0.
    d->m_scanfInteger.m_nBase = 16;
    ASSERT_TRUE(d->m_scanfInteger.Save());
    d->m_printfFloat.m_nPrecision = -1;
    ASSERT_TRUE(d->m_printfFloat.Save());
    CROSMETVariableFlags* flags = profile->GetVariableFlags();
    // 6 is binary 110: the first flag goes off, the second and third go on with the values 2 and
    // 4, and the fourth stays off.
    flags->SetBits(6);  // copies hold bit values; the file holds 0 or 1
    EXPECT_EQ(flags->GetAt(2)->value, 4);
    ASSERT_TRUE(flags->Save());
    // The instrument comes first and the template second, the reverse of the order of the two keys
    // in the file.
    profile->SetLastActiveTemplate(u"KRV500", u"KRV500_Basic");

    // ini_text still holds what Load wrote, since the saves change the file and not this string.
    // Applying the intended edits to a copy and comparing whole files also catches a changed line
    // ending, a moved key or a lost comment.
    std::string expected = ini_text;
    test::Replace(expected, "Selected=2\r\nUnit1=Gon", "Selected=3\r\nUnit1=Gon");
    test::Replace(expected, "Linear=1.0", "Linear=0.3048");
    test::Replace(expected, "Length=-1\r\nBase=0", "Length=8\r\nBase=0");
    test::Replace(expected, "Precision=3", "Precision=-1");
    test::Replace(expected, "Value1=1\r\nValid1", "Value1=0\r\nValid1");
    test::Replace(expected, "Value2=0\r\nValid2", "Value2=1\r\nValid2");
    test::Replace(expected, "Value3=0\r\nValid3", "Value3=1\r\nValid3");
    test::Replace(expected, "Template=KRV700_Basic\r\nInstrument=KRV700",
                  "Template=KRV500_Basic\r\nInstrument=KRV500");
    EXPECT_EQ(*platform::ReadFile(App().profile_path), expected);
    profile->ReadLastActiveTemplate();
    EXPECT_EQ(profile->m_strLastTemplate, u"KRV500_Basic");
}

TEST_F(RosmetProfileTest, ReadOnlyBetweenRuns) {
    ASSERT_TRUE(Load());
    // Destroying the profile ends the run, and that is what takes the owner's write bit away.
    profile.reset();
    struct stat st {};
    ASSERT_EQ(::stat(App().profile_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IWUSR, 0u);
    // The constructor alone gives the write bit back; it is checked before Load is called.
    profile = std::make_unique<CROSMETProfile>();
    ASSERT_EQ(::stat(App().profile_path.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    EXPECT_TRUE(profile->Load());
}

TEST_F(RosmetProfileTest, OnlyTheOwnersWriteBitIsTheReadOnlyAttribute) {
    // The file's mode before a run, and after it: group and others keep what they had.
    const std::pair<mode_t, mode_t> cases[] = {
        {0644, 0444}, {0664, 0464}, {0666, 0466}, {0600, 0400}, {0460, 0460}};
    WriteIni();
    for (const auto& [start, between] : cases) {
        // The old profile has to go before the mode is set, because its destructor changes the
        // mode. Assigning over it would also build the new profile before destroying the old one.
        profile.reset();
        // chmod sets exactly these bits, whereas the mode of a newly created file also depends on
        // the umask.
        ASSERT_EQ(::chmod(App().profile_path.c_str(), start), 0);
        profile = std::make_unique<CROSMETProfile>();
        struct stat st {};
        ASSERT_EQ(::stat(App().profile_path.c_str(), &st), 0);
        // The mask 07777 drops the file type bits from st_mode. For 0460 the owner's bit is added
        // during the run, giving 0660, and is gone again afterwards.
        EXPECT_EQ(st.st_mode & 07777, start | S_IWUSR) << std::oct << start;
        EXPECT_TRUE(profile->Load()) << std::oct << start;
        profile.reset();
        ASSERT_EQ(::stat(App().profile_path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, between) << std::oct << start;
    }
}

TEST(RosmetVariableFlags, BitsAndCopies) {
    CROSMETVariableFlags flags;
    EXPECT_EQ(flags.GetBits(), 0);
    RosmetContext context;  // the flags read through its ini reader
    ASSERT_TRUE(
        context.m_ini.LoadBytes("[FLAGS]\nFlag1=a\nValue1=1\nValid1=1\nFlag2=b\nValue2=0\nFlag3=c\n"
                                "Value3=1\nValid3=0\n"));
    ASSERT_TRUE(flags.Load());
    EXPECT_EQ(flags.GetCount(), 3);
    // Flag2 has no Valid2 line. The gap is recorded as kMissingInt, and the flag is still counted.
    EXPECT_EQ(flags.GetAt(1)->valid, kMissingInt);
    // The first and third flags are on: 1 + 4 = 5. Valid3=0 does not keep the third out of the
    // sum.
    EXPECT_EQ(flags.GetBits(), 5);
    CROSMETVariableFlags copy;
    // The assignment must copy the flags themselves: changing the copy to 6 below has to leave the
    // source at 5.
    copy = flags;
    copy.SetBits(6);
    // Each stored value is the flag's own bit or 0, not 0 or 1, so 6 is held as 0, 2 and 4.
    EXPECT_EQ(copy.GetAt(0)->value, 0);
    EXPECT_EQ(copy.GetAt(1)->value, 2);
    EXPECT_EQ(copy.GetAt(2)->value, 4);
    EXPECT_EQ(copy.GetBits(), 6);
    EXPECT_EQ(flags.GetBits(), 5);
}

}  // namespace
}  // namespace rosmet

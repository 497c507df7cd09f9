// The installable component record: which definitions it accepts, which files describe one
// item, and how a second file folds into the kept one.
#include <gtest/gtest.h>

#include "upload/app/core/theo_component.h"

namespace {

// Name and build come last here so that most cases can leave them out; SetWithBuild takes the
// build before the name.
CTheoComponent Make(int type, const std::string& files, const std::string& description, int major,
                    int minor, const std::string& name = {}, int build = 0) {
    CTheoComponent c;
    c.SetWithBuild(type, files, description, major, minor, build, name);
    return c;
}

TEST(TheoComponent, StartsWithoutATypeAndResetKeepsTheType) {
    CTheoComponent c;
    EXPECT_EQ(c.m_nType, CTheoComponent::kNoType);
    EXPECT_FALSE(c.m_bValid);
    c.SetFileName("A.BIN");  // as the serial dialog makes one: files alone, valid, no type
    EXPECT_TRUE(c.m_bValid);
    EXPECT_EQ(c.m_nType, CTheoComponent::kNoType);
    // Every field is filled first, so that Reset has something to clear in each of them.
    c = Make(CT_TEXT, "T.BIN", "ENGLISH", 2, 10, "SURVEY", 3);
    c.m_strListText = "line";
    c.Reset();
    EXPECT_EQ(c.m_nType, CT_TEXT);
    EXPECT_FALSE(c.m_bValid);
    // The joined string is empty only if all four parts are.
    EXPECT_EQ(c.m_strFiles + c.m_strDescription + c.m_strName + c.m_strListText, "");
    EXPECT_EQ(c.m_nMajor + c.m_nMinor + c.m_nBuild, 0);
}

// For the types whose numbers are tested, major and minor must each lie from 0 to 100: 100 and 0
// pass, 101 and -1 do not. Firmware and parameter files take numbers such as 300 or -4. Files and
// a description are needed as well, and the rows that are refused keep no name.
TEST(TheoComponent, DefinitionRules) {
    const struct {
        int type;
        std::string files, description;
        int major, minor;
        bool valid;
        std::string name;  // the name it keeps (the argument is "N")
    } cases[] = {
        {CT_INTERPRETED_APPLICATION, "A", "APP", 101, 0, false, ""},  // beyond the limit
        {CT_INTERPRETED_APPLICATION, "A", "APP", 100, 0, true, "N"},  // both ends included
        {CT_TEXT, "A", "ENGLISH", 0, 101, false, ""},
        {CT_TEXT, "A", "ENGLISH", 1, -1, false, ""},
        {CT_SYSTEM_FIRMWARE, "A", "large", 250, 300, true, ""},  // never tested, name ignored
        {CT_PARAMETER_FILE, "A", "Paramters", -4, 999, true, ""},
        {CT_APPLICATION_COMPANION, "A", "DESC", 1, 2, true, "DESC"},  // its name is the
                                                                      // description
        {CT_CHARACTER_SET, "A", "", 1, 0, false, ""},                 // no description
        {CT_CHARACTER_SET, "", "SET", 1, 0, false, ""},               // no files
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.type);
        CTheoComponent c;
        c.Set(k.type, k.files, k.description, k.major, k.minor, "N");
        EXPECT_EQ(c.m_bValid, k.valid);
        // The type is stored even when the definition is refused.
        EXPECT_EQ(c.m_nType, k.type);
        EXPECT_EQ(c.m_strName, k.name);
    }
    // Without a description the files and numbers are still stored; without files nothing is.
    CTheoComponent c;
    // Version() joins the two numbers as major * 100 + minor, so 3 and 4 give 304.
    c.Set(CT_TEXT, "T.BIN", "", 3, 4, "N");
    EXPECT_EQ(c.m_strFiles, "T.BIN");
    EXPECT_EQ(c.Version(), 304);
    CTheoComponent none;
    // Missing files stop the storing before the numbers and the description, which keep their
    // initial values.
    none.Set(CT_TEXT, "", "ENGLISH", 3, 4, "N");
    EXPECT_EQ(none.m_nMajor, 0);
    EXPECT_EQ(none.m_strDescription, "");
    // The build number is taken whether or not the definition was accepted.
    EXPECT_EQ(Make(CT_TEXT, "T", "E", 300, 0, "N", 7).m_nBuild, 7);
}

// What makes two records the same item depends on the type, and the order of the two matters: a
// new companion matches a kept application, but a new application does not match a kept companion.
// For EDM firmware the minor counts by its tens, so 31 and 38 both give 3 and match, while 41
// gives 4. Extra texts match across versions 3.10 and 3.05, which leaves the choice of the newer
// one to the merge.
TEST(TheoComponent, SameItem) {
    const struct {
        const char* what;
        CTheoComponent a, b;  // the new one, the kept one
        bool equal;
    } cases[] = {
        {"EDM by tens of minor", Make(CT_EDM_FIRMWARE, "1", "X", 2, 31),
         Make(CT_EDM_FIRMWARE, "2", "Y", 2, 38), true},
        {"EDM of another ten", Make(CT_EDM_FIRMWARE, "1", "X", 2, 31),
         Make(CT_EDM_FIRMWARE, "2", "X", 2, 41), false},
        {"language parts", Make(CT_SYSTEM_LANGUAGE, "1", "ENGLISH", 1, 5, "System 1"),
         Make(CT_SYSTEM_LANGUAGE, "2", "ENGLISH", 1, 5, "System 2"), true},
        {"language build differs", Make(CT_SYSTEM_LANGUAGE, "1", "ENGLISH", 1, 5, "S", 1),
         Make(CT_SYSTEM_LANGUAGE, "2", "ENGLISH", 1, 5, "S", 2), false},
        {"extra texts of a language", Make(CT_EXTRA_SYSTEM_TEXT, "1", "ENGLISH", 3, 10),
         Make(CT_EXTRA_SYSTEM_TEXT, "2", "ENGLISH", 3, 5), true},
        {"companion to its application", Make(CT_APPLICATION_COMPANION, "1", "APP", 2, 1),
         Make(CT_APPLICATION, "2", "APP", 2, 1), true},
        {"application to a kept companion", Make(CT_APPLICATION, "2", "APP", 2, 1),
         Make(CT_APPLICATION_COMPANION, "1", "APP", 2, 1), false},
        {"parameter files never", Make(CT_PARAMETER_FILE, "1", "Paramters", 1, 0),
         Make(CT_PARAMETER_FILE, "1", "Paramters", 1, 0), false},
        {"applications by their files", Make(CT_APPLICATION, "A", "APP", 2, 1),
         Make(CT_APPLICATION, "B", "APP", 2, 1), false},
        {"same application file", Make(CT_TEXT, "A", "ENGLISH", 2, 1, "APP"),
         Make(CT_TEXT, "A", "ENGLISH", 2, 1, "APP"), true},
        {"character sets whatever their files", Make(CT_CHARACTER_SET, "A", "SET", 1, 0),
         Make(CT_CHARACTER_SET, "B", "SET", 1, 0), true},
        {"name counts", Make(CT_CONFIGURATION, "A", "CONF", 1, 0, "X"),
         Make(CT_CONFIGURATION, "A", "CONF", 1, 0, "Y"), false},
        {"case counts", Make(CT_CHARACTER_SET, "A", "set", 1, 0),
         Make(CT_CHARACTER_SET, "A", "SET", 1, 0), false},
    };
    // The new record is the one asked and the kept one the argument; swapping them would turn the
    // companion rows round.
    for (const auto& k : cases) EXPECT_EQ(k.a.IsEqual(k.b), k.equal) << k.what;
}

// MergeInto changes its argument, the kept record, and is called on the new one, here a temporary.
// Ordinary parts are joined with ">", the kept file first.
TEST(TheoComponent, MergingJoinsFilesButKeepsOnlyTheNewestExtraText) {
    CTheoComponent kept = Make(CT_SYSTEM_LANGUAGE, "A.BIN", "ENGLISH", 1, 0);
    Make(CT_SYSTEM_LANGUAGE, "B.BIN", "ENGLISH", 1, 0).MergeInto(kept);
    EXPECT_EQ(kept.m_strFiles, "A.BIN>B.BIN");

    // Versions compare as one number: 4.00 is newer than 3.10.
    const struct {
        // As single numbers the rows compare 305 with 310, 310 with 305, 310 with 400 and 310 with
        // 310. The last row shows that an equal version replaces the kept one too; only an older
        // one is dropped.
        int kept_major, kept_minor, new_major, new_minor;
        bool replaced;
    } cases[] = {
        {3, 5, 3, 10, true}, {3, 10, 3, 5, false}, {3, 10, 4, 0, true}, {3, 10, 3, 10, true}};
    for (const auto& k : cases) {
        // The kept text has a name and build 4 while the new one has an empty name and build 0, so
        // the checks below can tell whether either was carried over.
        CTheoComponent extra =
            Make(CT_EXTRA_SYSTEM_TEXT, "OLD", "ENGLISH", k.kept_major, k.kept_minor, "System 8", 4);
        Make(CT_EXTRA_SYSTEM_TEXT, "NEW", "ENGLISH", k.new_major, k.new_minor).MergeInto(extra);
        EXPECT_EQ(extra.m_strFiles, k.replaced ? "NEW" : "OLD");
        // The major differs between the two records only in the row where 4.00 replaces 3.10; in
        // the other rows the file name alone shows which text was kept.
        EXPECT_EQ(extra.m_nMajor, k.replaced ? k.new_major : k.kept_major);
        EXPECT_EQ(extra.m_strName, "System 8");  // name and build stay
        EXPECT_EQ(extra.m_nBuild, 4);
    }
}

}  // namespace

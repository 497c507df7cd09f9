// The template file: manager, templates, slots and the variable pool, with the start-stopping
// failures and how many boxes each shows.
#include <gtest/gtest.h>

#include "format_editor/model/template_manager.h"
#include "format_editor/model/tests/test_support.h"

namespace rosmet {
namespace {

// Loads the template text as a test has edited it. The manager is a reference to the context's own
// pointer, so each Load replaces the manager that the context holds, and pointers taken from the
// earlier one are no longer valid.
class RosmetTemplateTest : public test::ModelTest {
protected:
    bool Load() {
        WriteTpl();
        manager = std::make_unique<CFormatTemplateManager>();
        return manager->Load();
    }
    // Counts the boxes with id 1010, the one shown when the template file stops the start.
    size_t Count1010() const {
        size_t n = 0;
        for (unsigned id : test::Ids(boxes)) n += id == 1010;
        return n;
    }
};

TEST_F(RosmetTemplateTest, FixtureLoads) {
    ASSERT_TRUE(Load());
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(*manager->GetInstrumentList(), (std::vector<WString>{u"KRV700", u"KRV500"}));
    EXPECT_EQ(manager->GetPoolVariableCount(), 7u);
    EXPECT_EQ(manager->GetPoolVariableName(31), u"HzAngle");
    EXPECT_EQ(manager->FindPoolVariable(999), nullptr);
    // The name lookup answers an unknown code with an empty text, where FindPoolVariable gives
    // null.
    EXPECT_EQ(manager->GetPoolVariableName(999), u"");

    CFormatTemplate* t = manager->FindTemplate(u"KRV700_Basic");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_strInstrument, u"KRV700");
    EXPECT_EQ(t->GetTotalStrCount(), 12);
    EXPECT_EQ(t->FindFormat(10, 2), nullptr);  // input slots have direction 0
    ASSERT_NE(t->FindFormat(10, 0), nullptr);
    EXPECT_EQ(t->FindFormat(10, 0)->GetTotalStrCount(), 3);
    // Output slot 10 exists beside input slot 10: the id alone does not name a slot, the direction
    // belongs to it.
    EXPECT_EQ(t->FindFormat(10, 1)->GetTotalStrCount(), 3);
    EXPECT_EQ(t->GetFormatName(11, 1), u"Coord");
    EXPECT_EQ(t->GetFormatName(12, 1), u"");
    EXPECT_NE(t->FindFormat(10, 1)->FindVariable(61), nullptr);
    // Code 21 is in the pool, but this slot does not list it; a slot finds only its own variables.
    EXPECT_EQ(t->FindFormat(10, 1)->FindVariable(21), nullptr);
    EXPECT_EQ(t->FindAppl(102)->m_nHeader, 0);
    // Children of one template are numbered in the order of their construction.
    EXPECT_EQ(t->GetFirstAppl()->GetNumber(), 1);
    EXPECT_EQ(manager->FindTemplate(u"KRV700_Plus")->GetFirstImportFormat(), nullptr);
    // Template names are compared with case.
    EXPECT_EQ(manager->FindTemplate(u"krv700_basic"), nullptr);
}

TEST_F(RosmetTemplateTest, StartStoppingFaults) {
    // Each case makes one edit that must stop the load. Replace changes the first match only, so a
    // `from` text has to be long enough to hit the intended section: "ID=11" carries its section
    // header for that reason. Some edits sit just past a limit, such as "KRV500XYZ" with 9
    // characters. The last case breaks only a KRV500 template, yet the whole load fails.
    struct {
        const char* name;
        const char* from;
        const char* to;
        size_t boxes;
    } cases[] = {
        {"lower-case type", "Type=FRT_TPL", "Type=frt_tpl", 1},
        {"missing header key", "Comment=test fixture\r\n", "", 1},
        {"pool type 13", "Type2=8", "Type2=13", 1},
        {"pool unit type 5", "UnitType2=2", "UnitType2=5", 1},
        {"duplicate pool name", "Name2=Easting", "Name2=PointId", 1},
        {"duplicate pool code", "Code2=21", "Code2=11", 1},
        {"no instruments", "InstrumentList=KRV700,KRV500", "InstrumentList=,KRV700", 1},
        {"instrument name over 8 characters", "InstrumentList=KRV700,KRV500",
         "InstrumentList=KRV700,KRV500XYZ", 1},
        {"generalities out of range", "PrintFDefaultStrings=1", "PrintFDefaultStrings=2", 1},
        {"duplicate output slot", "[KRV700_Basic_Export_Coord]\r\nID=11",
         "[KRV700_Basic_Export_Coord]\r\nID=10", 1},
        {"slot variable not in pool", "Code4=61", "Code4=62", 1},
        {"application id out of range", "Id=102", "Id=1000", 1},
        {"no slots", "Export=Measure,Coord\r\nImport=Read", "", 1},
        {"slot without strings",
         "[KRV500_Basic_Export_Measure]\r\nID=10\r\nLength=80\r\nStrCount=1",
         "[KRV500_Basic_Export_Measure]\r\nID=10\r\nLength=80\r\nStrCount=0", 1},
    };
    const std::string original = tpl_text;
    for (const auto& c : cases) {
        // Each case starts from the untouched fixture, otherwise the faults would pile up and a
        // case could fail for an earlier reason.
        tpl_text = original;
        test::Replace(tpl_text, c.from, c.to);
        boxes.Clear();
        EXPECT_FALSE(Load()) << c.name;
        EXPECT_EQ(Count1010(), c.boxes) << c.name;
        // Equal totals mean that no box with another id was shown.
        EXPECT_EQ(boxes.Shown().size(), Count1010()) << c.name;
    }
}

TEST_F(RosmetTemplateTest, MissingFileStopsWithOneBox) {
    // Built by hand because the fixture's Load would first write the file that has to be missing
    // here.
    manager = std::make_unique<CFormatTemplateManager>();
    EXPECT_FALSE(manager->Load());
    EXPECT_EQ(test::Ids(boxes), std::vector<unsigned>{1010});
}

TEST_F(RosmetTemplateTest, ListsEndAtTheFirstGap) {
    // Name3 missing ends the pool (Name4 ignored); "A, B" makes an instrument " B" whose
    // templates come from section "Template_ B"; the walk stops at the empty item.
    tpl_text =
        "[FileHeader]\nType=FRT_TPL\nVersion=1\nCompany=c\nCreated=d\nComment=e\n"
        "[Variables]\nName1=A\nCode1=1\nType1=8\nUnitType1=0\nDefault1=1\n"
        "Name2=B\nCode2=2\nType2=8\nUnitType2=0\nDefault2=2\n"
        "Name4=D\nCode4=4\nType4=8\nUnitType4=0\nDefault4=4\n"
        "[Instruments]\nInstrumentList=K1, K2,,K3\n[Template_K1]\nTemplateList=T\n"
        "[Template_ K2]\nTemplateList=T\n"
        "[T_Generalities]\nStrLength=1\nFileHeader=0\nFileHeaderLength=0\nFileFooter=0\n"
        "FileFooterLength=0\nPrintFDefaultStrings=0\n[T_Applications]\nList=S\n"
        "[T_Application_S]\nId=101\nHeader=10\n[T_Formatstring_List]\nExport=E\n"
        "[T_Export_E]\nID=1\nLength=10\nStrCount=1\nVarCount=1\nHeader=0\n"
        "[T_Export_E_Variables]\nCode1=1\nCode2=2\nCode4=4\n";
    // That the load succeeds is itself a check: the slot lists Code4=4, which is not in the pool
    // because Name4 was ignored, and a slot variable outside the pool stops the load. The slot's
    // list must therefore end at the missing Code3.
    ASSERT_TRUE(Load());
    EXPECT_EQ(manager->GetPoolVariableCount(), 2u);
    // The blank after the comma is kept, and K3 is not reached because an empty item stands before
    // it.
    EXPECT_EQ(*manager->GetInstrumentList(), (std::vector<WString>{u"K1", u" K2"}));
    // The same template under two instruments: the first listed wins the lookup.
    EXPECT_EQ(manager->FindTemplate(u"T")->m_strInstrument, u"K1");
    int templates = 0;
    for (CFormatTemplate* t = manager->GetFirstTemplate(); t; t = manager->GetNextTemplate())
        ++templates;
    // Both instruments list T, and each gets its own template object from the same T sections.
    EXPECT_EQ(templates, 2);
    // Variable 2 is found although VarCount is 1: the Code keys decide how long the list is.
    EXPECT_EQ(manager->FindTemplate(u"T")->FindFormat(1, 1)->FindVariable(2)->m_nCode, 2);
}

TEST_F(RosmetTemplateTest, SlotVariableListEndsAtMissingOrZeroCode) {
    test::Replace(tpl_text, "Code1=11\r\nCode2=31\r\nCode3=41\r\nCode4=61",
                  "Code1=11\r\nCode2=31\r\nCode4=61");
    test::Replace(tpl_text, "[KRV700_Basic_Export_Coord_Variables]\r\nCode1=11",
                  "[KRV700_Basic_Export_Coord_Variables]\r\nCode1=0");
    ASSERT_TRUE(Load());
    CFormatTemplate* t = manager->FindTemplate(u"KRV700_Basic");
    CFTFormat* measure = t->FindFormat(10, 1);
    EXPECT_NE(measure->FindVariable(31), nullptr);
    // Code 61 is still in the file as Code4, but the gap at Code3 ends the list before it.
    EXPECT_EQ(measure->FindVariable(61), nullptr);
    // A zero in Code1 leaves the slot without variables, which is allowed; a slot without strings
    // is not.
    EXPECT_EQ(t->FindFormat(11, 1)->GetFirstVariable(), nullptr);
}

}  // namespace
}  // namespace rosmet

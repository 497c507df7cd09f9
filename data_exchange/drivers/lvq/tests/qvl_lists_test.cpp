// The level's list lines: what makes an entry of each list and what is refused.
#include <gtest/gtest.h>

#include "data_exchange/drivers/lvq/qvl_lists.h"

namespace travan {
namespace {

// Feeds single list lines to ParseQvlListLine() and compares the entry or the refusal. A line is a
// name, a number and up to two further values; blanks around the name are dropped, and an empty
// name makes an unnamed entry.
TEST(QvlListLine, EntriesAndRefusals) {
    struct Case {
        QvlList list;
        const char* line;
        bool ok;
        const char* name;
        int number, first, second;
    };
    // Values absent at the end may read as 0: "TOPO,4" is a valid code line with first 0, but the
    // job line "DEFAULT,1" is too short. The number must fit 16 bits, so 65535 passes and 65536
    // does not.
    const Case cases[] = {
        {QvlList::Codes, "TOPO,1,3", true, "TOPO", 1, 3, 0},
        {QvlList::Codes, ",12,0", true, "", 12, 0, 0},
        {QvlList::Codes, "TOPO,4", true, "TOPO", 4, 0, 0},
        {QvlList::Jobs, "MEAS&REC,3,2,5", true, "MEAS&REC", 3, 2, 5},
        {QvlList::Jobs, " SITE 2 ,7,0,1", true, "SITE 2", 7, 0, 1},
        {QvlList::Formats, "USER1,2,1,4", true, "USER1", 2, 1, 4},
        {QvlList::Formats, ",65535", true, "", 65535, 0, 0},
        // Without a comma, with a missing, huge or non-decimal number: no entry.
        {QvlList::Codes, "TOPO", false, "", 0, 0, 0},
        {QvlList::Jobs, "DEFAULT", false, "", 0, 0, 0},
        {QvlList::Formats, "", false, "", 0, 0, 0},
        {QvlList::Jobs, "DEFAULT,1", false, "", 0, 0, 0},
        {QvlList::Codes, "TOPO,,3", false, "", 0, 0, 0},
        {QvlList::Codes, "TOPO,99999999999,3", false, "", 0, 0, 0},
        {QvlList::Formats, "X,65536,1,1", false, "", 0, 0, 0},
        {QvlList::Codes, "TOPO,-1,3", false, "", 0, 0, 0},
        {QvlList::Codes, "TOPO,1,3x", false, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto entry = ParseQvlListLine(c.list, c.line);
        ASSERT_EQ(entry.has_value(), c.ok);
        // A refusal that was expected has no fields to compare.
        if (!entry) continue;
        EXPECT_EQ(entry->name, c.name);
        EXPECT_EQ(entry->unnamed(), std::string(c.name).empty());
        EXPECT_EQ(entry->number, c.number);
        EXPECT_EQ(entry->first, c.first);
        EXPECT_EQ(entry->second, c.second);
    }
}

}  // namespace
}  // namespace travan

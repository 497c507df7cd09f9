/*
 * Checks point records and the two kinds of point set built from them: byte layout, id and
 * coordinate order, paging, erasing, searching, copying and growing. Records made by Point() go
 * into a set through Add, Sort picks the order, and Ids() or GetAt() reads the result back by
 * position. A set carries its sort key, previous sort key, direction and last search from call to
 * call, so the order of calls within a test matters. A point added to a sorted set is put in its
 * sorted place, not at the end.
 */
#include <gtest/gtest.h>

#include "pointlist_editor/core/point_set.h"

namespace ostrin {
namespace {

DbPoint Point(std::string_view id) {
    DbPoint p;
    p.SetId(id);
    return p;
}

std::vector<std::string> Ids(const CBasicPointItems& set) {
    std::vector<std::string> ids;
    // Places made by Grow count in GetCount but hold no item, so the pointer is tested before its
    // record is read.
    for (int i = 0; i < set.GetCount(); ++i)
        ids.emplace_back(set.GetAt(i) ? set.GetAt(i)->GetRecord()->Id() : "<null>");
    return ids;
}

TEST(PointRecord, LayoutOfTheNamedFields) {
    DbPoint p;
    p.SetId("ABCDEFGHIJKLMNOPQR");
    p.SetIntegerKey(0x01020304);
    p.SetRealKey(2.5);
    p.SetCoordinate(2, 7.0);
    // Eighteen characters go in and 16 stay; byte 16 is zero and the integer key starts right
    // behind it.
    EXPECT_EQ(p.Id(), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(p.bytes[16], 0);
    EXPECT_EQ(p.bytes[17], 0x04);  // little-endian at byte 17
    double real;
    // The doubles sit at odd offsets, 37 and 69, so they are copied out with memcpy rather than
    // read through a misaligned pointer.
    std::memcpy(&real, &p.bytes[37], 8);
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(p.bytes[49], 0x02);
    double c2;
    std::memcpy(&c2, &p.bytes[69], 8);
    EXPECT_EQ(c2, 7.0);
    EXPECT_EQ(sizeof(p.bytes), 213u);
}

// Direction 0 gives numbers ascending, then text, then the empty id. Direction 2 reverses numbers
// and text, but the empty id still comes last.
TEST(PointOrder, ByIdNumberThenText) {
    struct Case {
        std::vector<std::string> ids;
        uint16_t direction;
        std::vector<std::string> sorted;
    } cases[] = {
        {{"12", "", "A", "9"}, 0, {"9", "12", "A", ""}},
        {{"12", "", "A", "9"}, 2, {"A", "12", "9", ""}},
        {{"X", "0", "B"}, 0, {"0", "B", "X"}},  // 0 has no number: text order
    };
    for (const auto& c : cases) {
        CBasicPointItems set;
        set.SetSortDirection(c.direction);
        for (const auto& id : c.ids) {
            const DbPoint p = Point(id);
            set.Add(&p);
        }
        set.Sort(0);
        EXPECT_EQ(Ids(set), c.sorted);
    }
    CBasicPointItems set;
    set.Sort(0);
    for (uint16_t direction : {0, 2}) {
        set.SetSortDirection(direction);
        // 7a ties with 7b, and 007 with 7: once two ids have the same leading number, the rest of
        // the text does not break the tie in either direction.
        const CPointItem a(DbAddress{}, Point("7a")), b(DbAddress{}, Point("7b")),
            c(DbAddress{}, Point("007")), d(DbAddress{}, Point("7"));
        EXPECT_FALSE(set.Precedes(&a, &b));
        EXPECT_FALSE(set.Precedes(&b, &a));
        EXPECT_FALSE(set.Precedes(&c, &d));
        EXPECT_FALSE(set.Precedes(&d, &c));
    }
}

TEST(PointOrder, SortAgreesWithTheOrderOfTwoPoints) {
    const char* ids[] = {"", "0", "7", "007", "7a", "-3", " 12", "A", "a", "B7", "+5", "10", "9z"};
    for (uint16_t direction : {0, 2}) {
        CBasicPointItems set;
        set.SetSortDirection(direction);
        // A fixed seed makes the same 400 picks on every run. The low bits of such a generator
        // repeat quickly, hence the shift by 8.
        unsigned x = 7;
        for (int i = 0; i < 400; ++i) {
            x = x * 1103515245u + 12345u;
            const DbPoint p = Point(ids[(x >> 8) % std::size(ids)]);
            set.Add(&p);
        }
        set.Sort(0);
        // Thirteen ids among 400 points leave many ties, so the check is that no item precedes the
        // one before it, not that each pair is strictly ordered.
        for (int i = 1; i < set.GetCount(); ++i)
            ASSERT_FALSE(set.Precedes(set.GetAt(i), set.GetAt(i - 1)))
                << set.GetAt(i - 1)->GetRecord()->Id() << " / " << set.GetAt(i)->GetRecord()->Id();
    }
}

TEST(PointOrder, MissingCoordinatesGoLastInBothDirections) {
    for (uint16_t direction : {0, 2}) {
        CBasicPointItems set;
        set.SetSortDirection(direction);
        for (auto [id, v] : {std::pair{"a", 3.0}, {"none", 0.0}, {"b", 1.0}, {"c", 2.0}}) {
            DbPoint p = Point(id);
            // The point "none" never gets coordinate 2. Its 0.0 is only a filler; taken as a value
            // it would sort first going up.
            if (std::string_view(id) != "none") p.SetCoordinate(2, v);
            set.Add(&p);
        }
        set.Sort(1001);
        const std::vector<std::string> up{"b", "c", "a", "none"}, down{"a", "c", "b", "none"};
        EXPECT_EQ(Ids(set), direction == 2 ? down : up);
    }
}

TEST(PointSet, AddSortAndPages) {
    CPointItems big;
    CBasicPointItems small;
    // Ids fall from 600, so small holds 600 down to 575 and sorting reverses it. Counts of 513 and
    // 26 each spill into a second page.
    for (int i = 0; i < 513; ++i) {
        const DbPoint p = Point(std::to_string(600 - i));
        big.Add(&p);
        if (i < 26) small.Add(&p);
    }
    EXPECT_EQ(big.PageCount(), 2u);
    EXPECT_EQ(small.PageCount(), 2u);
    EXPECT_EQ(small.GetAt(2)->GetPosition(), 2);
    EXPECT_EQ(small.GetAt(2)->GetRecord()->Id(), "598");
    const CPointItem* first = small.GetAt(0);
    small.Sort(0);
    EXPECT_EQ(small.GetAt(0)->GetRecord()->Id(), "575");
    EXPECT_EQ(small.GetAt(25), first);  // items never move; the index is renumbered
    EXPECT_EQ(first->GetPosition(), 25);

    const DbPoint again = Point("590");
    // Sorted ids start at 575, so 590 belongs at 590 - 575 = 15; the older 590 moves to 16 and its
    // stored position must follow.
    CPointItem* added = small.Add(&again);
    EXPECT_EQ(small.IndexOf(added), 15);  // before the equal id
    EXPECT_EQ(small.GetAt(16)->GetRecord()->Id(), "590");
    EXPECT_EQ(small.GetAt(16)->GetPosition(), 16);
    EXPECT_EQ(small.AddChecked(&again), nullptr);  // the in-memory store refuses
    EXPECT_EQ(small.GetCount(), 27);
}

TEST(PointSet, EraseRemoveAndRanges) {
    CBasicPointItems set;
    for (const char* id : {"a", "b", "c", "d", "e"}) {
        const DbPoint p = Point(id);
        set.Add(&p);
    }
    // Both ends of a range are inclusive: with five points, 5 is already outside, and a range
    // whose end lies before its start is refused too.
    EXPECT_EQ(set.Erase(5), -1);
    EXPECT_EQ(set.EraseRange(2, 1), -1);
    EXPECT_EQ(set.RemoveRange(0, 5), -1);
    // The pointer is used again after the erase, so an erased item must stay allocated and only
    // lose its owner and position.
    CPointItem* c = set.GetAt(2);
    EXPECT_EQ(set.Erase(-3), 0);  // position 2
    EXPECT_EQ(Ids(set), (std::vector<std::string>{"a", "b", "d", "e"}));
    // A removed item no longer names its old place: erasing it again touches nothing.
    EXPECT_EQ(c->GetOwner(), nullptr);
    EXPECT_EQ(c->GetPosition(), CPointItem::kNoPosition);
    c->Erase();
    EXPECT_EQ(Ids(set), (std::vector<std::string>{"a", "b", "d", "e"}));
    set.GetAt(0)->Erase();
    // With b, d, e left, this takes d and e.
    EXPECT_EQ(set.RemoveRange(1, 2), 0);
    EXPECT_EQ(Ids(set), (std::vector<std::string>{"b"}));
    EXPECT_EQ(set.GetAt(0)->GetPosition(), 0);
    set.GetAt(0)->Detach();
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_EQ(set.EraseAll(), 0);
    EXPECT_EQ(set.PageCount(), 0u);
}

TEST(PointSet, SortKeysFindAndFindNext) {
    CBasicPointItems set;
    set.Sort(-1);
    EXPECT_EQ(set.GetSortKey(), -1);
    for (auto [id, key] : {std::pair{"12", 3.0}, {"5", 1.0}, {"12", 2.0}, {"7", 0.5}}) {
        DbPoint p = Point(id);
        p.SetRealKey(key);
        set.Add(&p);
    }
    set.Sort(0);
    set.Sort(1);
    // Resort counts as a sort by the current key, so the previous key becomes 1 as well.
    set.Resort();
    EXPECT_EQ(set.GetSortKey(), 1);
    EXPECT_EQ(set.GetPreviousSortKey(), 1);
    set.Sort(0);
    set.Sort(1);
    // SortPrevious swaps the two keys, 1 and 0, so calling it again would return to key 1.
    set.SortPrevious();
    EXPECT_EQ(set.GetSortKey(), 0);
    EXPECT_EQ(set.GetPreviousSortKey(), 1);

    CPointItem* found = set.FindById("  12 ");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetRecord()->Id(), "12");
    // FindNext goes on from the last hit: the second "12" is found, then nothing.
    CPointItem* next = set.FindNext();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, found);
    EXPECT_EQ(next->GetRecord()->Id(), "12");
    EXPECT_EQ(set.FindNext(), nullptr);
    EXPECT_EQ(set.FindById("99"), nullptr);

    set.Sort(1001);
    EXPECT_NE(set.FindById("7"), nullptr);  // re-sorts by id first
    EXPECT_EQ(set.GetSortKey(), 0);
    EXPECT_EQ(set.GetPreviousSortKey(), 1001);
}

TEST(PointSet, CloneAppendAndGrow) {
    CBasicPointItems set;
    for (const char* id : {"3", "1", "2"}) {
        const DbPoint p = Point(id);
        set.Add(&p);
    }
    set.Sort(0);
    CBasicPointItems* copy = set.Clone();
    EXPECT_EQ(Ids(*copy), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(copy->GetSortKey(), 0);
    EXPECT_NE(copy->GetAt(0), set.GetAt(0));
    EXPECT_EQ(copy->GetAt(0)->GetOwner(), copy);
    EXPECT_FALSE(copy->GetAt(0)->IsIdentical(*set.GetAt(0)));
    EXPECT_TRUE(copy->GetAt(0)->IsEqual(*set.GetAt(0)));

    // Appending a set to itself is refused with 0 and leaves it unchanged.
    EXPECT_EQ(set.Append(set), 0);
    EXPECT_EQ(set.GetCount(), 3);
    EXPECT_EQ(set.Append(*copy), 1);
    EXPECT_EQ(Ids(set), (std::vector<std::string>{"1", "1", "2", "2", "3", "3"}));

    set.Grow(8);
    EXPECT_EQ(set.GetCount(), 8);
    EXPECT_EQ(set.GetAt(6), nullptr);
    // Empty places stay behind the points in every operation; none of them trips on one.
    set.Sort(0);
    const DbPoint p = Point("0");
    set.Add(&p);
    EXPECT_NE(set.FindById("2"), nullptr);
    // Six points plus the new "0" fill places 0 to 6, so the first empty place is 7.
    EXPECT_EQ(set.IndexOf(nullptr), 7);
    EXPECT_EQ(set.GetAt(8), nullptr);
}

TEST(PointItems, SequenceOrderHidesUnnumberedPoints) {
    CPointItems set;
    for (const char* id : {"1", "2"}) {
        const DbPoint p = Point(id);
        set.Add(&p);
    }
    // Sorting by 1000 only hides points that have no sequence number; the next sort by id brings
    // them back.
    set.Sort(1000);
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_EQ(set.GetAt(0), nullptr);
    set.Sort(0);
    EXPECT_EQ(set.GetCount(), 2);
}

}  // namespace
}  // namespace ostrin

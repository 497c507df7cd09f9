/*
 * Checks how a blob's size picks its slice size, how many slices that gives and which record type
 * they have, probing each size range at both ends and in the middle.
 */
#include <gtest/gtest.h>

#include "project_db/engine/blob_slices.h"

TEST(BlobSlices, SliceSizeFollowsTheRangeTable) {
    struct Range {
        uint32_t first, last;
        int32_t slice;
    };
    const Range ranges[] = {
        {0, 14, 14},        {15, 30, 46},         {31, 45, 14},         {46, 78, 110},
        {79, 109, 46},      {110, 174, 238},      {175, 237, 110},      {238, 622, 1006},
        {623, 1005, 238},   {1006, 2542, 4078},   {2543, 4077, 1006},   {4078, 6126, 8174},
        {6127, 8173, 4078}, {8174, 12270, 16366}, {12271, 16365, 8174}, {16366, 0xFFFFFFFFu, 16366},
    };
    // Start expected of the next row; after the last one 0xFFFFFFFF + 1 wraps to 0, which nothing
    // reads.
    uint32_t next = 0;
    for (const Range& r : ranges) {
        EXPECT_EQ(r.first, next);  // the table covers every size once
        EXPECT_EQ(SliceSizeFor(r.first), r.slice) << r.first;
        EXPECT_EQ(SliceSizeFor(r.last), r.slice) << r.last;
        EXPECT_EQ(SliceSizeFor(r.first + (r.last - r.first) / 2), r.slice) << r.first;
        next = r.last + 1;
    }
    static_assert(SliceSizeFor(46) == 110 && SliceRecordType(110) == 10006);
    // Two slices of 14 hold 28 bytes, so 31 bytes need a third; likewise 20000 exceeds one slice
    // of 16366.
    EXPECT_EQ(SliceCount(31, SliceSizeFor(31)), 3u);
    EXPECT_EQ(SliceCount(16366, SliceSizeFor(16366)), 1u);
    EXPECT_EQ(SliceCount(20000, SliceSizeFor(20000)), 2u);
    EXPECT_EQ(SliceCount(0, 14), 0u);
    EXPECT_EQ(SliceRecordType(14), 10004);
    EXPECT_EQ(SliceRecordType(16366), 10011);
    EXPECT_EQ(SliceRecordType(15), 0);
    EXPECT_EQ(SliceCount(10, 0), 0u);
}

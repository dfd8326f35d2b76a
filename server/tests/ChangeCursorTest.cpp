// Catch-up over change numbers that arrive out of order: a number passed
// over stays open until it arrives, its time is up, or it falls out of span.

#include <gtest/gtest.h>

#include "ChangeCursor.h"

namespace tk::server::test {

TEST(ChangeCursor, ANumberPassedOverIsTakenWhenItArrivesAndOnlyOnce)
{
    ChangeCursor cursor;
    EXPECT_TRUE(cursor.Take(1, 0));
    EXPECT_TRUE(cursor.Take(5, 0)); // 2, 3 and 4 are still being written
    EXPECT_EQ(cursor.ReadAbove(), 1);
    EXPECT_FALSE(cursor.Take(5, 1)); // read again from below the gap
    EXPECT_TRUE(cursor.Take(3, 1));
    EXPECT_FALSE(cursor.Take(3, 2));
    EXPECT_TRUE(cursor.IsOpen(2) && cursor.IsOpen(4) && !cursor.IsOpen(3));
    EXPECT_TRUE(cursor.Take(2, 2));
    EXPECT_EQ(cursor.ReadAbove(), 3); // 4 is the oldest still open

    cursor.Expire(ChangeCursor::GAP_KEEP_MS - 1);
    EXPECT_TRUE(cursor.IsOpen(4));
    cursor.Expire(ChangeCursor::GAP_KEEP_MS);
    EXPECT_EQ(cursor.ReadAbove(), 5);
    EXPECT_FALSE(cursor.Take(4, ChangeCursor::GAP_KEEP_MS));
}

TEST(ChangeCursor, OnlyTheLastSpanOfNumbersIsWaitedFor)
{
    ChangeCursor cursor;
    const int64_t top = 10 * ChangeCursor::GAP_SPAN;
    EXPECT_TRUE(cursor.Take(top, 0)); // a database written long before
    EXPECT_EQ(cursor.ReadAbove(), top - ChangeCursor::GAP_SPAN - 1);
    EXPECT_FALSE(cursor.Take(top - ChangeCursor::GAP_SPAN - 1, 0));
    EXPECT_TRUE(cursor.Take(top + 100, 0)); // the older run is cut at the span's edge
    EXPECT_EQ(cursor.ReadAbove(), top + 100 - ChangeCursor::GAP_SPAN - 1);
    EXPECT_TRUE(cursor.IsOpen(top + 100 - ChangeCursor::GAP_SPAN) && cursor.IsOpen(top + 50));
    EXPECT_FALSE(cursor.IsOpen(top));
}

} // namespace tk::server::test

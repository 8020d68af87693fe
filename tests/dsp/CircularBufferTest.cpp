/*
 * Tests the per-channel delay line. A delayed read returns zero for the first length pushes and
 * after that the sample pushed length pushes earlier. store() writes the current slot without
 * advancing, so newest() sees it with older samples at negative offsets. reallocate() keeps one
 * previous generation, and clear() returns values and positions to those of a fresh buffer.
 */
#include "CircularBuffer.h"

#include <gtest/gtest.h>

using QBK::DSP::CircularBuffer;

TEST(CircularBuffer, DelayedReadIsZeroUntilLengthPushesThenTheOldSample)
{
    std::unique_ptr<CircularBuffer> buffer = std::make_unique<CircularBuffer>();
    QBK::DSP::reallocate(buffer, 2, 5);
    for (int n = 0; n < 20; ++n)
    {
        // With length 5, reads before the fifth push give 0; at n = 7 the read gives 102, the
        // value pushed at n = 2.
        const double expected = n < 5 ? 0.0 : 100.0 + (n - 5);
        EXPECT_EQ(buffer->delayed(1), expected) << "push " << n;
        buffer->push(1, 100.0 + n);
    }
    // The other channel never saw a push.
    EXPECT_EQ(buffer->delayed(0), 0.0);
}

TEST(CircularBuffer, HistoryWindowIsContiguousNewestLast)
{
    CircularBuffer buffer(1, 4);
    for (int n = 1; n <= 6; ++n)
        buffer.push(0, n);
    // After six pushes into length 4, store() puts 7 in the current slot, and the window reads 7,
    // 6, 5, 4 through plain pointer arithmetic, with no wrap at the seam.
    buffer.store(0, 7.0);
    const double* newest = buffer.newest(0);
    EXPECT_EQ(newest[0], 7.0);
    EXPECT_EQ(newest[-1], 6.0);
    EXPECT_EQ(newest[-2], 5.0);
    EXPECT_EQ(newest[-3], 4.0);
}

TEST(CircularBuffer, ReallocKeepsExactlyOnePreviousGeneration)
{
    std::unique_ptr<CircularBuffer> buffer = std::make_unique<CircularBuffer>();
    CircularBuffer* first = buffer.get();
    QBK::DSP::reallocate(buffer, 1, 8);
    CircularBuffer* second = buffer.get();
    EXPECT_EQ(buffer->previous(), first);

    QBK::DSP::reallocate(buffer, 2, 16);
    EXPECT_EQ(buffer->previous(), second);
    EXPECT_EQ(buffer->previous()->previous(), nullptr); // the first generation is gone
    EXPECT_EQ(buffer->numChannels(), 2);
    EXPECT_EQ(buffer->length(), 16);
}

TEST(CircularBuffer, ClearResetsValuesAndPositions)
{
    CircularBuffer empty;
    empty.clear(); // nothing to do, must not crash

    CircularBuffer buffer(1, 3), fresh(1, 3);
    for (int n = 0; n < 4; ++n)
        buffer.push(0, 1.0);
    buffer.clear();
    for (int n = 0; n < 7; ++n)
    {
        // A never-pushed buffer is the yardstick, so a stale write position would show as a shift
        // once the pushed values come back out.
        ASSERT_EQ(buffer.delayed(0), fresh.delayed(0)) << n;
        ASSERT_EQ(buffer.newest(0)[-1], fresh.newest(0)[-1]) << n;
        buffer.push(0, n + 2.0);
        fresh.push(0, n + 2.0);
    }
}

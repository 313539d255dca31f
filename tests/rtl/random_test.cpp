// The linear congruential generator: known sequences, range and rough uniformity.
#include <array>
#include <vector>

#include "platform/rtl/random.h"
#include "tests/rtl/rtl_test.h"

namespace {

std::vector<uint32_t> Draw(uint32_t seed, uint32_t n, int count) {
    rtl::RandSeed = seed;
    std::vector<uint32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(rtl::Random(n));
    return values;
}

// Values of seed := seed * 134775813 + 1 scaled by (seed * n) >> 32, worked out apart from the code.
TEST(RandomTest, GivesTheGeneratorsKnownSequence) {
    EXPECT_EQ(Draw(0, 1000, 6), (std::vector<uint32_t>{0, 31, 861, 202, 272, 671}));
    EXPECT_EQ(Draw(12345, 640, 4), (std::vector<uint32_t>{246, 185, 51, 354}));
    EXPECT_EQ(rtl::RandSeed, 2377737157u);
}

TEST(RandomTest, TheSameSeedGivesTheSameNumbers) {
    EXPECT_EQ(Draw(777, 255, 100), Draw(777, 255, 100));
    EXPECT_NE(Draw(777, 255, 100), Draw(778, 255, 100));
}

TEST(RandomTest, StaysInRangeAndCoversItEvenly) {
    rtl::RandSeed = 42;
    std::array<int, 7> counts{};
    for (int i = 0; i < 70000; ++i) {
        const uint32_t value = rtl::Random(7);
        ASSERT_LT(value, 7u);
        ++counts[value];
    }
    for (const int count : counts) {
        EXPECT_GT(count, 9000);
        EXPECT_LT(count, 11000);
    }
}

TEST(RandomTest, OneAndZeroGiveZero) {
    rtl::RandSeed = 1;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(rtl::Random(1), 0u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(rtl::Random(0), 0u);
}

TEST(RandomTest, RandomRealIsInTheHalfOpenUnitInterval) {
    rtl::RandSeed = 0x26B05733u;  // the next seed is 0
    EXPECT_EQ(rtl::RandomReal(), 0.0);
    rtl::RandSeed = 0x4D60AE66u;  // the next seed is FFFFFFFFh, the largest
    const double largest = rtl::RandomReal();
    EXPECT_LT(largest, 1.0);
    EXPECT_GT(largest, 0.9999999);
    rtl::RandSeed = 0x4D60AE66u;
    EXPECT_EQ(rtl::Random(0xFFFFFFFFu), 0xFFFFFFFEu) << "the largest seed gives the top of the range";
}

}  // namespace

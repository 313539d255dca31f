// The heap of a fixed budget: accounting, 203 when a block does not fit, 204 for a bad free.
#include <cstdint>
#include <cstring>

#include "platform/rtl/heap.h"
#include "tests/rtl/rtl_test.h"

namespace {

class HeapTest : public rtltest::RunTimeTest {
protected:
    void SetUp() override {
        RunTimeTest::SetUp();
        // A budget of 1000 bytes is small enough for the tests to use up exactly.
        rtl::ResetHeap(1000);
    }
    void TearDown() override {
        // Back to 64 MiB, which also releases blocks left over when a test stops early at an
        // ASSERT.
        rtl::ResetHeap(64u << 20);
        RunTimeTest::TearDown();
    }
};

TEST_F(HeapTest, LiveBlocksCountAgainstTheBudget) {
    EXPECT_EQ(rtl::MemAvail(), 1000u);
    void* a = rtl::GetMem(400);
    void* b = rtl::GetMem(600);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(rtl::MemAvail(), 0u);
    EXPECT_EQ(rtl::MaxAvail(), 0u);
    // FreeMem is given the size that was asked for, and a different size is refused.
    rtl::FreeMem(a, 400);
    EXPECT_EQ(rtl::MemAvail(), 400u);
    EXPECT_EQ(rtl::MaxAvail(), 400u);
    rtl::FreeMem(b, 600);
    EXPECT_EQ(rtl::MemAvail(), 1000u);
}

TEST_F(HeapTest, BlocksAreZeroFilledUsableAndOnACacheLine) {
    // The largest block comes first and is filled with 0xAB, so a later block that reuses its
    // memory is zero only if GetMem clears it.
    for (const uint32_t size : {1000u, 1u, 7u, 100u}) {
        auto* block = static_cast<unsigned char*>(rtl::GetMem(size));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u) << size;
        for (uint32_t i = 0; i < size; ++i) ASSERT_EQ(block[i], 0) << i;
        std::memset(block, 0xAB, size);
        EXPECT_EQ(block[size - 1], 0xAB);
        rtl::FreeMem(block, size);
    }
    EXPECT_EQ(rtl::MemAvail(), 1000u);
}

TEST_F(HeapTest, ABlockThatDoesNotFitIsHeapOverflow) {
    // Leaves one byte, so the request for 2 is too large by just one.
    void* most = rtl::GetMem(999);
    EXPECT_EQ(RunTimeErrorOf([] { rtl::GetMem(2); }), rtl::error::HeapOverflow);
    EXPECT_EQ(rtl::MemAvail(), 1u) << "the refused request takes nothing";
    rtl::ResetExit();
    // Added to the 999 bytes in use, this size would wrap in 32 bits to 998 and seem to fit the
    // budget.
    EXPECT_EQ(RunTimeErrorOf([] { rtl::GetMem(0xFFFFFFFFu); }), rtl::error::HeapOverflow);
    rtl::FreeMem(most, 999);
}

TEST_F(HeapTest, AnEmptyRequestTakesNothing) {
    EXPECT_EQ(rtl::GetMem(0), nullptr);
    // A null pointer with size 0 is what GetMem(0) gave, so it is accepted; with size 100 it is an
    // invalid pointer.
    rtl::FreeMem(nullptr, 0);
    EXPECT_EQ(rtl::MemAvail(), 1000u);
}

TEST_F(HeapTest, FreeingWhatGetMemDidNotGiveIsInvalidPointer) {
    static void* block = nullptr;
    static int notFromTheHeap = 0;
    block = rtl::GetMem(100);
    EXPECT_EQ(RunTimeErrorOf([] { rtl::FreeMem(block, 99); }), rtl::error::InvalidPointer) << "wrong size";
    rtl::ResetExit();
    EXPECT_EQ(RunTimeErrorOf([] { rtl::FreeMem(&notFromTheHeap, 4); }), rtl::error::InvalidPointer);
    rtl::ResetExit();
    EXPECT_EQ(RunTimeErrorOf([] { rtl::FreeMem(nullptr, 100); }), rtl::error::InvalidPointer);
    rtl::ResetExit();
    EXPECT_EQ(rtl::MemAvail(), 900u) << "a refused free keeps the block";
    rtl::FreeMem(block, 100);
    EXPECT_EQ(RunTimeErrorOf([] { rtl::FreeMem(block, 100); }), rtl::error::InvalidPointer) << "freed twice";
}

TEST_F(HeapTest, ResetHeapReleasesEverythingAndSetsTheBudget) {
    rtl::GetMem(700);
    // The 700 bytes are still live here. The full 5000 available afterwards, not 4300, shows that
    // they were released.
    rtl::ResetHeap(5000);
    EXPECT_EQ(rtl::MemAvail(), 5000u);
}

}  // namespace

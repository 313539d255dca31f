// The poll hook chain and the pause point.
#include <gtest/gtest.h>

#include <string>

#include "core/keyboard.h"
#include "platform/graph/graph.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/input_pump.h"
#include "platform/pc/keyboard_bios.h"
#include "services/poll.h"
#include "support/framework_test.h"
#include "vscreen/driver.h"

namespace {

std::string order;
PollProcedure firstPrevious = nullptr, secondPrevious = nullptr;

void FirstPoll() {
    firstPrevious();
    order += "1";
}
void SecondPoll() {
    secondPrevious();
    order += "2";
}
void DefaultThenRecord() {
    DefaultPoll();
    order += "D";
}

class Poll : public test::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        StartCore();
        order.clear();
    }
    static int MarkerPixels() {
        int lit = 0;
        for (int y = 3; y <= 6; ++y) {
            for (int x = 1999 - 98; x <= 1999 - 10; ++x) lit += VirtualBuffer()[y * VirtualWidth() + x] != 0;
        }
        return lit;
    }
};

TEST_F(Poll, ChainedProceduresRunOldestFirst) {
    EXPECT_EQ(PollHook, DefaultPoll);
    PollHook = DefaultThenRecord;
    firstPrevious = PollHook;
    PollHook = FirstPoll;
    secondPrevious = PollHook;
    PollHook = SecondPoll;
    PollHook();
    EXPECT_EQ(order, "D12");
}

// Keys for the pause: a key word into the buffer on each of the first calls of the pump.
std::vector<uint16_t> keysToType;
size_t pumpCalls = 0;
void TypeKeys() {
    if (pumpCalls < keysToType.size() && keysToType[pumpCalls] != 0) pc::EnqueueKey(keysToType[pumpCalls]);
    ++pumpCalls;
}

TEST_F(Poll, APausePointWithoutLeftShiftPollsOnceAndDrawsNothing) {
    PollHook = DefaultThenRecord;
    PausePoint();
    EXPECT_EQ(order, "D");
    EXPECT_EQ(MarkerPixels(), 0);
}

TEST_F(Poll, APauseWaitsForTheMainEnterKeyOnly) {
    PollHook = DefaultThenRecord;
    pc::SetKeyboardFlags(pc::bios::flags1::LeftShift);
    keysToType = {0, 0xE00D, 0, 0x1E61, 0, 0x1C0D};  // keypad Enter, "a", then the main Enter
    pumpCalls = 0;
    static bool markerSeen;
    markerSeen = false;
    PollHook = [] {
        DefaultThenRecord();
        if (MarkerPixels() > 0) markerSeen = true;
        if (LastKey == 0x1E61) order += "a";
    };
    pc::SetInputPump(TypeKeys);
    PausePoint();
    EXPECT_TRUE(markerSeen);
    EXPECT_NE(order.find('a'), std::string::npos);  // "a" stayed in LastKey and the pause went on
    EXPECT_EQ(LastKey, 0);
    EXPECT_EQ(MarkerPixels(), 0);  // erased in the background colour
    EXPECT_GE(order.size(), 3u);
}

}  // namespace

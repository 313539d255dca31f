// A machine in a 256-colour mode with the virtual screen ready to be installed, for the virtual
// screen's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "platform/graph/graph.h"
#include "platform/pc/display_memory.h"
#include "support/test_machine.h"
#include "vscreen/driver.h"

class VirtualScreenTest : public test::MachineTest {
protected:
    void SetUp() override {
        test::MachineTest::SetUp();
        graph::StartGraphUnit();
    }
    void TearDown() override {
        RemoveVirtualScreen();
        graph::CloseGraph();
        test::MachineTest::TearDown();
    }

    static void StartGraphics(int16_t driver = graph::D8bit, int16_t mode = graph::m640x480) {
        graph::InitGraph(driver, mode, "");
        ASSERT_EQ(graph::GraphResult(), graph::grOk);
    }

    // A byte for every pixel that tells where it came from.
    static uint8_t Signature(int x, int y, int page) { return static_cast<uint8_t>(x * 7 + y * 13 + page * 101); }

    static void FillWithSignatures() {
        for (int p = 0; p < PageCount(); ++p)
            for (int y = 0; y < VirtualHeight(); ++y)
                for (int x = 0; x < VirtualWidth(); ++x)
                    VirtualBuffer()[(p * VirtualHeight() + y) * VirtualWidth() + x] = Signature(x, y, p);
    }

    static uint8_t ShownPixel(int x, int y) { return pc::DisplayMemoryView()[y * (DisplayMaxX() + 1) + x]; }

    static uint8_t VirtualByte(int x, int y, int page = 0) {
        return VirtualBuffer()[(page * VirtualHeight() + y) * VirtualWidth() + x];
    }
};

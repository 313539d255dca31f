// Graph's SetVisualPage as the user sees it: the front ends' view of the display follows it.
#include <gtest/gtest.h>

#include "platform/graph/graph.h"
#include "platform/host/display_view.h"
#include "platform/pc/display_memory.h"
#include "support/test_machine.h"

namespace {

class VisualPage : public test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        graph::StartGraphUnit();
        int16_t driver = graph::D8bit, mode = graph::m640x480;
        graph::InitGraph(driver, mode, "");
    }
    void TearDown() override {
        graph::CloseGraph();
        MachineTest::TearDown();
    }
};

TEST_F(VisualPage, TheDisplayShowsThePageGraphWasAskedFor) {
    constexpr uint32_t pageBytes = 640 * 480;
    pc::FillDisplayMemory(0, pageBytes, 11);
    pc::FillDisplayMemory(pageBytes, pageBytes, 22);
    graph::SetVisualPage(1);
    ASSERT_EQ(graph::GraphResult(), graph::grOk);
    EXPECT_EQ(host::CurrentDisplayView().pixels[0], 22);
    EXPECT_EQ(host::CurrentDisplayView().pixels[479 * 640 + 639], 22);
    graph::SetVisualPage(0);
    EXPECT_EQ(host::CurrentDisplayView().pixels[0], 11);
    graph::SetVisualPage(40);  // past the display memory: refused, the page shown stays
    EXPECT_EQ(graph::GraphResult(), graph::grError);
    EXPECT_EQ(host::CurrentDisplayView().pixels[0], 11);
}

}  // namespace

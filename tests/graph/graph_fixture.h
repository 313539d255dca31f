// The Graph library's test fixture: a fresh machine with the library started, and helpers that open a
// mode and read pixels back from display memory.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/pc/display_memory.h"
#include "support/test_machine.h"

namespace test {

using Point = std::pair<int, int>;
using PointSet = std::set<Point>;

inline PointSet Block(int left, int top, int width, int height) {
    PointSet points;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) points.insert({x, y});
    return points;
}

inline PointSet Shifted(const PointSet& points, int dx, int dy) {
    PointSet shifted;
    for (auto [x, y] : points) shifted.insert({x + dx, y + dy});
    return shifted;
}

inline PointSet Union(std::initializer_list<PointSet> sets) {
    PointSet all;
    for (const PointSet& s : sets) all.insert(s.begin(), s.end());
    return all;
}

class GraphTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        graph::StartGraphUnit();
        graph::GraphResult();
    }

    void TearDown() override {
        if (graph::GraphIsOpen()) graph::CloseGraph();
        graph::GraphResult();
        MachineTest::TearDown();
    }

    // Opens `driver` / `mode` and expects it to work.
    void Open(int16_t driver = graph::D8bit, int16_t mode = graph::m320x200) {
        int16_t d = driver, m = mode;
        graph::InitGraph(d, m, "");
        ASSERT_EQ(graph::GraphResult(), graph::grOk);
        ASSERT_TRUE(graph::GraphIsOpen());
    }

    // The pixel at absolute (x, y) of `page` as display memory holds it.
    uint8_t Pixel(int x, int y, int page = 0) const {
        const uint32_t line = graph::VesaModeInfo().BytesPerScanLine;
        const uint32_t pageBytes = line * graph::VesaModeInfo().YResolution;
        return DisplayByte(page * pageBytes + y * line + x);
    }

    // The absolute pixels of page 0 that hold `value`.
    PointSet PixelsOf(uint8_t value) const {
        PointSet found;
        const auto& mode = graph::VesaModeInfo();
        for (int y = 0; y < mode.YResolution; ++y)
            for (int x = 0; x < mode.XResolution; ++x)
                if (Pixel(x, y) == value) found.insert({x, y});
        return found;
    }

    // The whole first page of display memory.
    std::vector<uint8_t> Screen() const {
        const auto& mode = graph::VesaModeInfo();
        return DisplayBytes(0, uint32_t{mode.BytesPerScanLine} * mode.YResolution);
    }

    // The calls of video BIOS function `ax` (AX value) recorded so far.
    std::vector<pc::InterruptCall> VideoCalls(uint16_t ax) const {
        std::vector<pc::InterruptCall> calls;
        for (const pc::InterruptCall& call : CallsOf(0x10))
            if (call.in.ax == ax) calls.push_back(call);
        return calls;
    }
};

}  // namespace test

// The screen swap file: round trips at several screen sizes, the file's layout, and the files it
// must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/files.h"
#include "platform/rtl/heap.h"
#include "services/swap.h"
#include "support/framework_test.h"
#include "vscreen/driver.h"

namespace {

constexpr const char* SwapName = "screen.swp";

class SwapFile : public test::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        StartCore();
    }

    // A fresh core start-up with its configuration from "tandrel.ini" (a fatal message closes Graph),
    // and an empty log.
    static void Restart() {
        // The virtual screen goes first, while Graph may still be open. Graph is closed only if it
        // is open, since a fatal message in the previous case may have done so already.
        RemoveVirtualScreen();
        if (graph::GraphIsOpen()) graph::CloseGraph();
        StartCore();
        // Removed last, after the start-up, so that the first message a test reads was logged by
        // its own swap.
        std::remove("tandrel.log");
    }

    // Runs `body` without the exit procedures, whose error screen would draw over the pixels a test
    // looks at.
    static test::ProgramEnd RunBare(const std::function<void()>& body) {
        rtl::ExitProc = nullptr;
        return Run(body);
    }

    // A smaller screen inside the installed 2000 x 2000 one.
    static void UseScreen(int16_t maxX, int16_t maxY) {
        graph::SetMaxCoordinates(maxX, maxY);
        graph::SetViewPort(0, 0, maxX, maxY, true);
    }

    // Every pixel of the screen a function of its place and `seed`, so that misplaced bands show.
    static void Paint(uint8_t seed) {
        // The row step is VirtualWidth() and not the width in use, because a smaller screen is
        // only a part of the full buffer. Values wrap at 256; a move by one band of 16 lines
        // changes a pixel by 16 * 13 = 208, so neighbouring bands differ.
        for (int y = 0; y <= graph::GetMaxY(); ++y)
            for (int x = 0; x <= graph::GetMaxX(); ++x)
                VirtualBuffer()[y * VirtualWidth() + x] = static_cast<uint8_t>(x * 7 + y * 13 + seed);
    }

    // The screen's pixels in lines `first` to `last`.
    static std::vector<uint8_t> Lines(int first, int last) {
        std::vector<uint8_t> pixels;
        for (int y = first; y <= last; ++y) {
            const uint8_t* row = VirtualBuffer() + y * VirtualWidth();
            pixels.insert(pixels.end(), row, row + graph::GetMaxX() + 1);
        }
        return pixels;
    }
    static std::vector<uint8_t> Screen() { return Lines(0, graph::GetMaxY()); }

    // A record is a header of three 4-byte fields and then two bytes for each pixel of 16 lines.
    // For 2000 columns that is 12 + 2 * 2000 * 16 = 64012. The last record has this full size too,
    // even when its band has fewer lines.
    static uint32_t RecordSize() { return 12 + 2 * (graph::GetMaxX() + 1) * 16; }
    static uint32_t Field(const std::string& file, size_t offset) {
        uint32_t value = 0;
        // Copied by memcpy because the offset in the string need not be aligned for a uint32_t.
        // The caller must have checked that four bytes are there, which is why the tests assert
        // the file size first.
        std::memcpy(&value, file.data() + offset, 4);
        return value;
    }
};

TEST_F(SwapFile, WriteThenRestoreGivesBackEveryPixelAndDeletesTheFile) {
    struct Size {
        int16_t maxX, maxY;
        uint32_t records, lastBandHeight;
    };
    // The record count is the number of lines divided by 16, rounded up: 1003 lines are 62 full
    // bands and one of 11 lines, so 63 records.
    const Size sizes[] = {
        {1999, 1999, 125, 16},  // the default virtual screen: 64012-byte records
        {1999, 999, 63, 8},
        {640, 1002, 63, 11},
        {99, 6, 1, 7},  // one band, shorter than 16 lines
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.maxX + 1 << " x " << s.maxY + 1);
        UseScreen(s.maxX, s.maxY);
        Paint(1);
        const std::vector<uint8_t> painted = Screen();
        // Compared again after the round trip, so that a buffer which either direction fails to
        // free shows up as missing heap.
        const uint32_t freeBefore = rtl::MemAvail();
        SwapScreen(false, SwapName);

        const std::string file = ReadFile(SwapName);
        ASSERT_EQ(file.size(), s.records * RecordSize());
        for (uint32_t r = 0; r < s.records; ++r) {
            const size_t at = r * RecordSize();
            EXPECT_EQ(Field(file, at), static_cast<uint32_t>(s.maxX)) << "record " << r;
            // The second field holds the band's height less one, 15 for a full band, just as the
            // first holds the highest column and not the number of columns.
            EXPECT_EQ(Field(file, at + 4), r + 1 < s.records ? 15u : s.lastBandHeight - 1) << "record " << r;
            EXPECT_EQ(Field(file, at + 8), 0u) << "record " << r;
        }
        // The first pixel of the last band.
        const uint32_t lastTop = (s.records - 1) * 16;
        EXPECT_EQ(static_cast<uint8_t>(file[(s.records - 1) * RecordSize() + 12]), static_cast<uint8_t>(lastTop * 13 + 1));

        // A different picture is drawn over the first, so the comparison can succeed only if the
        // swap really brings the pixels back.
        Paint(2);
        SwapScreen(true, SwapName);
        EXPECT_TRUE(Screen() == painted);
        EXPECT_FALSE(FileExists(SwapName));
        EXPECT_EQ(rtl::MemAvail(), freeBefore);
    }
}

TEST_F(SwapFile, AScreenConfiguredAt1000LinesHas63RecordsTheLastOf8Lines) {
    WriteFile("tandrel.ini", "[TandInfo]\r\nVirtualMaxY=1000\r\n");
    Restart();
    ASSERT_EQ(graph::GetMaxY(), 999);
    Paint(3);
    const std::vector<uint8_t> painted = Screen();
    SwapScreen(false, SwapName);
    const std::string file = ReadFile(SwapName);
    ASSERT_EQ(file.size(), 63 * RecordSize());
    EXPECT_EQ(Field(file, 62 * RecordSize() + 4), 7u);
    Paint(4);
    SwapScreen(true, SwapName);
    EXPECT_TRUE(Screen() == painted);
}

TEST_F(SwapFile, WritingReplacesAnExistingFile) {
    UseScreen(99, 40);
    // The old file is far longer than the 3 * 3212 = 9636 bytes of the new one, so a write that
    // did not shorten it would leave a tail and fail the size check.
    WriteFile(SwapName, std::string(100000, 'x'));
    SwapScreen(false, SwapName);
    EXPECT_EQ(ReadFile(SwapName).size(), 3 * RecordSize());
}

TEST_F(SwapFile, FileErrorsEndTheProgramWithTheirRunTimeErrorsAndDrawNothing) {
    Paint(5);
    const std::vector<uint8_t> before = Screen();

    test::ProgramEnd end = RunBare([] { SwapScreen(true, "missing.swp"); });
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, rtl::error::FileNotFound);
    EXPECT_TRUE(Screen() == before);

    WriteFile(SwapName, "the previous picture");
    // One host file call fails as on a full disk. The earlier file must come through untouched, so
    // the new picture must not be written over it in place.
    rtl::FailNextFileOperation(ENOSPC);
    end = RunBare([] { SwapScreen(false, SwapName); });
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, rtl::error::DiskWriteError);
    EXPECT_EQ(ReadFile(SwapName), "the previous picture");
}

TEST_F(SwapFile, AFileShorterThanTheScreenIsAReadErrorAndItsCutBandIsNotDrawn) {
    struct Case {
        const char* what;
        uint32_t records, bytes;  // the file's length: whole records and bytes of one more
        int drawnBands;
    };
    // 100 lines are six full bands and one of 4, so seven records. In the first case a single byte
    // is missing; the four lines themselves would be there, but a record has to be read whole, and
    // its band stays undrawn.
    const Case cases[] = {
        {"cut inside the last record", 6, 6411, 6},  // a record is 6412 bytes
        {"cut inside a header", 4, 5, 4},
        {"two records missing", 5, 0, 5},
        {"empty", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        UseScreen(199, 99);  // 7 bands, the last of 4 lines
        Paint(6);
        const std::vector<uint8_t> written = Screen();
        SwapScreen(false, SwapName);
        std::filesystem::resize_file(SwapName, c.records * RecordSize() + c.bytes);
        Paint(7);
        const std::vector<uint8_t> overdrawn = Screen();

        const test::ProgramEnd end = RunBare([] { SwapScreen(true, SwapName); });
        EXPECT_TRUE(end.ended);
        EXPECT_EQ(end.exitCode, rtl::error::DiskReadError);
        // The pixels that must have come back: six bands, for example, are 6 * 16 * 200 = 19200.
        // Up to there the screen equals the saved picture, and from there on the one painted over
        // it.
        const size_t drawn = static_cast<size_t>(c.drawnBands) * 16 * (graph::GetMaxX() + 1);
        const std::vector<uint8_t> now = Screen();
        EXPECT_TRUE(std::equal(now.begin(), now.begin() + drawn, written.begin()));
        EXPECT_TRUE(std::equal(now.begin() + drawn, now.end(), overdrawn.begin() + drawn));
        // A failed restore must not delete the file, which is still the only copy of the bands not
        // yet drawn.
        EXPECT_TRUE(FileExists(SwapName));
    }
}

TEST_F(SwapFile, AFileOfAnotherScreenIsRefusedBeforeItsBandIsDrawn) {
    struct Case {
        const char* what;
        int16_t writtenMaxX, writtenMaxY;  // -1: not a swap file
        int16_t maxX, maxY;
        int drawnBands;
    };
    // In the shorter file, 50 lines make three full bands and one of 2, so the mismatch shows only
    // at the fourth header, after three bands are drawn. The taller file's first header is the
    // same as this screen's would be, yet it has to be refused before anything is drawn.
    const Case cases[] = {
        {"not a swap file", -1, -1, 199, 99, 0},
        {"narrower", 99, 99, 199, 99, 0},
        {"wider", 299, 99, 199, 99, 0},
        {"taller", 199, 199, 199, 99, 0},
        {"shorter, its last band too low", 199, 49, 199, 99, 3},
    };
    const std::string refusal = std::string("Tandrel: SwapScreen: ") + SwapName + " is no swap file of this screen.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        if (c.writtenMaxX < 0) {
            UseScreen(c.maxX, c.maxY);
            // The length is exactly right for this screen, so it is the contents of the header
            // that must lead to the refusal.
            WriteFile(SwapName, std::string(7 * RecordSize(), '\xFF'));
        } else {
            UseScreen(c.writtenMaxX, c.writtenMaxY);
            Paint(8);
            SwapScreen(false, SwapName);
            UseScreen(c.maxX, c.maxY);
        }
        // Taken after the change of size, so that it covers the same area as the later pictures.
        // For the shorter file its top lines still hold what was saved, which is what the three
        // drawn bands are compared with.
        const std::vector<uint8_t> written = Screen();
        Paint(9);
        const std::vector<uint8_t> overdrawn = Screen();
        const std::string file = ReadFile(SwapName);

        const test::ProgramEnd end = RunBare([] { SwapScreen(true, SwapName); });
        EXPECT_TRUE(end.ended);
        // A file of the wrong kind ends the program with a logged message and exit code 0, whereas
        // a file that is too short gives a disk read error.
        EXPECT_EQ(end.exitCode, 0);
        ASSERT_FALSE(LogMessages().empty());
        EXPECT_EQ(LogMessages()[0], refusal);
        // Screen() and the line length below take their size from these coordinates, so they have
        // to be set again before either is used.
        graph::SetMaxCoordinates(c.maxX, c.maxY);  // the fatal message closed Graph
        const size_t drawn = static_cast<size_t>(c.drawnBands) * 16 * (graph::GetMaxX() + 1);
        const std::vector<uint8_t> now = Screen();
        EXPECT_TRUE(std::equal(now.begin(), now.begin() + drawn, written.begin()));
        EXPECT_TRUE(std::equal(now.begin() + drawn, now.end(), overdrawn.begin() + drawn));
        EXPECT_EQ(ReadFile(SwapName), file);
    }
}

}  // namespace

// The line input box, driven by keys that the presentation hands to the keyboard BIOS one at a time.
#include <cstring>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "font/editor.h"
#include "font_fixture.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/rtl/heap.h"
#include "vscreen/driver.h"

namespace {

// Each test loads keys, says where the prompt should appear and calls EditLine or EditReal with
// PresentScreen pointing at RecordAndType. When the box presents itself, that function reads
// prompt, field and caret back from the pixels into a Frame, then queues one more key, so
// frames[n] shows the box after n keys. The script and the recorder share namespace-level
// variables, so the fixture resets the script and the frames before each test. Keys hold a scan
// code in the high byte and a character in the low byte; a plain 'x' has scan code 0.
constexpr uint16_t Enter = 0x1C0D, Escape = 0x011B, Backspace = 0x0E08, Home = 0x4700, End = 0x4F00,
                   Left = 0x4B00, Right = 0x4D00, Delete = 0x5300, GreyLeft = 0x4BE0, GreyHome = 0x47E0,
                   GreyEnd = 0x4FE0, GreyDelete = 0x53E0, F1 = 0x3B00;

// What one presentation of the box showed.
struct Frame {
    // Read from one cell more than EditWidth, since the caret may stand behind a full field.
    std::string prompt, field;  // the field without its trailing blanks
    int caret = -1;             // in cells from the field's start; -1: none seen
    // Colour of the last inked pixel read. Blanks count too: the synthetic glyph of a space has
    // the top row 32 * 37 mod 256 = 0xA0, so an empty field still tells its ink.
    uint16_t promptInk = 0, fieldInk = 0;
};

// The box as the recorder reads it: the prompt's place and length.
int16_t promptX = 0, promptY = 0;
// The length is enough: the recorder reads the characters from the screen, and the test compares
// them.
size_t promptLength = 0;
std::vector<Frame> frames;
std::vector<uint16_t> keys;  // still to be typed
size_t nextKey = 0;
bool ranOutOfKeys = false;

// The cell at (x, y): its glyph from the top row, and the colour of its ink (0 when it has none).
uint8_t ReadCell(int16_t x, int16_t y, uint16_t& ink) {
    // The top row alone identifies the glyph. 'A' (65) has the row 65 * 37 mod 256 = 101, and 101
    // * 173 mod 256 gives 65 again.
    uint8_t bits = 0;
    for (int column = 0; column < CharWidth; ++column) {
        const uint16_t pixel = graph::GetPixel(static_cast<int16_t>(x + column), y);
        if (pixel == 0) continue;
        bits |= static_cast<uint8_t>(0x80 >> column);
        // Written only for an inked pixel, so a cell without ink leaves the caller's value as it
        // was; the 0 comes from Frame's initial values.
        ink = pixel;
    }
    return test::GlyphOfTopRow(bits);
}

// The presentation during the test: reads the box, then types the next key.
void RecordAndType(int16_t, int16_t, uint8_t) {
    Frame frame;
    for (size_t cell = 0; cell < promptLength; ++cell)
        frame.prompt += static_cast<char>(ReadCell(static_cast<int16_t>(promptX + cell * CharWidth), promptY, frame.promptInk));
    const int16_t fieldX = static_cast<int16_t>(promptX + promptLength * CharWidth);
    for (int cell = 0; cell <= EditWidth; ++cell)
        frame.field += static_cast<char>(ReadCell(static_cast<int16_t>(fieldX + cell * CharWidth), promptY, frame.fieldInk));
    // For an all-blank field find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // string is erased.
    frame.field.erase(frame.field.find_last_not_of(' ') + 1);
    // The caret is searched for on pixel row 14 of the cells by its colour, the maximum one. The
    // texts are drawn in lower colours (max - 1, max - 2, max - 4), so they can't be taken for it.
    // With 32 cells the result runs from 0 to 32.
    for (int16_t x = fieldX; x < fieldX + (EditWidth + 1) * CharWidth; ++x)
        if (graph::GetPixel(x, static_cast<int16_t>(promptY + 14)) == graph::GetMaxColor()) {
            frame.caret = (x - fieldX) / CharWidth;
            break;
        }
    frames.push_back(frame);
    // A key still waiting means that this presentation is an extra one: it is recorded, but the
    // script doesn't advance.
    if (pc::QueuedKeyCount() > 0) return;
    if (nextKey < keys.size()) {
        pc::EnqueueKey(keys[nextKey++]);
    } else {
        // Escape closes the box so that the test ends; the flag then makes TearDown report the
        // failure.
        ranOutOfKeys = true;  // the box would wait for ever
        pc::EnqueueKey(Escape);
    }
}

// Swaps the recorder in for PresentScreen and puts the former procedure back afterwards. A test
// may install a presentation of its own, as TearDown restores the saved one regardless.
class EditorTest : public test::FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        // EditCaret outlives a call, so a test would otherwise start where the last one stopped.
        // EditWidth lies at or past the end of the texts used here, which puts the caret at the
        // text's end: 3 for "abc".
        EditCaret = EditWidth;
        frames.clear();
        keys.clear();
        nextKey = 0;
        ranOutOfKeys = false;
        StartWithFont();
        savedPresent_ = PresentScreen;
        PresentScreen = RecordAndType;
    }
    void TearDown() override {
        PresentScreen = savedPresent_;
        EXPECT_FALSE(ranOutOfKeys) << "the box was still open after the last key";
        FontTest::TearDown();
    }

    // The prompt's expected place, for the recorder.
    static void ExpectPromptAt(int16_t x, int16_t y, const std::string& prompt) {
        promptX = x;
        promptY = y;
        promptLength = prompt.size();
    }

    // Returns what EditLine returns: true when the box was left with Escape, false for Enter. It
    // suits boxes that aren't moved, because the prompt is expected exactly at the (x, y) passed
    // in.
    static bool Edit(std::string& s, const std::vector<uint16_t>& typed, const std::string& prompt = "Name:",
                     int16_t x = 100, int16_t y = 100) {
        keys = typed;
        ExpectPromptAt(x, y, prompt);
        return EditLine(s, prompt, x, y);
    }

    static std::vector<uint8_t> VirtualScreen() {
        // The cast comes first so that the whole product is computed in size_t. All pages are
        // copied, so a stray write to another page shows up as well.
        const size_t bytes = size_t(VirtualWidth()) * VirtualHeight() * PageCount();
        return std::vector<uint8_t>(VirtualBuffer(), VirtualBuffer() + bytes);
    }

    // A picture in which every pixel of the area differs from its neighbours.
    static void Paint(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        // One step right changes the value by 7 and one step down by 13, modulo 256, so a
        // background restored one pixel off doesn't compare equal.
        for (int16_t y = y1; y <= y2; ++y)
            for (int16_t x = x1; x <= x2; ++x) graph::PutPixel(x, y, static_cast<uint16_t>((x * 7 + y * 13) & 0xFF));
    }

private:
    PresentScreenProc savedPresent_ = nullptr;
};

std::string Full() { return "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"; }  // 32 characters

// One call of EditLine: the state before it, the keys, and the expected return value, text and
// caret.
struct KeysCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string text;
    uint8_t caret;  // EditCaret before the call
    std::vector<uint16_t> keys;
    bool cancelled;
    std::string result;
    uint8_t caretAfter;
};

class EditLineKeys : public EditorTest, public testing::WithParamInterface<KeysCase> {};

TEST_P(EditLineKeys, EditTheText) {
    const KeysCase& c = GetParam();
    // Replaces the value set by SetUp, so a row can start with the caret inside the text.
    EditCaret = c.caret;
    std::string s = c.text;
    EXPECT_EQ(Edit(s, c.keys), c.cancelled);
    EXPECT_EQ(s, c.result);
    EXPECT_EQ(EditCaret, c.caretAfter);
    EXPECT_EQ(LastKey, 0) << "the closing key is consumed";
}

// A letter as first key replaces the text, while an editing key first makes later letters insert:
// Left three times in "ab" stops at 0, 'x' gives "xab", Right stops at 3 and 'y' gives "xaby".
// With the caret behind a full text even a first letter is ignored. The literals with the marker
// are split because b and c are hex digits and would otherwise join the \x01 escape.
INSTANTIATE_TEST_SUITE_P(
    Table, EditLineKeys,
    testing::Values(
        KeysCase{"EnterKeepsTheTextAndPutsTheCaretAtItsEnd", "abc", 32, {Enter}, false, "abc", 3},
        KeysCase{"AFirstLetterReplacesTheText", "abc", 32, {'x', Enter}, false, "x", 1},
        KeysCase{"EndThenALetterAppends", "abc", 32, {End, 'x', 'y', Enter}, false, "abcxy", 5},
        KeysCase{"TheCaretOfTheLastCallStays", "abcdef", 2, {F1, 'x', Enter}, false, "abxcdef", 3},
        KeysCase{"TheMarkerIsRemovedAndTheCaretFollowsTheNextCharacter", "a\x01" "bc", 32, {Backspace, Enter},
                 false, "ac", 1},
        KeysCase{"EnterRemovesTheMarker", "a\x01" "bc", 0, {Enter}, false, "abc", 2},
        KeysCase{"BackspaceAtTheStartDoesNothing", "abc", 32, {Home, Backspace, Enter}, false, "abc", 0},
        KeysCase{"DeleteAtTheEndDoesNothing", "abc", 32, {Delete, GreyDelete, Enter}, false, "abc", 3},
        KeysCase{"HomeThenDeleteRemovesTheFirst", "abc", 32, {Home, Delete, Enter}, false, "bc", 0},
        KeysCase{"BackspaceAsTheFirstKeyKeepsTheRest", "abc", 32, {Backspace, Enter}, false, "ab", 2},
        KeysCase{"LeftStopsAtTheStartRightAtTheEnd", "ab", 32, {Left, Left, Left, 'x', Right, Right, Right, 'y', Enter},
                 false, "xaby", 4},
        KeysCase{"GreyArrowsMoveLikeTheKeypadOnes", "abc", 32, {GreyLeft, GreyLeft, 'x', GreyHome, 'y', GreyEnd, 'z', Enter},
                 false, "yaxbcz", 6},
        KeysCase{"AFullTextTakesNothingAtItsEnd", Full(), 32, {'x', End, 'y', Enter}, false, Full(), 32},
        KeysCase{"AFullTextLosesItsLastCharacterToAnInsertion", Full(), 32, {Home, Right, 'x', Enter}, false,
                 "AxBCDEFGHIJKLMNOPQRSTUVWXYZ01234", 2},
        KeysCase{"ALongerTextIsCutToTheField", Full() + "678", 32, {Enter}, false, Full(), 32},
        KeysCase{"EscapeAfterTypingKeepsTheOldText", "abc", 32, {'x', 'y', Backspace, Escape}, true, "abc", 2},
        KeysCase{"EscapeKeepsTheMarkerInTheCallersText", "a\x01" "bc", 32, {Escape}, true, "a\x01" "bc", 1},
        KeysCase{"E0WithoutAScanCodeIsACharacter", "abc", 32, {End, 0x00E0, Enter}, false, "abc\xE0", 4},
        KeysCase{"AnUnknownEditingKeyOnlyTouches", "abc", 32, {F1, 'x', Enter}, false, "abcx", 4},
        KeysCase{"GreyEnterCloses", "abc", 32, {'q', 0xE00D}, false, "q", 1}),
    [](const testing::TestParamInfo<KeysCase>& info) { return std::string(info.param.name); });

TEST_F(EditorTest, TheFieldShowsDimUntilTheFirstKeyAndTheCaretFollows) {
    std::string s = "abc";
    // The text goes "abc", "abc", "abxc", "abc", "ac", with the caret at 3, 2, 3, 2, 1. Left
    // counts as the first key, so 'x' is inserted instead of replacing the text, and the ink
    // changes from max - 4 to max - 1.
    Edit(s, {Left, 'x', Backspace, Backspace, Enter});
    ASSERT_EQ(frames.size(), 5u);
    const uint16_t max = graph::GetMaxColor();
    for (const Frame& f : frames) {
        EXPECT_EQ(f.prompt, "Name:");
        EXPECT_EQ(f.promptInk, max - 2);
    }
    EXPECT_EQ(frames[0].field, "abc");
    EXPECT_EQ(frames[0].caret, 3);
    EXPECT_EQ(frames[0].fieldInk, max - 4);
    EXPECT_EQ(frames[1].field, "abc");
    EXPECT_EQ(frames[1].caret, 2);
    EXPECT_EQ(frames[1].fieldInk, max - 1);
    EXPECT_EQ(frames[2].field, "abxc");
    EXPECT_EQ(frames[2].caret, 3);
    EXPECT_EQ(frames[3].field, "abc") << "the cell after a shorter text is wiped";
    EXPECT_EQ(frames[4].field, "ac");
    EXPECT_EQ(frames[4].caret, 1);
    EXPECT_EQ(s, "ac");
}

TEST_F(EditorTest, TheCaretOfAFullFieldStandsInTheCellAfterIt) {
    std::string s = Full();
    Edit(s, {Enter});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].field, Full());
    EXPECT_EQ(frames[0].caret, 32);
}

TEST_F(EditorTest, TheScreenUnderTheBoxIsPutBackByteForByte) {
    // The painted area encloses the whole box, which starts at (95, 95) and is (5 + 33) * 8 + 10 =
    // 314 wide, so each pixel it covers has a known picture behind it.
    Paint(60, 60, 500, 160);
    const std::vector<uint8_t> before = VirtualScreen();
    const uint32_t freeBefore = rtl::MemAvail();
    std::string s = "abc";

    // 'x' replaces "abc", 'y' makes "xy", Left puts the caret between them and Delete takes the
    // 'y'. The text grows and shrinks before the screen is compared.
    Edit(s, {'x', 'y', Left, Delete, Enter});

    EXPECT_FALSE(frames.empty());
    EXPECT_EQ(s, "x");
    EXPECT_TRUE(VirtualScreen() == before);
    EXPECT_EQ(rtl::MemAvail(), freeBefore);
}

TEST_F(EditorTest, TheBoxIsDrawnOverTheScreenWhileItIsOpen) {
    Paint(60, 60, 500, 160);
    std::string s;
    std::vector<uint8_t> during;
    keys = {Enter};
    ExpectPromptAt(100, 100, ">");
    // The checks run inside the presentation, while the box is still open; Enter is only queued by
    // then. The lambda captures nothing and works on the shared variables and the screen.
    PresentScreen = [](int16_t x, int16_t y, uint8_t page) {
        RecordAndType(x, y, page);
        const uint16_t max = graph::GetMaxColor();
        // The thick frame round the box (95, 95) - (95 + 34 * 8 + 10, 121), one pixel in.
        EXPECT_EQ(graph::GetPixel(96, 96), max - 2);
        // The right edge is at 95 + 282 = 377, so 376 lies one pixel inside it and 378 just
        // outside. Likewise 120 and 122 lie on either side of the bottom edge at 121.
        EXPECT_EQ(graph::GetPixel(376, 120), max - 2);
        EXPECT_EQ(graph::GetPixel(97, 110), max - 2);
        // Outside it, the picture.
        EXPECT_EQ(graph::GetPixel(94, 110), (94 * 7 + 110 * 13) & 0xFF);
        EXPECT_EQ(graph::GetPixel(378, 110), (378 * 7 + 110 * 13) & 0xFF);
        EXPECT_EQ(graph::GetPixel(200, 122), (200 * 7 + 122 * 13) & 0xFF);
    };
    EditLine(s, ">", 100, 100);
    // Also proves that the lambda ran; without a presentation none of its checks would have been
    // made.
    EXPECT_EQ(frames.size(), 1u);
}

TEST_F(EditorTest, GraphIsLeftInTheFieldsColoursAndASolidThinLine) {
    std::string s = "abc";
    // The 'x' makes the field touched, so the colour left behind is max - 1 and not the dim one.
    Edit(s, {'x', Enter});
    EXPECT_EQ(graph::GetColor(), graph::GetMaxColor() - 1);
    graph::FillSettingsType fill;
    graph::GetFillSettings(fill);
    EXPECT_EQ(fill.pattern, graph::SolidFill);
    EXPECT_EQ(fill.color, graph::GetMaxColor());
    graph::LineSettingsType line;
    graph::GetLineSettings(line);
    EXPECT_EQ(line.lineStyle, graph::SolidLn);
    EXPECT_EQ(line.thickness, graph::NormWidth);
}

struct PlaceCase {
    const char* name;
    // -1 is the last column or row itself, as the test turns v into max + 1 + v.
    int x, y;  // relative to GetMaxX, GetMaxY when negative
    int promptX, promptY;
};

class BoxPlacement : public EditorTest, public testing::WithParamInterface<PlaceCase> {};

// The box starts 5 pixels left of and above the prompt. Asked for at (0, 0) it would start at -5,
// so it is moved to 0 and the prompt to 5. At the right, -1 - 290 + 5 becomes max - 285, which
// puts the left edge at max - 290 and the right edge at max.
TEST_P(BoxPlacement, KeepsTheBoxOnTheScreenAndMovesThePromptWithIt) {
    const PlaceCase& c = GetParam();
    const auto absolute = [](int v, int16_t max) { return static_cast<int16_t>(v < 0 ? max + 1 + v : v); };
    const int16_t maxX = graph::GetMaxX(), maxY = graph::GetMaxY();
    const std::string prompt = "P:";  // the box is (2 + 33) * 8 + 10 = 290 pixels wide, 27 high
    // Both corners are painted, so whichever one the case uses, the comparison at the end has a
    // picture to check.
    Paint(0, 0, 300, 40);
    Paint(static_cast<int16_t>(maxX - 300), static_cast<int16_t>(maxY - 40), maxX, maxY);
    const std::vector<uint8_t> before = VirtualScreen();
    std::string s = "abc";
    keys = {Enter};
    ExpectPromptAt(absolute(c.promptX, maxX), absolute(c.promptY, maxY), prompt);

    EditLine(s, prompt, absolute(c.x, maxX), absolute(c.y, maxY));

    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].prompt, prompt);
    EXPECT_EQ(frames[0].field, "abc");
    EXPECT_TRUE(VirtualScreen() == before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoxPlacement,
    testing::Values(PlaceCase{"Inside", 10, 10, 10, 10},
                    PlaceCase{"AtTheTopLeftCorner", 0, 0, 5, 5},
                    PlaceCase{"PastTheBottomRightCorner", -11, -4, -1 - 290 + 5, -1 - 26 + 5},
                    PlaceCase{"JustFittingBottomRight", -1 - 290 + 5, -1 - 26 + 5, -1 - 290 + 5, -1 - 26 + 5}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// When the box can't fit, its right edge stays on the screen and the left one goes negative. The
// recorder gets an empty prompt, so its field starts at the given x: with GetMaxX at 1999 that is
// 1730, and the 33 cells end at 1993.
TEST_F(EditorTest, APromptWiderThanTheScreenStillRestoresIt) {
    const std::vector<uint8_t> before = VirtualScreen();
    std::string s = "abc";
    const std::string prompt(255, '-');  // (255 + 33) * 8 + 10 = 2314 pixels, wider than 2000
    keys = {'x', Enter};
    // The box is pushed past the left edge: only the field, from x -310 + 255 * 8, is on the screen.
    ExpectPromptAt(static_cast<int16_t>(graph::GetMaxX() - 2314 + 5 + 255 * 8), 100, "");
    EXPECT_FALSE(EditLine(s, prompt, 50, 100));
    EXPECT_EQ(s, "x");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].field, "abc");
    EXPECT_EQ(frames[1].field, "x");
    EXPECT_TRUE(VirtualScreen() == before);
}

// --- EditReal ---------------------------------------------------------------------------------------

TEST_F(EditorTest, EditRealSendsTheUserBackWithTheCaretAfterTheFault) {
    long double value = 7;
    // The first pass ends with "12x4", which doesn't convert at the 'x', so the box opens again
    // with the caret behind it, at 3. Backspace removes just that letter, and the second Enter
    // takes "124".
    keys = {'1', '2', 'x', '4', Enter, Backspace, Enter};
    ExpectPromptAt(100, 100, "N=");

    EXPECT_FALSE(EditReal(value, "N=", 100, 100, 5));

    EXPECT_EQ(value, 124.0L);
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_EQ(frames[0].field, "7.000");
    EXPECT_EQ(frames[4].field, "12x4");
    const Frame& reopened = frames[5];
    EXPECT_EQ(reopened.field, "12x4");
    EXPECT_EQ(reopened.caret, 3);
    EXPECT_EQ(reopened.fieldInk, graph::GetMaxColor() - 4) << "each pass starts untouched";
    EXPECT_EQ(frames[6].field, "124");
}

TEST_F(EditorTest, EditRealTakesTheShownTextOnEnter) {
    long double value = 3.14159L;
    keys = {Enter};
    ExpectPromptAt(100, 100, "Pi:");
    EXPECT_FALSE(EditReal(value, "Pi:", 100, 100, 5));
    // Five characters leave room for three decimals, and the rest is cut, not rounded: 3.14159
    // shows as "3.141". Enter without any change therefore still alters the value.
    EXPECT_EQ(frames.at(0).field, "3.141");
    EXPECT_EQ(value, 3.141L);
}

TEST_F(EditorTest, EditRealEscapeLeavesTheValueAsItWas) {
    long double value = 3.14159L;
    // '9' replaces the shown number and 'z' spoils it. Three keys and the reopened box make the
    // four frames.
    keys = {'9', 'z', Enter, Escape};  // one failed pass, then Escape with the faulty text
    ExpectPromptAt(100, 100, "Pi:");
    EXPECT_TRUE(EditReal(value, "Pi:", 100, 100, 5));
    EXPECT_EQ(value, 3.14159L);
    EXPECT_EQ(frames.size(), 4u);
}

TEST_F(EditorTest, EditRealKeepsAskingUntilTheTextConverts) {
    long double value = 1;
    // "-", then "-2e", then "-2e3"; End first keeps the text of the pass before.
    keys = {'-', Enter, End, '2', 'e', Enter, End, '3', Enter};
    ExpectPromptAt(100, 100, "V:");
    EXPECT_FALSE(EditReal(value, "V:", 100, 100, 5));
    EXPECT_EQ(value, -2000.0L);
    ASSERT_EQ(frames.size(), 9u);
    // Frame 2 follows '-' and Enter, so it is the first view of the second pass; frame 6 is the
    // first view of the third.
    EXPECT_EQ(frames[2].field, "-");
    EXPECT_EQ(frames[2].caret, 1) << "the text ended too early: the caret at its end";
    EXPECT_EQ(frames[6].field, "-2e");
    EXPECT_EQ(frames[6].caret, 3);
}

}  // namespace

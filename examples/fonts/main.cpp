// The stroked fonts: a title screen made with them, then one page with every font, then a page per
// font with its ten sizes, a user size and vertical text, then every font in Russian (the system's
// texts are code page 866, which the fonts cover with their Cyrillic letters). Space (or Enter) turns
// the page, Escape ends the program.
#include <algorithm>
#include <string>

#include "core/keyboard.h"
#include "framework/framework.h"
#include "mouse/mouse.h"
#include "platform/graph/graph.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/exit.h"
#include "services/poll.h"

namespace {

using namespace graph;

constexpr int16_t Width = 640, Height = 480;  // the view at (0, 0), where the pages are drawn
constexpr uint16_t FontCount = 10;

const char* const FontNames[FontCount + 1] = {"Default",  "Triplex", "Small",   "Sans Serif", "Gothic",  "Script",
                                              "Simplex",  "Triplex Script", "Complex", "European", "Bold"};

// The example's own colours: deep blue, gold, sky, rose and leaf beside the framework's white.
enum Colour : uint16_t { Navy = 1, Gold, Sky, Rose, Leaf };

void SetColours() {
    SetRGBPalette(Navy, 2, 4, 16);
    SetRGBPalette(Gold, 63, 50, 12);
    SetRGBPalette(Sky, 30, 48, 63);
    SetRGBPalette(Rose, 63, 28, 36);
    SetRGBPalette(Leaf, 24, 56, 24);
}

uint16_t White() { return GetMaxColor() - 5; }

void ClearPage() {
    SetViewPort(0, 0, Width - 1, Height - 1, true);
    SetFillStyle(SolidFill, Navy);
    Bar(0, 0, Width - 1, Height - 1);
    SetTextJustify(LeftText, TopText);
}

// Text in `font` at `size`, centred on x, its top at y.
void Centred(int16_t x, int16_t y, uint16_t font, uint16_t size, uint16_t colour, const std::string& text) {
    SetTextStyle(font, HorizDir, size);
    SetTextJustify(CenterText, TopText);
    SetColor(colour);
    OutTextXY(x, y, text);
    SetTextJustify(LeftText, TopText);
}

// Text in `font`, as large as size 4 or, when that is wider than `width`, shrunk to fit it with a user
// size (which scales the font's own size, size 4).
void Fitted(uint16_t font, int16_t width, const std::string& text) {
    SetTextStyle(font, HorizDir, 4);
    const uint16_t wide = TextWidth(text);
    if (wide <= width) return;
    SetUserCharSize(static_cast<uint16_t>(width), wide, static_cast<uint16_t>(width), wide);
    SetTextStyle(font, HorizDir, UserCharSize);
}

void TitlePage() {
    ClearPage();
    SetColor(Gold);
    Rectangle(12, 12, Width - 13, Height - 13);
    Rectangle(16, 16, Width - 17, Height - 17);
    Centred(Width / 2, 40, GothicFont, 10, Gold, "Tandrel");
    Centred(Width / 2, 135, TriplexScrFont, 5, Sky, "the stroked fonts");
    Centred(Width / 2, 215, TriplexFont, 2, White(), "Ten fonts at any size, across and upwards");
    SetUserCharSize(3, 8, 3, 8);
    Centred(Width / 2, 250, ComplexFont, UserCharSize, White(), "drawn with lines, in every write mode, clipped as lines are");
    SetUserCharSize(3, 1, 1, 1);
    Centred(Width / 2, 285, SansSerifFont, UserCharSize, Rose, "WIDE");
    SetUserCharSize(1, 2, 2, 1);
    Centred(Width / 2, 330, BoldFont, UserCharSize, Leaf, "Tall and narrow");
    SetColor(Sky);
    SetTextStyle(EuropeanFont, VertDir, 3);
    SetTextJustify(LeftText, BottomText);
    OutTextXY(36, 400, "Upwards");
    SetTextJustify(RightText, BottomText);
    OutTextXY(Width - 36, 400, "Upwards");
    Centred(Width / 2, 430, SmallFont, 2, White(), "Space: the fonts and their sizes     Escape: the end");
}

void AllFontsPage() {
    ClearPage();
    for (uint16_t font = 1; font <= FontCount; ++font) {
        const auto y = static_cast<int16_t>(10 + (font - 1) * 47);
        SetTextStyle(SimplexFont, HorizDir, 3);
        SetColor(Gold);
        OutTextXY(8, static_cast<int16_t>(y + 6), std::to_string(font));
        const std::string text = std::string(FontNames[font]) + ": The quick brown fox 0123";
        Fitted(font, Width - 60, text);
        SetColor(font % 2 ? White() : uint16_t{Sky});
        OutTextXY(48, y, text);
    }
}

void SizesPage(uint16_t font) {
    ClearPage();
    Centred(Width / 2, 6, font, 4, Gold, std::string(FontNames[font]) + ", sizes 1 to 10");
    int16_t y = 50, x = 10;
    for (uint16_t size = 1; size <= 10; ++size) {
        if (size == 7) x = 215, y = 50;
        SetTextStyle(font, HorizDir, size);
        SetColor(size % 2 ? White() : uint16_t{Sky});
        OutTextXY(x, y, std::to_string(size) + " Abg");
        y = static_cast<int16_t>(y + TextHeight("A") + 7 * size / 2 + 4);
    }
    SetUserCharSize(3, 2, 2, 3);
    SetTextStyle(font, HorizDir, UserCharSize);
    SetColor(Rose);
    OutTextXY(10, 420, "3/2 by 2/3");
    SetTextStyle(font, VertDir, 3);
    SetColor(Leaf);
    SetTextJustify(RightText, BottomText);
    OutTextXY(Width - 8, Height - 10, "upwards");
    SetTextJustify(LeftText, TopText);
}

// Every font in Russian: the pangram that holds all 33 letters, on two lines after the font's name in
// Latin letters, both at the size that fits the longer one, at most nine sixteenths of size 4.
void CyrillicPage() {
    ClearPage();
    const std::string first = rtl::Utf8ToCp866(": Съешь же ещё этих мягких"),
                      second = rtl::Utf8ToCp866("французских булок, да выпей чаю");
    for (uint16_t font = 1; font <= FontCount; ++font) {
        const auto y = static_cast<int16_t>(6 + (font - 1) * 47);
        SetTextStyle(SimplexFont, HorizDir, 3);
        SetColor(Gold);
        OutTextXY(8, static_cast<int16_t>(y + 10), std::to_string(font));
        const std::string name = FontNames[font] + first;
        SetTextStyle(font, HorizDir, 4);
        const uint16_t wide = std::max(TextWidth(name), TextWidth(second)), room = Width - 60;
        if (wide * 9 <= room * 16) SetUserCharSize(9, 16, 9, 16);
        else SetUserCharSize(room, wide, room, wide);
        SetTextStyle(font, HorizDir, UserCharSize);
        SetColor(font % 2 ? White() : uint16_t{Sky});
        OutTextXY(48, y, name);
        OutTextXY(72, static_cast<int16_t>(y + TextHeight(second) + 4), second);
    }
}

void DrawPage(int page) {
    if (page == 0) TitlePage();
    else if (page == 1) AllFontsPage();
    else if (page <= 1 + FontCount) SizesPage(static_cast<uint16_t>(page - 1));
    else CyrillicPage();
    SetTextStyle(DefaultFont, HorizDir, 1);
}

}  // namespace

int main(int argc, char** argv) {
    StartFramework(argc, argv);  // configuration, graphics, virtual screen, font, mouse, status panel
    HideMouse();                 // the pages are turned with keys: the pointer would only cover them
    SetColours();
    constexpr int Pages = 3 + FontCount;
    int page = 0;
    DrawPage(page);
    for (;;) {
        PollHook();  // presents the view, reads the keyboard, mouse and panel
        const uint8_t key = LastKey & 0xFF;
        if (key == 27) break;
        if (key == ' ' || key == 13) {
            page = (page + 1) % Pages;
            DrawPage(page);
        }
        LastKey = 0;
    }
    rtl::Halt(0);  // the exit report goes to tandrel.log
}

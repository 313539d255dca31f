// The stroked fonts: a title screen made with them, then one page with every font, then a page per
// font with its ten sizes, a user size and vertical text. Space (or Enter) turns the page, Escape ends
// the program.
#include <string>

#include "core/keyboard.h"
#include "framework/framework.h"
#include "platform/graph/graph.h"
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

void TitlePage() {
    ClearPage();
    SetColor(Gold);
    Rectangle(12, 12, Width - 13, Height - 13);
    Rectangle(16, 16, Width - 17, Height - 17);
    Centred(Width / 2, 40, GothicFont, 10, Gold, "Tandrel");
    Centred(Width / 2, 130, TriplexScrFont, 5, Sky, "the stroked fonts");
    Centred(Width / 2, 200, TriplexFont, 3, White(), "Ten fonts at any size, across and upwards");
    Centred(Width / 2, 240, ComplexFont, 2, White(), "drawn with lines, in every write mode, clipped as lines are");
    SetUserCharSize(3, 1, 1, 1);
    Centred(Width / 2, 290, SansSerifFont, UserCharSize, Rose, "WIDE");
    SetUserCharSize(1, 2, 2, 1);
    Centred(Width / 2, 330, BoldFont, UserCharSize, Leaf, "Tall and narrow");
    SetTextStyle(EuropeanFont, VertDir, 3);
    SetColor(Sky);
    OutTextXY(40, 60, "Upwards");
    SetTextStyle(EuropeanFont, VertDir, 3);
    SetTextJustify(RightText, TopText);
    OutTextXY(Width - 40, 60, "Upwards");
    Centred(Width / 2, 430, SmallFont, 4, White(), "Space: the fonts and their sizes     Escape: the end");
}

void AllFontsPage() {
    ClearPage();
    for (uint16_t font = 1; font <= FontCount; ++font) {
        const auto y = static_cast<int16_t>(8 + (font - 1) * 47);
        SetTextStyle(SmallFont, HorizDir, 3);
        SetColor(Gold);
        OutTextXY(10, static_cast<int16_t>(y + 10), std::to_string(font));
        SetTextStyle(font, HorizDir, 4);
        SetColor(font % 2 ? White() : uint16_t{Sky});
        OutTextXY(40, y, std::string(FontNames[font]) + ": Quick brown fox 0123");
    }
}

void SizesPage(uint16_t font) {
    ClearPage();
    Centred(Width / 2 - 20, 6, font, 4, Gold, std::string(FontNames[font]) + ", sizes 1 to 10");
    int16_t y = 44;
    for (uint16_t size = 1; size <= 10 && y < Height; ++size) {
        SetTextStyle(font, HorizDir, size);
        SetColor(size % 2 ? White() : uint16_t{Sky});
        OutTextXY(10, y, std::to_string(size) + " Abg");
        y = static_cast<int16_t>(y + TextHeight("A") + 7 * size / 3 + 2);
    }
    SetUserCharSize(5, 2, 2, 3);
    SetTextStyle(font, HorizDir, UserCharSize);
    SetColor(Rose);
    OutTextXY(300, 60, "user 5/2 x 2/3");
    SetTextStyle(font, VertDir, 4);
    SetColor(Leaf);
    SetTextJustify(RightText, BottomText);
    OutTextXY(Width - 10, Height - 10, "upwards");
    SetTextJustify(LeftText, TopText);
}

void DrawPage(int page) {
    if (page == 0) TitlePage();
    else if (page == 1) AllFontsPage();
    else SizesPage(static_cast<uint16_t>(page - 1));
    SetTextStyle(DefaultFont, HorizDir, 1);
}

}  // namespace

int main(int argc, char** argv) {
    StartFramework(argc, argv);  // configuration, graphics, virtual screen, font, mouse, status panel
    SetColours();
    constexpr int Pages = 2 + FontCount;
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

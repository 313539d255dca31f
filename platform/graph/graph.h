// Graph: our BGI-compatible graphics library for the emulated VESA adapter.
//
// What it is: the operations a BGI program expects (InitGraph ... PutImage), drawing into display
// memory through its own display driver, one byte per pixel, in 2, 4, 16 and 256 colours.
//
// The driver hooks. Eight procedure variables are the whole of the library's contact with pixels:
// DirectPutPixel, PutPixel, GetPixel, HLine, VLine, PatternLine, GetScanLine and SetActivePage. Every
// higher operation (lines, rectangles, circles, arcs, ellipses, polygons, flood fill, bars, text,
// images, ClearDevice) draws and reads only through them, so a program can replace them (the virtual
// screen does) and every operation follows. The palette and the visual page touch no pixel.
// The library's own hook routines write display memory; its own HLine, VLine and PatternLine are built
// on DirectPutPixel, one call per pixel. A replacement keeps the value it found and may call it.
//
// Hook contracts (coordinates signed 16-bit):
//   DirectPutPixel(X, Y)     absolute, no clipping; current colour combined by the write mode
//   PutPixel(X, Y, Color)    viewport-relative; clipped when the clip flag is on; low byte of Color,
//                            always copied
//   GetPixel(X, Y)           viewport-relative, not clipped
//   GetScanLine(X1, X2, Y, Data)  pixels X1..X2 (none when X1 > X2) into Data[0...]; not clipped
//   HLine(X1, X2, Y), VLine(X, Y1, Y2)   viewport-relative, ends in any order, clipped when the flag is
//                            on; current colour by the write mode (NotPut stores not colour)
//   PatternLine(X1, X2, Y)   like HLine, filled with the current fill pattern (bit set: the current
//                            colour, clear: the background colour), always copied; patterned fills
//                            (Bar) set the current colour to the fill colour around their PatternLine
//                            calls and put it back after (solid fills and ClearDevice use HLine).
//                            The library's own routine takes the pattern row from the absolute y mod
//                            8 and starts the horizontal phase, bit 7 of the row, at the span's first
//                            (clipped) pixel; a replacement may count rows its own way.
//   SetActivePage(Page)      selects the page drawing and reading go to
//
// Where BGI libraries differ from each other, this one does the following (each pinned by a test):
//   - line styles SolidLn FFFFh, DottedLn CCCCh, CenterLn FC78h, DashedLn F8F8h, UserBitLn the user's
//     pattern; bit 15 first, counted from the line's first pixel
//   - NormWidth 1 and ThickWidth 3; a thick line is the line plus one pixel on each side across its
//     major axis; any other width is grError
//   - Circle ignores the line style and draws in copy mode; radius 0 draws nothing; it is the full
//     Arc of its radius (aspect ratio applied). A thick circle is the band of pixel centres within 1.5
//     of the curve: between the ellipses of both radii 1.5 less and 1.5 more. Every pixel of a curve's
//     outline is drawn once
//   - Bar fills only (no outline), in copy mode; EmptyFill paints the background colour
//   - Bar3D is Bar plus Rectangle in the current colour and line style plus the depth edges, the
//     outline and the edges each pixel once; in XORPut the fill keeps inside the outline, so the same
//     Bar3D again takes the outline away. The current point does not move
//   - Rectangle draws no pixel twice, so XORPut rectangles undo themselves
//   - OutTextXY leaves the current point where it was; ClearDevice keeps the viewport and moves the
//     current point to (0, 0); SetViewPort corners are absolute and move the current point to the
//     viewport's (0, 0); a viewport outside the surface or reversed is refused with grError
//   - GraphResult returns the last code and clears it
//   - Arc, Ellipse, FillEllipse, PieSlice and Sector: angles in degrees counter-clockwise from the
//     positive x axis, from the start angle to the end angle (350 to 10 passes through 0; equal
//     angles give the start point alone; only an end past the start by an exact multiple of 360 gives
//     the whole curve, so 30 to 400 draws 30 to 40); the point at angle a is (x + rx cos a,
//     y - ry sin a). Outlines solid, in the current colour and copy mode, thick as Circle (the band,
//     its pixels kept by their own angle, so its ends are cut along the radius); both radii 0 draw
//     nothing. A full Arc is Circle. Circle, PieSlice and Arc take the y radius as
//     radius * Xasp / Yasp. Fills go through PatternLine (HLine for SolidFill) before the outline is
//     drawn
//   - GetAspectRatio: 10000 / 10000 where pixels are square; the 200-, 350- and 400-line modes are
//     shown at 4:3, so Xasp = 10000 * 4 * height / (3 * width), Yasp = 10000. SetAspectRatio holds
//     until the next InitGraph, which puts back the mode's own; a 0 is grError
//   - DrawPoly draws its edges in the current colour, line style and write mode, each pixel once
//     (so XORPut undoes itself), each edge's pattern from its own first point; it does not close
//     the polygon. FillPoly closes it, fills the pixel centres inside by the even-odd rule, then
//     draws the closed outline in the current colour and line style, in copy mode
//   - FloodFill fills the 4-connected area around the seed that holds no pixel of the border colour,
//     inside the drawing area; a seed on the border colour or outside the area fills nothing. One
//     bit per pixel of the drawing area and one stack entry per waiting span, no recursion;
//     grNoFloodMem when that memory runs out (the fill stops there)
//   - The palette: colour i shows RGB (6-bit DAC components). SetRGBPalette loads DAC register i
//     (ports 3C8h, 3C9h), components cut to 6 bits. SetPalette(i, c) takes an EGA colour number
//     c (0..63): in modes of up to 16 colours it sets palette register i (int 10h 1000h), in 256
//     colours DAC register i to that EGA colour (1010h). GetPalette reads what each colour shows
//     (1007h, 1017h); SetAllPalette loads it (in up to 16 colours palette register i := i, 1002h,
//     then the DAC, 1012h), so SetAllPalette(GetPalette) changes nothing on the screen.
//     GetDefaultPalette is what the mode showed when it was set. A colour number or palette size
//     past GetPaletteSize (GetMaxColor + 1) is grError and changes nothing
//   - SetVisualPage shows page n from display line n * height (VESA 4F07h); grError when the BIOS
//     refuses
//
// Images (GetImage/PutImage): three 32-bit numbers (width - 1, height - 1, 0), then one 16-bit value
// per pixel, row by row; ImageSize is 12 + 2 * width * height.
//
// Text is code page 866, drawn with the built-in 8x8 font (size n makes each font pixel an n x n block)
// or with a stroked font: fonts 1 to 10, generated from the Hershey fonts into files of their own
// (beside the programs in the build, in share/tandrel/ when installed), and those InstallUserFont adds.
// A stroked font's file, for a bare name, is looked for in the driver path InitGraph was given, then
// in the current folder, the program's folder and the installed data folders (platform/rtl/datafiles.h);
// a name with a folder only where it says. A font that is found nowhere is
// grFontNotFound, a file that is no font grInvalidFont. Stroked text is drawn as solid thin lines in
// the current colour and write mode (each pixel once under XORPut), clipped as lines are; at size n
// its capitals are 7n pixels tall, and TextHeight counts the rows from the cap line to the baseline,
// both included. Its box is placed by the justification as the bitmap font's is.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace graph {

// --- Constants ------------------------------------------------------------------------------------

// Drivers: colour depth. The emulated adapter shows D1bit, D2bit, D4bit and D8bit.
constexpr int16_t Detect = 0;
constexpr int16_t D1bit = 11, D2bit = 12, D4bit = 13, D6bit = 14, D8bit = 15, D12bit = 16, D15bit = 17,
                  D16bit = 18;
// Modes: resolution.
constexpr int16_t m320x200 = 30001, m320x256 = 30002, m320x400 = 30003, m512x384 = 30004,
                  m640x200 = 30005, m640x256 = 30006, m640x350 = 30007, m640x400 = 30008,
                  m640x480 = 30009, m800x600 = 30010, m832x624 = 30011, m1024x768 = 30012,
                  m1280x1024 = 30013, m1600x1200 = 30014, m2048x1536 = 30015;

// Result codes.
constexpr int16_t grOk = 0, grNoInitGraph = -1, grNotDetected = -2, grFileNotFound = -3,
                  grInvalidDriver = -4, grNoLoadMem = -5, grNoScanMem = -6, grNoFloodMem = -7,
                  grFontNotFound = -8, grNoFontMem = -9, grInvalidMode = -10, grError = -11,
                  grIOerror = -12, grInvalidFont = -13, grInvalidFontNum = -14,
                  grInvalidVersion = -18;

// Write modes and PutImage operations.
constexpr uint8_t CopyPut = 0, NormalPut = 0, XORPut = 1, OrPut = 2, AndPut = 3, NotPut = 4;

// Line styles and widths.
constexpr uint16_t SolidLn = 0, DottedLn = 1, CenterLn = 2, DashedLn = 3, UserBitLn = 4;
constexpr uint16_t NormWidth = 1, ThickWidth = 3;

// Fill patterns.
constexpr uint16_t EmptyFill = 0, SolidFill = 1, LineFill = 2, LtSlashFill = 3, SlashFill = 4,
                   BkSlashFill = 5, LtBkSlashFill = 6, HatchFill = 7, XHatchFill = 8,
                   InterleaveFill = 9, WideDotFill = 10, CloseDotFill = 11, UserFill = 12;

// Text.
constexpr uint16_t DefaultFont = 0;
// The stroked fonts, each in a file of its own (triplex.stf, ...).
constexpr uint16_t TriplexFont = 1, SmallFont = 2, SansSerifFont = 3, GothicFont = 4, ScriptFont = 5,
                   SimplexFont = 6, TriplexScrFont = 7, ComplexFont = 8, EuropeanFont = 9, BoldFont = 10;
// The character size that takes SetUserCharSize's factors.
constexpr uint16_t UserCharSize = 0;
constexpr uint16_t HorizDir = 0, VertDir = 1;
constexpr uint16_t LeftText = 0, CenterText = 1, RightText = 2;
constexpr uint16_t BottomText = 0, TopText = 2;

// --- Types ----------------------------------------------------------------------------------------

using FillPatternType = std::array<uint8_t, 8>;  // 8 rows, bit 7 the leftmost pixel

// The viewport: drawing is relative to its top-left corner, and cut to it while `clip` is on.
struct ViewPortType {
    int16_t x1, y1, x2, y2;  // absolute corners, both included
    // Whether drawing is cut to the viewport.
    bool clip;
};

// The line style (SolidLn ... UserBitLn), the user's 16-bit pattern and the width (NormWidth, ThickWidth).
struct LineSettingsType {
    uint16_t lineStyle, pattern, thickness;  // as SetLineStyle takes them
};

// The fill pattern (EmptyFill ... UserFill) and the fill colour.
struct FillSettingsType {
    uint16_t pattern, color;  // as SetFillStyle takes them
};

// A point of a polygon.
struct PointType {
    int16_t x, y;  // viewport-relative
};

// Centre, start and end of the last arc drawn (Arc, Ellipse, FillEllipse, PieSlice, Sector),
// viewport-relative.
struct ArcCoordsType {
    int16_t x, y, xStart, yStart, xEnd, yEnd;  // centre, start point, end point
};

// A DAC colour: three 6-bit components.
struct RGBRec {
    uint8_t red, green, blue;  // 0 to 63
    bool operator==(const RGBRec&) const = default;  // all three components equal
};

// The largest colour number of any mode.
constexpr uint16_t MaxColors = 255;

// What colours 0 .. size - 1 show.
struct PaletteType {
    uint16_t size;                             // the mode's colours, GetPaletteSize
    std::array<RGBRec, MaxColors + 1> colors;  // entries past size unused
};

// The text style and justification in force (SetTextStyle, SetTextJustify).
struct TextSettingsType {
    uint16_t font, direction, charSize, horiz, vert;  // as SetTextStyle and SetTextJustify take them
};

// VESA mode information of the current mode, taken from the video BIOS (4F01h) at InitGraph.
struct VesaModeInfoType {
    uint16_t ModeNumber;      // the VESA mode number
    uint16_t ModeAttributes;  // bit 7: a linear frame buffer
    uint16_t WinGranularity;  // KB
    uint16_t WinSize;         // KB
    uint16_t WinASegment;     // real-mode segment of window A
    uint16_t BytesPerScanLine;  // bytes from one display line to the next
    uint16_t XResolution, YResolution;  // pixels
    uint8_t BitsPerPixel;     // 8 in 256 colours
    uint32_t PhysBasePtr;  // 0 when the mode has no linear frame buffer
};

// --- The driver hooks -----------------------------------------------------------------------------

// The types of the eight hooks (their contracts are listed at the top of this file).
using DirectPutPixelProc = void (*)(int16_t x, int16_t y);
using PutPixelProc = void (*)(int16_t x, int16_t y, uint16_t color);
using GetPixelProc = uint16_t (*)(int16_t x, int16_t y);
using HLineProc = void (*)(int16_t x1, int16_t x2, int16_t y);
using VLineProc = void (*)(int16_t x, int16_t y1, int16_t y2);
using PatternLineProc = void (*)(int16_t x1, int16_t x2, int16_t y);
using GetScanLineProc = void (*)(int16_t x1, int16_t x2, int16_t y, uint16_t* data);
using SetActivePageProc = void (*)(uint16_t page);

// The eight hooks: every operation draws and reads pixels only through these.
extern DirectPutPixelProc DirectPutPixel;
extern PutPixelProc PutPixel;
extern GetPixelProc GetPixel;
extern HLineProc HLine;
extern VLineProc VLine;
extern PatternLineProc PatternLine;
extern GetScanLineProc GetScanLine;
extern SetActivePageProc SetActivePage;

// All eight hooks at once, in the order a replacement saves and installs them.
struct DriverHooks {
    // The hooks of the same names.
    DirectPutPixelProc directPutPixel;
    GetPixelProc getPixel;
    PutPixelProc putPixel;
    SetActivePageProc setActivePage;
    GetScanLineProc getScanLine;
    PatternLineProc patternLine;
    HLineProc hLine;
    VLineProc vLine;
    bool operator==(const DriverHooks&) const = default;  // all eight the same
};

// The hooks in force, and all eight set at once.
DriverHooks CurrentHooks();
void SetHooks(const DriverHooks& hooks);

// Where a replacement's hooks keep the active page, one byte per pixel in main memory: the absolute
// pixel (x, y) is the byte at origin + y * stride + x, for x below `width` and y below `height` (the
// pixels beyond, if the surface reaches further, are not drawn and read as 0).
struct PageMemoryType {
    uint8_t* origin;  // the byte of pixel (0, 0)
    int32_t stride;   // bytes from one line to the next
    int32_t width;    // the pixels of a line in the memory
    int32_t height;   // the lines of the page
};
// Gives the memory of the page drawing goes to now (it changes with SetActivePage).
using PageMemoryProc = PageMemoryType (*)();

// Declares that the hook set `hooks` draws into and reads from the memory `page` gives, and nothing
// else: PutPixel stores the low byte of its colour there, DirectPutPixel, HLine and VLine the current
// colour by the write mode, GetPixel and GetScanLine read it. While exactly these eight hooks are
// installed, GetImage and PutImage move whole rows of that memory themselves, with the pixels the hooks
// would have given; once any hook differs (a program's own), every pixel goes through the hooks again.
// The library's own hooks need no declaration. A null `page` withdraws the declaration.
void DeclarePageMemory(const DriverHooks& hooks, PageMemoryProc page);

// --- Library state, as hook routines read it --------------------------------------------------------

// The viewport, colours, fill colour and VESA mode in force.
const ViewPortType& CurrentViewPort();
uint8_t CurrentColor();       // SetColor's colour
uint8_t CurrentWriteMode();   // SetWriteMode's mode
uint8_t CurrentBkColor();     // SetBkColor's colour
uint8_t CurrentFillColor();   // SetFillStyle's (SetFillPattern's) colour
const FillPatternType& CurrentFillPattern();  // the rows of the pattern in force (user pattern too)
const VesaModeInfoType& VesaModeInfo();  // the current mode's, from InitGraph

// The pen in force (the current colour and write mode, as CurrentColor and CurrentWriteMode give
// them). It and the viewport (CurrentViewPort) are each one object for the whole run: a hook routine
// that reads them on every pixel may keep the references and read through them without a call.
struct PenType {
    uint8_t color, writeMode;  // as CurrentColor and CurrentWriteMode give them
};
// The pen, read through one reference.
const PenType& CurrentPen();

// The spans of the hook routines (HLine, VLine, PatternLine): viewport-relative ends in any order in,
// the absolute span out (`from` <= `to` along the line, `at` across it), cut to the viewport when its
// clip flag is on. False when nothing of it is left.
struct SpanType {
    int32_t from, to, at;  // absolute: first and last pixel along the line, the line across it
};
// The span of an HLine (PatternLine) and of a VLine, against the current viewport.
bool ClipHorizontalSpan(int16_t x1, int16_t x2, int16_t y, SpanType& span);
bool ClipVerticalSpan(int16_t x, int16_t y1, int16_t y2, SpanType& span);

// The same against a viewport the caller holds (`horizontal`: an HLine's span, else a VLine's), inline
// for hook routines that clip on every call; the two functions above are this with the current one.
inline bool ClipSpan(const ViewPortType& v, bool horizontal, int16_t from, int16_t to, int16_t at, SpanType& span) {
    const int32_t low = horizontal ? v.x1 : v.y1, high = horizontal ? v.x2 : v.y2;
    const int32_t atLow = horizontal ? v.y1 : v.x1, atHigh = horizontal ? v.y2 : v.x2;
    span = {from + low, to + low, at + atLow};
    if (span.from > span.to) std::swap(span.from, span.to);
    if (!v.clip) return true;
    if (span.at < atLow || span.at > atHigh || span.to < low || span.from > high) return false;
    span.from = std::max(span.from, low);
    span.to = std::min(span.to, high);
    return true;
}

// The write modes: the pixel that `colour` makes of the stored pixel `stored` under `writeMode`
// (CopyPut colour, XORPut xor, OrPut or, AndPut and, NotPut not colour; other modes copy), and whether
// a mode needs the stored pixel at all.
inline uint8_t ApplyWriteMode(uint8_t stored, uint8_t colour, uint8_t writeMode) {
    switch (writeMode) {
        case XORPut: return stored ^ colour;
        case OrPut: return stored | colour;
        case AndPut: return stored & colour;
        case NotPut: return static_cast<uint8_t>(~colour);
        default: return colour;
    }
}
// Whether `writeMode` combines with the stored pixel (XORPut, OrPut, AndPut).
inline bool WriteModeReadsPixel(uint8_t writeMode) {
    return writeMode == XORPut || writeMode == OrPut || writeMode == AndPut;
}

// The largest coordinates, as GetMaxX/GetMaxY report them and as viewports and ClearDevice use them.
void SetMaxCoordinates(int16_t maxX, int16_t maxY);

// --- Operations -----------------------------------------------------------------------------------

// Opening and closing: InitGraph enters `mode` of `driver` (Detect: the best 256-colour mode) or
// sets GraphResult; CloseGraph goes back to text mode; GraphDefaults resets the state; ClearDevice
// clears the surface to the background colour. GraphResult returns the last code and clears it;
// GraphErrorMsg names a code.
void InitGraph(int16_t& driver, int16_t& mode, const std::string& path);
int16_t GraphResult();
std::string GraphErrorMsg(int16_t code);
void CloseGraph();
bool GraphIsOpen();
void GraphDefaults();
void ClearDevice();

// The largest x and y of the surface, and the largest colour number.
int16_t GetMaxX();
int16_t GetMaxY();
uint16_t GetMaxColor();

// The drawing colour, the background colour (colour 0 of fills and ClearDevice), and the write mode
// of lines (CopyPut, XORPut, OrPut, AndPut, NotPut).
void SetColor(uint16_t color);
uint16_t GetColor();
void SetBkColor(uint16_t color);
uint16_t GetBkColor();
void SetWriteMode(uint16_t mode);

// Line style and width, and the fill: a standard pattern or a user's 8 x 8 one, in a colour.
void SetLineStyle(uint16_t lineStyle, uint16_t pattern, uint16_t thickness);
void GetLineSettings(LineSettingsType& settings);
void SetFillStyle(uint16_t pattern, uint16_t color);
void SetFillPattern(const FillPatternType& pattern, uint16_t color);
void GetFillSettings(FillSettingsType& settings);

// The viewport (absolute corners), and clearing it to the background colour.
void SetViewPort(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip);
void GetViewSettings(ViewPortType& viewPort);
void ClearViewPort();

// The current point: where LineTo, LineRel and OutText start.
void MoveTo(int16_t x, int16_t y);
void MoveRel(int16_t dx, int16_t dy);
int16_t GetX();
int16_t GetY();

// Lines, rectangles, circles and bars in the current colour, line style and write mode (see the list
// at the top of this file for what each does exactly).
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void LineTo(int16_t x, int16_t y);
void LineRel(int16_t dx, int16_t dy);
void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Circle(int16_t x, int16_t y, uint16_t radius);
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Bar3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t depth, bool top);

// Arcs, ellipses and slices, angles in degrees counter-clockwise from the x axis; GetArcCoords gives the
// centre and ends of the last one drawn; the aspect ratio turns a circle's radius into its y radius.
void Arc(int16_t x, int16_t y, uint16_t startAngle, uint16_t endAngle, uint16_t radius);
void GetArcCoords(ArcCoordsType& arcCoords);
void Ellipse(int16_t x, int16_t y, uint16_t startAngle, uint16_t endAngle, uint16_t xRadius, uint16_t yRadius);
void FillEllipse(int16_t x, int16_t y, uint16_t xRadius, uint16_t yRadius);
void PieSlice(int16_t x, int16_t y, uint16_t startAngle, uint16_t endAngle, uint16_t radius);
void Sector(int16_t x, int16_t y, uint16_t startAngle, uint16_t endAngle, uint16_t xRadius, uint16_t yRadius);
void GetAspectRatio(uint16_t& xAsp, uint16_t& yAsp);
void SetAspectRatio(uint16_t xAsp, uint16_t yAsp);

// Polygons (DrawPoly does not close them, FillPoly does and fills by the even-odd rule), and the flood
// fill of the area around (x, y) bounded by colour `border`.
void DrawPoly(uint16_t numPoints, const PointType* polyPoints);
void FillPoly(uint16_t numPoints, const PointType* polyPoints);
void FloodFill(int16_t x, int16_t y, uint16_t border);

// The palette: its size, EGA colours and DAC colours of single entries, the whole palette, and the
// visual page.
uint16_t GetPaletteSize();
void SetPalette(uint16_t colorNum, int16_t color);
void SetAllPalette(const PaletteType& palette);
void GetPalette(PaletteType& palette);
void GetDefaultPalette(PaletteType& palette);
void SetRGBPalette(uint16_t colorNum, uint16_t red, uint16_t green, uint16_t blue);
void SetVisualPage(uint16_t page);

// Text in the built-in 8 x 8 font or a stroked one: style, justification, output at a point or at the
// current point, and the size a text takes.
void SetTextStyle(uint16_t font, uint16_t direction, uint16_t charSize);
void SetTextJustify(uint16_t horiz, uint16_t vert);
void GetTextSettings(TextSettingsType& settings);
void OutTextXY(int16_t x, int16_t y, const std::string& text);
void OutText(const std::string& text);
uint16_t TextWidth(const std::string& text);
uint16_t TextHeight(const std::string& text);

// The size of stroked text at UserCharSize: multX / divX and multY / divY times the font's own size
// (size 4), along and across the text. A factor of 0 is grError and changes nothing; factors past 64
// are held at 64.
void SetUserCharSize(uint16_t multX, uint16_t divX, uint16_t multY, uint16_t divY);

// Adds the stroked font in `fileName` (our .stf format, looked for as fonts 1 to 10 are) to the fonts
// and returns its number, 11 to 20; the same name again gives the same number. The file is read when
// SetTextStyle first chooses the font. With the table full: grError, returned and recorded.
int16_t InstallUserFont(const std::string& fileName);

// One line segment of stroked text, viewport-relative.
struct TextSegmentType {
    int32_t x1, y1, x2, y2;  // the two ends, as Line takes them
};

// The segments OutTextXY(x, y, text) draws in the stroked font in force, in the order it draws them
// (a stroke of one point is a segment from it to itself); none for the bitmap font.
std::vector<TextSegmentType> TextSegments(int16_t x, int16_t y, const std::string& text);

// Images: the bytes a rectangle takes (12 + 2 * width * height), copying it out, and putting it back
// with a write mode (CopyPut, XORPut, OrPut, AndPut, NotPut).
uint32_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* bitmap);
void PutImage(int16_t x, int16_t y, const void* bitmap, uint16_t op);

// Draws a picture of one byte a pixel (the rows of a file, say) as PutImage draws an image of the same
// values: `height` rows of `width` pixels, the top row at `pixels` and each next one `stride` bytes
// on (negative for rows stored bottom-up), the top-left corner at the viewport point (x, y), combined
// by `op`, clipped alike and through the same hooks: the same pixels without a 16-bit image in
// between. Nothing is drawn when either size is below 1.
void PutPixelRows(int16_t x, int16_t y, const uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
                  uint16_t op);

// Joins the run-time's exit chain (graphics is closed at the end when still open) and sets the hooks to
// the library's own routines. Called once by the platform's start-up.
void StartGraphUnit();

}  // namespace graph

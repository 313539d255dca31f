// Vyx's line input box. See editor.h.
#include "font/editor.h"

#include "core/keyboard.h"
#include "core/log.h"
#include "font/vyx.h"
#include "platform/graph/graph.h"
#include "platform/rtl/heap.h"
#include "services/numconv.h"

uint8_t EditCaret = EditWidth;

namespace {

constexpr int16_t BoxMargin = 5;
constexpr int16_t BoxHeight = 26;  // the box spans BoxHeight + 1 lines
constexpr int16_t FieldCells = EditWidth + 1;
constexpr int16_t CaretTop = 13, CaretBottom = 15;

constexpr uint8_t EnterChar = 13, EscapeChar = 27, BackspaceChar = 8;
constexpr uint8_t GreyKeyChar = 0xE0;
constexpr uint8_t HomeScan = 0x47, LeftScan = 0x4B, RightScan = 0x4D, EndScan = 0x4F, DeleteScan = 0x53;

uint16_t MaxColour() { return graph::GetMaxColor(); }

struct Box {
    int16_t x, y, width;  // the box spans (x, y) .. (x + width, y + BoxHeight)
    int16_t textX, textY; // where the prompt starts
};

// The box round a prompt at (x, y), moved onto the screen: left before right, top before bottom, so
// a box wider than the screen ends up past its left edge.
Box PlaceBox(size_t promptLength, int16_t x, int16_t y) {
    Box box{static_cast<int16_t>(x - BoxMargin), static_cast<int16_t>(y - BoxMargin),
            static_cast<int16_t>((promptLength + FieldCells) * CharWidth + 2 * BoxMargin), x, y};
    if (box.x < 0) {
        box.x = 0;
        box.textX = BoxMargin;
    }
    if (box.x + box.width > graph::GetMaxX()) {
        box.x = static_cast<int16_t>(graph::GetMaxX() - box.width);
        box.textX = static_cast<int16_t>(box.x + BoxMargin);
    }
    if (box.y < 0) {
        box.y = 0;
        box.textY = BoxMargin;
    }
    if (box.y + BoxHeight > graph::GetMaxY()) {
        box.y = static_cast<int16_t>(graph::GetMaxY() - BoxHeight);
        box.textY = static_cast<int16_t>(box.y + BoxMargin);
    }
    return box;
}

int16_t Right(const Box& box) { return static_cast<int16_t>(box.x + box.width); }
int16_t Bottom(const Box& box) { return static_cast<int16_t>(box.y + BoxHeight); }

void DrawFrame(const Box& box) {
    graph::SetColor(MaxColour() - 2);
    graph::SetLineStyle(graph::SolidLn, 0, graph::ThickWidth);
    graph::SetFillStyle(graph::WideDotFill, MaxColour() / 2);
    graph::Bar3D(static_cast<int16_t>(box.x + 1), static_cast<int16_t>(box.y + 1), static_cast<int16_t>(Right(box) - 1),
                 static_cast<int16_t>(box.y + BoxHeight - 1), 0, false);
    graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
}

// The text, then blanks to the field's width (they also wipe the previous caret), then the caret.
void DrawField(int16_t x, int16_t y, const std::string& text, bool touched) {
    graph::SetColor(touched ? MaxColour() - 1 : MaxColour() - 4);
    TextAt(x, y, text);
    for (size_t cell = text.size(); cell < FieldCells; ++cell) DrawChar(' ');
    const int16_t caretX = static_cast<int16_t>(x + EditCaret * CharWidth);
    graph::SetFillStyle(graph::SolidFill, MaxColour());
    graph::Bar(caretX, static_cast<int16_t>(y + CaretTop), static_cast<int16_t>(caretX + CharWidth - 1),
               static_cast<int16_t>(y + CaretBottom));
}

uint16_t WaitForKey() {
    LastKey = 0;
    while (LastKey == 0) PollKeyboard();
    return LastKey;
}

bool IsEditingKey(uint8_t ch, uint8_t scan) { return ch == 0 || (ch == GreyKeyChar && scan != 0); }

void ApplyEditingKey(std::string& text, uint8_t scan) {
    switch (scan) {
        case HomeScan: EditCaret = 0; break;
        case LeftScan: if (EditCaret > 0) --EditCaret; break;
        case RightScan: if (EditCaret < text.size()) ++EditCaret; break;
        case EndScan: EditCaret = static_cast<uint8_t>(text.size()); break;
        case DeleteScan: if (EditCaret < text.size()) text.erase(EditCaret, 1); break;
        default: break;
    }
}

// A character key other than Enter: Backspace, or a character typed after the caret. The first key
// of a call replaces the text.
void ApplyCharacter(std::string& text, uint8_t ch, bool touched) {
    if (ch == BackspaceChar) {
        if (EditCaret > 0) {
            text.erase(EditCaret - 1, 1);
            --EditCaret;
        }
    } else if (EditCaret == EditWidth) {
        // A full field: the character has nowhere to go.
    } else if (touched) {
        text.insert(EditCaret, 1, static_cast<char>(ch));
        ++EditCaret;
        if (text.size() > EditWidth) text.resize(EditWidth);
    } else {
        text.assign(1, static_cast<char>(ch));
        EditCaret = 1;
    }
}

// Takes the caret marker out of the text; the caret then stands after the character that followed
// it. Without a marker the caret stays where the last call left it, within the text.
void PlaceCaret(std::string& text) {
    const size_t marker = text.find(CaretMarker);
    if (marker != std::string::npos) {
        EditCaret = static_cast<uint8_t>(marker + 1);
        text.erase(marker, 1);
    }
    if (EditCaret > text.size()) EditCaret = static_cast<uint8_t>(text.size());
}

}  // namespace

bool EditLine(std::string& s, const std::string& prompt, int16_t x, int16_t y) {
    const std::string promptText = prompt.substr(0, ShortStringWidth);
    const Box box = PlaceBox(promptText.size(), x, y);
    const uint32_t size = graph::ImageSize(box.x, box.y, Right(box), Bottom(box));
    if (size == 0) {
        AddLog(ImageSizeBugMessage);
        return true;  // only while the program is already ending
    }
    void* under = rtl::GetMem(size);
    graph::GetImage(box.x, box.y, Right(box), Bottom(box), under);
    DrawFrame(box);

    bool touched = false;
    std::string text = s.substr(0, EditWidth);
    TextAt(box.textX, box.textY, promptText);
    const int16_t fieldX = TextX, fieldY = TextY;
    PlaceCaret(text);

    uint8_t ch = 0;
    do {
        DrawField(fieldX, fieldY, text, touched);
        const uint16_t key = WaitForKey();
        ch = static_cast<uint8_t>(key & 0xFF);
        const uint8_t scan = static_cast<uint8_t>(key >> 8);
        if (IsEditingKey(ch, scan)) ApplyEditingKey(text, scan);
        else if (ch == EnterChar) s = text;
        else ApplyCharacter(text, ch, touched);
        touched = true;
    } while (ch != EnterChar && ch != EscapeChar);

    LastKey = 0;
    graph::PutImage(box.x, box.y, under, graph::NormalPut);
    rtl::FreeMem(under, size);
    return ch == EscapeChar;
}

bool EditReal(long double& value, const std::string& prompt, int16_t x, int16_t y, uint8_t decimals) {
    std::string text = ValToStr(value, decimals).substr(0, EditWidth);
    for (;;) {
        if (EditLine(text, prompt, x, y)) return true;
        long double converted = 0;
        const int failedAt = TextToReal(text, converted);
        if (failedAt == 0) {
            value = converted;
            return false;
        }
        text.insert(static_cast<size_t>(failedAt - 1), 1, CaretMarker);
        if (text.size() > EditWidth) text.resize(EditWidth);
    }
}

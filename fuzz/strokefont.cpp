// The stroked font file (strokefont.h) and Graph's text in it. Decode accepts exactly what Encode
// gives back byte for byte; SetTextStyle takes the file as Decode does (grOk or grInvalidFont); text in
// an accepted font, every code at three sizes in both directions, draws inside the screen, and
// through XORPut twice leaves the screen as it was.
#include <cstdint>
#include <string>

#include "platform/graph/graph.h"
#include "platform/graph/graph_internal.h"
#include "platform/graph/strokefont.h"
#include "support/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnterScratchFolder();
    fuzz::OpenSmallScreen();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    graph::strokefont::Font font;
    std::string error, again;
    const bool accepted = graph::strokefont::Decode(bytes, font, error);
    if (accepted) {
        fuzz::Require(graph::strokefont::Encode(font, again, error), "an accepted font cannot be written: " + error);
        fuzz::Require(again == bytes, "an accepted font is not written back as it was");
    }

    fuzz::WriteFile("in.stf", data, size);
    graph::detail::SetFontPath("");  // the font is read anew, as after InitGraph
    const auto number = static_cast<uint16_t>(graph::InstallUserFont("in.stf"));
    graph::GraphResult();
    graph::SetTextStyle(number, graph::HorizDir, 4);
    const int16_t result = graph::GraphResult();
    fuzz::Require(result == (accepted ? graph::grOk : graph::grInvalidFont), "SetTextStyle gave " + std::to_string(result));
    if (!accepted) return 0;

    std::string text;
    for (int code = 0; code < 256; ++code) text += static_cast<char>(code);
    const fuzz::Bytes before = fuzz::ScreenPixels();
    graph::SetWriteMode(graph::XORPut);
    graph::SetColor(0x5A);
    graph::SetUserCharSize(7, 3, 2, 5);
    for (uint16_t direction : {graph::HorizDir, graph::VertDir})
        for (uint16_t charSize : {uint16_t{1}, uint16_t{10}, graph::UserCharSize}) {
            graph::SetTextStyle(number, direction, charSize);
            graph::SetTextJustify(graph::CenterText, graph::CenterText);
            for (int pass = 0; pass < 2; ++pass) graph::OutTextXY(10, 20, text);
            fuzz::Require(fuzz::ScreenPixels() == before, "text in XOR twice changed the screen");
        }
    graph::SetWriteMode(graph::CopyPut);
    graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
    return 0;
}

// Graph: the result code of the last failed operation (GraphResult) and the texts of the codes
// (GraphErrorMsg).
//
// Owns the result code. Operations record only failures; GraphResult hands the code out once.
// Calls nothing.
#include <string>

#include "platform/graph/graph_internal.h"

namespace graph {

namespace {

int16_t lastResult = grOk;

}  // namespace

void detail::SetResult(int16_t code) { lastResult = code; }

int16_t GraphResult() {
    const int16_t code = lastResult;
    lastResult = grOk;
    return code;
}

std::string GraphErrorMsg(int16_t code) {
    switch (code) {
        case grOk: return "No error";
        case grNoInitGraph: return "(BGI) graphics not installed (use initgraph)";
        case grNotDetected: return "Graphics hardware not detected";
        case grFileNotFound: return "Device driver file not found";
        case grInvalidDriver: return "Invalid device driver file";
        case grNoLoadMem: return "Not enough memory to load driver";
        case grNoScanMem: return "Out of memory in scan fill";
        case grNoFloodMem: return "Out of memory in flood fill";
        case grFontNotFound: return "Font file not found";
        case grNoFontMem: return "Not enough memory to load font";
        case grInvalidMode: return "Invalid graphics mode for selected driver";
        case grError: return "Graphics error";
        case grIOerror: return "Graphics I/O error";
        case grInvalidFont: return "Invalid font file";
        case grInvalidFontNum: return "Invalid font number";
        case grInvalidVersion: return "Invalid version number";
        default: return "Graphics error (" + std::to_string(code) + ")";
    }
}

}  // namespace graph

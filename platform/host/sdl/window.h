// The SDL2 window front end (see window.cpp for how it behaves). Built only when SDL2 is found.
//
// Owns: nothing beyond window.cpp. Calls: nothing.
#pragma once

namespace host {

// Converts display memory and shows it now, whatever the frame clock says: the window's whole cost
// of one shown frame (palette conversion, texture upload, present). For benchmarks.
void ShowWindowFrameNow();

}  // namespace host

// The screen swap file: the whole screen put aside in a file and brought back, without a copy of the
// screen in memory.
//
// SwapScreen(false, name) writes the screen (with the virtual screen installed, its whole active page)
// to the file `name`, created or replaced, in bands of 16 lines of the full width, top band first: one
// record per band, each a Graph image of the band (GetImage) in a record of the size of a full band,
// ImageSize(0, 0, GetMaxX, 15) bytes. The last band is shorter when the height is not a multiple of 16;
// its record is still of full size. SwapScreen(true, name) draws such a file back band by band with
// PutImage in copy mode and deletes it. Only one band's buffer is in memory at a time, allocated on
// entry and freed before return. The mouse cursor is not hidden: its pixels go with the others.
//
// The bands go to a new temporary file beside the file (rtl::WriteReplacing), renamed onto the file
// once it is complete: a failing step leaves an earlier swap file as it was, and the temporary file is
// removed before the run-time error.
//
// Errors: the file operations' run-time errors (2 for a missing file, 101 for a full disk, ...); a
// file that ends before the last band is read error 100, and the band it cuts short is not drawn.
// A file that is not a swap file of the current screen (more records than this screen has bands, or
// a record whose image header is not this band's width and height) is refused before anything of that
// record is drawn, with the fatal message "Tandrel: SwapScreen: <name> is no swap file of this
// screen."; the file is left as it is. An exhausted heap is run-time error 203.
//
// Owns nothing between calls. Calls Graph (ImageSize, GetImage, PutImage), the run-time (files, heap,
// errors) and the log.
#pragma once

#include <string>

// Writes the screen to `fileName` (restore false) or draws it back from there and deletes the file
// (restore true), as described above.
void SwapScreen(bool restore, const std::string& fileName);

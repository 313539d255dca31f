// Vyx's line input box: a modal one-line editor over whatever the screen shows.
//
// EditLine draws a framed box with a prompt and a 32-character field at (x, y) of the virtual screen
// (moved so that it fits on it), lets the user edit the text with the keyboard until Enter or Escape,
// and puts back the pixels that were under the box. The box is presented on every keyboard poll; the
// poll chain does not run meanwhile (the mouse cursor and the status panel stand still).
//
// Keys: Home, End, Left and Right (keypad or grey) move the caret, Delete and Backspace delete, other
// characters are inserted after the caret (the last of a full text drops off). The first key of a
// call, when it is a character, replaces the whole text, which shows dimmer until a key is pressed.
// The byte 1 in a text handed to EditLine is a caret marker: it is removed and the caret is put where
// it stood plus one (after the character that followed it).
//
// Owns EditCaret. Calls the bitmap font, the keyboard poll, Graph, the heap, the number conversions
// and the log (the fatal "Vyx: ImageSize bug.").
#pragma once

#include <cstdint>
#include <string>

// Characters before the caret; kept from one call to the next (at most the text's length).
extern uint8_t EditCaret;

// Edits s (at most EditWidth characters) after `prompt`, which starts at (x, y). True when the user
// pressed Escape (s unchanged), false after Enter (s the edited text).
bool EditLine(std::string& s, const std::string& prompt, int16_t x, int16_t y);

// Edits `value` as the text ValToStr(value, decimals) until the text converts to a number (the caret is
// put after the first character that does not) or the user presses Escape. True on Escape. The
// value changes only when an edit ends with Enter on a number.
bool EditReal(long double& value, const std::string& prompt, int16_t x, int16_t y, uint8_t decimals);

// The longest text EditLine edits.
constexpr uint8_t EditWidth = 32;
// A caret marker in the text given to EditLine: taken out, it puts the caret after the character
// that followed it (EditReal marks the first character that does not convert).
constexpr char CaretMarker = '\x01';
// The fatal message when the box under the editor has no image size (ImageSize gives 0).
constexpr const char* ImageSizeBugMessage = "Vyx: ImageSize bug.";

// Code page 866: the character set of every text inside the system.
//
// Strings inside the system are bytes of code page 866 (the Russian DOS code page); the host speaks
// UTF-8. This module owns the one table between the two and is what the console, file names, the
// command line, the font tool and the host's keyboard use. It calls nothing.
//
// Two readings of a byte:
//   - as text (Cp866ToUnicode): 07h, 08h, 09h, 0Ah and 0Dh stay the controls bell, backspace, tab,
//     line feed and carriage return, 00h stays NUL; every other byte is the character it shows;
//   - as a picture in the PC's font (Cp866Glyph): those five bytes are their symbols too (•, ◘, ○,
//     ◙, ♪) and 00h is a blank.
// 01h-1Fh and 7Fh are the PC's graphic symbols (☺ ... ▼, ⌂), 80h-AFh and E0h-F1h Cyrillic, B0h-DFh
// box drawing and blocks, F2h-FFh the further letters and signs of code page 866.
#pragma once

#include <cstdint>
#include <string>

namespace rtl {

// The character that `byte` stands for in text.
char32_t Cp866ToUnicode(uint8_t byte);

// The picture that the PC's font shows for `byte`, as a Unicode character.
char32_t Cp866Glyph(uint8_t byte);

// The byte for `character`, or -1 when the code page lacks it. A font symbol of a control byte
// (◙ for 0Ah, ...) gives that byte as well.
int UnicodeToCp866(char32_t character);

// Whole strings. Utf8ToCp866 puts '?' for a character the code page lacks and for each byte of a
// malformed UTF-8 sequence.
std::string Cp866ToUtf8(const std::string& cp866);
std::string Utf8ToCp866(const std::string& utf8);

// One character as UTF-8 (used by the conversions above and by anyone who needs a glyph's text).
std::string EncodeUtf8(char32_t character);

}  // namespace rtl

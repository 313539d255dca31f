// Number conversions on the machine's 80-bit extended reals (long double on this platform).
//
// The standard real <-> text conversions of the run-time (Str and Val in their Pascal formats) and the
// framework's helpers built on them: a guarded conversion to a 32-bit integer, rounding and sign
// helpers, the decimal exponent of a number, and ValToStr, the shortest readable text of a number
// that fits a given number of characters.
//
// The default text of a real (RealToText(X)) is 25 characters: a blank or "-", one digit, ".", 16
// digits, "E", the exponent's sign and four exponent digits (" 1.2345000000000000E+0003"); infinite
// values and NaN give "Inf", "-Inf" and "NaN". Several helpers pick characters out of it by position.
//
// Owns nothing. Calls the C++ library's conversions, the log (fatal refusals) and the run-time's errors.
#pragma once

#include <cstdint>
#include <string>

// The reals of the conversions: the processor's 80-bit extended format.
using Extended = long double;

// --- The standard conversions ---------------------------------------------------------------------

// The default text (25 characters for finite values).
std::string RealToText(Extended x);
// The exponent form right-aligned in `width` characters, width - 9 digits after the point (1 to 16;
// widths below 10 count as 10).
std::string RealToText(Extended x, int width);
// The fixed form with `decimals` digits after the point, rounded, right-aligned in `width`
// characters (wider when the number needs more).
std::string RealToText(Extended x, int width, int decimals);

// Text to real: leading blanks, an optional sign, digits with an optional point, an optional exponent
// ("e" or "E", optional sign, digits). Returns 0 and sets `value` on success; otherwise returns the
// position (from 1) of the first character that does not convert (length + 1 when the text ends too
// early; the number's first character when it lies beyond the extended range) and sets `value` to 0.
int TextToReal(const std::string& text, Extended& value);

// --- The framework's helpers ----------------------------------------------------------------------

// A whole X unchanged; otherwise X truncated toward zero plus one (2.5 -> 3, -2.5 -> -1).
// X >= 2147483647 is refused with the fatal log message
// "Tandrel: TruncToInteger: input data >=2147483647"; a result below the longint range is the
// range-check run-time error, a NaN the invalid-operation one (207), as the FPU would raise it.
int32_t TruncToInteger(Extended x);

// X itself when |X| < 2 pi, otherwise 2 pi times X's fractional part (a value in (-2 pi, 2 pi)).
Extended FoldToTurn(Extended x);

// 1 for X >= 0 (zero and negative zero included), -1 otherwise (NaN too).
int8_t SignOf(Extended x);

// Int(X / Step + 0.5) * Step, Int truncating toward zero. Step 0 is the division-by-zero run-time
// error.
Extended RoundToMultiple(Extended x, Extended step);

// 10 to the decimal exponent of X as its default text shows it (1234.5 -> 1000, 0 -> 1). X must be
// finite.
Extended DecadeOf(Extended x);
// The decimal exponent of X's default text (1234.5 -> 3, 0.05 -> -2, 0 -> 0). X must be finite.
int16_t DecimalExponent(Extended x);

// A and B exchange their values.
void SwapExtended(Extended& a, Extended& b);

// X as text in one of three modes chosen by the two high bits of Fmt:
//   Fmt >= 128:    the exponent form of width Fmt and 127, leading zeros of the exponent stripped
//                  (at most three: E+0003 -> E+3, E+0000 -> E+0);
//   Fmt 64..127:   the fixed form of width Q + D + 1 with D decimals, D = Fmt and 7,
//                  Q = (Fmt shr 3) and 7 (Fmt 90: 3.14159 -> "  3.14");
//   Fmt 0..63:     the shortest text of at most Fmt characters, digits cut rather than rounded, no
//                  leading blank: fixed form where it fits ("12.34", "0.012345"), else "1.23e8", or
//                  "??" when even that does not fit. |X| < 1e-153 counts as 0. An infinite or NaN X
//                  is refused with a fatal log message.
std::string ValToStr(Extended x, uint8_t fmt);

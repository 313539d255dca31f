#include "services/numconv.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/log.h"
#include "platform/rtl/exit.h"

namespace {

constexpr Extended Pi = 3.141592653589793238462643383279502884L;
constexpr Extended TwoPi = 2 * Pi;

// Positions (from 1) in the default text.
constexpr size_t DefaultTextLength = 25;
constexpr size_t FirstDigitPos = 2;
constexpr size_t PointPos = 3;
constexpr size_t LastDigitPos = 19;
constexpr size_t ExponentSignPos = 21;
constexpr size_t ExponentLength = 5;  // sign and four digits

// Below this size ValToStr shows 0, which keeps every exponent it meets within four characters.
constexpr Extended TinyForValToStr = 1e-153L;

[[noreturn]] void RaiseForCaller(int code, const void* callerAddress) {
    rtl::RunErrorAt(code, rtl::ErrorAddressOf(callerAddress));
}

std::string Printed(const char* format, int precision, Extended x) {
    const int length = std::snprintf(nullptr, 0, format, precision, x);
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, precision, x);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

std::string PadLeft(const std::string& text, int width) {
    if (width <= static_cast<int>(text.size())) return text;
    return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

// "Inf", "-Inf" or "NaN" for a value that has no digits.
std::string NonFiniteText(Extended x) {
    if (std::isnan(x)) return "NaN";
    return x < 0 ? "-Inf" : "Inf";
}

// How many decimal places write `x` out exactly: an extended is a 64-bit integer times a power of two,
// and each halving below 1 adds one place.
int ExactPlaces(Extended x) {
    int binaryExponent = 0;
    std::frexp(x, &binaryExponent);  // |x| = f * 2^binaryExponent with 64 bits of f
    return std::max(0, LDBL_MANT_DIG - binaryExponent);
}

// An upper bound of the decimal exponent of a finite x: |x| < 2^binaryExponent, and 2^10 > 10^3.
int DecimalExponentBound(Extended x) {
    int binaryExponent = 0;
    std::frexp(x, &binaryExponent);
    return binaryExponent > 0 ? (binaryExponent * 3 + 9) / 10 : 0;
}

// Keeps the first `keep` of the exact `digits`, rounding half away from zero: the first dropped digit
// alone decides, since the digits are exact. True when the rounding carried out of the kept digits,
// which are then "1" followed by `keep` zeros.
bool RoundDigits(std::string& digits, size_t keep) {
    const bool up = keep < digits.size() && digits[keep] >= '5';
    digits.resize(keep, '0');
    if (!up) return false;
    for (size_t i = keep; i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

// A blank or "-", d.ddd with `digits` digits after the point, "E", the exponent's sign and four digits.
// The C library prints the exact digits; the rounding here takes exact ties away from zero.
std::string ExponentForm(Extended x, int digits) {
    if (!std::isfinite(x)) return NonFiniteText(x);
    const Extended magnitude = std::fabs(x);
    const int exact = std::max(digits + 1, ExactPlaces(magnitude) + DecimalExponentBound(magnitude));
    const std::string printed = Printed("%.*Le", exact, magnitude);  // d.ddd...e+XX
    const size_t e = printed.find('e');
    int exponent = std::atoi(printed.c_str() + e + 1);
    std::string mantissa = printed.substr(0, 1) + printed.substr(2, e - 2);
    if (RoundDigits(mantissa, static_cast<size_t>(digits) + 1)) {
        mantissa.pop_back();
        ++exponent;
    }
    std::string text(1, x < 0 ? '-' : ' ');
    text += mantissa[0];
    if (digits > 0) text.append(".").append(mantissa, 1, std::string::npos);
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text.append(tail);
}

// "-" for a negative value, the integer digits, and `decimals` digits after the point, the last one
// rounded with exact ties away from zero.
std::string FixedForm(Extended x, int decimals) {
    const Extended magnitude = std::fabs(x);
    const std::string printed = Printed("%.*Lf", std::max(decimals, ExactPlaces(magnitude)), magnitude);
    const size_t point = std::min(printed.find('.'), printed.size());
    size_t integerDigits = point;
    std::string digits = printed.substr(0, point) + (point < printed.size() ? printed.substr(point + 1) : "");
    if (RoundDigits(digits, integerDigits + static_cast<size_t>(decimals))) ++integerDigits;
    std::string text = x < 0 ? "-" : "";
    text.append(digits, 0, integerDigits);
    if (decimals > 0) text.append(".").append(digits, integerDigits, std::string::npos);
    return text;
}

// The decimal exponent of a default text; false when the text has none (infinite or NaN).
bool ExponentOfText(const std::string& t, int& exponent) {
    if (t.size() != DefaultTextLength) return false;
    Extended value = 0;
    if (TextToReal(t.substr(ExponentSignPos - 1, ExponentLength), value) != 0) return false;
    exponent = static_cast<int>(value);
    return true;
}

// `count` characters of the default text `t` from position `pos` on, as far as they are the point and
// the mantissa's digits; what lies past the last digit reads as zeros, so that a text wider than the
// mantissa never shows the exponent's characters.
std::string MantissaFrom(const std::string& t, size_t pos, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        const size_t at = pos + static_cast<size_t>(i);
        out += at <= LastDigitPos ? t[at - 1] : '0';
    }
    return out;
}

// Drops the exponent's leading zeros, one at a time, keeping at least one digit.
std::string WithShortExponent(std::string s) {
    const size_t e = s.find('E');
    if (e == std::string::npos) return s;
    const size_t firstDigit = e + 2;
    while (firstDigit < s.size() && s[firstDigit] == '0' && s.size() - firstDigit >= 2) s.erase(firstDigit, 1);
    return s;
}

// The fixed form, as many digits as fit in `width` after the first significant one.
std::string ShortFixedForm(const std::string& t, std::string s, int exponent, int width) {
    if (exponent < 0) {
        s.append(static_cast<size_t>(-1 - exponent), '0');
        if (width > 19) width = 19;
        const int used = static_cast<int>(s.size());
        s += t[FirstDigitPos - 1];
        return s.append(MantissaFrom(t, 4, width - used - 1));
    }
    s += t[FirstDigitPos - 1];
    s += MantissaFrom(t, 4, exponent);
    const int used = static_cast<int>(s.size());
    if (width > used + 1) {
        s += '.';
        s += MantissaFrom(t, static_cast<size_t>(exponent) + 4, width - used - 1);
    }
    return s;
}

// d[.ddd]eE, or "??" when not even the one-digit form fits in `width`.
std::string ShortExponentForm(const std::string& t, bool negative, int exponent, int width) {
    std::string s = std::string(1, t[FirstDigitPos - 1]) + "e" + std::to_string(exponent);
    if (negative) s = "-" + s;
    const int used = static_cast<int>(s.size());
    if (width < used) return "??";
    if (width > used + 1) s.insert(s.find('e'), MantissaFrom(t, PointPos, width - used));
    return s;
}

std::string ShortestForm(Extended x, int width) {
    if (std::fabs(x) < TinyForValToStr) x = 0;
    const std::string t = RealToText(x);
    int exponent = 0;
    if (!ExponentOfText(t, exponent)) {
        AddLog("Tandrel: ValToStr: \xAF\xA5\xE0\xA5\xA4\xA0\xAD\xAE \xAD\xA5 "
               "\xE6\xA8\xE4\xE0\xAE\xA2\xAE\xA5 \xA7\xAD\xA0\xE7\xA5\xAD\xA8\xA5.");
        return "??";  // only while the program is already ending
    }
    std::string s = x < 0 ? "-" : "";
    int shortestFixed = static_cast<int>(s.size()) + 1;
    if (exponent < 0) {
        shortestFixed += 1 - exponent;
        s += "0.";
    } else {
        shortestFixed += exponent;
    }
    if (width >= shortestFixed) return ShortFixedForm(t, s, exponent, width);
    return ShortExponentForm(t, x < 0, exponent, width);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips digits from `pos`; returns how many there were.
size_t SkipDigits(const std::string& text, size_t& pos) {
    const size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    return pos - start;
}

// Scans the number that starts at `pos`: true when it runs to the end of `text`; `bad` gets the index
// at which the scan stopped (the first character that does not belong to a number there).
bool ScanNumber(const std::string& text, size_t pos, size_t& bad) {
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    size_t digits = SkipDigits(text, pos);
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        digits += SkipDigits(text, pos);
    }
    if (digits == 0) {
        bad = pos;
        return false;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
        if (SkipDigits(text, pos) == 0) {
            bad = pos;
            return false;
        }
    }
    bad = pos;
    return pos == text.size();
}

}  // namespace

std::string RealToText(Extended x) { return ExponentForm(x == 0 ? 0 : x, 16); }

std::string RealToText(Extended x, int width) {
    if (width < 10) width = 10;
    const int digits = std::min(width - 9, 16);
    return PadLeft(ExponentForm(x == 0 ? 0 : x, digits), width);
}

std::string RealToText(Extended x, int width, int decimals) {
    if (!std::isfinite(x)) return PadLeft(NonFiniteText(x), width);
    return PadLeft(FixedForm(x == 0 ? 0 : x, std::max(decimals, 0)), width);
}

int TextToReal(const std::string& text, Extended& value) {
    value = 0;
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    size_t bad = 0;
    if (!ScanNumber(text, start, bad)) return static_cast<int>(bad) + 1;
    errno = 0;
    const Extended converted = std::strtold(text.c_str() + start, nullptr);
    if (errno == ERANGE && std::isinf(converted)) return static_cast<int>(start) + 1;  // too large
    value = converted;
    return 0;
}

int32_t TruncToInteger(Extended x) {
    if (x >= 2147483647.0L) {
        AddLog("Tandrel: TruncToInteger: input data >=2147483647");
        return INT32_MAX;  // only while the program is already ending
    }
    const void* caller = __builtin_return_address(0);
    if (std::isnan(x)) RaiseForCaller(rtl::error::InvalidFloatingPointOperation, caller);
    // Below this every result falls under the longint range (and a 64-bit truncation may not hold it).
    if (!(x > -2147483650.0L)) RaiseForCaller(rtl::error::RangeCheck, caller);
    const int64_t truncated = static_cast<int64_t>(x);
    const int64_t result = static_cast<Extended>(truncated) == x ? truncated : truncated + 1;
    if (result < INT32_MIN) RaiseForCaller(rtl::error::RangeCheck, caller);
    return static_cast<int32_t>(result);
}

Extended FoldToTurn(Extended x) {
    if (std::fabs(x) < TwoPi) return x;
    return (x - std::trunc(x)) * TwoPi;
}

int8_t SignOf(Extended x) { return x >= 0 ? 1 : -1; }

Extended RoundToMultiple(Extended x, Extended step) {
    if (step == 0) RaiseForCaller(rtl::error::DivisionByZero, __builtin_return_address(0));
    return std::trunc(x / step + 0.5L) * step;
}

Extended DecadeOf(Extended x) {
    const std::string t = RealToText(x);
    const std::string exponent = t.size() == DefaultTextLength ? t.substr(ExponentSignPos - 1) : "";
    Extended decade = 0;
    TextToReal("1.0e" + exponent, decade);
    return decade;
}

int16_t DecimalExponent(Extended x) {
    int exponent = 0;
    ExponentOfText(RealToText(x), exponent);
    return static_cast<int16_t>(exponent);
}

void SwapExtended(Extended& a, Extended& b) { std::swap(a, b); }

std::string ValToStr(Extended x, uint8_t fmt) {
    if (fmt >= 128) return WithShortExponent(RealToText(x, fmt & 127));
    if (fmt >= 64) {
        const int decimals = fmt & 7;
        const int integerDigits = (fmt >> 3) & 7;
        return RealToText(x, integerDigits + decimals + 1, decimals);
    }
    return ShortestForm(x, fmt);
}

// The standard real <-> text conversions and the framework's number helpers.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/rtl/codepage.h"
#include "platform/rtl/exit.h"
#include "services/numconv.h"
#include "support/framework_test.h"

namespace {

using NumberConversions = test::FrameworkTest;

constexpr Extended Inf = std::numeric_limits<Extended>::infinity();
constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();
// The literal has more digits than an Extended holds and is rounded once, here. The folding test
// compares with == against Pi and Pi / 2, so no tolerance hides a difference in the last bit.
constexpr Extended Pi = 3.141592653589793238462643383279502884L;

TEST_F(NumberConversions, TheDefaultTextHas25CharactersWith17SignificantDigits) {
    struct Case {
        Extended x;
        const char* text;
    };
    // The 25 characters are the sign or a blank, one digit, the point, 16 digits, "E", the
    // exponent's sign and its four digits. Inf and NaN are not padded to that length, and negative
    // zero loses its sign. 9.99999999999999999 has 18 nines, so rounding to 17 digits carries into
    // a new digit and the exponent goes from 0 to 1.
    const Case cases[] = {
        {1234.5L, " 1.2345000000000000E+0003"},
        {0.0L, " 0.0000000000000000E+0000"},
        {-0.0L, " 0.0000000000000000E+0000"},
        {-1.0L, "-1.0000000000000000E+0000"},
        {0.05L, " 5.0000000000000000E-0002"},
        {2.0L / 3.0L, " 6.6666666666666667E-0001"},  // the last digit rounded
        {9.99999999999999999L, " 1.0000000000000000E+0001"},
        {LDBL_MAX, " 1.1897314953572318E+4932"},
        {-LDBL_TRUE_MIN, "-3.6451995318824746E-4951"},
        {Inf, "Inf"},
        {-Inf, "-Inf"},
        {NaN, "NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(RealToText(c.x), c.text) << static_cast<double>(c.x);
}

TEST_F(NumberConversions, TheWidthAndDecimalFormsAreRightAligned) {
    struct Case {
        Extended x;
        int width, decimals;  // decimals -1: the exponent form of the width
        const char* text;
    };
    // In the exponent form everything but the digits after the point takes 9 characters, so width
    // 12 leaves 3 of them and width 10 leaves 1. From width 25 on the digits stop growing, and
    // further width becomes blanks on the left: 27 gives two more.
    const Case cases[] = {
        {1500, 12, -1, " 1.500E+0003"},
        {-1500, 12, -1, "-1.500E+0003"},
        {1500, 10, -1, " 1.5E+0003"},
        {1500, 3, -1, " 1.5E+0003"},  // widths below 10 count as 10
        {1500, 25, -1, " 1.5000000000000000E+0003"},
        {1500, 27, -1, "   1.5000000000000000E+0003"},  // at most 16 digits after the point
        {Inf, 10, -1, "       Inf"},
        {3.14159L, 6, 2, "  3.14"},
        {-3.14159L, 6, 2, " -3.14"},
        {2.5L, 0, 2, "2.50"},
        {1234.5678L, 3, 1, "1234.6"},  // wider when the number needs more
        {3.7L, 1, 0, "4"},
        {-0.0L, 5, 1, "  0.0"},
        {NaN, 5, 2, "  NaN"},
    };
    for (const Case& c : cases) {
        // A negative count of decimals selects the overload without decimals; it is never passed
        // on to RealToText.
        const std::string text = c.decimals < 0 ? RealToText(c.x, c.width) : RealToText(c.x, c.width, c.decimals);
        EXPECT_EQ(text, c.text) << static_cast<double>(c.x) << " width " << c.width;
    }
}

// A value exactly half-way between two texts rounds away from zero in every form; a value that only
// reads as half-way in decimal (9.995 as a double lies below 9.995) rounds to the nearer text.
TEST_F(NumberConversions, ExactTiesRoundAwayFromZeroInEveryForm) {
    enum Form { Default, Width, Decimals, Fmt };
    struct Case {
        Form form;
        Extended x;
        int width, decimals;  // Width: the width; Decimals: both; Fmt: width is ValToStr's Fmt
        const char* text;
    };
    // 100000000000000005 has 18 digits, one more than the default text keeps, so it is a true tie.
    // It needs 57 bits, which a double cannot hold, hence the L suffix. The literals 9.995 and
    // 1.005 lack the suffix on purpose of the case: as doubles they lie just below the decimal tie
    // and go down to 9.99 and 1.00.
    const Case cases[] = {
        // The default text, 17 significant digits.
        {Default, 100000000000000005.0L, 0, 0, " 1.0000000000000001E+0017"},
        {Default, -100000000000000005.0L, 0, 0, "-1.0000000000000001E+0017"},
        {Default, 100000000000000025.0L, 0, 0, " 1.0000000000000003E+0017"},
        {Default, 100000000000000004.0L, 0, 0, " 1.0000000000000000E+0017"},
        {Default, 100000000000000006.0L, 0, 0, " 1.0000000000000001E+0017"},
        // The exponent form of a width.
        {Width, 1234.5L, 12, 0, " 1.235E+0003"},
        {Width, -1234.5L, 12, 0, "-1.235E+0003"},
        {Width, 0.125L, 10, 0, " 1.3E-0001"},
        {Width, 99.5L, 10, 0, " 1.0E+0002"},  // the carry moves the exponent
        {Width, 1234.4999L, 12, 0, " 1.234E+0003"},
        {Width, 9.995, 11, 0, " 9.99E+0000"},
        // The fixed form.
        {Decimals, 0.125L, 6, 2, "  0.13"},
        {Decimals, -0.125L, 6, 2, " -0.13"},
        {Decimals, 0.625L, 6, 2, "  0.63"},
        {Decimals, 2.5L, 0, 0, "3"},
        {Decimals, 0.5L, 0, 0, "1"},
        {Decimals, -0.5L, 0, 0, "-1"},
        {Decimals, 9.5L, 0, 0, "10"},
        {Decimals, 0.12500001L, 6, 2, "  0.13"},
        {Decimals, 0.12499999L, 6, 2, "  0.12"},
        {Decimals, 9.995, 6, 2, "  9.99"},
        {Decimals, 1.005, 6, 2, "  1.00"},
        // ValToStr in its three modes.
        {Fmt, 1234.5L, 140, 0, " 1.235E+3"},
        {Fmt, 1234.4L, 140, 0, " 1.234E+3"},
        {Fmt, 0.125L, 90, 0, "  0.13"},
        {Fmt, 9.995, 90, 0, "  9.99"},
        {Fmt, 2.5L, 64, 0, "3"},
        {Fmt, 100000000000000005.0L, 18, 0, "100000000000000010"},
        {Fmt, 100000000000000004.0L, 18, 0, "100000000000000000"},
    };
    for (const Case& c : cases) {
        std::string text;
        // The fields of a case mean different things by form. Default ignores both numbers, Width
        // uses the first, and Fmt narrows the first to the byte that ValToStr takes.
        switch (c.form) {
            case Default: text = RealToText(c.x); break;
            case Width: text = RealToText(c.x, c.width); break;
            case Decimals: text = RealToText(c.x, c.width, c.decimals); break;
            case Fmt: text = ValToStr(c.x, static_cast<uint8_t>(c.width)); break;
        }
        EXPECT_EQ(text, c.text) << "form " << c.form << ", " << static_cast<double>(c.x) << ", " << c.width;
    }
}

TEST_F(NumberConversions, TextToRealGivesTheValueOrThePositionOfTheFault) {
    struct Case {
        const char* text;
        int code;
        Extended value;
    };
    // Code 0 means success; otherwise it is the position of the first bad character, counted from
    // 1. Where the text ends too early, it is one past the end: "-" gives 2 and "1e" gives 3.
    // Leading blanks are skipped but still counted, so three blanks give 4, while a trailing blank
    // is a fault. A number that is well formed but too large is reported at 1.
    const Case cases[] = {
        {"12.5", 0, 12.5L},
        {"  -3e2", 0, -300},
        {"+.5", 0, 0.5L},
        {"5.", 0, 5},
        {"1.0e-0002", 0, 0.01L},
        {"1E+0003", 0, 1000},
        {"12x4", 3, 0},
        {"", 1, 0},
        {"   ", 4, 0},
        {"-", 2, 0},
        {".", 2, 0},
        {"1e", 3, 0},
        {"1e+x", 4, 0},
        {"1 ", 2, 0},
        {"0x10", 2, 0},
        {"inf", 1, 0},
        {"1e5000", 1, 0},  // beyond the extended range
    };
    for (const Case& c : cases) {
        // The starting value 99 is none of the expected results, so a faulty text must really set
        // the value to 0 and not leave it as it was.
        Extended value = 99;
        EXPECT_EQ(TextToReal(c.text, value), c.code) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

TEST_F(NumberConversions, TruncToIntegerRoundsFractionsTowardPlusInfinityAtTheLongintEdges) {
    struct Case {
        Extended x;
        int32_t result;
    };
    // Whole numbers come back unchanged; with any fraction the result is the truncated value plus
    // one. So 7.1 gives 7 + 1 = 8, -7.1 gives -7 + 1 = -6, and -2147483649.5 gives -2147483649 +
    // 1, which is just INT32_MIN and still in range.
    const Case cases[] = {
        {7, 7},
        {7.1L, 8},
        {-7.1L, -6},
        {2.5L, 3},
        {-2.5L, -1},
        {0.0L, 0},
        {-0.5L, 1},  // one past its truncation, as every negative fraction
        {2147483646.5L, 2147483647},
        {2147483646, 2147483646},
        {-2147483648.0L, INT32_MIN},
        {-2147483648.5L, -2147483647},
        {-2147483649.5L, INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncToInteger(c.x), c.result) << static_cast<double>(c.x);
}

TEST_F(NumberConversions, TruncToIntegerRefusesTooLargeValuesThroughTheLog) {
    // The limit itself, 2147483647, is refused although it would fit an int32_t. The largest
    // results come from below it, as with 2147483646.5 in the test above.
    for (const Extended x : {2147483647.0L, 2147483647.5L, 1e30L, Inf}) {
        // The log is removed on each pass, so that the first message read below belongs to this
        // value and not to an earlier one.
        std::remove("tandrel.log");
        const test::ProgramEnd end = Run([x] { TruncToInteger(x); });
        EXPECT_TRUE(end.ended);
        // This refusal ends the program with a logged message and exit code 0, unlike values below
        // the range, which end it with a run-time error code.
        EXPECT_EQ(end.exitCode, 0);
        ASSERT_FALSE(LogMessages().empty());
        EXPECT_EQ(LogMessages()[0], "Tandrel: TruncToInteger: input data >=2147483647");
    }
}

TEST_F(NumberConversions, TruncToIntegerBelowTheLongintRangeIsARunTimeError) {
    struct Case {
        Extended x;
        int code;
    };
    // -2147483649 is whole, so no one is added and it falls outside the range, whereas
    // -2147483649.5 is still accepted above. NaN has an error code of its own.
    const Case cases[] = {
        {-2147483649.0L, rtl::error::RangeCheck},
        {-1e30L, rtl::error::RangeCheck},
        {-Inf, rtl::error::RangeCheck},
        {NaN, rtl::error::InvalidFloatingPointOperation},
    };
    for (const Case& c : cases) {
        const test::ProgramEnd end = Run([&] { TruncToInteger(c.x); });
        EXPECT_TRUE(end.ended) << static_cast<double>(c.x);
        EXPECT_EQ(end.exitCode, c.code) << static_cast<double>(c.x);
        EXPECT_NE(end.errorAddr, 0u);
    }
}

TEST_F(NumberConversions, FoldSignAndRoundHelpers) {
    // Values within one turn, about 6.283 either way, come back as they are. Beyond that the
    // results follow the fraction of the number itself, taken as a part of a turn: 6.5 gives half
    // a turn, Pi, 100.25 gives a quarter, Pi / 2, and 7 gives 0 rather than 7 minus a turn.
    EXPECT_EQ(FoldToTurn(1), 1);
    EXPECT_EQ(FoldToTurn(-6), -6);
    EXPECT_EQ(FoldToTurn(7), 0);
    EXPECT_EQ(FoldToTurn(6.5L), Pi);
    EXPECT_EQ(FoldToTurn(-6.5L), -Pi);
    EXPECT_EQ(FoldToTurn(100.25L), Pi / 2);

    // The results are those of the test x >= 0: both zeros pass it and count as positive, and NaN
    // fails it and gives -1. There is no result 0 for callers to handle.
    EXPECT_EQ(SignOf(0.0L), 1);
    EXPECT_EQ(SignOf(-0.0L), 1);
    EXPECT_EQ(SignOf(5), 1);
    EXPECT_EQ(SignOf(-LDBL_TRUE_MIN), -1);
    EXPECT_EQ(SignOf(NaN), -1);

    struct Case {
        Extended x, step, result;
    };
    // The results fit adding one half to x / step and cutting off the fraction. 17.5 / 5 + 0.5 is
    // 4, giving 20; -6 / 5 + 0.5 is -0.7, which is cut to 0, so negative values lean toward zero.
    const Case cases[] = {
        {17, 5, 15}, {17.5L, 5, 20}, {-2, 5, 0}, {-6, 5, 0}, {-13.5L, 5, -10}, {0.26L, 0.5L, 0.5L},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundToMultiple(c.x, c.step), c.result) << static_cast<double>(c.x) << " " << static_cast<double>(c.step);

    const test::ProgramEnd end = Run([] { RoundToMultiple(1, 0); });
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, rtl::error::DivisionByZero);
}

TEST_F(NumberConversions, DecadeAndExponentFollowTheDefaultText) {
    struct Case {
        Extended x, decade;
        int16_t exponent;
    };
    // The decade is the power of ten of the number as the default text shows it, after rounding:
    // the 18 nines become 10, so the decade is 10 and the exponent 1. The sign plays no part, and
    // zero counts as decade 1 with exponent 0.
    const Case cases[] = {
        {1234.5L, 1000, 3},
        {0.05L, 0.01L, -2},
        {0, 1, 0},
        {-250, 100, 2},
        {9.99999999999999999L, 10, 1},
        {1e-300L, 1e-300L, -300},
        {LDBL_MAX, 1e4932L, 4932},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecadeOf(c.x), c.decade) << static_cast<double>(c.x);
        EXPECT_EQ(DecimalExponent(c.x), c.exponent) << static_cast<double>(c.x);
    }
}

TEST_F(NumberConversions, SwapExtendedExchangesAllOfBothValues) {
    // Neither value survives a trip through a double: a third would lose its lower bits and
    // -LDBL_MAX would overflow. A swap that copied less than the full Extended would show here.
    Extended a = 1.0L / 3.0L, b = -LDBL_MAX;
    const Extended thirdBefore = a;
    SwapExtended(a, b);
    EXPECT_EQ(a, -LDBL_MAX);
    EXPECT_EQ(b, thirdBefore);
}

TEST_F(NumberConversions, ValToStrInItsThreeModes) {
    struct Case {
        Extended x;
        uint8_t fmt;
        const char* text;
    };
    const Case cases[] = {
        // Exponent form, leading zeros of the exponent stripped.
        {1500, 128 + 12, " 1.500E+3"},
        {0, 128 + 12, " 0.000E+0"},
        {-1.2e-12L, 128 + 12, "-1.200E-12"},
        {1e1000L, 128 + 12, " 1.000E+1000"},
        {1500, 128, " 1.5E+3"},  // width 0 counts as 10
        {Inf, 128 + 12, "         Inf"},
        // Fixed form.
        {3.14159L, 90, "  3.14"},
        {-3.14159L, 90, " -3.14"},
        {3.7L, 64, "4"},
        {3.14159L, 127, "      3.1415900"},
        {12345.678L, 65, "12345.7"},
        // Shortest form: fixed where it fits.
        {0.012345L, 8, "0.012345"},
        {0.999L, 3, "0.9"},
        {12.345L, 5, "12.34"},
        {-12.345L, 5, "-12.3"},
        {12.345L, 4, "12.3"},
        {12.345L, 3, "12"},
        {12.345L, 2, "12"},
        {0, 5, "0.000"},
        {0, 1, "0"},
        {0, 2, "0"},
        {0, 3, "0.0"},
        {123, 4, "123"},
        {-0.05L, 5, "-0.05"},
        {12345678.0L / 1048576, 5, "11.77"},
        {1e-160L, 5, "0.000"},
        {1.0L / 3, 63, "0.33333333333333333"},  // after the point, at most 19 characters
        {-1.0L / 3, 63, "-0.3333333333333333"},
        {1e-40L, 63, "0.0000000000000000000000000000000000000001"},
        // Shortest form: the exponent form where fixed does not fit.
        {1.2345e8L, 6, "1.23e8"},
        {1.2345e-5L, 5, "1e-5"},
        {-1.23456e5L, 4, "-1e5"},
        {-1.23456e5L, 3, "??"},
        {123456, 5, "1.2e5"},
        {123456, 4, "1e5"},
        {-0.05L, 4, "??"},
        {12.345L, 1, "??"},
        {1e-153L, 7, "1e-153"},
        {12.345L, 0, "??"},
        {0, 0, "??"},
        {-LDBL_MAX, 0, "??"},
    };
    for (const Case& c : cases) EXPECT_EQ(ValToStr(c.x, c.fmt), c.text) << static_cast<double>(c.x) << " fmt " << int(c.fmt);
}

TEST_F(NumberConversions, ValToStrBeyondTheMantissaShowsZerosNeverTheExponent) {
    struct Case {
        Extended x;
        uint8_t fmt;
        const char* text;
    };
    // Places beyond the digits the conversion supplies are filled with zeros. 1.5e20 takes 21
    // digits, the point and 8 zeros, 30 characters in all; -1.5e61 fills 63 exactly with its sign
    // and 62 digits. 1e100 would need 101 digits, so it takes the exponent form, and its zeros
    // must not push "e100" out of the 40 characters.
    const Case cases[] = {
        {1.5e20L, 30, "150000000000000000000.00000000"},
        {123.456L, 30, "123.45600000000000000000000000"},
        {1e100L, 40, "1.0000000000000000000000000000000000e100"},
        {-1.5e61L, 63, "-15000000000000000000000000000000000000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        const std::string text = ValToStr(c.x, c.fmt);
        EXPECT_EQ(text, c.text) << static_cast<double>(c.x) << " fmt " << int(c.fmt);
        EXPECT_LE(text.size(), c.fmt);
    }
}

TEST_F(NumberConversions, ValToStrRefusesInfiniteAndNaNValuesInItsShortestForm) {
    // The log holds the message in code page 866 while this source is UTF-8, so the expected text
    // is converted before the bytes are compared.
    const std::string message = "Tandrel: ValToStr: " + rtl::Utf8ToCp866("передано не цифровое значение.");
    // Only Fmt values of the shortest form are tried here; the exponent form accepts infinity and
    // writes "Inf", as the test of the three modes shows.
    for (const Extended x : {Inf, -Inf, NaN}) {
        std::remove("tandrel.log");
        const test::ProgramEnd end = Run([x] { ValToStr(x, 10); });
        EXPECT_TRUE(end.ended);
        EXPECT_EQ(end.exitCode, 0);
        ASSERT_FALSE(LogMessages().empty());
        EXPECT_EQ(LogMessages()[0], message);
    }
}

}  // namespace

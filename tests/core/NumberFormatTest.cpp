/*
 * Checks the numfmt formatting and parsing helpers against tables of inputs and expected text.
 * FormatFixed2 writes exactly two decimals with a chosen separator, and FormatGeneral writes up to
 * a given count of significant digits, switching to an E exponent when needed. ParseInteger and
 * ParseReal must accept the whole string or fail.
 */
#include "model/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct FixedCase {
    long double value;
    char separator;
    const char* text;
};

class FormatFixed2Test : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixed2Test, WritesTwoDecimalsHalvesAwayFromZero) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(numfmt::FormatFixed2(c.value, c.separator), c.text);
}

// Halves go away from zero (0.005 gives 0.01, -0.125 gives -0.13), and a value that rounds to zero
// loses its sign (-0.001 gives 0.00). The f-suffixed values arrive at their float value, so
// -2.675f, stored just under 2.675 in magnitude, gives -2.67.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFixed2Test,
    ::testing::Values(FixedCase{-0.125L, '.', "-0.13"}, FixedCase{2.5L, '.', "2.50"},
                      FixedCase{1234.567f, '.', "1234.57"}, FixedCase{0.0L, '.', "0.00"},
                      FixedCase{-0.001L, '.', "0.00"}, FixedCase{-0.0L, '.', "0.00"},
                      FixedCase{0.005L, '.', "0.01"}, FixedCase{0.375L, '.', "0.38"},
                      FixedCase{0.125L, ',', "0,13"}, FixedCase{9.995L, '.', "10.00"},
                      FixedCase{99.999L, '.', "100.00"},
                      FixedCase{1e20L, '.', "100000000000000000000.00"},
                      FixedCase{12.25L, '.', "12.25"}, FixedCase{0.5L, '.', "0.50"},
                      FixedCase{-2.675f, '.', "-2.67"}, FixedCase{0.004L, '.', "0.00"}));

struct GeneralCase {
    long double value;
    int digits;
    const char* text;
};

class FormatGeneralTest : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(FormatGeneralTest, WritesSignificantDigits) {
    const GeneralCase& c = GetParam();
    EXPECT_EQ(numfmt::FormatGeneral(c.value, c.digits, '.'), c.text);
}

// Trailing zeros are dropped. Once the rounded value needs more integer digits than allowed, it is
// written as a mantissa with E and an unpadded exponent: 99.5 at 2 digits rounds to 100 and prints
// 1E2, while 10 still fits as 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatGeneralTest,
    ::testing::Values(
        GeneralCase{4 * 3.14159265358979323846L, 15, "12.5663706143592"},
        GeneralCase{1.0L, 15, "1"}, GeneralCase{1.0L, 2, "1"}, GeneralCase{1.5L, 2, "1.5"},
        GeneralCase{50.0L / 15.0L, 2, "3.3"}, GeneralCase{10.0L, 2, "10"},
        GeneralCase{12.5L, 2, "13"}, GeneralCase{0.75L, 2, "0.75"}, GeneralCase{100.0L, 2, "1E2"},
        GeneralCase{150.0L, 2, "1.5E2"}, GeneralCase{99.5L, 2, "1E2"}, GeneralCase{99.4L, 2, "99"},
        GeneralCase{0.0001L, 2, "0.0001"}, GeneralCase{0.00001234L, 15, "1.234E-5"},
        GeneralCase{-2.5L, 15, "-2.5"}, GeneralCase{1e15L, 15, "1E15"},
        GeneralCase{999999999999999.0L, 15, "999999999999999"}, GeneralCase{0.0L, 15, "0"},
        GeneralCase{-6.283185307179586L, 15, "-6.28318530717959"}));

// Leading zeros and a minus sign are accepted, but a plus sign, spaces, fractions, hex and values
// beyond int32 are refused.
TEST(ParseNumbers, AcceptsOnlyWholeNumbers) {
    int32_t v = 0;
    EXPECT_TRUE(numfmt::ParseInteger("007", v));
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(numfmt::ParseInteger("-12", v));
    EXPECT_EQ(v, -12);
    for (const char* bad : {"", "+", "1.5", " 3", "3 ", "abc", "99999999999", "0x10"})
        EXPECT_FALSE(numfmt::ParseInteger(bad, v)) << bad;
}

// A point is always read as the decimal mark, but a comma only when it is the given separator.
TEST(ParseNumbers, ReadsRealsWithEitherSeparator) {
    double v = 0;
    EXPECT_TRUE(numfmt::ParseReal("1,5", ',', v));
    EXPECT_DOUBLE_EQ(v, 1.5);
    EXPECT_TRUE(numfmt::ParseReal("1.5", ',', v));
    EXPECT_DOUBLE_EQ(v, 1.5);
    EXPECT_TRUE(numfmt::ParseReal("-2.5e3", '.', v));
    EXPECT_DOUBLE_EQ(v, -2500.0);
    EXPECT_TRUE(numfmt::ParseReal("1e999", '.', v));
    EXPECT_TRUE(std::isinf(v));
    // Exponents far beyond any integer type saturate instead of overflowing.
    EXPECT_TRUE(numfmt::ParseReal("11e35003888888888888888888888888888888888", '.', v));
    EXPECT_TRUE(std::isinf(v) && v > 0);
    EXPECT_TRUE(numfmt::ParseReal("-0.5e-99999999999999999999999", '.', v));
    EXPECT_TRUE(v == 0.0 && std::signbit(v));
    EXPECT_TRUE(numfmt::ParseReal("0.000001e-320", '.', v));
    EXPECT_EQ(v, 0.0);
    EXPECT_FALSE(numfmt::ParseReal("1,5", '.', v));
    for (const char* bad : {"", "-", ".", "1e", "1.2.3", "abc", "1 ", "nan", "inf"})
        EXPECT_FALSE(numfmt::ParseReal(bad, '.', v)) << bad;
}

}  // namespace

#pragma once
// Number texts as the program writes and reads them.

#include <cstdint>
#include <string>
#include <string_view>

namespace numfmt {

// The "#0.00" pattern: at least one digit before the decimal separator, exactly two after it,
// halves rounded away from zero, a minus sign for negative values, no grouping. A value that
// rounds to zero is written without a sign.
// Examples (separator '.'): -0.125 -> "-0.13", 2.5 -> "2.50", 1234.567f -> "1234.57",
// -0.001 -> "0.00".
std::string FormatFixed2(long double value, char decimalSeparator);

// The general format with at most `digits` significant digits (1..18): rounded half away from
// zero, trailing zeros and a trailing separator dropped; exponent notation (mantissa, 'E', a minus
// sign for a negative exponent, no leading zeros) when the rounded value is 10^digits or more, or
// below 0.0001.
// Examples: (4*pi, 15) -> "12.5663706143592"; (1, 15) -> "1"; (3.333, 2) -> "3.3";
// (12.5, 2) -> "13"; (150, 2) -> "1.5E2"; (0.00001234, 15) -> "1.234E-5".
std::string FormatGeneral(long double value, int digits, char decimalSeparator);

// A decimal integer: an optional sign and at least one digit, nothing else (no blanks). False
// when the text is no such number or lies outside the 32-bit range.
bool ParseInteger(std::string_view text, int32_t& value);

// A decimal real: an optional sign, digits with at most one decimal separator (either the given
// one or a point) and at least one digit, and an optional exponent (E or e, optional sign,
// digits). No blanks. False when the text is no such number.
bool ParseReal(std::string_view text, char decimalSeparator, double& value);

// The text without leading and trailing blanks and control characters (codes 0 to 32).
std::string_view Trim(std::string_view text);

}  // namespace numfmt

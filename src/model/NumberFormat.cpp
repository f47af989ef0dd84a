#include "model/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace numfmt {
namespace {

// The value's magnitude as 18 significant decimal digits and the exponent of the first one:
// value = 0.d1 d2 ... d18 * 10^(exponent). The rounding to decimals then works on these digits,
// so that a binary value that prints as x.xx5 rounds away from zero as written.
struct Decimal {
    std::string digits;  // exactly 18 characters '0'..'9'
    int exponent = 0;    // position of the decimal point after `exponent` digits
};

Decimal ToDecimal(long double magnitude) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17Le", magnitude);
    // text looks like "d.ddddddddddddddddde+XX"
    Decimal d;
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    d.exponent = (*p == 'e') ? std::atoi(p + 1) + 1 : 1;
    if (magnitude == 0.0L) d.exponent = 1;
    return d;
}

// Rounds the digit string so that `keep` digits remain (keep may be 0 or negative: everything is
// dropped and the result is 0 or a carried 1). Returns the kept digits and adjusts the exponent
// when a carry adds a digit in front.
std::string RoundDigits(const Decimal& d, int keep, int& exponent) {
    exponent = d.exponent;
    if (keep >= static_cast<int>(d.digits.size())) return d.digits;
    if (keep < 0) return std::string();
    std::string kept = d.digits.substr(0, static_cast<size_t>(keep));
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    if (up) {
        int i = keep - 1;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
        if (i >= 0)
            ++kept[static_cast<size_t>(i)];
        else {
            kept.insert(kept.begin(), '1');
            ++exponent;
        }
    }
    return kept;
}

// What an out-of-range real text stands for: an infinity or a (signed) zero. `normal` is a text
// that from_chars refused as out of range: sign, digits with a point, 'e' and exponent.
double OutOfRange(const std::string& normal) {
    const bool negative = !normal.empty() && normal[0] == '-';
    // The exponent may have any number of digits: clamp it far beyond the double range instead
    // of letting it overflow.
    constexpr long long kExponentLimit = 1000000000;
    long long exponent = 0;
    const size_t e = normal.find('e');
    if (e != std::string::npos) {
        size_t i = e + 1;
        const bool negativeExponent = i < normal.size() && normal[i] == '-';
        if (i < normal.size() && (normal[i] == '-' || normal[i] == '+')) ++i;
        for (; i < normal.size(); ++i)
            exponent = std::min(exponent * 10 + (normal[i] - '0'), kExponentLimit);
        if (negativeExponent) exponent = -exponent;
    }
    // Position of the first significant digit relative to the point decides the magnitude.
    const std::string mantissa = normal.substr(0, e);
    const size_t point = mantissa.find('.');
    const size_t first = mantissa.find_first_of("123456789");
    long long magnitude = exponent;
    if (first != std::string::npos) {
        const long long pointAt = point == std::string::npos
                                      ? static_cast<long long>(mantissa.size())
                                      : static_cast<long long>(point);
        magnitude += pointAt - static_cast<long long>(first);
    }
    const double v = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -v : v;
}

std::string NonFinite(long double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

}  // namespace

std::string FormatFixed2(long double value, char decimalSeparator) {
    if (!std::isfinite(value)) return NonFinite(value);
    const Decimal d = ToDecimal(std::fabs(value));
    // Keep every digit before the point and two after it: the kept digits are the value in
    // hundredths, as an integer.
    const int keep = d.exponent + 2;
    int exponent = 0;
    std::string hundredths = RoundDigits(d, keep, exponent);
    const int wanted = keep + (exponent - d.exponent);
    if (static_cast<int>(hundredths.size()) < wanted)
        hundredths.append(static_cast<size_t>(wanted) - hundredths.size(), '0');
    const size_t firstNonZero = hundredths.find_first_not_of('0');
    hundredths = firstNonZero == std::string::npos ? "" : hundredths.substr(firstNonZero);
    const bool zero = hundredths.empty();
    if (hundredths.size() < 3) hundredths.insert(0, 3 - hundredths.size(), '0');
    std::string out;
    if (value < 0 && !zero) out.push_back('-');
    out.append(hundredths, 0, hundredths.size() - 2);
    out.push_back(decimalSeparator);
    out.append(hundredths, hundredths.size() - 2, 2);
    return out;
}

std::string FormatGeneral(long double value, int digits, char decimalSeparator) {
    if (!std::isfinite(value)) return NonFinite(value);
    if (digits < 1) digits = 1;
    if (digits > 18) digits = 18;
    if (value == 0.0L) return "0";
    const Decimal d = ToDecimal(std::fabs(value));
    int exponent = 0;
    std::string kept = RoundDigits(d, digits, exponent);
    // Trailing zeros carry no information in the general format.
    while (kept.size() > 1 && kept.back() == '0') kept.pop_back();

    std::string out = value < 0 ? "-" : "";
    // value = 0.kept * 10^exponent; the scientific exponent is exponent - 1.
    const int scientific = exponent - 1;
    if (scientific >= digits || scientific < -4) {
        out.push_back(kept[0]);
        if (kept.size() > 1) {
            out.push_back(decimalSeparator);
            out.append(kept, 1, std::string::npos);
        }
        out.push_back('E');
        out += std::to_string(scientific);
        return out;
    }
    if (exponent <= 0) {
        out += "0";
        out.push_back(decimalSeparator);
        out.append(static_cast<size_t>(-exponent), '0');
        out += kept;
        return out;
    }
    if (static_cast<int>(kept.size()) <= exponent) {
        out += kept;
        out.append(static_cast<size_t>(exponent) - kept.size(), '0');
        return out;
    }
    out.append(kept, 0, static_cast<size_t>(exponent));
    out.push_back(decimalSeparator);
    out.append(kept, static_cast<size_t>(exponent), std::string::npos);
    return out;
}

bool ParseInteger(std::string_view text, int32_t& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool ParseReal(std::string_view text, char decimalSeparator, double& value) {
    // Validate the shape first, then convert a normalised copy (point separator).
    std::string normal;
    normal.reserve(text.size());
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal.push_back(text[i++]);
    int mantissaDigits = 0;
    bool separatorSeen = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            normal.push_back(c);
            ++mantissaDigits;
        } else if ((c == decimalSeparator || c == '.') && !separatorSeen) {
            separatorSeen = true;
            normal.push_back('.');
        } else {
            break;
        }
    }
    if (mantissaDigits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        normal.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal.push_back(text[i++]);
        int exponentDigits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            normal.push_back(text[i]);
            ++exponentDigits;
        }
        if (exponentDigits == 0) return false;
    }
    if (i != text.size()) return false;
    // from_chars ignores the C locale, which the desktop program sets from the user's settings.
    double v = 0.0;
    const char* begin = normal.c_str();
    if (*begin == '+') ++begin;
    const auto [end, error] = std::from_chars(begin, normal.c_str() + normal.size(), v);
    if (end != normal.c_str() + normal.size()) return false;
    if (error == std::errc::invalid_argument) return false;
    if (error == std::errc::result_out_of_range) v = OutOfRange(normal);
    value = v;
    return true;
}

std::string_view Trim(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
    return text.substr(begin, end - begin);
}

}  // namespace numfmt

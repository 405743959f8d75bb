#include "cli/common/numbers.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace lomi::cli {

namespace {

// A decimal number in the whole of `text`, as std::from_chars reads it but
// for a leading plus.
std::optional<double> parseDecimal(std::string_view text) {
    double value = 0;
    const char* first = text.data();
    if (*first == '+' && text.size() > 1 && text[1] != '-' && text[1] != '+')
        ++first;  // from_chars refuses a leading plus
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // A text read whole holds no comma: from_chars stops at one.
    if (const std::optional<double> value = parseDecimal(text)) return value;
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || text.find('.') != std::string_view::npos ||
        text.find(',', comma + 1) != std::string_view::npos)
        return std::nullopt;
    std::string pointed(text);
    pointed[comma] = '.';
    return parseDecimal(pointed);
}

namespace {

// The digits come from {fmt}'s Dragonbox: the shortest decimal that reads
// back as the value, the closest of those, trailing zeros dropped, in less
// time than the standard library's conversion takes. The layout is written
// here: {fmt}'s own switches to exponents at other lengths.
// From here up every value is a whole number, and not every whole number a
// value: the shortest digits padded with zeros may not be the value itself.
template <typename Number>
constexpr Number exactIntegersBelow = Number(1) / std::numeric_limits<Number>::epsilon();

// The `count` digits of `digits` at `at` with a point after the first
// `pointAfter` of them (0 < pointAfter < count); returns the end.
template <typename Digits>
char* withPoint(char* at, Digits digits, int count, int pointAfter) {
    char* const end = at + count + 1;
    char* out = end;
    int fraction = count - pointAfter;
    for (; fraction >= 2; fraction -= 2) {
        out -= 2;
        fmt::detail::copy2(out, fmt::detail::digits2(static_cast<std::size_t>(digits % 100)));
        digits /= 100;
    }
    if (fraction != 0) {
        *--out = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    *--out = '.';
    fmt::detail::format_decimal(at, digits, pointAfter);
    return end;
}

template <typename Number>
char* writeShortest(char* at, Number value) {
    if (!std::isfinite(value)) {
        for (char c : std::string_view("null")) *at++ = c;
        return at;
    }
    if (std::signbit(value)) *at++ = '-';
    value = std::fabs(value);
    if (value == 0) {
        *at++ = '0';
        return at;
    }
    const auto decimal = fmt::detail::dragonbox::to_decimal(value);  // value = significand * 10^exponent
    const int count = fmt::detail::count_digits(decimal.significand);
    const int exponent = decimal.exponent;
    const int pointAfter = count + exponent;  // digits before the decimal point in fixed notation
    const int scientificExponent = pointAfter - 1;
    const int exponentDigits = std::abs(scientificExponent) >= 100 ? 3 : 2;
    const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + exponentDigits;
    const int fixedLength = exponent >= 0 ? pointAfter : (pointAfter > 0 ? count + 1 : 2 - exponent);
    // The digits are written once, where they go, from the last up, two at
    // a time; a point goes in among them where `pointAfter` says.
    const auto digitsAt = [&decimal, count](char* first) {
        fmt::detail::format_decimal(first, decimal.significand, count);
    };
    const auto zeros = [&at](int n) {
        for (int i = 0; i < n; ++i) *at++ = '0';
    };
    if (fixedLength <= scientificLength) {
        if (exponent > 0 && value >= exactIntegersBelow<Number>) {
            // A whole number with as many digits either way: the standard
            // writes the one exactly equal to the value.
            if (value < 0x1p64) {
                at = std::to_chars(at, at + 20, static_cast<std::uint64_t>(value)).ptr;
            } else {  // a double up to 10^22
                auto whole = static_cast<unsigned __int128>(value);
                std::array<char, 40> reversed;
                int n = 0;
                for (; whole != 0; whole /= 10) reversed[n++] = static_cast<char>('0' + static_cast<int>(whole % 10));
                while (n > 0) *at++ = reversed[--n];
            }
        } else if (exponent >= 0) {
            digitsAt(at);
            at += count;
            zeros(exponent);
        } else if (pointAfter > 0) {
            at = withPoint(at, decimal.significand, count, pointAfter);
        } else {
            *at++ = '0';
            *at++ = '.';
            zeros(-pointAfter);
            digitsAt(at);
            at += count;
        }
    } else {
        if (count > 1) {
            at = withPoint(at, decimal.significand, count, 1);
        } else {
            *at++ = static_cast<char>('0' + decimal.significand);
        }
        *at++ = 'e';
        *at++ = scientificExponent < 0 ? '-' : '+';
        const int magnitude = std::abs(scientificExponent);
        if (magnitude >= 100) *at++ = static_cast<char>('0' + magnitude / 100);
        *at++ = static_cast<char>('0' + magnitude / 10 % 10);
        *at++ = static_cast<char>('0' + magnitude % 10);
    }
    return at;
}

}  // namespace

char* writeNumber(char* at, double value) { return writeShortest(at, value); }
char* writeNumber(char* at, float value) { return writeShortest(at, value); }

void appendNumber(std::string& out, double value) {
    std::array<char, maxNumberLength> text;
    out.append(text.data(), writeNumber(text.data(), value));
}

void appendNumber(std::string& out, float value) {
    std::array<char, maxNumberLength> text;
    out.append(text.data(), writeNumber(text.data(), value));
}

}  // namespace lomi::cli

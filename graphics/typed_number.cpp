#include "graphics/typed_number.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace lomi::graphics {
namespace {

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

TypedNumber readTypedNumber(std::string_view text) {
    std::size_t p = 0;
    while (p < text.size() && text[p] == ' ') ++p;
    // The number is copied in the C library's own form (a point, no blanks),
    // so that the library only converts what this reader has checked.
    std::string number;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) number += text[p++];
    std::size_t digits = 0;
    while (p < text.size() && isDigit(text[p])) number += text[p++], ++digits;
    if (p < text.size() && (text[p] == '.' || text[p] == ',')) {
        number += '.';
        ++p;
        while (p < text.size() && isDigit(text[p])) number += text[p++], ++digits;
    }
    if (digits == 0) return {};
    if (p < text.size() && (text[p] == 'E' || text[p] == 'e')) {
        std::size_t q = p + 1;
        std::string exponent = "e";
        if (q < text.size() && (text[q] == '+' || text[q] == '-')) exponent += text[q++];
        if (q < text.size() && isDigit(text[q])) {
            while (q < text.size() && isDigit(text[q])) exponent += text[q++];
            number += exponent;
            p = q;
        }
    }
    // Beyond the range strtod gives +-HUGE_VAL, the infinities; "-0" is zero.
    const double value = std::strtod(number.c_str(), nullptr);
    return {p, value == 0 ? 0.0 : value};
}

std::optional<double> wholeTypedNumber(std::string_view text) {
    const TypedNumber read = readTypedNumber(text);
    if (read.length == 0 || !std::isfinite(read.value)) return std::nullopt;
    if (text.find_first_not_of(' ', read.length) != std::string_view::npos) return std::nullopt;
    return read.value;
}

}  // namespace lomi::graphics

#include "output/dimension_chains.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace lomi::output {

namespace {

using section::DimensionLetters;
using section::Family;
using Chain = std::vector<ChainSegment>;

// Families P3 and P4 share the flanges; P4 has a second web of thickness L
// at the clear distance Z, and the dimensions of its lower flange are written
// whether or not S is 0.

// A chain from `start` to the left web (`first`), across the web or webs and
// on from the outer face of the last one to `end` (`last`).
Chain acrossWebs(const DimensionLetters& d, bool box, double start, double first, double end, double last) {
    const double X = d.X, T = d.T, Z = d.Z, L = d.L;
    if (!box) return {{start, X, first}, {X, X + T, T}, {X + T, end, last}};
    const double r = X + T + Z + L;
    return {{start, X, first}, {X, X + T, T}, {X + T, X + T + Z, Z}, {X + T + Z, r, L}, {r, end, last}};
}

// The three plate heights in a column: S, H, F.
Chain heights(const DimensionLetters& d) {
    const double S = d.S, H = d.H, F = d.F;
    return {{0, S, S}, {S, S + H, H}, {S + H, S + H + F, F}};
}

}  // namespace

namespace {

std::vector<SectionChain> allSectionChains(Family family, const DimensionLetters& d) {
    const double B = d.B, C = d.C, F = d.F, H = d.H, L = d.L, T = d.T, W = d.W, X = d.X, Z = d.Z;
    if (family == Family::P2)
        return {{ChainSide::Above, 0, {{0, B, B}}},
                {ChainSide::Left, 0, {{0, H, H}, {H, H + F, F}}},
                {ChainSide::Below, 0, {{0, W, W}, {W, W + T, T}, {W + T, B, B - W - T}}}};
    // The flanges' and webs' widths above and below the section, the heights
    // at its left.
    const bool box = family == Family::P4;
    const double a = X - W;  // left end of the upper flange
    return {{ChainSide::Above, 1, {{a, a + B, B}}},
            {ChainSide::Above, 0, acrossWebs(d, box, a, W, a + B, box ? B - W - L - T - Z : B - W - T)},
            {ChainSide::Left, 0, heights(d)},
            {ChainSide::Below, 0, acrossWebs(d, box, 0, X, C, box ? C - L - T - Z - X : C - X - T)},
            {ChainSide::Below, 1, {{0, C, C}}}};
}

}  // namespace

std::vector<SectionChain> sectionChains(Family family, const DimensionLetters& d) {
    std::vector<SectionChain> chains = allSectionChains(family, d);
    const double span = chainSpan(chains);
    for (SectionChain& chain : chains) chain.segments = withoutCoincident(chain.segments, span);
    return chains;
}

double chainSpan(const std::vector<SectionChain>& chains) {
    double width = 0, height = 0;
    for (const bool across : {true, false}) {
        double low = 0, high = 0;
        for (const SectionChain& chain : chains) {
            if ((chain.side != ChainSide::Left) != across) continue;
            for (const ChainSegment& s : chain.segments)
                low = std::min({low, s.from, s.to}), high = std::max({high, s.from, s.to});
        }
        (across ? width : height) = high - low;
    }
    return std::max(width, height);
}

std::vector<ChainSegment> withoutCoincident(const std::vector<ChainSegment>& chain, double span) {
    std::vector<ChainSegment> kept;
    // Where the segments dropped since the last one kept began, if any were.
    // (A flag, not an optional: GCC warns of the optional as maybe
    // uninitialised when the standard library checks its accesses.)
    bool dropped = false;
    double start = 0;
    for (const ChainSegment& s : chain) {
        if (std::abs(s.to - s.from) < coincidentPart * span) {
            if (!dropped) start = s.from;
            dropped = true;
            continue;
        }
        kept.push_back({dropped ? start : s.from, s.to, s.value});
        dropped = false;
    }
    return kept;
}

// Fixed notation as the C locale writes it, whatever the host's locale.
std::string decimalText(double value, int decimals) {
    std::array<char, 400> buffer;  // the longest double in fixed notation, with its decimals
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                      std::clamp(decimals, 0, 60));
    if (result.ec != std::errc{}) return "0";
    std::string text(buffer.data(), result.ptr);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        std::size_t end = text.find_last_not_of('0');
        if (end == point) --end;
        text.erase(end + 1);
    }
    return text;
}

// A dimension is held as a single-precision number, good for about seven
// digits: the value is first rounded to seven significant digits, so that
// 19.685039 in shows as 500 rather than 499.999991, then written with as
// many of them after the point as there are, six at most.
std::string dimensionValueText(double value) {
    int decimals = 6;
    if (std::isfinite(value) && value != 0.0) {
        std::array<char, 64> rounded;
        const auto result = std::to_chars(rounded.data(), rounded.data() + rounded.size(), value,
                                          std::chars_format::scientific, significantDigits - 1);
        const std::string_view text(rounded.data(), static_cast<std::size_t>(result.ptr - rounded.data()));
        std::from_chars(text.data(), text.data() + text.size(), value);
        const std::size_t e = text.find('e');
        int exponent = 0;
        std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
        decimals = std::clamp(significantDigits - 1 - exponent, 0, 6);
    }
    std::string text = decimalText(value, decimals);
    if (text == "-0") text = "0";
    return text;
}

}  // namespace lomi::output

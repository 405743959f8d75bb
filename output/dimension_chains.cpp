#include "output/dimension_chains.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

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

namespace lomi::output {

void LayoutBox::add(const LayoutBox& other) {
    if (other.empty()) return;
    if (empty()) {
        *this = other;
        return;
    }
    u0 = std::min(u0, other.u0), v0 = std::min(v0, other.v0);
    u1 = std::max(u1, other.u1), v1 = std::max(v1, other.v1);
}

namespace {

// Between texts (the style gives the room between a text and the mark at
// the end of its segment). Texts on one line stand at least a character apart, so that two numbers
// never read as one.
constexpr double textGapAlong = 0.75;  // times h, in the direction of reading
constexpr double textGapAcross = 0.15;
constexpr int stepRows = 8;     // rows tried beyond the outermost one
constexpr int stepsAlong = 16;  // places tried along such a row on either side

// `sign` +1 when the line runs towards larger coordinates.
struct Lie {
    bool row;
    double from, to, at, sign;
    double low() const { return std::min(from, to); }
    double high() const { return std::max(from, to); }
    // The direction across the line in which its text stands: to the left of
    // the line's direction.
    double up() const { return row ? sign : -sign; }
};

Lie lieOf(const DimensionLine& d) { return {d.row, d.from, d.to, d.at, d.to >= d.from ? 1.0 : -1.0}; }

// Boxes from along and across ranges of a line's axis.
LayoutBox boxOf(const Lie& l, double along0, double along1, double across0, double across1) {
    const double a0 = std::min(along0, along1), a1 = std::max(along0, along1);
    const double c0 = std::min(across0, across1), c1 = std::max(across0, across1);
    return l.row ? LayoutBox{a0, c0, a1, c1} : LayoutBox{c0, a0, c1, a1};
}

bool overlaps(const LayoutBox& a, const LayoutBox& b, double gapU, double gapV) {
    return a.u0 < b.u1 + gapU && b.u0 < a.u1 + gapU && a.v0 < b.v1 + gapV && b.v0 < a.v1 + gapV;
}

// Whether the segment runs through the box (Liang and Barsky's clipping).
bool crosses(const LayoutSegment& s, const LayoutBox& box) {
    double low = 0, high = 1;
    const auto clip = [&](double origin, double direction, double from, double to) {
        if (direction == 0) return from < origin && origin < to;
        double a = (from - origin) / direction, b = (to - origin) / direction;
        if (a > b) std::swap(a, b);
        low = std::max(low, a), high = std::min(high, b);
        return low < high;
    };
    return clip(s.u1, s.u2 - s.u1, box.u0, box.u1) && clip(s.v1, s.v2 - s.v1, box.v0, box.v1);
}

bool fitsItsSegment(const DimensionLine& d, const DimensionTextStyle& style) {
    const Lie l = lieOf(d);
    return d.textWidth + 2 * style.clearance <= l.high() - l.low();
}

// The room beside the end `end` of a segment: the length of the segment of
// the same line that ends there, infinity when none does, and 0 when that
// segment's own text leaves it too, since a text standing over another
// segment is read as that segment's value unless the segment shows its own.
double roomBeside(const std::vector<DimensionLine>& lines, const Lie& l, double end, const DimensionTextStyle& style) {
    for (const DimensionLine& line : lines) {
        const Lie other = lieOf(line);
        if (other.row != l.row || other.at != l.at || other.low() == other.high()) continue;
        if (other.low() != end && other.high() != end) continue;
        if (other.low() == l.low() && other.high() == l.high()) continue;  // the segment itself
        if (line.hasText() && !fitsItsSegment(line, style)) return 0;
        return other.high() - other.low();
    }
    return std::numeric_limits<double>::infinity();
}

class TextLayout {
public:
    TextLayout(const std::vector<DimensionLine>& lines, const LayoutBox& outline,
               const std::vector<LayoutBox>& obstacles, const DimensionTextStyle& style)
        : lines_(lines), outline_(outline), style_(style), placed_(lines.size()), others_(obstacles) {
        obstacles_.push_back(outline_);
        obstacles_.insert(obstacles_.end(), obstacles.begin(), obstacles.end());
        for (const DimensionLine& line : lines_) {
            obstacles_.push_back(endMarkBox(line, line.from, style_));
            obstacles_.push_back(endMarkBox(line, line.to, style_));
        }
    }

    // Texts that fit stay beside the middle of their segments unless an
    // obstacle stands there; the others are placed after them, in the order
    // of the lines.
    std::vector<PlacedText> run() {
        std::vector<std::size_t> wide;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            if (!lines_[i].hasText()) continue;
            const LayoutBox box = dimensionTextBox(lines_[i], placed_[i], style_);
            const bool blocked =
                std::any_of(others_.begin(), others_.end(), [&](const LayoutBox& o) { return overlaps(box, o, 0, 0); });
            if (fitsItsSegment(lines_[i], style_) && !blocked)
                texts_.push_back(box);
            else
                wide.push_back(i);
        }
        for (std::size_t i : wide) place(i);
        return std::move(placed_);
    }

private:
    bool free(const LayoutBox& box, bool row) const {
        for (const LayoutBox& o : obstacles_)
            if (overlaps(box, o, 0, 0)) return false;
        const double along = textGapAlong * style_.height, across = textGapAcross * style_.height;
        for (const LayoutBox& t : texts_)
            if (row ? overlaps(box, t, along, across) : overlaps(box, t, across, along)) return false;
        return true;
    }

    // Tries a place; keeps it, its box and its leader when the box is free
    // and the leader crosses no text and no other leader.
    bool tryPlace(std::size_t i, PlacedText placed) {
        placed_[i] = placed;
        const LayoutBox box = dimensionTextBox(lines_[i], placed, style_);
        if (!free(box, lines_[i].row)) return false;
        for (const LayoutSegment& leader : leaders_)
            if (crosses(leader, box)) return false;
        if (placed.stepped) {
            const LayoutSegment leader = textLeader(lines_[i], placed, style_);
            for (const LayoutBox& t : texts_)
                if (crosses(leader, t)) return false;
            leaders_.push_back(leader);
        }
        texts_.push_back(box);
        return true;
    }

    void place(std::size_t i) {
        const DimensionLine& d = lines_[i];
        const Lie l = lieOf(d);
        const double h = style_.height, w = d.textWidth;
        const double middle = (l.from + l.to) / 2;
        // Beside the segment, just outside the mark at either end, first on
        // the side with more room.
        const double beyondHigh = l.high() + style_.clearance + w / 2;
        const double beyondLow = l.low() - style_.clearance - w / 2;
        const double roomHigh = roomBeside(lines_, l, l.high(), style_);
        const double roomLow = roomBeside(lines_, l, l.low(), style_);
        const std::pair<double, double> sides[2] = {
            roomHigh >= roomLow ? std::pair{beyondHigh, roomHigh} : std::pair{beyondLow, roomLow},
            roomHigh >= roomLow ? std::pair{beyondLow, roomLow} : std::pair{beyondHigh, roomHigh}};
        for (const auto& [centre, room] : sides)
            if (room > 0 && tryPlace(i, {{(centre - middle) * l.sign, 0}})) return;
        // A row of its own beyond the outermost row on the side of the view
        // the line stands on.
        const double outlineMiddle = l.row ? (outline_.v0 + outline_.v1) / 2 : (outline_.u0 + outline_.u1) / 2;
        const double out = l.at >= outlineMiddle ? 1.0 : -1.0;
        double outermost = l.at;
        for (const DimensionLine& line : lines_) {
            const Lie other = lieOf(line);
            if (other.row == l.row && (other.at - outlineMiddle) * out > 0)
                outermost = out > 0 ? std::max(outermost, other.at) : std::min(outermost, other.at);
        }
        // In such a row the text may move along by up to four text widths to
        // clear another text stepped there, or another text with its leader.
        const double step = 0.25 * w + 0.2 * h;
        for (int j = 1; j <= stepRows; ++j) {
            const double across = (outermost + out * style_.rowStep * j - l.at) * l.up();
            for (int m = 0; m <= 2 * stepsAlong; ++m) {
                const double along = (m + 1) / 2 * step * (m % 2 == 0 ? -1 : 1);
                if (tryPlace(i, {{along, across}, true})) return;
            }
        }
        // The last row tried, come what may.
        texts_.push_back(dimensionTextBox(d, placed_[i], style_));
        leaders_.push_back(textLeader(d, placed_[i], style_));
    }

    const std::vector<DimensionLine>& lines_;
    LayoutBox outline_;
    const DimensionTextStyle& style_;
    std::vector<PlacedText> placed_;
    const std::vector<LayoutBox>& others_;  // the obstacles the caller gave
    std::vector<LayoutBox> obstacles_;
    std::vector<LayoutBox> texts_;
    std::vector<LayoutSegment> leaders_;
};

}  // namespace

std::vector<PlacedText> placeDimensionTexts(const std::vector<DimensionLine>& lines, const LayoutBox& outline,
                                            const std::vector<LayoutBox>& obstacles, const DimensionTextStyle& style) {
    return TextLayout(lines, outline, obstacles, style).run();
}

LayoutBox dimensionTextBox(const DimensionLine& line, const PlacedText& placed, const DimensionTextStyle& style) {
    if (!line.hasText()) return {};
    const Lie l = lieOf(line);
    const double w = line.textWidth;
    const double centre = (l.from + l.to) / 2 + l.sign * placed.shift.along;
    const double baseline = l.at + l.up() * (style.offset + placed.shift.across);
    return boxOf(l, centre - w / 2, centre + w / 2, baseline - l.up() * style.below, baseline + l.up() * style.above);
}

LayoutBox endMarkBox(const DimensionLine& line, double end, const DimensionTextStyle& style) {
    const Lie l = lieOf(line);
    return boxOf(l, end - style.tickAlong, end + style.tickAlong, l.at - style.tickAcross, l.at + style.tickAcross);
}

LayoutSegment textLeader(const DimensionLine& line, const PlacedText& placed, const DimensionTextStyle& style) {
    const Lie l = lieOf(line);
    const double middle = (l.from + l.to) / 2;
    const double centre = middle + l.sign * placed.shift.along;
    const double baseline = l.at + l.up() * (style.offset + placed.shift.across);
    const double lower = baseline - l.up() * style.below, upper = baseline + l.up() * style.above;
    const double nearEdge = std::abs(lower - l.at) < std::abs(upper - l.at) ? lower : upper;
    return l.row ? LayoutSegment{middle, l.at, centre, nearEdge} : LayoutSegment{l.at, middle, nearEdge, centre};
}

}  // namespace lomi::output

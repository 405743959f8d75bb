/*
 * Computes shapes row by row or step by step and writes the pixels that fall on the surface.
 * Ellipses and pies first sort and limit their box, then ask ellipseRow for the columns of one row
 * at a time, so their edges agree because they share that one test. Lines and rectangles take
 * their coordinates unlimited and clip the loop range instead. The flood fill is the one routine
 * whose result depends on pixels already drawn, so an outline has to be drawn before its fill.
 * Nothing is kept between calls except the surface.
 */
#include "graphics/platform/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace lomi::platform::raster {

namespace {

using Wide = __int128;

// With both ends limited, a side is at most 16383 + 16384 + 1 = 32768 = 2^15 pixels, so w * w * h
// * h in ellipseRow is at most 2^60 and fits in 64 bits. A larger limit has to be checked against
// that product.
constexpr int coordinateLimit = 16384;

int limit(int value) { return std::clamp(value, -coordinateLimit, coordinateLimit - 1); }

// Both ends are inclusive and may lie off the surface. A run that is empty, either as given or
// after clipping, draws nothing; ellipse relies on this.
void span(Surface& surface, int y, int left, int right, std::uint8_t colour) {
    if (y < 0 || y >= surface.height) return;
    left = std::max(left, 0);
    right = std::min(right, surface.width - 1);
    if (left <= right) std::fill_n(&surface.at(left, y), right - left + 1, colour);
}

// The largest d >= 0 with d * d <= value.
std::int64_t isqrt(std::int64_t value) {
    // The floating-point root is only a first guess; the two loops correct a rounding error in
    // either direction, so the result is exact.
    auto d = static_cast<std::int64_t>(std::sqrt(static_cast<double>(value)));
    while (d > 0 && d * d > value) --d;
    while ((d + 1) * (d + 1) <= value) ++d;
    return d;
}

struct Box {
    int x1, y1, x2, y2;
};

Box normalised(int x1, int y1, int x2, int y2) {
    x1 = limit(x1), x2 = limit(x2), y1 = limit(y1), y2 = limit(y2);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return {x1, y1, x2, y2};
}

// Columns of row y inside the filled ellipse of the box; false when none.
bool ellipseRow(const Box& box, int y, int& left, int& right) {
    // The outline asks for the rows just above and below the box too, and gets false there.
    if (y < box.y1 || y > box.y2) return false;
    const std::int64_t w = box.x2 - box.x1 + 1, h = box.y2 - box.y1 + 1;
    const std::int64_t cx = box.x1 + box.x2, dy = 2 * static_cast<std::int64_t>(y) - (box.y1 + box.y2);
    // d = |2x - cx| must satisfy d^2 h^2 <= w^2 (h^2 - dy^2).
    const std::int64_t room = w * w * (h * h - dy * dy);
    if (room < 0) return false;
    // Rounding the quotient down loses nothing, since d * d is an integer. For the box (0, 0)-(4,
    // 2), row 0 has w = 5, h = 3, dy = -2: room = 25 * 5 = 125, 125 / 9 = 13, d = 3.
    std::int64_t d = isqrt(room / (h * h));
    // 2x - cx has the parity of cx, so a d of the other parity matches no pixel centre. In the
    // example cx = 4 turns d = 3 into 2, giving columns 1 to 3; the divisions by 2 below are then
    // exact, for negative sums as well.
    if ((d & 1) != (cx & 1)) --d;
    // Reached when d was 0 and cx is odd: the row passes between two pixel centres and is empty
    // although it lies in the box, as the top row of a box 2 wide and 100 high.
    if (d < 0) return false;
    left = static_cast<int>((cx - d) / 2);
    right = static_cast<int>((cx + d) / 2);
    return true;
}

struct Vector {
    std::int64_t x, y;
};

// Radial points are not limited like the box, so a component can need about 33 bits and a product
// more than 64; hence the 128-bit result. It is positive when b lies counter-clockwise of a, with
// y upward.
Wide cross(Vector a, Vector b) { return Wide(a.x) * b.y - Wide(a.y) * b.x; }
Wide dot(Vector a, Vector b) { return Wide(a.x) * b.x + Wide(a.y) * b.y; }

}  // namespace

void plot(Surface& surface, int x, int y, std::uint8_t colour) {
    if (surface.inside(x, y)) surface.at(x, y) = colour;
}

void line(Surface& surface, int x0, int y0, int x1, int y1, std::uint8_t colour) {
    const bool xMajor = std::abs(static_cast<std::int64_t>(x1) - x0) >= std::abs(static_cast<std::int64_t>(y1) - y0);
    // Work along the major axis a, with b the minor one.
    const std::int64_t a0 = xMajor ? x0 : y0, a1 = xMajor ? x1 : y1;
    const std::int64_t b0 = xMajor ? y0 : x0, b1 = xMajor ? y1 : x1;
    const std::int64_t aLimit = xMajor ? surface.width : surface.height;
    const std::int64_t da = std::abs(a1 - a0), db = std::abs(b1 - b0);
    const int sa = a1 >= a0 ? 1 : -1, sb = b1 >= b0 ? 1 : -1;
    // Only the steps whose major coordinate is on the surface can show.
    std::int64_t first = sa > 0 ? -a0 : a0 - (aLimit - 1);
    // For x from -5 to 10 on a surface 8 wide, first = 5 and last = min(12, 15) = 12, which are
    // exactly the columns 0 to 7. However long the line, the loop runs at most once per column or
    // row of the surface.
    std::int64_t last = sa > 0 ? aLimit - 1 - a0 : a0;
    first = std::max<std::int64_t>(first, 0);
    last = std::min(last, da);
    for (std::int64_t i = first; i <= last; ++i) {
        // This is i * db / da rounded to nearest with halves up, and 128 bits hold the product for
        // lines across the whole int range. From (0, 0) to (4, 2) the offsets are 0, 1, 1, 2, 2. A
        // single point has da = 0 and must not divide.
        const std::int64_t offset = da == 0 ? 0 : static_cast<std::int64_t>((Wide(2) * i * db + da) / (Wide(2) * da));
        const std::int64_t a = a0 + sa * i, b = b0 + sb * offset;
        // A line may start beside the surface and enter it later, so the loop goes on instead of
        // ending here.
        if (b < 0 || b >= (xMajor ? surface.height : surface.width)) continue;
        if (xMajor)
            surface.at(static_cast<int>(a), static_cast<int>(b)) = colour;
        else
            surface.at(static_cast<int>(b), static_cast<int>(a)) = colour;
    }
}

void rectangle(Surface& surface, bool filled, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int top = std::max(y1, 0), bottom = std::min(y2, surface.height - 1);
    for (int y = top; y <= bottom; ++y) {
        // The comparison is with the unclipped y1 and y2, so a box cut by the surface edge gets no
        // false border along the cut.
        if (filled || y == y1 || y == y2) {
            span(surface, y, x1, x2, colour);
        } else {
            plot(surface, x1, y, colour);
            plot(surface, x2, y, colour);
        }
    }
}

void ellipse(Surface& surface, bool filled, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    const Box box = normalised(x1, y1, x2, y2);
    const int top = std::max(box.y1, 0), bottom = std::min(box.y2, surface.height - 1);
    for (int y = top; y <= bottom; ++y) {
        int left = 0, right = 0;
        if (!ellipseRow(box, y, left, right)) continue;
        if (filled) {
            span(surface, y, left, right, colour);
            continue;
        }
        // Pixels of this row whose row neighbours above and below are both in
        // the set, and which are not the row's ends, are inside the outline.
        int aboveLeft = 0, aboveRight = -1, belowLeft = 0, belowRight = -1;
        // The neighbour rows are taken from the box, not the surface, so an outline cut off by the
        // surface stays open there.
        const bool above = ellipseRow(box, y - 1, aboveLeft, aboveRight);
        const bool below = ellipseRow(box, y + 1, belowLeft, belowRight);
        // For the box (0, 0)-(8, 4), row 1 spans 0 to 8, the row above 2 to 6 and the one below 0
        // to 8. The inner part is then 2 to 6, and columns 0 to 1 and 7 to 8 are drawn.
        const int innerLeft = std::max({left + 1, aboveLeft, belowLeft});
        const int innerRight = std::min({right - 1, aboveRight, belowRight});
        if (!above || !below || innerLeft > innerRight) {
            span(surface, y, left, right, colour);
        } else {
            span(surface, y, left, innerLeft - 1, colour);
            span(surface, y, innerRight + 1, right, colour);
        }
    }
}

void pie(Surface& surface, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, std::uint8_t colour) {
    const Box box = normalised(x1, y1, x2, y2);
    const std::int64_t cx = box.x1 + box.x2, cy = box.y1 + box.y2;
    // Doubled coordinates with y upward, so counter-clockwise is the usual sense.
    auto radial = [&](int x, int y) {
        Vector v{2 * static_cast<std::int64_t>(x) - cx, cy - 2 * static_cast<std::int64_t>(y)};
        // A radial point exactly at the centre has no direction; it counts as pointing right.
        if (v.x == 0 && v.y == 0) v.x = 1;
        return v;
    };
    const Vector start = radial(x3, y3), end = radial(x4, y4);
    const Wide turn = cross(start, end);
    // A zero cross product means equal or opposite directions, and the sign of the dot product
    // tells them apart.
    const bool whole = turn == 0 && dot(start, end) > 0;
    auto inWedge = [&](Vector v) {
        if (whole || (v.x == 0 && v.y == 0)) return true;
        // A wedge under half a turn needs v past the start and before the end. A wider one needs
        // just one of the two, because only the gap fails both: from up (0, 1) to right (1, 0), v
        // = (1, 1) gives -1 twice and is left out.
        if (turn > 0) return cross(start, v) >= 0 && cross(v, end) >= 0;
        if (turn < 0) return cross(start, v) >= 0 || cross(v, end) >= 0;
        return cross(start, v) >= 0;  // a half: the radials are opposite
    };
    const int top = std::max(box.y1, 0), bottom = std::min(box.y2, surface.height - 1);
    for (int y = top; y <= bottom; ++y) {
        int left = 0, right = 0;
        if (!ellipseRow(box, y, left, right)) continue;
        left = std::max(left, 0);
        right = std::min(right, surface.width - 1);
        for (int x = left; x <= right; ++x)
            if (inWedge({2 * static_cast<std::int64_t>(x) - cx, cy - 2 * static_cast<std::int64_t>(y)}))
                surface.at(x, y) = colour;
    }
}

void floodFill(Surface& surface, int x, int y, std::uint8_t boundary, std::uint8_t colour) {
    if (!surface.inside(x, y) || surface.at(x, y) == boundary) return;
    // Marks filled pixels separately, because the fill colour may differ from the boundary and a
    // filled pixel would otherwise look open again. Pixels that had the fill colour beforehand are
    // crossed too.
    std::vector<std::uint8_t> done(surface.pixels.size(), 0);
    auto open = [&](int px, int py) {
        const std::size_t i = static_cast<std::size_t>(py) * surface.width + px;
        return !done[i] && surface.pixels[i] != boundary;
    };
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        auto [sx, sy] = seeds.back();
        seeds.pop_back();
        // Several seeds can lie in the same run, for instance when it was reached from two sides;
        // the later ones find it done.
        if (!open(sx, sy)) continue;
        int left = sx, right = sx;
        while (left > 0 && open(left - 1, sy)) --left;
        while (right < surface.width - 1 && open(right + 1, sy)) ++right;
        for (int px = left; px <= right; ++px) {
            done[static_cast<std::size_t>(sy) * surface.width + px] = 1;
            surface.at(px, sy) = colour;
        }
        // One seed per run of open pixels in the rows above and below.
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= surface.height) continue;
            bool inRun = false;
            for (int px = left; px <= right; ++px) {
                const bool o = open(px, ny);
                // The run may reach beyond left and right; it is widened when its seed is popped.
                // The row this span was reached from is already done where it was filled, so it
                // gives new seeds only for other runs.
                if (o && !inRun) seeds.emplace_back(px, ny);
                inRun = o;
            }
        }
    }
}

}  // namespace lomi::platform::raster

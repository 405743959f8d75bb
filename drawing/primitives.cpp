// Drawing primitives of the section drawings.
#include "drawing/primitives.h"

#include <algorithm>
#include <cmath>

#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screens.h"

namespace lomi::drawing {

using graphics::layout;
using graphics::nearestInt;

namespace {

// A difference below this counts as none, so styledLine can give nearly level or upright lines an
// exact angle.
constexpr float shortest = 0.00001f;
// dimensionArrowheads compares with this very float, so styledLine has to assign it unchanged; an
// angle computed by atan2 might miss the equality by a rounding step.
constexpr float rightAngle = 1.5707964f;

void dot(double x, double y) { platform::pc().setPixel(nearestInt(x), nearestInt(y)); }

// Open arrowhead of single pixels at tip, pointing along the direction theta
// (counted with y upward).
void arrowhead(float tipX, float tipY, float theta) {
    // (ux, uy) is the unit step along theta, its y negated because screen rows grow downward, and
    // (nx, ny) is perpendicular to it. For theta 0 and the tip (50, 20) the dots fall on (49, 19),
    // (49, 21), (48, 22) and (48, 18).
    const float ux = std::cos(theta), uy = -std::sin(theta);
    const float nx = std::sin(theta), ny = std::cos(theta);
    dot(tipX - ux - nx, tipY - uy - ny);
    dot(tipX - ux + nx, tipY - uy + ny);
    dot(tipX - 2 * ux + 2 * nx, tipY - 2 * uy + 2 * ny);
    dot(tipX - 2 * ux - 2 * nx, tipY - 2 * uy - 2 * ny);
}

// Takes the first point as the left or upper one. A level line from (10, 20) to (50, 20) gets
// pixels in columns 11 and 12 and in columns 49 and 48, each pair spreading by 1 and then 2 rows.
void dimensionArrowheads(int x1, int y1, int x2, int y2, float theta) {
    auto& screen = platform::pc();
    if (theta == 0.0f) {
        for (int side : {-1, 1}) {
            screen.setPixel(x1 + 1, y1 + side);
            screen.setPixel(x1 + 2, y1 + 2 * side);
            screen.setPixel(x2 - 1, y2 + side);
            screen.setPixel(x2 - 2, y2 + 2 * side);
        }
    } else if (theta == rightAngle) {
        for (int side : {-1, 1}) {
            screen.setPixel(x1 + side, y1 + 1);
            screen.setPixel(x1 + 2 * side, y1 + 2);
            screen.setPixel(x2 + side, y2 - 1);
            screen.setPixel(x2 + 2 * side, y2 - 2);
        }
    } else {
        // Never drawn by the screens; outward arrowheads as on an axis line.
        arrowhead(static_cast<float>(x2), static_cast<float>(y2), theta);
        // Two right angles turn the head round, so it points away from the other end.
        arrowhead(static_cast<float>(x1), static_cast<float>(y1), theta + 2 * rightAngle);
    }
}

void mark(const services::MarkColours& colours, std::int16_t x, std::int16_t y, std::int16_t r) {
    auto& screen = platform::pc();
    // The radii are scaled separately for each axis, so the disc looks round where pixels are not
    // square.
    const float rx = layout().xs * r;
    const float ry = layout().ys * r;
    const int left = static_cast<int>(x - rx), right = static_cast<int>(x + rx);
    const int top = static_cast<int>(y - ry), bottom = static_cast<int>(y + ry);

    // The disc goes first because the quarters are painted over it.
    screen.setColour(colours.disc);
    screen.ellipse(platform::Fill::Interior, left, top, right, bottom);
    screen.setColour(colours.quarter);
    screen.pie(left, top, right, bottom, right, y, x, top);
    screen.pie(left, top, right, bottom, left, y, x, bottom);
    // Without a third colour the quarters would merge into the panel.
    if (layout().colours == 2) {
        screen.setColour(colours.disc);
        screen.ellipse(platform::Fill::Outline, left, top, right, bottom);
    }
}

}  // namespace

// a and b have to be positive, since either may become a divisor. With xs = ys = 1, a 100 by 200
// drawing in a 400 by 300 area at fractions 0.5 is limited by its height: 2 > 150 / 200, so the
// scale is 150 / 200 = 0.75.
double fitScale(double a, double b, double fx, double fy, const graphics::Rect& area) {
    const double w = area.x2 - area.x1;
    const double h = area.y2 - area.y1;
    const double xs = layout().xs, ys = layout().ys;
    if (ys * b / (xs * a) > ys * h * fy / (xs * w * fx)) return (h * fy) / (ys * b);
    return (w * fx) / (xs * a);
}

void styledLine(float x1, float y1, float x2, float y2, int style) {
    const float dx = std::fabs(x2 - x1), dy = std::fabs(y2 - y1);
    if (dx < shortest && dy < shortest) return;
    // y1 - y2 turns screen rows into an angle counted upward. The two snapped angles are the same
    // whichever end comes first, so an upright axis has to be passed bottom to top and a level one
    // left to right for its head to point outward.
    const float theta = dx < shortest ? rightAngle : dy < shortest ? 0.0f : std::atan2(y1 - y2, x2 - x1);

    auto& screen = platform::pc();
    switch (style) {
        case line_style::dimension:
        case line_style::axis: {
            const int ax = nearestInt(x1), ay = nearestInt(y1);
            const int bx = nearestInt(x2), by = nearestInt(y2);
            screen.moveTo(ax, ay);
            screen.lineTo(bx, by);
            if (style == line_style::dimension)
                dimensionArrowheads(ax, ay, bx, by, theta);
            else
                arrowhead(x2, y2, theta);
            break;
        }
        case line_style::plain:
            screen.moveTo(static_cast<int>(x1), static_cast<int>(y1));
            screen.lineTo(static_cast<int>(x2), static_cast<int>(y2));
            break;
        default: break;
    }
}

void triangle(int fillMode, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t x3,
              std::int16_t y3) {
    auto& screen = platform::pc();
    screen.moveTo(x1, y1);
    screen.lineTo(x2, y2);
    screen.lineTo(x3, y3);
    screen.lineTo(x1, y1);
    if (fillMode != fill_mode::filled) return;
    // The flood stops at this colour, so the closed outline has to be drawn in it beforehand.
    const int boundary = screen.colour();
    const auto sumX = static_cast<std::int16_t>(x1 + x2 + x3);
    const auto sumY = static_cast<std::int16_t>(y1 + y2 + y3);
    // The mean of the corners lies inside a triangle: (10, 10), (40, 10), (40, 40) is flooded from
    // (30, 20).
    screen.floodFill(nearestInt(sumX * (1.0 / 3.0)), nearestInt(sumY * (1.0 / 3.0)), boundary);
}

void centroidMark(std::int16_t x, std::int16_t y, std::int16_t r) { mark(services::colours().centroidMark, x, y, r); }

void shearCentreMark(std::int16_t x, std::int16_t y, std::int16_t r) {
    mark(services::colours().shearCentreMark, x, y, r);
}

TriangleCentroid rightTriangleCentroid(const std::array<double, 3>& x, const std::array<double, 3>& y) {
    TriangleCentroid result;
    result.xc = (x[1] + x[2] + x[0]) * (1.0 / 3.0);
    result.yc = (y[1] + y[2] + y[0]) * (1.0 / 3.0);
    const double a = std::hypot(x[1] - x[0], y[1] - y[0]);
    const double b = std::hypot(x[2] - x[1], y[2] - y[1]);
    const double c = std::hypot(x[2] - x[0], y[2] - y[0]);
    // The longest side is the hypotenuse, so the corners may come in any order. For (0, 0), (3,
    // 0), (3, 4) the sides are a = 3, b = 4, c = 5, and the area is 4 * 3 * 0.5 = 6.
    const double longest = std::max({a, b, c});
    // Later tests win on ties, so equal sides pick the same pair every time.
    if (b == longest) result.area = c * a * 0.5;
    if (c == longest) result.area = b * a * 0.5;
    if (a == longest) result.area = c * b * 0.5;
    return result;
}

}  // namespace lomi::drawing

// The small graphic operations the section drawings share: drawing scale,
// styled lines with pixel arrowheads, triangles, centroid and shear-centre
// marks, and the centroid and area of a right triangle.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/layout.h"

namespace lomi::drawing {

namespace line_style {
constexpr int dimension = 11;  // open arrowhead at each end
constexpr int plain = 12;      // coordinates truncated, no arrowheads
constexpr int axis = 14;       // open arrowhead at the second end
}  // namespace line_style

namespace fill_mode {
constexpr int outline = 2;
constexpr int filled = 3;  // any other value draws the outline only
}  // namespace fill_mode

// Scale in virtual-grid pixels per length unit at which a drawing a wide and
// b high fills at most the fractions fx, fy of the rectangle. A length L is
// then L * xs * s pixels across and L * ys * s pixels down.
double fitScale(double a, double b, double fx, double fy, const graphics::Rect& area);

// Line in the current colour between pixel positions; styles other than
// those of line_style draw nothing, and so does a line shorter than 0.00001
// in both directions. Dimension lines are drawn left to right or top to
// bottom so that their arrowheads point outward.
void styledLine(float x1, float y1, float x2, float y2, int style);

// Triangle in the current colour; fill_mode::filled also floods its inside
// from the mean of the corners up to pixels of the current colour.
void triangle(int fillMode, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t x3,
              std::int16_t y3);

// A disc of radius r virtual-grid pixels with its upper-right and lower-left
// quarters in the role's second colour, outlined in 2-colour modes. Both
// leave the drawing colour changed.
void centroidMark(std::int16_t x, std::int16_t y, std::int16_t r);
void shearCentreMark(std::int16_t x, std::int16_t y, std::int16_t r);

struct TriangleCentroid {
    double xc = 0;
    double yc = 0;
    double area = 0;
};

// Corners P0, P1, P2 that form a right angle: the mean of the corners and half
// the product of the two shorter sides.
TriangleCentroid rightTriangleCentroid(const std::array<double, 3>& x, const std::array<double, 3>& y);

}  // namespace lomi::drawing

// Pixel-exact drawing on an indexed framebuffer. Everything is clipped to the
// surface, so any coordinates are safe.
//
// Lines are Bresenham lines: the pixel of each step along the major axis is
// the one nearest to the true line, a tie going to the pixel farther from the
// start. Each step is computed on its own, so clipping never shifts a pixel.
//
// Ellipses: the filled ellipse inscribed in the box (x1, y1)-(x2, y2) is the
// set of pixels whose centres lie inside or on the ellipse that touches the
// outer edges of the box's pixels: with w = x2 - x1 + 1, h = y2 - y1 + 1,
//   (2x - x1 - x2)^2 h^2 + (2y - y1 - y2)^2 w^2 <= w^2 h^2,
// exact in integers. The outline is the set's boundary: its pixels that have
// a 4-neighbour outside it. So outline, filled ellipse and pie wedges are made
// of the same pixels, and a 4-connected flood fill started inside an outline
// fills exactly the filled ellipse.
//
// Flood fill is 4-connected (a closed Bresenham outline, which is
// 8-connected, holds it) and runs on an explicit stack of spans.
//
// Ellipse and pie box coordinates are limited to -16384..16383 (the 16-bit
// range of the original screen coordinates) so that the integer tests above
// cannot overflow.
#pragma once

#include <cstdint>
#include <vector>

namespace lomi::platform::raster {

struct Surface {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height, row by row

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

void plot(Surface& surface, int x, int y, std::uint8_t colour);
void line(Surface& surface, int x0, int y0, int x1, int y1, std::uint8_t colour);
void rectangle(Surface& surface, bool filled, int x1, int y1, int x2, int y2, std::uint8_t colour);
void ellipse(Surface& surface, bool filled, int x1, int y1, int x2, int y2, std::uint8_t colour);
// The part of the filled ellipse from the radial through (x3, y3)
// counter-clockwise on the screen to the radial through (x4, y4), both radials
// included. Equal directions give the whole ellipse.
void pie(Surface& surface, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, std::uint8_t colour);
void floodFill(Surface& surface, int x, int y, std::uint8_t boundary, std::uint8_t colour);

}  // namespace lomi::platform::raster

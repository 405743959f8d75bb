// Pixels of lines, rectangles, ellipses, pies, flood fill and images.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/platform/pc.h"
#include "graphics/platform/raster.h"

namespace lomi::platform {
namespace {

using raster::Surface;

// Every pixel starts at colour 0, which picture() prints as '.', so a picture shows just what the
// test drew.
Surface blank(int width, int height) { return {width, height, std::vector<std::uint8_t>(width * height, 0)}; }

// Rows of the surface, '.' for colour 0 and '#' for anything else.
std::vector<std::string> picture(const Surface& s) {
    std::vector<std::string> rows;
    for (int y = 0; y < s.height; ++y) {
        std::string row;
        // Colours 1 and 2 both print as '#', so comparing pictures compares shapes: an outline in
        // 2 filled with 1 can equal a shape drawn in 1 alone.
        for (int x = 0; x < s.width; ++x) row += s.at(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

using Pixels = std::vector<std::string>;

// From (0,0) to (4,2) the true line is at y 0.5 for x 1, and the tie goes to row 1, further from
// the start. Drawn from (4,2) to (0,0) the same column takes row 0, so the order of the end points
// matters.
TEST(Line, BresenhamPixelsWithTiesAwayFromTheStart) {
    struct Case {
        int x0, y0, x1, y1;
        Pixels expected;
    };
    const Case cases[] = {
        {0, 0, 4, 2, {"#....", ".##..", "...##"}},    {4, 2, 0, 0, {"##...", "..##.", "....#"}},
        {0, 0, 1, 4, {"#.", "#.", ".#", ".#", ".#"}}, {0, 2, 4, 2, {".....", ".....", "#####"}},
        {3, 1, 3, 1, {".....", "...#.", "....."}},    {0, 2, 2, 0, {"..#", ".#.", "#.."}},
    };
    for (const Case& c : cases) {
        Surface s = blank(static_cast<int>(c.expected[0].size()), static_cast<int>(c.expected.size()));
        raster::line(s, c.x0, c.y0, c.x1, c.y1, 1);
        EXPECT_EQ(picture(s), c.expected) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
}

// Both corners of a box belong to the shape, so 0 to 4 gives 5 pixels. The pie's centre is (2,2)
// and y grows downwards, so the radial to (2,0) points up; the quarter keeps columns 2 to 4 of
// rows 0 to 2, radials included.
TEST(Ellipse, FilledOutlineAndPieOnSmallBoxes) {
    Surface filled = blank(5, 5), outline = blank(5, 5), even = blank(4, 4), quarter = blank(5, 5);
    raster::ellipse(filled, true, 0, 0, 4, 4, 1);
    raster::ellipse(outline, false, 4, 4, 0, 0, 1);  // corners in either order
    raster::ellipse(even, true, 0, 0, 3, 3, 1);
    // From the radial pointing right, counter-clockwise to the one pointing up.
    raster::pie(quarter, 0, 0, 4, 4, 4, 2, 2, 0, 1);
    EXPECT_EQ(picture(filled), (Pixels{".###.", "#####", "#####", "#####", ".###."}));
    EXPECT_EQ(picture(outline), (Pixels{".###.", "#...#", "#...#", "#...#", ".###."}));
    EXPECT_EQ(picture(even), (Pixels{".##.", "####", "####", ".##."}));
    EXPECT_EQ(picture(quarter), (Pixels{"..##.", "..###", "..###", ".....", "....."}));
}

TEST(Ellipse, DegenerateBoxesAreLines) {
    Surface flat = blank(6, 3), thin = blank(3, 4);
    raster::ellipse(flat, false, 1, 1, 4, 1, 1);
    raster::ellipse(thin, true, 1, 0, 1, 3, 1);
    EXPECT_EQ(picture(flat), (Pixels{"......", ".####.", "......"}));
    EXPECT_EQ(picture(thin), (Pixels{".#.", ".#.", ".#.", ".#."}));
}

// The outline holds a flood fill, which then gives exactly the filled ellipse;
// wedges stay inside it and two opposite halves make it up.
TEST(Ellipse, OutlineFillAndWedgesAgreeWithTheFilledEllipse) {
    // The last box is 2 pixels wide. Its seed column is (10 + 11) / 2 = 10, on the outline itself,
    // so the fill adds nothing and the outline alone has to match the filled ellipse.
    const int boxes[][4] = {{2, 3, 40, 20}, {5, 5, 30, 30}, {1, 1, 12, 37}, {3, 2, 44, 9}, {10, 4, 11, 30}};
    for (const auto& b : boxes) {
        Surface filled = blank(48, 40), held = blank(48, 40), halves = blank(48, 40), wedge = blank(48, 40);
        raster::ellipse(filled, true, b[0], b[1], b[2], b[3], 1);
        raster::ellipse(held, false, b[0], b[1], b[2], b[3], 2);
        // A gap in the outline would let the fill out over the whole 48 by 40 surface, and the
        // comparison of pictures would then fail.
        raster::floodFill(held, (b[0] + b[2]) / 2, (b[1] + b[3]) / 2, 2, 1);
        const int cx = (b[0] + b[2]) / 2, cy = (b[1] + b[3]) / 2;
        // The second call swaps the radials of the first. The two sweeps make a full turn, so
        // together the pies must leave out no pixel, along the cut as well.
        raster::pie(halves, b[0], b[1], b[2], b[3], cx + 7, cy - 3, cx - 7, cy + 3, 1);
        raster::pie(halves, b[0], b[1], b[2], b[3], cx - 7, cy + 3, cx + 7, cy - 3, 1);
        raster::pie(wedge, b[0], b[1], b[2], b[3], cx + 5, cy + 9, cx - 8, cy + 1, 1);
        EXPECT_EQ(picture(held), picture(filled)) << b[0] << "," << b[1] << "," << b[2] << "," << b[3];
        EXPECT_EQ(picture(halves), picture(filled));
        // A wedge may leave pixels of the ellipse empty, so only the one direction is tested. The
        // fatal assertion ends the whole test at the first stray pixel.
        for (std::size_t i = 0; i < wedge.pixels.size(); ++i)
            if (wedge.pixels[i]) {
                ASSERT_TRUE(filled.pixels[i]) << "wedge pixel outside the ellipse";
            }
    }
}

// A closed triangle of Bresenham lines fills exactly its inside: every filled
// pixel's centre is strictly inside the true triangle, and every pixel deep
// enough inside is filled.
TEST(FloodFill, ClosedTriangleFillsExactlyItsInside) {
    // The slanted side runs through the pixels with x + y = 10, which touch only at their corners.
    // A fill that moved diagonally would slip between them; (4,5) is filled, (5,5) is the side
    // itself.
    Surface right = blank(12, 12);
    raster::line(right, 1, 1, 9, 1, 2);
    raster::line(right, 9, 1, 1, 9, 2);
    raster::line(right, 1, 9, 1, 1, 2);
    raster::floodFill(right, 3, 3, 2, 1);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) EXPECT_EQ(right.at(x, y) == 1, x >= 2 && y >= 2 && x + y <= 9) << x << "," << y;

    const double ax = 3, ay = 4, bx = 57, by = 15, cx = 20, cy = 44;
    Surface s = blank(64, 48);
    raster::line(s, 3, 4, 57, 15, 2);
    raster::line(s, 57, 15, 20, 44, 2);
    raster::line(s, 20, 44, 3, 4, 2);
    raster::floodFill(s, 25, 20, 2, 1);
    // Signed distances of (x, y) from the three edges, positive inside.
    auto side = [](double x0, double y0, double x1, double y1, double x, double y) {
        return ((x1 - x0) * (y - y0) - (y1 - y0) * (x - x0)) / std::hypot(x1 - x0, y1 - y0);
    };
    int filled = 0;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            const double depth =
                std::min({side(ax, ay, bx, by, x, y), side(bx, by, cx, cy, x, y), side(cx, cy, ax, ay, x, y)});
            if (s.at(x, y) == 1) {
                ++filled;
                EXPECT_GT(depth, 0.0) << "leak at " << x << "," << y;
            }
            // Nothing is asked of pixels up to 1.5 deep, as the outline's own pixels and the
            // rounding of its lines take up that band.
            if (depth > 1.5) {
                EXPECT_EQ(s.at(x, y), 1) << "unfilled at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(filled, 600);
}

TEST(FloodFill, StopsOnlyAtTheBoundaryColour) {
    Surface s = blank(640, 480);
    raster::rectangle(s, false, 100, 100, 200, 200, 3);  // another colour: no boundary
    raster::floodFill(s, 0, 0, 5, 1);
    for (std::uint8_t p : s.pixels) ASSERT_EQ(p, 1);  // the whole screen, without deep recursion
    raster::floodFill(s, 10, 10, 1, 4);               // starting on the boundary fills nothing
    EXPECT_EQ(s.at(10, 10), 1);
    raster::floodFill(s, -1, 700, 0, 4);  // off the screen: nothing
}

// Drawing on a small surface gives exactly the visible part of the same
// drawing on a large one: clipping never moves a pixel.
TEST(Clipping, ShapesPartlyOrWhollyOffTheScreen) {
    // The margin exceeds the furthest negative coordinate below, -290, so on the large surface,
    // 664 by 648, every shape lies wholly inside and needs no clipping. The pixels there serve as
    // the expected ones.
    constexpr int margin = 300;
    struct Shape {
        const char* name;
        void (*draw)(Surface&, int offset);
    };
    const Shape shapes[] = {
        {"line", [](Surface& s, int o) { raster::line(s, -250 + o, -40 + o, 90 + o, 70 + o, 1); }},
        {"steep line", [](Surface& s, int o) { raster::line(s, 10 + o, -290 + o, 25 + o, 200 + o, 1); }},
        {"rectangle", [](Surface& s, int o) { raster::rectangle(s, false, -20 + o, 5 + o, 30 + o, 90 + o, 1); }},
        {"filled rectangle", [](Surface& s, int o) { raster::rectangle(s, true, 50 + o, 30 + o, 80 + o, -9 + o, 1); }},
        {"ellipse", [](Surface& s, int o) { raster::ellipse(s, false, -100 + o, -60 + o, 70 + o, 50 + o, 1); }},
        {"disc", [](Surface& s, int o) { raster::ellipse(s, true, 40 + o, 20 + o, 140 + o, 120 + o, 1); }},
        {"pie", [](Surface& s,
                   int o) { raster::pie(s, -30 + o, -30 + o, 50 + o, 50 + o, 50 + o, 10 + o, 10 + o, 50 + o, 1); }},
    };
    for (const Shape& shape : shapes) {
        Surface small = blank(64, 48), large = blank(64 + 2 * margin, 48 + 2 * margin);
        shape.draw(small, 0);
        shape.draw(large, margin);
        Surface crop = blank(64, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) crop.at(x, y) = large.at(x + margin, y + margin);
        EXPECT_EQ(picture(small), picture(crop)) << shape.name;
    }
    Surface s = blank(8, 8);
    // The ends are 4000000000 apart, more than a 32-bit int holds, and walking the line pixel by
    // pixel from its start would take as many steps.
    raster::line(s, -2000000000, 5, 2000000000, 5, 1);  // huge coordinates: quick, no overflow
    raster::ellipse(s, true, -2000000000, -2000000000, 2000000000, 2000000000, 1);
    raster::plot(s, 8, 0, 1);
    EXPECT_EQ(s.at(0, 5), 1);
}

// Each test gets a fresh headless PC in the 640 by 480 mode. A fatal failure in SetUp keeps the
// test body from running, so the bodies use the pointer unchecked.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = makeHeadlessPc({});
        ASSERT_TRUE(screen);
        ASSERT_NE(screen->setVideoMode(mode::vga16), 0);
    }
    std::unique_ptr<Pc> screen;
};

TEST_F(ScreenTest, XorImagePutTwiceRestoresThePicture) {
    screen->setColour(9);
    screen->ellipse(Fill::Interior, 10, 10, 60, 40);
    screen->setColour(4);
    screen->moveTo(0, 0);
    screen->lineTo(70, 50);
    const Frame before = screen->renderScreen();

    std::vector<std::uint8_t> image;
    screen->getImage(5, 5, 30, 25, image);
    // The corners are inclusive, so the image is 26 by 21 pixels, and the size is asked with the
    // corners swapped to show that their order does not matter.
    ASSERT_EQ(static_cast<long>(image.size()), screen->imageSize(30, 25, 5, 5));
    screen->putImage(20, 15, image, Put::Xor);
    // Without this check a put that drew nothing would pass the comparison below as well.
    EXPECT_NE(screen->renderScreen().pixels, before.pixels);
    screen->putImage(20, 15, image, Put::Xor);
    EXPECT_EQ(screen->renderScreen().pixels, before.pixels);

    screen->putImage(100, 100, image, Put::Plain);
    for (int y = 0; y <= 20; ++y)
        for (int x = 0; x <= 25; ++x) ASSERT_EQ(screen->pixel(100 + x, 100 + y), screen->pixel(5 + x, 5 + y));
    screen->putImage(630, 470, image, Put::Plain);  // partly off the screen
    screen->putImage(-10, -10, image, Put::Xor);
}

TEST_F(ScreenTest, DamagedImagesAreIgnored) {
    std::vector<std::uint8_t> image;
    screen->getImage(0, 0, 9, 9, image);
    const Frame before = screen->renderScreen();
    image.pop_back();  // shorter than its header says
    // The image was taken before this rectangle is drawn. Painting the area first makes a put that
    // wrongly goes through visible.
    screen->setColour(15);
    screen->rectangle(Fill::Interior, 0, 0, 9, 9);
    const Frame drawn = screen->renderScreen();
    screen->putImage(0, 0, image, Put::Plain);
    screen->putImage(0, 0, {}, Put::Plain);
    EXPECT_EQ(screen->renderScreen().pixels, drawn.pixels);
    EXPECT_NE(drawn.pixels, before.pixels);
}

TEST_F(ScreenTest, DrawingColourAndCurrentPosition) {
    EXPECT_EQ(screen->colour(), 15);  // the highest colour after a mode change
    EXPECT_TRUE(screen->setColour(12));
    screen->moveTo(5, 5);
    screen->lineTo(8, 5);
    screen->lineTo(8, 7);  // goes on from where the last line ended
    EXPECT_EQ(screen->pixel(5, 5), 12);
    EXPECT_EQ(screen->pixel(8, 6), 12);
    EXPECT_EQ(screen->pixel(8, 7), 12);
    EXPECT_EQ(screen->pixel(640, 0), -1);
    // The fill uses colour 12 both to paint and as its boundary. The two lines enclose nothing, so
    // it reaches the far corner.
    screen->floodFill(0, 0, 12);
    EXPECT_EQ(screen->pixel(639, 479), 12);

    ASSERT_NE(screen->setVideoMode(mode::colourText), 0);
    EXPECT_FALSE(screen->setColour(3));  // no drawing colour in a text mode
    screen->lineTo(10, 10);              // and drawing does nothing
    EXPECT_EQ(screen->pixel(0, 0), -1);
}

}  // namespace
}  // namespace lomi::platform

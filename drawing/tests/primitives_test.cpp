/*
 * Checks the drawing helpers pixel by pixel on a headless PC, and two pure calculations, scale
 * fitting and the triangle centroid, by numbers alone. The pixel tests share one global screen:
 * startScreen installs it for a chosen adapter, then each drawing is preceded by a clear and read
 * back as a set of non-zero pixels. Line tests compare that set with the platform's own line plus
 * the expected arrowhead pixels, so an extra or missing pixel on screen fails.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "drawing/primitives.h"
#include "graphics/layout.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screens.h"

namespace lomi::drawing {
namespace {

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

void startScreen(const char* adapter) {
    platform::installPc(platform::makeHeadlessPc({.keyScript = "", .adapter = adapter}));
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(graphics::startGraphicsMode());
}

// Lit means any colour but 0, so something drawn in colour 0 does not show up in the set.
PixelSet litPixels() {
    PixelSet lit;
    const auto& l = graphics::layout();
    for (int y = 0; y < l.ny; ++y)
        for (int x = 0; x < l.nx; ++x)
            if (platform::pc().pixel(x, y) != 0) lit.insert({x, y});
    return lit;
}

void clearScreen() {
    auto& screen = platform::pc();
    screen.setColour(0);
    screen.rectangle(platform::Fill::Interior, 0, 0, graphics::layout().nx - 1, graphics::layout().ny - 1);
    // Set last because the fill needed colour 0; a line drawn in that colour afterwards would be
    // invisible to litPixels.
    screen.setColour(15);
}

// The pixels of the platform's own line between the rounded ends.
PixelSet bareLine(int x1, int y1, int x2, int y2) {
    clearScreen();
    platform::pc().moveTo(x1, y1);
    platform::pc().lineTo(x2, y2);
    PixelSet lit = litPixels();
    clearScreen();
    return lit;
}

// Clears before drawing and returns a copy of the pixels, so in a comparison it does not matter
// whether this or bareLine is evaluated first.
PixelSet drawn(float x1, float y1, float x2, float y2, int style) {
    clearScreen();
    styledLine(x1, y1, x2, y2, style);
    return litPixels();
}

PixelSet with(PixelSet base, std::initializer_list<Pixel> extra) {
    base.insert(extra);
    return base;
}

TEST(FitScale, LimitsByTheTighterDirection) {
    graphics::layout().xs = 1.0f;
    graphics::layout().ys = 1.0f;
    const graphics::Rect area{20, 40, 620, 440};
    // The area is 600 x 400: 0.65 * 400 / 100 = 2.6 is below 0.65 * 600 / 100 = 3.9.
    EXPECT_DOUBLE_EQ(fitScale(100, 100, 0.65, 0.65, area), 2.6);  // height limits
    EXPECT_DOUBLE_EQ(fitScale(300, 100, 0.65, 0.65, area), 1.3);  // width limits

    // On 640 x 350 the same drawing is measured in the flatter pixels.
    graphics::layout().ys = static_cast<float>(350 * 0.0020833333333333333);
    // ys is now 350 / 480, about 0.729, so the height allows about 3.57, still under the 3.9 of
    // the width.
    EXPECT_NEAR(fitScale(100, 100, 0.65, 0.65, area), 260.0 / (100 * 0.7291666), 1e-5);
    EXPECT_DOUBLE_EQ(fitScale(300, 100, 0.65, 0.65, area), 1.3);
}

TEST(StyledLine, DimensionLinesHaveOutwardArrowheads) {
    startScreen("vga");
    // Each head adds two pixel pairs: one pixel in from the end and one aside, then two in and two
    // aside.
    EXPECT_EQ(drawn(100, 50, 200, 50, line_style::dimension),
              with(bareLine(100, 50, 200, 50),
                   {{101, 49}, {101, 51}, {102, 48}, {102, 52}, {199, 49}, {199, 51}, {198, 48}, {198, 52}}));
    EXPECT_EQ(drawn(50, 200, 50, 300, line_style::dimension),
              with(bareLine(50, 200, 50, 300),
                   {{49, 201}, {51, 201}, {48, 202}, {52, 202}, {49, 299}, {51, 299}, {48, 298}, {52, 298}}));
    // Ends are rounded half away from zero before the arrowheads are placed.
    EXPECT_EQ(drawn(99.5f, 50.2f, 199.4f, 50.2f, line_style::dimension),
              with(bareLine(100, 50, 199, 50),
                   {{101, 49}, {101, 51}, {102, 48}, {102, 52}, {198, 49}, {198, 51}, {197, 48}, {197, 52}}));
}

TEST(StyledLine, AxisLinesPointToTheSecondEnd) {
    startScreen("vga");
    EXPECT_EQ(drawn(50, 300, 50, 200, line_style::axis),
              with(bareLine(50, 300, 50, 200), {{49, 201}, {51, 201}, {48, 202}, {52, 202}}));
    EXPECT_EQ(drawn(100, 50, 200, 50, line_style::axis),
              with(bareLine(100, 50, 200, 50), {{199, 49}, {199, 51}, {198, 48}, {198, 52}}));
    // On the diagonal, one back and one aside adds up to 1.41 pixels along one axis, rounded to 1;
    // two and two gives 2.83, rounded to 3.
    EXPECT_EQ(drawn(0, 100, 100, 0, line_style::axis),
              with(bareLine(0, 100, 100, 0), {{99, 0}, {100, 1}, {100, 3}, {97, 0}}));
}

TEST(StyledLine, PlainLinesTruncateAndOtherStylesDrawNothing) {
    startScreen("vga");
    EXPECT_EQ(drawn(10.9f, 20.9f, 30.9f, 20.9f, line_style::plain), bareLine(10, 20, 30, 20));
    // Truncation goes towards zero: -10.9 becomes -10, not -11. The start is off screen, but it
    // sets the slope of the visible part.
    EXPECT_EQ(drawn(-10.9f, 20.9f, 30.9f, 40.9f, line_style::plain), bareLine(-10, 20, 30, 40));
    for (int style : {0, 5, 13, 15, 255}) EXPECT_TRUE(drawn(10, 10, 100, 10, style).empty()) << style;
    // The ends differ by about a millionth, too short to give a direction; not even a single pixel
    // is expected.
    EXPECT_TRUE(drawn(10, 10, 10.000001f, 10.000001f, line_style::axis).empty());
}

TEST(Triangle, OutlinedOrFilled) {
    startScreen("vga");
    clearScreen();
    platform::pc().setColour(4);
    triangle(fill_mode::outline, 100, 100, 160, 100, 100, 160);
    const PixelSet outline = litPixels();
    EXPECT_EQ(platform::pc().pixel(110, 110), 0);

    clearScreen();
    platform::pc().setColour(4);
    triangle(fill_mode::filled, 100, 100, 160, 100, 100, 160);
    EXPECT_EQ(platform::pc().pixel(110, 110), 4);
    // Just inside the sharp lower corner, where x + y = 259 against 260 on the hypotenuse.
    EXPECT_EQ(platform::pc().pixel(101, 158), 4);
    EXPECT_EQ(platform::pc().pixel(140, 140), 0);  // beyond the hypotenuse
    const PixelSet filled = litPixels();
    // The triangle covers about 60 * 60 / 2 = 1800 pixels, far more than its outline.
    EXPECT_GT(filled.size(), outline.size() + 1000);
    for (const Pixel& p : filled) {
        // The hypotenuse has x + y = 260; one more is allowed for rounding, and anything beyond
        // means the fill leaked.
        EXPECT_LE(p.first + p.second, 261);
        EXPECT_GE(p.first, 100);
        EXPECT_GE(p.second, 100);
    }

    // Coinciding corners draw one pixel and the fill starts on it, filling nothing.
    clearScreen();
    platform::pc().setColour(4);
    triangle(fill_mode::filled, 50, 60, 50, 60, 50, 60);
    EXPECT_EQ(litPixels(), (PixelSet{{50, 60}}));
}

struct MarkCase {
    const char* adapter;
    bool outlined;
};

// GoogleTest finds this overload by its name and uses it to print the parameter when a case fails.
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.adapter << (c.outlined ? ", outlined" : ""); }

class Marks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(Marks, QuartersAndOutlineByColourCount) {
    startScreen(GetParam().adapter);
    const auto& l = graphics::layout();
    const int cx = 300, cy = 100, r = 5;
    // The radius is scaled separately in each direction and the results truncated, giving the
    // ring's bounding box.
    const int left = static_cast<int>(cx - l.xs * r), right = static_cast<int>(cx + l.xs * r);
    const int top = static_cast<int>(cy - l.ys * r), bottom = static_cast<int>(cy + l.ys * r);

    // The ellipse outline alone, to find its pixels.
    clearScreen();
    // Any non-zero colour would do, since only the positions of the ring are kept.
    platform::pc().setColour(1);
    platform::pc().ellipse(platform::Fill::Outline, left, top, right, bottom);
    const PixelSet ring = litPixels();

    for (auto [draw, colours] : {std::pair{&centroidMark, services::colours().centroidMark},
                                 std::pair{&shearCentreMark, services::colours().shearCentreMark}}) {
        clearScreen();
        draw(cx, cy, r);
        auto& screen = platform::pc();
        // The colour left set tells which part was drawn last: the outline in the disc colour, or
        // else a quarter.
        EXPECT_EQ(screen.colour(), GetParam().outlined ? colours.disc : colours.quarter);
        // Inside: upper-right and lower-left quarters in the quarter colour.
        EXPECT_EQ(screen.pixel(right - 2, cy - 1), colours.quarter);
        EXPECT_EQ(screen.pixel(left + 2, cy + 1), colours.quarter);
        // Ring pixels of the upper-right quarter show whether the outline was drawn.
        int ringInDisc = 0, ringInQuarter = 0;
        for (auto [x, y] : ring) {
            // Keeps only pixels strictly right of and above the centre, leaving out the centre
            // lines where quarters meet.
            if (x <= cx || y >= cy) continue;
            if (screen.pixel(x, y) == colours.disc) ++ringInDisc;
            if (screen.pixel(x, y) == colours.quarter) ++ringInQuarter;
        }
        if (GetParam().outlined) {
            EXPECT_GT(ringInDisc, 0);
            EXPECT_EQ(ringInQuarter, 0);
        } else {
            EXPECT_EQ(ringInDisc, 0);
            EXPECT_GT(ringInQuarter, 0);
        }
    }
    // The fixed colour numbers hold for 16-colour modes only; the other modes skip this check.
    if (l.colours == 16) {
        EXPECT_EQ(services::colours().centroidMark.disc, 9);
        EXPECT_EQ(services::colours().shearCentreMark.disc, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, Marks,
                         ::testing::Values(MarkCase{"vga", false}, MarkCase{"ega64", false}, MarkCase{"cga", true},
                                           MarkCase{"hercules", true}),
                         [](const auto& info) { return std::string(info.param.adapter); });

TEST(RightTriangle, CentroidAndArea) {
    struct Case {
        std::array<double, 3> x, y;
        double xc, yc, area;
    };
    // The right angle falls on a different corner from case to case, so the result must not depend
    // on corner order. In the last one it is at (3, 4): the centroid is the corner average, (0 + 3
    // + 3) / 3 = 2 and (4 + 0 + 4) / 3 = 8 / 3.
    const Case cases[] = {
        {{0, 3, 0}, {0, 0, 3}, 1, 1, 4.5},
        {{3, 0, 0}, {0, 0, 4}, 1, 4.0 / 3, 6},  // longest side P0P2
        {{0, 0, 3}, {0, 4, 0}, 1, 4.0 / 3, 6},  // longest side P1P2
        {{0, 3, 3}, {4, 0, 4}, 2, 8.0 / 3, 6},  // longest side P0P1
    };
    for (const Case& c : cases) {
        const TriangleCentroid t = rightTriangleCentroid(c.x, c.y);
        EXPECT_DOUBLE_EQ(t.xc, c.xc);
        EXPECT_DOUBLE_EQ(t.yc, c.yc);
        EXPECT_DOUBLE_EQ(t.area, c.area);
    }
}

}  // namespace
}  // namespace lomi::drawing

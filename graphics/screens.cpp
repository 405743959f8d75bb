/*
 * Switches the display to graphics and derives from the granted mode the layout and colour roles
 * that drawing relies on. startGraphicsMode() leaves the layout's panel rectangle alone;
 * probeGraphicsMode() adds it after a successful start. The rounding and panel filling work on
 * pixel coordinates and keep no state here.
 */
#include "graphics/screens.h"

#include <array>
#include <cmath>
#include <limits>

#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"

namespace lomi::graphics {

namespace {

// The modes asked for, best first.
constexpr std::array graphicsModes = {
    platform::mode::vga16,   platform::mode::vga2,     platform::mode::ega16,
    platform::mode::egaMono, platform::mode::hercules, platform::mode::cga2,
};

}  // namespace

bool startGraphicsMode() {
    auto& screen = platform::pc();
    bool granted = false;
    for (int mode : graphicsModes) {
        if (screen.setVideoMode(mode) != 0) {
            granted = true;
            break;
        }
    }
    if (!granted) return false;

    screen.setWrap(false);
    // Read only after a mode is granted, since size, colours and monitor describe the mode now
    // set.
    const platform::VideoConfig config = screen.videoConfig();
    GraphicsLayout& l = layout();
    l.nx = config.pixelWidth;
    l.ny = config.pixelHeight;
    l.textColumns = config.textColumns;
    l.textRows = config.textRows;
    l.colours = config.colours;
    l.adapter = config.adapter;
    services::assignGraphicsRoles(services::colours(), config.colours, config.monitor == platform::Monitor::Mono);
    // The factors are 1/640 and 1/480, scaling a 640 x 480 virtual screen: a mode of 640 x 350
    // gives xs = 1 and ys of about 0.729.
    l.xs = static_cast<float>(l.nx * 0.0015625);
    l.ys = static_cast<float>(l.ny * 0.0020833333333333333);
    return true;
}

bool probeGraphicsMode() {
    if (!startGraphicsMode()) {
        platform::pc().restoreStartMode();
        return false;
    }
    GraphicsLayout& l = layout();
    l.panel = Rect{1, 1, l.nx - 1, l.ny - 1};
    return true;
}

std::int32_t nearestInt(double x) {
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it
    // as for values out of range. Ordinary halves move outward: 2.5 gives 3 and -2.5 gives -3.
    if (std::isnan(x)) return 0;
    const double rounded = x >= 0 ? x + 0.5 : x - 0.5;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (rounded <= lowest) return std::numeric_limits<std::int32_t>::min();
    if (rounded >= highest) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);  // truncates toward zero
}

void fillPanel(int colour, const Rect& area) { fillPanel(colour, area.x1, area.y1, area.x2, area.y2); }

void fillPanel(int colour, int x1, int y1, int x2, int y2) {
    auto& screen = platform::pc();
    // Set before the size test, so the colour changes even when nothing is filled. Corners 10 and
    // 12 leave the single column 11; 10 and 11 leave none.
    screen.setColour(colour);
    // A rectangle without an inside has nothing to fill; the platform would
    // otherwise fill the swapped corners.
    if (x2 - x1 < 2 || y2 - y1 < 2) return;
    screen.rectangle(platform::Fill::Interior, x1 + 1, y1 + 1, x2 - 1, y2 - 1);
}

}  // namespace lomi::graphics

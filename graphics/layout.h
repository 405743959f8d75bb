// The graphics mode of the run and the services all graphic screens share.
#pragma once

#include <cstdint>
#include <string_view>

namespace lomi::graphics {

struct Rect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct GraphicsLayout {
    int nx = 0;  // pixel width of the mode
    int ny = 0;  // pixel height
    int textColumns = 0;
    int textRows = 0;
    int colours = 0;
    int adapter = 0;  // the platform's adapter kind, as an integer
    bool colourGraphicsAdapter = false;
    float xs = 0;  // nx / 640
    float ys = 0;  // ny / 480
    Rect panel;
    Rect list;
};

GraphicsLayout& layout();

// Sets the first graphics mode the display grants, fills the layout and the
// graphics roles of the colour scheme. False when no mode can be set.
bool startGraphicsMode();

// Halves away from zero.
std::int32_t nearestInt(double x);

}  // namespace lomi::graphics

// The layout of the graphics mode of the run, as every graphic screen reads it.
#pragma once

#include "graphics/platform/pc.h"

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
    float xs = 0;  // nx / 640
    float ys = 0;  // ny / 480
    platform::Adapter adapter = platform::Adapter::Vga;
    Rect panel;
    Rect list;
};

// The one layout of the run, filled by startGraphicsMode (screens.h).
GraphicsLayout& layout();

}  // namespace lomi::graphics

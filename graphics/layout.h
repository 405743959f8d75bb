// The layout of the graphics mode of the run, as every graphic screen reads it.
#pragma once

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

// The one layout of the run, filled by startGraphicsMode (screens.h).
GraphicsLayout& layout();

}  // namespace lomi::graphics

/*
 * Draws a title screen of four raised letter tiles above two wide picture tiles, then waits for a
 * key. Everything is derived from the layout's panel: titleTiles splits it into rectangles,
 * titleFonts sizes the fonts from those rectangles and the layout's scale, and the drawing helpers
 * place their content relative to a tile. The two line pictures are constant data in a virtual
 * box, mapped to pixels by TileBox and painted by drawPicture. Drawing goes through the shared
 * platform screen, whose current colour, position and font carry over from call to call, so each
 * helper sets its colour first and a font must be selected before its text.
 */
#include "drawing/title_screen.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "drawing/primitives.h"
#include "drawing/raster_fonts.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screens.h"

namespace lomi::drawing {

namespace {

using graphics::GraphicsLayout;
using graphics::nearestInt;
using graphics::Rect;
using services::ColourScheme;

constexpr std::string_view noFontFiles = "Non si trovano i file di font. Copiarli nel direttorio corrente";
constexpr std::string_view wordsFontMissing = "Errore: non si riesce a fissare il font. Manca il file .FON";
constexpr std::string_view lettersFontMissing = "Errore: non si riesce a fissare il font.";
constexpr const char* letters[] = {"L", "O", "M", "I"};

// Two triangles split along the diagonal from top right to bottom left, light above and shadow
// below, cover the tile plus 3 pixels on each side. The face is painted last over the middle,
// which leaves only a 3 pixel rim visible. Neighbouring tiles lie 8 pixels apart, so their rims
// don't meet.
void raisedTile(const Rect& t, int face) {
    const ColourScheme& c = services::colours();
    auto& screen = platform::pc();
    auto s16 = [](int v) { return static_cast<std::int16_t>(v); };
    screen.setColour(c.bevelLight);
    triangle(fill_mode::filled, s16(t.x1 - 3), s16(t.y1 - 3), s16(t.x2 + 3), s16(t.y1 - 3), s16(t.x1 - 3),
             s16(t.y2 + 3));
    screen.setColour(c.bevelShadow);
    triangle(fill_mode::filled, s16(t.x2 + 3), s16(t.y2 + 3), s16(t.x2 + 3), s16(t.y1 - 3), s16(t.x1 - 3),
             s16(t.y2 + 3));
    screen.setColour(face);
    screen.rectangle(platform::Fill::Interior, t.x1, t.y1, t.x2, t.y2);
}

// --- The two pictures --------------------------------------------------------
//
// Points are given in a box 640 wide and 380 high, scaled into the tile. Every
// line is drawn in the logo shadow; the fills then colour the regions those
// lines close, so that each flood stops at one colour.

struct Point {
    int x, y;
};

// The pictures name a role instead of a colour because they are built at program start; roleColour
// looks up the scheme only when drawing.
enum class Role { Shadow, Accent, Text, Words };

struct Fill {
    // The seed must lie strictly inside a region closed by the picture's lines, or the flood runs
    // out into the rest of the tile.
    Point seed;
    Role colour;
    bool onCga;  // false: left out on the colour graphics adapter, where it would swamp the picture
};

struct Picture {
    // Each polyline needs at least one point, as drawPicture reads its front. It may stay open
    // where another line closes the region: the weld 355,100 to 325,100 to 355,130 gets its third
    // side from the web.
    std::vector<std::vector<Point>> lines;  // polylines
    std::vector<Fill> fills;
};

// A welded I-section with its four weld triangles and its centroid.
const Picture weldedSection = {
    {
        {{200, 50},
         {560, 50},
         {560, 100},
         {405, 100},
         {405, 290},
         {560, 290},
         {560, 340},
         {200, 340},
         {200, 290},
         {355, 290},
         {355, 100},
         {200, 100},
         {200, 50}},
        {{355, 100}, {325, 100}, {355, 130}},
        {{405, 100}, {435, 100}, {405, 130}},
        {{355, 290}, {325, 290}, {355, 260}},
        {{405, 290}, {435, 290}, {405, 260}},
    },
    {
        {{380, 75}, Role::Shadow, false},
        {{345, 108}, Role::Accent, true},
        {{415, 108}, Role::Accent, true},
        {{345, 282}, Role::Accent, true},
        {{415, 282}, Role::Accent, true},
    },
};

// A girder in elevation: two flanges, end plates, four pairs of stiffeners
// and its two supports.
const Picture stiffenedGirder = [] {
    Picture p;
    p.lines = {
        {{30, 180},
         {610, 180},
         {610, 200},
         {600, 200},
         {600, 320},
         {610, 320},
         {610, 340},
         {30, 340},
         {30, 320},
         {40, 320},
         {40, 200},
         {30, 200},
         {30, 180}},
        {{40, 200}, {600, 200}},
        {{40, 320}, {600, 320}},
        {{80, 340}, {56, 372}, {104, 372}, {80, 340}},
        {{560, 340}, {536, 372}, {584, 372}, {560, 340}},
    };
    // The first two seeds lie in the flange strips, between 180 and 200 and between 320 and 340;
    // the other two lie in the support triangles.
    p.fills = {{{320, 190}, Role::Shadow, true},
               {{320, 330}, Role::Shadow, true},
               {{80, 362}, Role::Words, true},
               {{560, 362}, Role::Words, true}};
    // Each pass adds two uprights 7 units either side of x and a seed midway. For x = 150 they
    // stand at 143 and 157, and the flange lines at 200 and 320 close the strip.
    for (int x : {150, 260, 380, 490}) {
        p.lines.push_back({{x - 7, 200}, {x - 7, 320}});
        p.lines.push_back({{x + 7, 200}, {x + 7, 320}});
        p.fills.push_back({{x, 260}, Role::Accent, true});
    }
    return p;
}();

int roleColour(Role role) {
    const ColourScheme& c = services::colours();
    switch (role) {
        case Role::Shadow: return c.logoShadow;
        case Role::Accent: return c.logoAccent;
        case Role::Text: return c.logoText;
        case Role::Words: return c.logoWords;
    }
    return c.logoShadow;
}

// Maps picture units to screen pixels, scaling each axis on its own, so 0 and 640 fall on the
// tile's left and right edges. In a tile from x 325 to 633, u = 380 gives 325 + nearest(182.875) =
// 508.
class TileBox {
public:
    explicit TileBox(const Rect& tile) : tile_(tile) {}
    int x(int u) const { return tile_.x1 + nearestInt(u * ((tile_.x2 - tile_.x1) / 640.0)); }
    int y(int v) const { return tile_.y1 + nearestInt(v * ((tile_.y2 - tile_.y1) / 380.0)); }

private:
    Rect tile_;
};

void drawPicture(const Picture& picture, const Rect& tile, bool cga) {
    auto& screen = platform::pc();
    const TileBox box(tile);
    const int outline = services::colours().logoShadow;
    screen.setColour(outline);
    // All lines must be drawn before the first fill, since a flood is stopped only by the outline
    // colour.
    for (const auto& line : picture.lines) {
        screen.moveTo(box.x(line.front().x), box.y(line.front().y));
        for (const Point& p : line) screen.lineTo(box.x(p.x), box.y(p.y));
    }
    for (const Fill& fill : picture.fills) {
        // On CGA this drops just the body of the welded section; its welds and the whole girder
        // are still filled.
        if (cga && !fill.onCga) continue;
        screen.setColour(roleColour(fill.colour));
        screen.floodFill(box.x(fill.seed.x), box.y(fill.seed.y), outline);
    }
}

// The centroid of the section: a disc with two quarters in the accent.
void centroid(const Rect& tile) {
    auto& screen = platform::pc();
    const TileBox box(tile);
    // The disc spans 18 units either side of 380, 195, the middle of the section's 200 to 560 by
    // 50 to 340 extent. It becomes an ellipse when the tile scales the axes differently.
    const int x1 = box.x(362), y1 = box.y(177), x2 = box.x(398), y2 = box.y(213);
    const int cx = box.x(380), cy = box.y(195);
    screen.setColour(services::colours().logoText);
    screen.ellipse(platform::Fill::Interior, x1, y1, x2, y2);
    screen.setColour(services::colours().logoAccent);
    screen.pie(x1, y1, x2, y2, x2, cy, cx, y1);  // upper right
    screen.pie(x1, y1, x2, y2, x1, cy, cx, y2);  // lower left
}

void drawText(int colour, int x, int y, std::string_view text) {
    auto& screen = platform::pc();
    screen.setColour(colour);
    screen.moveTo(x, y);
    screen.outFontText(text);
}

}  // namespace

TitleTiles titleTiles(const Rect& panel) {
    TitleTiles tiles;
    // The 40 is five gaps of 8 across four tiles, and the 24 three gaps of 8 down two rows.
    // Rounding can shift the last margin: a panel from 1 to 639 gives cw = nearest(149.5) = 150,
    // so the fourth tile ends at 633, leaving 6.
    const int cw = nearestInt((panel.x2 - panel.x1 - 40) * 0.25);
    const int ch = nearestInt((panel.y2 - panel.y1 - 24) * 0.5);
    for (int k = 0; k < 4; ++k) {
        Rect& t = tiles.upper[static_cast<std::size_t>(k)];
        t.x1 = (cw + 8) * k + panel.x1 + 8;
        t.x2 = t.x1 + cw;
        t.y1 = panel.y1 + 8;
        t.y2 = t.y1 + ch;
    }
    for (int k = 0; k < 2; ++k) {
        Rect& t = tiles.lower[static_cast<std::size_t>(k)];
        t.x1 = static_cast<int>((k * cw + 8.0 * k) * 2 + panel.x1 + 8);
        // A lower tile spans two upper tiles and the gap between them, which keeps the edges
        // aligned: with cw = 150, the second runs from 325 to 325 + 300 + 8 = 633.
        t.x2 = static_cast<int>(2.0 * cw + t.x1 + 8);
        t.y1 = ch + 8 + panel.y1 + 8;
        t.y2 = t.y1 + ch;
    }
    return tiles;
}

TitleFonts titleFonts(const GraphicsLayout& layout, const TitleTiles& tiles) {
    // The upper tiles share one size, so any of them would serve. The casts truncate: a tile 150
    // by 227 asks for letters 181 high and 120 wide.
    const Rect& letterTile = tiles.upper[2];
    return {helvOptions(static_cast<int>(30 * layout.ys), static_cast<int>(24 * layout.xs)),
            helvOptions(static_cast<int>(0.8 * (letterTile.y2 - letterTile.y1)),
                        static_cast<int>(0.8 * (letterTile.x2 - letterTile.x1)))};
}

void showTitleScreen() {
    auto& screen = platform::pc();
    const GraphicsLayout& layout = graphics::layout();
    const ColourScheme& c = services::colours();

    // Never used by name, but it must be created before the first selectFont and stays alive until
    // the function returns.
    const RasterFonts registered(noFontFiles);

    const TitleTiles tiles = titleTiles(layout.panel);
    graphics::fillPanel(c.panel, layout.panel);
    for (const Rect& t : tiles.upper) raisedTile(t, c.panel);
    for (const Rect& t : tiles.lower) raisedTile(t, c.logoText);

    const bool cga = layout.adapter == platform::Adapter::Cga;
    drawPicture(weldedSection, tiles.lower[1], cga);
    // The disc goes on after the picture, because the flood of the section's body would otherwise
    // paint over it.
    centroid(tiles.lower[1]);
    drawPicture(stiffenedGirder, tiles.lower[0], cga);

    const TitleFonts fonts = titleFonts(layout, tiles);
    const auto xs = [&](double v) { return static_cast<int>(v * layout.xs); };
    const auto ys = [&](double v) { return static_cast<int>(v * layout.ys); };
    // A negative result means no font was selected. The words are all written before the letter
    // font replaces this one, as drawText uses whichever font is current.
    if (screen.selectFont(fonts.words) < 0) stopForFonts(wordsFontMissing);
    const Rect& left = tiles.lower[0];
    const Rect& right = tiles.lower[1];
    drawText(c.logoAccent, right.x1 + xs(20), right.y1 + ys(6), "per");
    drawText(c.logoWords, left.x1 + xs(15), left.y1 + ys(6), "progetto");
    drawText(c.logoWords, left.x1 + xs(15), left.y1 + ys(56), "e realizzazione");

    if (screen.selectFont(fonts.letters) < 0) stopForFonts(lettersFontMissing);
    const int w = tiles.upper[0].x2 - tiles.upper[0].x1, h = tiles.upper[0].y2 - tiles.upper[0].y1;
    for (int k = 0; k < 4; ++k) {
        const Rect& t = tiles.upper[static_cast<std::size_t>(k)];
        drawText(c.logoText, t.x1 + static_cast<int>((k == 3 ? 0.3 : 0.1) * w), t.y1 + static_cast<int>(0.1 * h),
                 letters[k]);
    }

    // Any key ends the title; an extended key's second code is left for the
    // next key wait, which discards it.
    screen.readCharNoEcho();
}

}  // namespace lomi::drawing

#include "output/dxf_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "section/geometry.h"

namespace lomi::output {

namespace {

constexpr double frameWidth = 1300, frameHeight = 975;
constexpr std::int16_t borderColour = 5;
constexpr std::int16_t outlineColour = 5;
constexpr std::int16_t dimensionColour = 4;

// Lower-left corners of the view frames on the sheet, in sheet units.
constexpr DxfPoint sectionFrame{-1400, 75, 0};
constexpr DxfPoint planFrame{-1400, -1050, 0};
constexpr DxfPoint lateralFrame{100, 75, 0};

double candidateScale(double width, double height) {
    return height / width > frameHeight / frameWidth ? 0.9 * frameHeight / height : 0.9 * frameWidth / width;
}

// The text height of the dimensions at scale k: a thirtieth of a frame.
double textHeightAt(double k) { return frameHeight / (30 * k); }

// Where the three views stand at scale k with their dimensions laid out at
// that scale's text height: each view's box, all its dimensions with it,
// starts 5 % of the frame in from the frame's lower-left corner. The section
// and the plan view share their left end, so that the plan stands under the
// section, and the section and the lateral view their bottom, so that they
// stand side by side.
struct SheetLayout {
    FamilyViews views;  // laid out at the text height of the scale
    ViewPlacement placement;
    bool fits = false;  // each view's box fills at most 90 % of its frame
};

SheetLayout sheetLayout(const DrawingInput& input, double k, double ell) {
    const double h = textHeightAt(k);
    SheetLayout layout{.views = familyViews(input.dimensions, ell, h, ell), .placement = {}, .fits = false};
    const ViewBox section = viewBox(layout.views, DxfView::Section, h);
    const ViewBox lateral = viewBox(layout.views, DxfView::Lateral, h);
    const ViewBox plan = viewBox(layout.views, DxfView::Plan, h);
    const double left = std::min(section.u0, plan.u0);
    const double bottom = std::min(section.v0, lateral.v0);
    ViewPlacement& p = layout.placement;
    const auto inset = [k](DxfPoint frame, double u, double v) -> DxfPoint {
        return {(frame.x + 0.05 * frameWidth) / k - u, (frame.y + 0.05 * frameHeight) / k - v, 0};
    };
    p.sectionOrigin = inset(sectionFrame, left, bottom);
    p.planOrigin = inset(planFrame, left, plan.v0);
    p.lateralOrigin = inset(lateralFrame, lateral.u0, bottom);
    p.textHeight = h;
    p.pieceLength = ell;
    const auto within = [k](double low, double high, double room) { return (high - low) * k <= 0.9 * room; };
    layout.fits = within(left, section.u1, frameWidth) && within(bottom, section.v1, frameHeight) &&
                  within(left, plan.u1, frameWidth) && within(plan.v0, plan.v1, frameHeight) &&
                  within(lateral.u0, lateral.u1, frameWidth) && within(bottom, lateral.v1, frameHeight);
    return layout;
}

// Where each text stands at scale k, in text heights: its row across its
// line, and on which side of its segment's middle it stands along it
// (stepped texts by their step). Between two scales with the same rows every
// box grows with the text height, so a smaller scale fits if a larger one
// does.
std::vector<long> textRows(const SheetLayout& layout) {
    const double h = layout.placement.textHeight;
    std::vector<long> rows;
    for (const ViewDimension& d : layout.views.dimensions) {
        rows.push_back(std::lround(8 * d.shift.across / h));
        rows.push_back(d.stepped ? std::lround(8 * d.shift.along / h) : (d.shift.along > 0) - (d.shift.along < 0));
    }
    return rows;
}

// The plates alone fill 90 % of a frame at the outline scale, so the views
// with their dimensions fit only at a smaller one. Whether they fit is not
// monotone in k: texts change rows as the text height grows. The search
// walks down from the outline scale in steps of 2^(1/16), splits the range
// at each scale where a text changes row (to a part in 2^40) and searches
// each piece, from the largest scale down, for its largest fitting scale
// (within a piece, by halving the step to a part in 2^40); the first found
// is the drawing's.
double fittingScale(const DrawingInput& input, double startScale, double ell) {
    if (!(startScale > 0.0) || !std::isfinite(startScale)) return startScale;
    const auto layoutAt = [&](double k) { return sheetLayout(input, k, ell); };
    // The largest fitting scale of [low, high), `low` fitting, `high` not,
    // the rows the same between them.
    const auto narrow = [&](double low, double high) {
        for (int i = 0; i < 40; ++i) {
            const double middle = (low + high) / 2;
            (layoutAt(middle).fits ? low : high) = middle;
        }
        return low;
    };
    SheetLayout first = layoutAt(startScale);
    if (first.fits) return startScale;
    double tooLarge = startScale;  // the last scale tried, which does not fit
    std::vector<long> rows = textRows(first);
    constexpr double step = 0.9576032806985737;  // 2^(-1/16)
    int changes = 0;
    for (int i = 1; i <= 64 * 16;) {
        const double k = startScale * std::pow(step, i);
        const SheetLayout at = layoutAt(k);
        if (textRows(at) == rows) {
            if (at.fits) return narrow(k, tooLarge);
            tooLarge = k, ++i;
            continue;
        }
        // A text changes row between k and tooLarge: find where, then search
        // the piece above the change, then the one below it.
        double low = k, high = tooLarge;
        for (int j = 0; j < 40; ++j) {
            const double middle = (low + high) / 2;
            (textRows(layoutAt(middle)) == rows ? high : low) = middle;
        }
        if (layoutAt(high).fits) return narrow(high, tooLarge);
        const SheetLayout below = layoutAt(low);
        if (below.fits) return low;
        tooLarge = low, rows = textRows(below);
        if (++changes > 256) ++i;  // rows that change at every step: walk on
    }
    return tooLarge;
}

DxfPoint originOf(DxfView view, const ViewPlacement& placement) {
    switch (view) {
        case DxfView::Section: return placement.sectionOrigin;
        case DxfView::Lateral: return placement.lateralOrigin;
        case DxfView::Plan: return placement.planOrigin;
    }
    return {};
}

std::string_view layerOf(DxfView view) {
    switch (view) {
        case DxfView::Section: return "SECTION";
        case DxfView::Lateral: return "VIEW";
        case DxfView::Plan: return "PLAN";
    }
    return "0";
}

// A hidden rectangle's four edges, each from its left or lower end: a reader
// that dashes a line from its start with a pattern of its own then dashes the
// two faces of a plate in phase, where the rectangle's sides would run in
// opposite directions.
void writeHiddenRectangle(DxfWriter& writer, DxfPoint a, DxfPoint c, std::string_view layer) {
    const DxfPoint corners[] = {a, {c.x, a.y, 0}, c, {a.x, c.y, 0}};
    for (int i = 0; i < 4; ++i) {
        DxfPoint from = corners[i], to = corners[(i + 1) % 4];
        if (to.x < from.x || (to.x == from.x && to.y < from.y)) std::swap(from, to);
        writer.writeLine(from, to, layer, outlineColour, "HIDDEN");
    }
}

// The outlines of one view (its rectangles, and the welds of the section
// view), without dimensions: the content of the view's block.
void writeViewOutline(DxfWriter& writer, const FamilyViews& views, DxfView view, const ViewPlacement& placement) {
    const DxfPoint o = originOf(view, placement);
    for (const ViewRectangle& r : views.rectangles) {
        if (r.view != view) continue;
        const DxfPoint a{o.x + r.u1, o.y + r.v1, 0}, c{o.x + r.u2, o.y + r.v2, 0};
        if (r.linetype == "HIDDEN")
            writeHiddenRectangle(writer, a, c, layerOf(view));
        else
            writer.writeRectangle(a, c, outlineColour, layerOf(view), r.linetype);
    }
    if (view != DxfView::Section) return;
    for (const ViewWeld& w : views.welds) {
        const DxfPoint joint{o.x + w.u, o.y + w.v, 0};
        const DxfPoint alongWeb{joint.x, joint.y + w.alongWeb * w.leg, 0};
        const DxfPoint alongFlange{joint.x + w.alongFlange * w.leg, joint.y, 0};
        writer.writeTrace(joint, alongWeb, alongFlange, alongFlange, "SECTION", outlineColour);
    }
}

void writeViewDimensions(DxfWriter& writer, const FamilyViews& views, DxfView view, const ViewPlacement& placement) {
    const DxfPoint o = originOf(view, placement);
    for (const ViewDimension& d : views.dimensions) {
        if (d.view != view) continue;
        writer.writeDimension({o.x + d.u1, o.y + d.v1, 0}, {o.x + d.u2, o.y + d.v2, 0}, placement.textHeight, "QUOTE",
                              dimensionColour, "CONTINUOUS", d.value, d.shift);
        if (const std::optional<LayoutSegment> leader = dimensionLeader(d, placement.textHeight))
            writer.writeLine({o.x + leader->u1, o.y + leader->v1, 0}, {o.x + leader->u2, o.y + leader->v2, 0}, "QUOTE",
                             dimensionColour, "CONTINUOUS");
    }
}

void writeTitleBlock(DxfWriter& writer, const DrawingInput& input, double k) {
    writer.writeRectangle({-1600 / k, -1200 / k, 0}, {1600 / k, 1200 / k, 0}, borderColour, "MAIN", "CONTINUOUS");
    DxfText text;
    text.layer = "MAIN";
    text.height = 37.5 / k;
    text.widthFactor = fiveSevenths;
    text.style = "MONOTXT";
    text.colour = borderColour;
    writer.writePlacedText(input.titleLines[0], {400 / k, -1290 / k, 0}, text);
    writer.writePlacedText(input.titleLines[1], {400 / k, -1365 / k, 0}, text);
    writer.writePlacedText(input.titleLines[2], {400 / k, -1440 / k, 0}, text);
    const platform::DateTime now = input.clock ? input.clock() : platform::DateTime{};
    writer.writePlacedText(dateLine(now.date, now.time), {-1600 / k, -1440 / k, 0}, text);
    text.height = 60 / k;
    text.justification = 1;
    writer.writePlacedText(std::string_view(input.name).substr(0, section::nameLength), {0, 1350 / k, 0}, text);
}

}  // namespace

void writeViews(DxfWriter& writer, const FamilyViews& views, const ViewPlacement& placement) {
    for (DxfView view : {DxfView::Section, DxfView::Lateral, DxfView::Plan}) {
        writeViewOutline(writer, views, view, placement);
        writeViewDimensions(writer, views, view, placement);
    }
}

DrawingInput drawingInput(const section::DimensionSet& dimensions, const section::ProfileRecord& record,
                          std::string_view name, std::function<platform::DateTime()> clock,
                          const DrawingMessageReader& message) {
    constexpr int titleMessages[3] = {239, 241, 242};
    DrawingInput input;
    input.dimensions = dimensions;
    input.name = std::string(name);
    input.xg = record.properties[section::Property::Xg];
    input.yg = record.properties[section::Property::Yg];
    for (int i = 0; i < 3; ++i) input.titleLines[i] = message(titleMessages[i]);
    input.clock = std::move(clock);
    return input;
}

// A plate of negative width leaves the section none: it cannot be scaled.
SectionExtent sectionExtent(const section::DimensionSet& dimensions) {
    const section::ProfileGeometry g = section::profileGeometry(dimensions);
    const section::ProfileExtent across = section::profileExtent(g);
    double width = across.width();
    for (std::size_t i = 0; i < g.plateCount; ++i) width = std::min(width, g.plates[i].right - g.plates[i].left);
    return {width < 0 ? width : across.width(), g.overallHeight(), across.left};
}

double pieceLength(double sectionHeight) { return 0.01 * sectionHeight > 4.0 ? 1000 : 100; }

double outlineScale(SectionExtent extent, double ell) {
    return std::min({candidateScale(extent.width, extent.height), candidateScale(ell, extent.height),
                     candidateScale(extent.width, ell)});
}

bool drawingFits(const DrawingInput& input, double k) {
    const SectionExtent extent = sectionExtent(input.dimensions);
    return sheetLayout(input, k, pieceLength(extent.height)).fits;
}

double drawingScale(const DrawingInput& input) {
    const SectionExtent extent = sectionExtent(input.dimensions);
    const double ell = pieceLength(extent.height);
    return fittingScale(input, outlineScale(extent, ell), ell);
}

std::string dateLine(platform::Date date, platform::Time time) {
    const auto field = [](const char* format, int a, int b, int c) {
        const int size = std::snprintf(nullptr, 0, format, a, b, c);
        std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
        std::snprintf(text.data(), text.size() + 1, format, a, b, c);
        return text;
    };
    return field("Data %d/%02d/%02d ; ", date.day, date.month, date.year) +
           field("Ora %d:%02d:%02d", time.hours, time.minutes, time.seconds);
}

int composeDrawing(DxfStream& stream, const DrawingInput& input) {
    const SectionExtent extent = sectionExtent(input.dimensions);
    const double ell = pieceLength(extent.height);
    const double k = fittingScale(input, outlineScale(extent, ell), ell);
    if (!(k > 0.0)) return drawingScaleNotPositive;
    const SheetLayout layout = sheetLayout(input, k, ell);
    const ViewPlacement& placement = layout.placement;

    DxfWriter writer(stream);
    writer.writeHeader(0, 1);
    std::vector<LayerEntry> layers;
    for (const char* name : {"0", "MAIN", "SECTION", "PLAN", "VIEW", "QUOTE"})
        layers.push_back({name, 5, 0, "CONTINUOUS"});
    // The dashes of ISO 128's dashed line on the sheet: 3 mm dashes and
    // 1.5 mm gaps when the 4000-unit sheet is printed 420 mm wide (A3).
    const double dash = hiddenDash / k, gap = hiddenGap / k;
    const std::vector<LinetypeEntry> linetypes = {
        {"HIDDEN", "_ _ _ _", 65, 4 * (dash + gap), {dash, -gap, dash, -gap, dash, -gap, dash, -gap}}};
    const std::vector<StyleEntry> styles = {{"ROMANC", 0, "ROMANC"}, {"MONOTXT", 64, "MONOTXT"}};
    writer.writeTables(layers, linetypes, styles);

    // The blocks hold the outlines of a 1000-unit piece, for whoever uses
    // the file later; the drawing itself never inserts them.
    const FamilyViews outlines = familyViews(input.dimensions, 1000, placement.textHeight, ell);
    const DxfPoint& o1 = placement.sectionOrigin;
    const DxfPoint& o2 = placement.planOrigin;
    const DxfPoint& o3 = placement.lateralOrigin;
    writer.beginSection("BLOCKS");
    writer.beginBlock("SECTION", {o1.x + input.xg, o1.y + input.yg, 0});
    writeViewOutline(writer, outlines, DxfView::Section, placement);
    writer.endBlock();
    writer.beginBlock("LATERALVIEW", {o3.x, o3.y + input.yg, 0});
    writeViewOutline(writer, outlines, DxfView::Lateral, placement);
    writer.endBlock();
    writer.beginBlock("PLANVIEW", {o2.x + input.xg, o2.y, 0});
    writeViewOutline(writer, outlines, DxfView::Plan, placement);
    writer.endBlock();
    writer.endSection();

    writer.beginSection("ENTITIES");
    writeViews(writer, layout.views, placement);
    writer.writeRectangle({-2000 / k, -1500 / k, 0}, {2000 / k, 1500 / k, 0}, borderColour, "MAIN", "CONTINUOUS");
    writeTitleBlock(writer, input, k);
    writer.endSection();
    writer.writeEndOfFile();
    if (writer.failed() || !stream.close()) return drawingNotWritten;
    return drawingWritten;
}

}  // namespace lomi::output

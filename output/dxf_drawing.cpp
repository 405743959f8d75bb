#include "output/dxf_drawing.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "output/dxf_views.h"
#include "section/geometry.h"

namespace lomi::output {

namespace {

constexpr double frameWidth = 1300, frameHeight = 975;
constexpr std::int16_t borderColour = 5;

// Lower-left corners of the view frames on the sheet, in sheet units.
constexpr DxfPoint sectionFrame{-1400, 75, 0};
constexpr DxfPoint planFrame{-1400, -1050, 0};
constexpr DxfPoint lateralFrame{100, 75, 0};

double candidateScale(double width, double height) {
    return height / width > frameHeight / frameWidth ? 0.9 * frameHeight / height : 0.9 * frameWidth / width;
}

// The frame's lower-left corner moved in by 5 % of its width and height,
// then right by `shift` drawing units.
DxfPoint viewOrigin(DxfPoint frame, double k, double shift = 0) {
    return {(frame.x + 0.05 * frameWidth) / k + shift, (frame.y + 0.05 * frameHeight) / k, 0};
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

// From whichever flange reaches further left to whichever reaches further
// right.
SectionExtent sectionExtent(const section::DimensionSet& dimensions) {
    using section::PlateRole;
    const section::ProfileGeometry g = section::profileGeometry(dimensions);
    const section::ProfilePlate& top = g.plate(PlateRole::TopFlange);
    double left = top.left, right = top.right;
    if (g.hasPlate(PlateRole::BottomFlange)) {
        const section::ProfilePlate& bottom = g.plate(PlateRole::BottomFlange);
        left = std::min(bottom.left, top.left);
        right = std::max(bottom.right, top.right);
    }
    return {right - left, g.overallHeight(), left};
}

double pieceLength(double sectionHeight) { return 0.01 * sectionHeight > 4.0 ? 1000 : 100; }

double drawingScale(SectionExtent extent, double ell) {
    return std::min({candidateScale(extent.width, extent.height), candidateScale(ell, extent.height),
                     candidateScale(extent.width, ell)});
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
    const double k = drawingScale(extent, ell);
    if (!(k > 0.0)) return drawingScaleNotPositive;
    ViewPlacement placement;
    // The section and plan views start at their leftmost plate edge, which
    // lies left of the lower flange when the upper flange reaches further.
    placement.sectionOrigin = viewOrigin(sectionFrame, k, -extent.left);
    placement.planOrigin = viewOrigin(planFrame, k, -extent.left);
    placement.lateralOrigin = viewOrigin(lateralFrame, k);
    placement.textHeight = frameHeight / (30 * k);
    placement.pieceLength = ell;

    DxfWriter writer(stream);
    writer.writeHeader(0, 1);
    std::vector<LayerEntry> layers;
    for (const char* name : {"0", "MAIN", "SECTION", "PLAN", "VIEW", "QUOTE"})
        layers.push_back({name, 5, 0, "CONTINUOUS"});
    const double dash = 0.025 * ell;
    const std::vector<LinetypeEntry> linetypes = {
        {"HIDDEN", "_ _ _ _", 65, 8 * dash, {dash, -dash, dash, -dash, dash, -dash, dash, -dash}}};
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
    writeViews(writer, input.dimensions, placement);
    writer.writeRectangle({-2000 / k, -1500 / k, 0}, {2000 / k, 1500 / k, 0}, borderColour, "MAIN", "CONTINUOUS");
    writeTitleBlock(writer, input, k);
    writer.endSection();
    writer.writeEndOfFile();
    if (writer.failed() || !stream.close()) return drawingNotWritten;
    return drawingWritten;
}

}  // namespace lomi::output

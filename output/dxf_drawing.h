// The DXF drawing of one profile: the scale chosen so that its three views
// fill their frames on a fixed sheet, the tables, the blocks of the view
// outlines, the dimensioned views, the sheet border and the title block.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "graphics/platform/pc.h"
#include "graphics/screen_services/messages.h"
#include "output/dxf_views.h"
#include "output/dxf_writer.h"
#include "section/profile.h"

namespace lomi::output {

inline constexpr int drawingWritten = 0;
inline constexpr int drawingScaleNotPositive = 3;
inline constexpr int drawingNotWritten = 4;  // a line or the close failed

// Everything the drawing shows.
struct DrawingInput {
    section::DimensionSet dimensions;  // millimetres, with the weld throat
    std::string name;                  // the profile's name, at most 20 characters are shown
    double xg = 0, yg = 0;             // centroid
    std::string titleLines[3];         // messages 239, 241, 242
    // The date and time, read when the title block is written.
    std::function<platform::DateTime()> clock;
};

// Message n of the message file (tests may give their own texts).
using DrawingMessageReader = std::function<std::string(int n)>;

// The drawing of a profile of these dimensions (millimetres), its computed
// record and its name: the centroid from the record, the title lines from
// messages 239, 241 and 242, the date and time from `clock`.
DrawingInput drawingInput(const section::DimensionSet& dimensions, const section::ProfileRecord& record,
                          std::string_view name, std::function<platform::DateTime()> clock,
                          const DrawingMessageReader& message = services::readMessage);

// Width and height of the cross-section, and where its leftmost plate edge
// stands from the lower flange's left end (the origin of the view items):
// below 0 when the upper flange reaches further left (profileExtent).
struct SectionExtent {
    double width = 0, height = 0;
    double left = 0;
};
SectionExtent sectionExtent(const section::DimensionSet& dimensions);

// 1000 for a section taller than 400 mm, otherwise 100.
double pieceLength(double sectionHeight);

// Where the point (u, v) = (0, 0) of each view stands in the drawing.
struct ViewPlacement {
    DxfPoint sectionOrigin;  // O1
    DxfPoint planOrigin;     // O2
    DxfPoint lateralOrigin;  // O3
    double textHeight = 0;   // h
    double pieceLength = 0;  // the length the dimensions show
};

// The three views with their dimensions, in the order section, lateral,
// plan, as the entities of the drawing: each view's outline (its rectangles,
// and the welds of the section view), then its dimension lines with their
// ticks and texts.
void writeViews(DxfWriter& writer, const FamilyViews& views, const ViewPlacement& placement);

// The largest scale at which the plates of each view alone fill 90 % of its
// frame in its tighter direction, the smallest over the three views: the
// scale the search for the drawing's scale starts from.
double outlineScale(SectionExtent extent, double pieceLength);

// Whether at scale k each view with all its dimensions, laid out at the text
// height of that scale, fills at most 90 % of its frame across and up.
bool drawingFits(const DrawingInput& input, double k);

// The drawing's scale k, in sheet units per drawing unit: the largest (to a
// part in 2^40) at which the drawing fits, below the outline scale.
double drawingScale(const DrawingInput& input);

// The dash and the gap of the HIDDEN linetype on the sheet, in sheet units:
// 3 mm and 1.5 mm when the 4000-unit sheet is printed 420 mm wide (A3). The
// linetype table holds them in drawing units, divided by k.
inline constexpr double hiddenDash = 28.6, hiddenGap = 14.3;

// "Data 5/03/2026 ; Ora 9:04:07"
std::string dateLine(platform::Date date, platform::Time time);

// Writes the whole drawing and closes the stream. drawingScaleNotPositive
// (nothing written) when the profile has no positive scale, and
// drawingNotWritten when a line or the close failed; either way the stream
// is left to the caller, who drops what it holds.
int composeDrawing(DxfStream& stream, const DrawingInput& input);

}  // namespace lomi::output

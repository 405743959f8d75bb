// Main-menu command: the DXF drawing of the current profile into a file
// whose name the user gives.
#pragma once

#include "output/dxf_drawing.h"

namespace lomi::output {

// The input for the current profile, with the title-block messages and the
// PC's clock. False when there is no current profile.
bool currentDrawingInput(DrawingInput& input);

// Asks for the file name (proposing "lomi.dxf") and writes the drawing.
// 0 written, 1 left with Esc or nothing to draw, 3 scale not positive (the
// file as it was). A drawing that cannot be written is a fatal stop: "ERROR"
// and status 3, the file as it was.
int dxfDrawingCommand();

}  // namespace lomi::output

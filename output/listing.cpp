/*
 * Builds the listing of a profile as text lines, writes them to a file and sends that file to a
 * printer. listingLines() puts the introductory messages first, then the dimensions in an order
 * fixed by the family, then the rows of one property table, filtered by profile type and
 * dimensions. writeListing() leaves the file open and flushed; printListing() goes back to its
 * start and reads it again, so the file must allow reading as well as writing.
 */
#include "output/listing.h"

#include <array>
#include <cassert>
#include <optional>

#include "graphics/format.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/messages.h"
#include "section/display_units.h"
#include "section/families.h"

namespace lomi::output {
namespace {

using section::Dimension;
using section::Property;

constexpr int firstTextMessage = 31, lastTextMessage = 175;
constexpr int unitMessage = 194, nameMessage = 199;
constexpr int firstDimensionHeading = 183, lastDimensionHeading = 186;
constexpr int firstPropertyHeading = 188, lastPropertyHeading = 191;
constexpr int asteriskCount = 57;

// A dimension line, or an empty line where a group ends.
using DimensionRow = std::optional<Dimension>;
constexpr DimensionRow groupEnd = std::nullopt;

// The order here is the order in the listing. The declared size must match the entries: a row
// missing from the list would be value-initialised to an empty optional and show as one more blank
// line.
constexpr std::array<DimensionRow, 9> p2Rows = {Dimension::B, Dimension::F, groupEnd, Dimension::H,     Dimension::T,
                                                groupEnd,     Dimension::W, groupEnd, Dimension::Throat};
constexpr std::array<DimensionRow, 13> p3Rows = {
    Dimension::B, Dimension::F, groupEnd,     Dimension::C, Dimension::S, groupEnd,         Dimension::H,
    Dimension::T, groupEnd,     Dimension::W, Dimension::X, groupEnd,     Dimension::Throat};
constexpr std::array<DimensionRow, 16> p4Rows = {
    Dimension::B, Dimension::F, groupEnd, Dimension::C, Dimension::S, groupEnd,     Dimension::H, Dimension::T,
    groupEnd,     Dimension::L, groupEnd, Dimension::W, Dimension::X, Dimension::Z, groupEnd,     Dimension::Throat};

// The spans refer to constants with static storage, so they stay valid after the return. A value
// outside the three families gives no dimension lines.
std::span<const DimensionRow> dimensionRows(section::Family family) {
    switch (family) {
        case section::Family::P2: return p2Rows;
        case section::Family::P3: return p3Rows;
        case section::Family::P4: return p4Rows;
    }
    return {};
}

// "  B    =  ": the label left-justified in five columns between two blanks
// and the equals sign.
std::string dimensionLabel(Dimension dimension) {
    // Two blanks and the label are brought to seven characters and "=  " makes ten, the width of
    // the A10 field in valueLine(). A label of more than five characters would be cut.
    std::string label = "  " + std::string(section::screenLabel(dimension));
    label.resize(7, ' ');
    return label + "=  ";
}

// Which types list a property line.
enum class Shown { Always, PlasticModuli, ShearCentre, ClosedCell };

struct PropertyRow {
    std::string_view label;  // ten characters of code page 437
    Property property;
    std::string_view suffix;
    Shown shown;
};

// Rows are listed in this order. Case matters: Ix and ix are separate properties. The two hex
// escapes are single bytes, so those labels still count ten characters; the blank after each ends
// the escape, where a hex digit would be taken into it.
constexpr std::array<PropertyRow, 26> propertyRows = {{
    {"  A    =  ", Property::A, "", Shown::Always},
    {"  p    =  ", Property::p, " N/m", Shown::Always},
    {"  Xg   =  ", Property::Xg, "", Shown::Always},
    {"  Yg   =  ", Property::Yg, "", Shown::Always},
    {"  Wu   =  ", Property::Wu, "", Shown::Always},
    {"  Wv   =  ", Property::Wv, "", Shown::Always},
    {"  Wplx  = ", Property::Wplx, "", Shown::PlasticModuli},
    {"  Wply  = ", Property::Wply, "", Shown::PlasticModuli},
    {"  Ix   =  ", Property::Ix, "", Shown::Always},
    {"  Iy   =  ", Property::Iy, "", Shown::Always},
    {"  Ixy  =  ", Property::Ixy, "", Shown::Always},
    {"  ix   =  ", Property::ix, "", Shown::Always},
    {"  iy   =  ", Property::iy, "", Shown::Always},
    {"  Iu   =  ", Property::Iu, "", Shown::Always},
    {"  Iv   =  ", Property::Iv, "", Shown::Always},
    {"  \xE0    =  ", Property::alpha, " rad", Shown::Always},  // alpha in code page 437
    {"  iu   =  ", Property::iu, "", Shown::Always},
    {"  iv   =  ", Property::iv, "", Shown::Always},
    {"  XcT  =  ", Property::XcT, "", Shown::ShearCentre},
    {"  YcT  =  ", Property::YcT, "", Shown::ShearCentre},
    {"  xcT  =  ", Property::xcT, "", Shown::ShearCentre},
    {"  ycT  =  ", Property::ycT, "", Shown::ShearCentre},
    {"  It   =  ", Property::It, "", Shown::Always},
    {"  \xEA    =  ", Property::Ob, "", Shown::ClosedCell},  // capital omega in code page 437
    {"  Sl   =  ", Property::Sl, " mq/m", Shown::Always},
    {"  Sp   =  ", Property::Sp, " mq/kN", Shown::Always},
}};

// The plastic moduli depend on the type alone, while the shear centre test also takes the
// dimensions.
bool isShown(Shown shown, section::ProfileType type, const section::DimensionSet& dimensions) {
    switch (shown) {
        case Shown::Always: return true;
        case Shown::PlasticModuli: return section::showsPlasticModuli(type);
        case Shown::ShearCentre: return section::showsShearCentre(type, dimensions);
        case Shown::ClosedCell: return section::familyOf(type) == section::Family::P4;
    }
    return false;
}

// "A10, 1X, E10.3": the label, a blank, the value in exponent form.
std::string valueLine(std::string_view label, double value, std::string_view suffix = {}) {
    // A string view need not end in a null, so the label is copied into a string whose c_str()
    // outlives the call.
    const std::string labelText(label);
    int status = graphics::format_status::done;
    std::string line = graphics::formattedWrite("A10, 1X, E10.3", {labelText.c_str(), value}, &status);
    assert(status == graphics::format_status::done);
    static_cast<void>(status);
    line.append(suffix);
    return line;
}

}  // namespace

std::vector<std::string> listingLines(const ListingProfile& profile, MessageReader message) {
    std::vector<std::string> lines;
    for (int n = firstTextMessage; n <= lastTextMessage; ++n) lines.push_back(message(n));
    const std::string asterisks(asteriskCount, '*');
    lines.insert(lines.end(),
                 {"", "", asterisks, message(unitMessage) + std::string(unitName(profile.unitFactor)), asterisks, "",
                  "", message(nameMessage) + std::string(section::recordName(profile.record)), ""});
    for (int n = firstDimensionHeading; n <= lastDimensionHeading; ++n) lines.push_back(message(n));
    for (const DimensionRow& row : dimensionRows(profile.dimensions.family)) {
        // An empty row compares equal to groupEnd and must be caught before *row is read below.
        if (row == groupEnd) {
            lines.emplace_back();
            continue;
        }
        lines.push_back(
            valueLine(dimensionLabel(*row), section::displayedDimension(profile.dimensions, *row, profile.unitFactor)));
    }
    // The row tables end with a dimension, not with groupEnd, so the blank line after the last
    // group is added here.
    lines.emplace_back();
    for (int n = firstPropertyHeading; n <= lastPropertyHeading; ++n) lines.push_back(message(n));
    lines.emplace_back();
    for (const PropertyRow& row : propertyRows) {
        if (!isShown(row.shown, profile.type, profile.dimensions)) continue;
        lines.push_back(valueLine(
            row.label, section::displayedProperty(profile.record.properties, row.property, profile.unitFactor),
            row.suffix));
    }
    return lines;
}

std::vector<std::string> listingLines(const ListingProfile& profile) {
    return listingLines(profile, services::readMessage);
}

bool writeListing(platform::DosFile& file, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (!file.writeText(line) || !file.writeText("\n")) return false;
    // Text may still be in a buffer, so success is reported only when the flush has succeeded too.
    return file.flush();
}

int printListing(platform::DosFile& file) {
    platform::Pc& machine = platform::pc();
    constexpr int errorBits = platform::printer::timeOut | platform::printer::ioError | platform::printer::outOfPaper;
    constexpr int readyBits = platform::printer::notBusy | platform::printer::selected;
    int port = -1;
    // Takes the first of ports 0 to 2 that shows both ready bits and no error bit; port stays -1
    // when none does, and nothing is sent.
    for (int candidate = 0; candidate < 3 && port < 0; ++candidate) {
        const int status = machine.printerStatus(candidate);
        if ((status & readyBits) == readyBits && (status & errorBits) == 0) port = candidate;
    }
    if (port < 0) return printFailed;

    // One character, then the status until the printer is no longer busy; the
    // ports report a time-out rather than stay busy for ever.
    auto send = [&machine, port](char character) {
        // The cast keeps codes above 127, such as 0xE0 in the alpha label, from turning negative
        // where char is signed.
        int status = machine.printerWrite(port, static_cast<unsigned char>(character));
        for (;;) {
            // Errors are tested first: a status with both an error bit and the not-busy bit counts
            // as a failure.
            if (status & errorBits) return false;
            if (status & platform::printer::notBusy) return true;
            status = machine.printerStatus(port);
        }
    };
    // A line and its line end fit in one piece; a longer line comes in
    // several, and only the piece that ends the line gets the carriage return,
    // so that nothing is printed over.
    constexpr std::size_t pieceLength = 81;
    int result = printDone;
    std::string piece;
    if (!file.seek(0)) result = printFailed;
    while (result == printDone && file.readLine(piece, pieceLength)) {
        if (piece.back() == '\n') piece.push_back('\r');
        for (char character : piece) {
            if (!send(character)) {
                result = printFailed;
                // The break leaves only this piece; the changed result then ends the outer loop
                // before another piece is read.
                break;
            }
        }
    }
    // Reached after a failed character as well as after success; only the early return for want of
    // a port skips it.
    machine.finishPrintJobs();
    return result;
}

}  // namespace lomi::output

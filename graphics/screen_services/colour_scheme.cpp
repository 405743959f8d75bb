#include "graphics/screen_services/colour_scheme.h"

namespace lomi::services {

ColourScheme& colours() {
    static ColourScheme scheme;
    return scheme;
}

void assignTextRoles(ColourScheme& s, bool monochrome) {
    // Columns: colour display, monochrome display. The monochrome column
    // speaks in the attributes a monochrome display knows (normal 7, bright
    // 15, reverse 0 on 7, underline 1 and 9) and stays readable as the grey
    // shades of a VGA on a monochrome monitor: the menu cursor is reverse
    // video, enabled entries bright, disabled ones normal, the header and the
    // banner reverse, the frame normal.
    auto pick = [monochrome](int colour, int mono) { return monochrome ? mono : colour; };
    s.frameText = pick(8, 7);
    s.frameBackground = pick(0, 0);
    s.headerText = pick(14, 0);
    s.headerBackground = pick(1, 7);
    s.bannerText = pick(2, 0);
    s.bannerBackground = pick(1, 7);
    s.entryText = pick(7, 15);
    s.disabledEntryText = pick(8, 7);
    s.workBackground = pick(0, 0);
    s.highlightText = pick(15, 0);
    s.highlightBackground = pick(4, 7);
    s.highlightedDisabledText = pick(15, 9);
    s.titleText = pick(9, 15);
    s.titleBackground = pick(0, 0);
    s.noteText = pick(3, 7);
    s.attentionText = pick(20, 31);
    s.fieldText = pick(7, 0);
    s.fieldBackground = pick(4, 7);
}

void assignGraphicsRoles(ColourScheme& s, int modeColours, bool monochrome) {
    // Column index: 0 for 16 colours, 1 for 4, 2 for everything else. The
    // four colours are black, cyan, magenta and white; the panel is cyan, so
    // text on it is black, magenta or white. With two colours the panel is
    // white and text on it black. The results and criteria roles are text
    // colours shown in a text mode: the colour text mode on a colour display,
    // the monochrome mode 7 on Hercules and a monochrome EGA.
    const int c = modeColours == 16 ? 0 : modeColours == 4 ? 1 : 2;
    auto pick = [c](int sixteen, int four, int two) { return c == 0 ? sixteen : c == 1 ? four : two; };
    s.panel = pick(1, 1, 1);
    s.erase = pick(0, 0, 0);
    s.bevelLight = pick(7, 7, 1);
    s.bevelShadow = pick(0, 0, 1);
    s.sectionFill = pick(3, 2, 1);
    s.dimension = pick(2, 2, 0);
    s.dimensionText = pick(15, 2, 0);
    s.selectedDimension = pick(12, 3, 0);
    s.shearCentreMark = {pick(4, 1, 0), pick(14, 2, 1)};
    s.centroidMark = {pick(9, 1, 0), pick(14, 2, 1)};
    s.gridCursor = pick(12, 2, 0);
    s.inputText = pick(10, 0, 0);
    s.accent = pick(15, 2, 0);
    s.prompt = pick(10, 3, 1);
    s.error = pick(4, 3, 1);
    s.reportText = pick(3, 0, 0);
    s.reportCaption = pick(14, 14, 14);  // each mode keeps the index's low bits
    // Sixteen colours on a monochrome monitor are greys, in which dark grey,
    // brown and red lie too close to each other and to the panel: there the
    // classes take four greys far apart, lighter for the better class. Four
    // colours cannot give four classes and a panel apart, so class 1 keeps
    // the panel's colour and shows by its outline; with two colours every
    // plate does, and its digit tells the class.
    if (c == 0)
        s.classColours = monochrome ? ClassColours{15, 7, 3, 5} : ClassColours{15, 8, 6, 4};
    else
        s.classColours = c == 1 ? ClassColours{1, 2, 0, 3} : ClassColours{1, 1, 1, 1};
    s.resultsText = pick(10, 10, 10);
    s.resultsBackground = pick(9, 9, 9);
    s.strokeText = pick(15, 0, 0);
    s.criteriaText = pick(7, 7, 7);
    s.criteriaBackground = pick(0, 0, 0);
    s.criteriaFieldText = pick(3, 3, 15);
    s.criteriaFieldBackground = pick(0, 0, 0);
    s.criteriaEditText = pick(15, 15, 0);
    s.criteriaEditBackground = pick(4, 4, 7);
    // The search table: light blue, cyan and white on black in sixteen
    // colours; on a monochrome monitor greys far apart and the highlight in
    // reverse video. A mode of four or two colours keeps only the low bits of
    // an index, so that cyan and white both come out white: there the
    // highlight is reverse video, and the heading is cyan with four colours
    // and underlined with two.
    struct TableColours {
        int heading, line, highlight;
        long highlightBackground;
    };
    const TableColours table = c == 0   ? (monochrome ? TableColours{15, 7, 0, 15} : TableColours{9, 3, 15, 0})
                               : c == 1 ? TableColours{1, 3, 0, 3}
                                        : TableColours{1, 1, 0, 1};
    s.tableHeading = table.heading;
    s.tableLine = table.line;
    s.tableBackground = 0;
    s.tableHighlight = table.highlight;
    s.tableHighlightBackground = table.highlightBackground;
    s.tableHeadingUnderlined = c == 2;
    // Green within 1 and red above; greys far apart on a monochrome monitor,
    // the brighter for the failing check; with two colours both bars are
    // white and the one above 1 shows by reaching past the tick at 1.
    s.utilisationWithin = c == 0 ? (monochrome ? 7 : 10) : 1;
    s.utilisationAbove = c == 0 ? (monochrome ? 15 : 12) : c == 1 ? 2 : 1;
    s.logoShadow = pick(8, 1, 1);
    s.logoAccent = pick(5, 1, 1);
    s.logoText = pick(15, 0, 0);
    s.logoWords = pick(1, 1, 1);
}

}  // namespace lomi::services

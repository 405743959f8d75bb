// Every colour role of the program's screens, text and graphics.
#pragma once

namespace lomi::services {

struct ClassColours {
    int class1 = 0, class2 = 0, class3 = 0, class4 = 0;
};

struct MarkColours {
    int disc = 0;
    int quarter = 0;
};

struct ColourScheme {
    // Text roles: text colours 0-31 of the text palette (16-31 blink).
    int frameText = 0;
    long frameBackground = 0;
    int headerText = 0;
    long headerBackground = 0;
    int bannerText = 0;
    long bannerBackground = 0;
    int entryText = 0;
    int disabledEntryText = 0;
    long workBackground = 0;
    int highlightText = 0;
    long highlightBackground = 0;
    int highlightedDisabledText = 0;
    int titleText = 0;
    long titleBackground = 0;
    int noteText = 0;
    int attentionText = 0;
    int fieldText = 0;
    long fieldBackground = 0;

    // Graphics roles: palette indices of the graphics mode.
    int panel = 0;
    int erase = 0;
    int bevelLight = 0;
    int bevelShadow = 0;
    int sectionFill = 0;
    int dimension = 0;
    int dimensionText = 0;
    int selectedDimension = 0;
    MarkColours shearCentreMark;
    MarkColours centroidMark;
    int gridCursor = 0;
    int inputText = 0;
    int accent = 0;
    int prompt = 0;
    int error = 0;
    int reportText = 0;
    int reportCaption = 0;
    ClassColours classColours;
    int resultsText = 0;
    int resultsBackground = 0;
    int strokeText = 0;
    // The criteria roles are text colours, chosen with the graphics roles.
    int criteriaText = 0;
    long criteriaBackground = 0;
    int criteriaFieldText = 0;
    long criteriaFieldBackground = 0;
    int criteriaEditText = 0;
    long criteriaEditBackground = 0;
    // The table of the catalogue search, text on the graphics screen: the
    // heading, the profile lines and the highlighted line, each on its
    // background. Where no colour tells the heading from the lines it is
    // underlined.
    int tableHeading = 0;
    int tableLine = 0;
    long tableBackground = 0;
    int tableHighlight = 0;
    long tableHighlightBackground = 0;
    bool tableHeadingUnderlined = false;
    // The utilisation bars of the design check, on the table's background:
    // a check within its resistance and one above it.
    int utilisationWithin = 0;
    int utilisationAbove = 0;
    int logoShadow = 0;
    int logoAccent = 0;
    int logoText = 0;
    int logoWords = 0;
};

// The scheme of the run.
ColourScheme& colours();

// Text roles for a colour or a monochrome display.
void assignTextRoles(ColourScheme& scheme, bool monochrome);

// Graphics roles for a mode with this many colours: 16, 4, anything else is 2;
// a monochrome monitor shows the colours as greys.
void assignGraphicsRoles(ColourScheme& scheme, int modeColours, bool monochrome);

}  // namespace lomi::services

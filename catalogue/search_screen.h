// The catalogue search screen: the stored profiles that meet the search
// criteria as a table on a graphics screen, one line a profile with its name,
// its 27 properties and its dimensions in the current unit, under a drawing
// of the highlighted profile. The lines come one by one from the search
// engine, which always stands on the highlighted profile; Enter takes that
// profile over as the current profile.
#pragma once

#include <string>

#include "catalogue/search_engine.h"
#include "graphics/layout.h"
#include "section/profile.h"

namespace lomi::catalogue {

// The command of catalogue sub-menu entry 1. Returns 0.
int searchCatalogue();

// The table in text cells.
struct BrowseTable {
    int firstRow = 0;     // R, the heading's row
    int firstColumn = 0;  // the names' column
    int lines = 0;        // n, the heading included
    int width = 0;        // usable columns; the scrolling part shows ((width - 20) / 10) * 10
};

struct SearchLayout {
    graphics::Rect preview;  // the drawing of the highlighted profile
    graphics::Rect list;     // the rectangle around the table
    BrowseTable table;
};

// Where the screen puts its parts in this graphics mode.
SearchLayout searchLayout(const graphics::GraphicsLayout& layout);

// Busy: another program kept the catalogue locked past the patience.
enum class BrowseResult { Chosen, Error, NothingFound, Cancelled, NoMemory, Busy };

// Browses the matches of the search, which has been begun and not stepped
// yet, until Enter or Esc; always leaves it closed. Chosen: the highlighted
// profile is the current profile now, its dimensions are its family's entry
// of the dimension memory and the other families are seeded from it.
// NoMemory: the profile could not be taken over; the store is then empty.
BrowseResult browse(SearchEngine& search, const SearchLayout& layout);

// Characters of one table line.
inline constexpr std::size_t lineLength = 400;
inline constexpr std::size_t nameColumns = 20;

// The heading line: the 27 property names after 20 blanks, the dimension
// heading of the family, blanks to 400 characters.
std::string headingLine(section::Family family);

// A profile's line in the unit of this factor: the name (zero bytes as
// blanks), the 27 properties with "27E10.3", the dimensions with "6E10.3",
// "9E10.3" or "11E10.3", blanks to 400 characters.
std::string profileLine(const section::ProfileRecord& record, const section::DimensionSet& dimensions, double factor);

}  // namespace lomi::catalogue

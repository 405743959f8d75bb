#include "catalogue/search_screen.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>

#include "catalogue/criteria_editor.h"
#include "catalogue/search_criteria.h"
#include "catalogue/store.h"
#include "catalogue/store_command.h"
#include "design/current_profile.h"
#include "drawing/section_drawing.h"
#include "graphics/format.h"
#include "graphics/platform/dos_files.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/fatal.h"
#include "graphics/screen_services/keys.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/text_screen.h"
#include "graphics/screen_services/units.h"
#include "graphics/screens.h"
#include "graphics/status_lines.h"
#include "section/display_units.h"
#include "section/families.h"

namespace lomi::catalogue {
namespace {

using lomi::platform::pc;
using section::Family;
namespace key = lomi::platform::key;

// Each name sits in a cell of ten characters that matches the value column below it: A stands at
// index 25, in the cell 20 to 29.
constexpr std::string_view propertyHeading =
    "                         A        Ix        Iy        Ixy       Wu        Wv        ix        iy       Wplx      "
    "Wply       It       alpha       p         H        Iu        Iv        iu        iv        xcT       ycT       "
    "XcT "
    "      YcT       Xg        Yg        Ob        Sl        Sp    ";
// A dimension's heading ends in the sixth of its ten columns.
constexpr std::size_t dimensionColumns = 10, dimensionHeadingEnd = 6;
// 20 + 10 * 27 = 290 is where the dimension columns start. Eleven dimensions fill 110 more, which
// makes exactly the 400 characters of a line.
static_assert(propertyHeading.size() == nameColumns + 10 * section::propertyCount);

// Outcome messages on status line 1.
constexpr int cancelledMessage = 253, nothingFoundMessage = 254, chosenMessage = 255, errorMessage = 256;
constexpr int noMemoryMessage = 15;
constexpr int indexesRebuiltMessage = 257;  // an attention message, before the screen
constexpr int waitingMessage = 344, busyMessage = 347;

constexpr std::string_view noGraphics = "Errore nella inizializzazione della scheda grafica.\n";

// Scrolling goes by whole value columns: offset 20 shows the table from A on, offset 30 from Ix
// on.
constexpr int firstOffset = static_cast<int>(nameColumns), offsetStep = 10;

using Line = std::span<char, lineLength>;

// Writes the values from `at` of the line in columns of ten characters,
// "E10.3", each with a blank in front so that a column never touches the one
// before: a negative value, which would fill all ten, gives up its last
// decimal ("E10.2"). A column never runs past the line's end.
std::size_t writeColumns(Line line, std::size_t at, std::span<const double> values) {
    constexpr std::size_t width = 10;
    for (const double value : values) {
        std::array<char, 64> out{};
        std::string_view column;
        // The first format that fits ten characters and starts with a blank wins. When none does,
        // the text of the last one, E10.1, is used as it is.
        for (std::string_view list : {"E10.3", "E10.2", "E10.1"}) {
            const int status = graphics::formattedWrite(out, list, {value});
            assert(status == graphics::format_status::done);
            (void)status;
            column = out.data();
            if (column.size() <= width && column.front() == ' ') break;
        }
        // Clips at the line's end: with `at` at 395 only five characters are copied.
        const std::size_t length = std::min(column.size(), lineLength - at);
        std::copy_n(column.begin(), length, line.begin() + static_cast<std::ptrdiff_t>(at));
        at += length;
    }
    // The position after the last column, where the caller puts its next group of values.
    return at;
}

// Writes the 27 property names and then the family's dimension names in storage order, so that
// they stand over the values formatProfile writes. Each dimension name is right-aligned: with `at`
// at 290, a name of two characters takes 294 and 295.
void formatHeading(Family family, Line line) {
    std::fill(line.begin(), line.end(), ' ');
    std::copy(propertyHeading.begin(), propertyHeading.end(), line.begin());
    std::size_t at = propertyHeading.size();
    for (const section::Dimension dimension : section::storageOrder(family)) {
        const std::string_view heading = section::catalogueColumn(dimension);
        std::copy(heading.begin(), heading.end(),
                  line.begin() + static_cast<std::ptrdiff_t>(at + dimensionHeadingEnd - heading.size()));
        at += dimensionColumns;
    }
}

void formatProfile(const section::ProfileRecord& record, const section::DimensionSet& dimensions, double factor,
                   Line line) {
    std::fill(line.begin(), line.end(), ' ');
    // A zero byte would otherwise reach the screen as a character of the table, so it becomes a
    // blank.
    for (std::size_t k = 0; k < nameColumns; ++k) line[k] = record.name[k] == '\0' ? ' ' : record.name[k];

    std::array<double, section::propertyCount> properties;
    for (std::size_t i = 0; i < section::propertyCount; ++i)
        properties[i] = section::displayedProperty(record.properties, static_cast<section::Property>(i), factor);
    const std::size_t at = writeColumns(line, nameColumns, properties);

    const std::size_t count = section::dimensionCount(dimensions.family);
    // One divisor serves all the dimensions, whereas the properties above are converted one by one
    // according to which property they are.
    const double divisor = section::unitDivisor(factor, 1);
    // Room for the family with the most dimensions; entries from `count` on stay unset, so only
    // the first `count` are handed on.
    std::array<double, section::maxDimensionCount> values;
    for (std::size_t k = 0; k < count; ++k) values[k] = dimensions.values[k] / divisor;
    writeColumns(line, at, std::span(values.data(), count));
}

void clearList(const graphics::Rect& list) {
    pc().setColour(0);
    // Three rows of pixels at the top and at the bottom of the rectangle are left as they are.
    pc().rectangle(platform::Fill::Interior, list.x1, list.y1 + 3, list.x2, list.y2 - 3);
}

class Browser {
public:
    // A table 77 columns wide leaves 57 beside the names, rounded down to 50, that is five whole
    // columns. The last offset is then 400 - 50 = 350, which steps of ten from 20 reach exactly. A
    // table narrower than the names gets a scrolling part of width 0.
    Browser(SearchEngine& search, const SearchLayout& layout)
        : search_(search),
          layout_(layout),
          table_(layout.table),
          scrollWidth_(std::max((table_.width - firstOffset) / offsetStep * offsetStep, 0)),
          lastOffset_(static_cast<int>(lineLength) - scrollWidth_),
          factor_(services::currentFactor()) {}

    BrowseResult run() {
        const int wanted = table_.lines;
        // At least the heading and one profile must fit.
        if (wanted < 2) return closeWith(BrowseResult::Error);
        // The characters are not initialised, so a line must be formatted before it is drawn.
        block_.reset(new (std::nothrow) char[static_cast<std::size_t>(wanted) * lineLength]);
        if (!block_) return closeWith(BrowseResult::Error);

        // Counts the heading, whose text is written further down once the first profile's family
        // is known.
        lines_ = 1;
        for (int i = 1; i < wanted; ++i) {
            const SearchResult found = search_.step(SearchDirection::Next);
            // The argument is evaluated before closeWith runs, so busy() is asked while the search
            // is still open.
            if (found == SearchResult::Error) return closeWith(failure());
            if (found == SearchResult::NoMore) break;
            formatCurrent(i);
            lines_ = i + 1;
        }
        if (lines_ == 1) return closeWith(BrowseResult::NothingFound);
        const SearchResult first = search_.step(SearchDirection::BackToFirst);
        if (first == SearchResult::Error) return closeWith(failure());
        if (first == SearchResult::NoMore) return closeWith(BrowseResult::NothingFound);

        setHeading(search_.dimensions().family);
        drawPreview();
        highlighted_ = 1;
        drawTable();
        return keys();
    }

private:
    // A view into the block, valid until block_ is reset.
    Line line(int i) { return Line(block_.get() + static_cast<std::size_t>(i) * lineLength, lineLength); }

    void formatCurrent(int i) { formatProfile(search_.record(), search_.dimensions(), factor_, line(i)); }

    // A part of line i in its colours; the text background is set back
    // afterwards, as the rest of the screen expects it.
    void drawPart(int i, int column, std::size_t from, std::size_t count) {
        const services::ColourScheme& s = services::colours();
        // The heading is excluded, so it keeps its own colours whatever highlighted_ holds.
        const bool highlighted = i != 0 && i == highlighted_;
        pc().setTextColour(i == 0 ? s.tableHeading : highlighted ? s.tableHighlight : s.tableLine);
        const long previous = pc().setBackgroundColour(highlighted ? s.tableHighlightBackground : s.tableBackground);
        pc().setTextPosition(table_.firstRow + i, column);
        pc().outText(std::string_view(line(i).data() + from, count));
        pc().setBackgroundColour(previous);
        if (i == 0 && s.tableHeadingUnderlined) underline(column, count);
    }

    // A line along the foot of the heading's cells, from the text column on.
    void underline(int column, std::size_t count) {
        const graphics::GraphicsLayout& g = graphics::layout();
        const int cellWidth = g.nx / g.textColumns, cellHeight = g.ny / g.textRows;
        // Text positions count from 1, so this is the last pixel row of the heading's cells: with
        // cells 16 high and the heading in row 15, y is 239.
        const int y = table_.firstRow * cellHeight - 1;
        const int x = (column - 1) * cellWidth;
        pc().setColour(services::colours().tableHeading);
        pc().moveTo(x, y);
        pc().lineTo(x + static_cast<int>(count) * cellWidth - 1, y);
    }

    // The name stays in place while the rest of the line shows the 400 characters from offset_ on.
    void drawLine(int i) {
        drawPart(i, table_.firstColumn, 0, nameColumns);
        drawScrollingPart(i);
    }
    void drawScrollingPart(int i) {
        drawPart(i, table_.firstColumn + firstOffset, static_cast<std::size_t>(offset_),
                 static_cast<std::size_t>(scrollWidth_));
    }
    void drawTable() {
        for (int i = 0; i < lines_; ++i) drawLine(i);
    }

    void drawPreview() {
        const section::ProfileRecord& record = search_.record();
        drawing::SectionDrawingOptions options;
        options.name = section::recordName(record);
        options.mode = drawing::modeDimensions;
        options.viewport = layout_.preview;
        options.textSize = 80;
        options.type = record.type;
        drawing::drawSection(search_.dimensions(), options);
    }

    // The heading's dimension columns follow the highlighted profile.
    void followHighlightedFamily() {
        const Family family = search_.dimensions().family;
        // The same family means the same columns, so the heading need not be painted again.
        if (family == headingFamily_) return;
        setHeading(family);
        drawLine(0);
    }
    void setHeading(Family family) {
        formatHeading(family, line(0));
        headingFamily_ = family;
    }

    // One match back or forward, the highlight following it; at the top or
    // bottom line the table scrolls by one line. A result ends the browse.
    std::optional<BrowseResult> move(SearchDirection direction) {
        const bool back = direction == SearchDirection::Previous;
        const SearchResult found = search_.step(direction);
        if (found == SearchResult::Error) return closeWith(failure());
        // The engine stays on the match it had, so highlight, table and drawing still agree and
        // nothing is repainted.
        if (found == SearchResult::NoMore) {
            beep();
            return std::nullopt;
        }
        const int edge = back ? 1 : lines_ - 1;
        if (highlighted_ != edge) {
            const int previous = highlighted_;
            // Set before the two drawLine calls, which compare against it: the old line is painted
            // plain and the new one highlighted.
            highlighted_ += back ? -1 : 1;
            drawLine(previous);
            drawLine(highlighted_);
            followHighlightedFamily();
        } else {
            // All profile lines but one move: with lines_ at 5, three of the four. Source and
            // destination overlap, hence memmove.
            const std::size_t moved = static_cast<std::size_t>(lines_ - 2) * lineLength;
            if (back)
                std::memmove(line(2).data(), line(1).data(), moved);
            else
                std::memmove(line(1).data(), line(2).data(), moved);
            // The line freed at the edge takes the match the engine has just stepped to;
            // highlighted_ stays there.
            formatCurrent(edge);
            setHeading(search_.dimensions().family);
            drawTable();
        }
        // Leaves the slow part, the drawing, to the key loop.
        previewPending_ = true;
        return std::nullopt;
    }

    BrowseResult keys() {
        for (;;) {
            // A key already waiting is served before the drawing is made, so the preview may lag
            // behind the highlight for a moment.
            if (previewPending_ && !pc().keyAvailable()) {
                drawPreview();
                previewPending_ = false;
            }
            const platform::Key pressed = pc().readKey();
            std::optional<BrowseResult> done;
            if (platform::isExtended(pressed.character)) {
                switch (pressed.scan) {
                    case key::upScan: done = move(SearchDirection::Previous); break;
                    case key::downScan: done = move(SearchDirection::Next); break;
                    case key::leftScan: scroll(-offsetStep); break;
                    case key::rightScan: scroll(offsetStep); break;
                    default: beep();
                }
            } else if (pressed.character == key::enter) {
                done = takeOver();
            } else if (pressed.character == key::esc) {
                done = closeWith(BrowseResult::Cancelled);
            } else {
                beep();
            }
            if (done) return *done;
            // Keys that came in during the work are dropped, so a held arrow does not queue up
            // steps to be worked off later.
            services::discardPendingKeys();
        }
    }

    // Keeps offset_ between 20 and lastOffset_: with a last offset of 350, a step right from there
    // would give 360 and beeps instead. The names are not repainted.
    void scroll(int step) {
        const int to = offset_ + step;
        if (to < firstOffset || to > lastOffset_) {
            beep();
            return;
        }
        offset_ = to;
        for (int i = 0; i < lines_; ++i) drawScrollingPart(i);
    }

    // The highlighted profile becomes the current profile. A search that
    // cannot be closed takes nothing over.
    BrowseResult takeOver() {
        // Copies, because the accessors refer into the engine, which is closed before the values
        // are used.
        const section::ProfileRecord record = search_.record();
        const section::DimensionSet dimensions = search_.dimensions();
        block_.reset();
        if (!search_.close()) return BrowseResult::Error;
        // The type is checked first, then its family against that of the dimensions, since the
        // outline is built from the dimensions and the current type is set from the record.
        if (!section::isProfileType(record.type) || section::familyOf(record.type) != dimensions.family)
            return BrowseResult::Error;

        section::DimensionMemory& memory = design::dimensionMemory();
        // The chosen set goes in first, as it is the source from which seedFrom fills the other
        // families.
        memory.set(dimensions);
        memory.seedFrom(dimensions.family);
        section::ProfileStore& store = design::profileStore();
        // The record and the outline below are written into what replace() provides, so a failure
        // ends here.
        if (!store.replace()) return BrowseResult::NoMemory;
        store.record() = record;
        section::buildSectionOutline(dimensions, store.outline());
        store.setCurrentType(record.type);
        return BrowseResult::Chosen;
    }

    // A step that failed: waiting in vain for the lock, or a file.
    BrowseResult failure() const { return search_.busy() ? BrowseResult::Busy : BrowseResult::Error; }

    // A failed close outranks the result passed in: even a cancelled browse then reports Error.
    BrowseResult closeWith(BrowseResult result) {
        block_.reset();
        if (!search_.close()) return BrowseResult::Error;
        return result;
    }

    SearchEngine& search_;
    const SearchLayout& layout_;
    // This field and the next two must stay declared in this order: scrollWidth_ is computed from
    // table_, and lastOffset_ from scrollWidth_.
    const BrowseTable table_;
    const int scrollWidth_;
    const int lastOffset_;
    const double factor_;
    std::unique_ptr<char[]> block_;
    int lines_ = 0;  // the heading and the profiles shown
    int highlighted_ = 1;
    // Index in the line of the first character shown in the scrolling part.
    int offset_ = firstOffset;
    // The starting value is replaced by setHeading in run() before it is compared.
    Family headingFamily_ = Family::P2;
    bool previewPending_ = false;
};

int outcomeMessage(BrowseResult result) {
    switch (result) {
        case BrowseResult::Chosen: return chosenMessage;
        case BrowseResult::Error: return errorMessage;
        case BrowseResult::NothingFound: return nothingFoundMessage;
        case BrowseResult::Cancelled: return cancelledMessage;
        case BrowseResult::NoMemory: return noMemoryMessage;
        case BrowseResult::Busy: return busyMessage;
    }
    // Reached only by a value outside the enumerators; without a default label a compiler can warn
    // about an enumerator not handled.
    return errorMessage;
}

}  // namespace

// The drawing takes the middle half of the width in the upper half, the table the lower half. For
// 640 by 480 pixels and 80 by 30 cells, the list runs from y 217 to 413 and the table has 11 lines
// from row 15 on, which cover the pixel rows 224 to 399 and so stay inside it.
SearchLayout searchLayout(const graphics::GraphicsLayout& g) {
    const int cw = (2 * g.nx / g.textColumns) / 2;
    const int rh = g.ny / g.textRows;
    // The bottom four text rows are kept out of both rectangles.
    const graphics::Rect first{cw + 1, rh, g.nx - cw - 1, g.ny - 4 * rh - 1};
    const int d = first.x2 - first.x1;
    SearchLayout s;
    s.preview = {first.x1 + d / 4, first.y1, first.x2 - d / 4, first.y1 + (first.y2 - first.y1) / 2 - 2};
    s.list = {1, first.y1 + (first.y2 - first.y1) / 2 + 2, first.x2, first.y2 - 2};
    s.table.firstRow = (g.textRows - 5) / 2 + 3;
    s.table.firstColumn = 2;
    s.table.lines = (g.textRows - 4) / 2 - 2;
    s.table.width = g.textColumns - 3;
    return s;
}

std::string headingLine(Family family) {
    std::string text(lineLength, ' ');
    formatHeading(family, Line(text.data(), lineLength));
    return text;
}

std::string profileLine(const section::ProfileRecord& record, const section::DimensionSet& dimensions, double factor) {
    std::string text(lineLength, ' ');
    formatProfile(record, dimensions, factor, Line(text.data(), lineLength));
    return text;
}

BrowseResult browse(SearchEngine& search, const SearchLayout& layout) {
    Browser browser(search, layout);
    return browser.run();
}

// The index check runs while the text screen is still up, so its messages use the text services;
// from graphics mode on, messages go to the status lines.
int searchCatalogue() {
    // Indexes out of step with the catalogue files would hide profiles: they
    // are rebuilt first, with a word, and a search that cannot have them
    // fails.
    const IndexState indexes =
        rebuildIfStale(platform::drive(), {}, catalogueLockPatience([] {
                           services::showStatus(services::readMessage(waitingMessage), services::colours().prompt);
                       }));
    if (indexes == IndexState::Rebuilt) showAttentionMessage(indexesRebuiltMessage);

    pc().restoreStartMode();
    if (!graphics::startGraphicsMode()) services::fatalStop(services::FatalScreen::WriteThenRestore, noGraphics, 1);
    // A reference to the shared layout, so the two rectangles stored below remain there for other
    // drawing code.
    graphics::GraphicsLayout& g = graphics::layout();
    const SearchLayout layout = searchLayout(g);
    g.panel = layout.preview;
    g.list = layout.list;
    clearList(layout.list);

    // Each step reads under the shared lock; a wait for it is said on status line 1.
    SearchEngine search(
        platform::drive(),
        catalogueLockPatience([] { graphics::showStatusMessage(waitingMessage, services::colours().prompt, 1, 1); },
                              [] { graphics::blankStatusLines("1"); }));
    search.begin(searchCriteria());
    // Stands when the rebuild failed: the browse is skipped and the error message shown. The
    // search begun above is then closed by its destructor.
    BrowseResult result = BrowseResult::Error;
    if (indexes == IndexState::Busy)
        result = BrowseResult::Busy;
    else if (indexes != IndexState::RebuildFailed)
        result = browse(search, layout);

    clearList(layout.list);
    graphics::showStatusMessage(outcomeMessage(result), services::colours().prompt, 1, 1);
    graphics::waitForKey("1");
    return 0;
}

}  // namespace lomi::catalogue

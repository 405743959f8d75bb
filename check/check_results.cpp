// The results screen: the section on the left of the work area, the table of
// the checks in text cells on the right, as the catalogue's search table
// stands beside its drawing. Every number is the check record's, rounded for
// the screen only.
#include "check/check_results.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "drawing/section_drawing.h"
#include "graphics/platform/cp437.h"
#include "graphics/platform/pc.h"
#include "graphics/platform/video_modes.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/fatal.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/text_screen.h"
#include "graphics/screens.h"
#include "graphics/status_lines.h"
#include "output/calculation_report.h"
#include "output/file_prompt.h"
#include "section/member_constants.h"

namespace lomi::check {

using graphics::layout;
using graphics::Rect;
using platform::pc;

namespace {

namespace message {
constexpr int menuEntry = 900;
constexpr int checkHeading = 934;
constexpr int clauseHeading = 935;
constexpr int resistanceHeading = 936;
constexpr int utilisationHeading = 937;
constexpr int allPass = 938;
constexpr int oneFails = 939;
constexpr int keys = 940;
constexpr int reportPrompt = 941;
constexpr int reportWritten = 942;
constexpr int steelLine = 943;
constexpr int steelGiven = 944;
constexpr int decimalSeparator = 719;
}  // namespace message

constexpr int drawingTextSize = 80;
constexpr int writeFailedStatus = 3;  // as the drawing's and the listing's write errors

// The table's columns, in text cells from its first: the governing mark,
// the check's id, its clause without "EN 1993-", the resistance with its
// unit, the utilisation and its bar.
namespace column {
constexpr int id = 1, clause = 15, resistance = 32, utilisation = 44, bar = 50, end = 56;
}  // namespace column
constexpr int tableColumns = column::end;
constexpr char governingMark = '\x10';  // a right-pointing triangle in code page 437
// The bar is full at this utilisation; a tick marks 1.
constexpr double fullBar = 1.5;

char decimalSeparator() {
    const std::string text = services::readMessage(message::decimalSeparator);
    return text.empty() ? '.' : text[0];
}

// Four significant digits, in fixed notation for the sizes a check gives.
std::string screenNumber(double value, char separator) {
    if (!std::isfinite(value)) return "-";
    const double magnitude = std::fabs(value);
    const int digits = magnitude > 0 ? static_cast<int>(std::floor(std::log10(magnitude))) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(3 - digits, 0, 3), value);
    std::string shown(text);
    std::replace(shown.begin(), shown.end(), '.', separator);
    return shown;
}

// A strength as the steel's tables give it: whole numbers without decimals.
std::string strengthNumber(double value, char separator) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    std::string shown(text);
    std::replace(shown.begin(), shown.end(), '.', separator);
    return shown;
}

// A resistance in the screen's units: kN, kN m, kN/m, mm.
struct Shown {
    double value;
    std::string_view unit;
};
Shown inScreenUnits(classify::Quantity quantity, double value) {
    switch (quantity) {
        case classify::Quantity::Force: return {value / 1e3, "kN"};
        case classify::Quantity::Moment: return {value / 1e6, "kNm"};
        case classify::Quantity::ForcePerLength: return {value, "kN/m"};  // N/mm
        case classify::Quantity::Length: return {value, "mm"};
        case classify::Quantity::Stress: return {value, "N/mm2"};
        default: return {value, ""};
    }
}

void put(std::string& line, int at, std::string_view text, int width) {
    line.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(std::min<int>(width, text.size())),
                 text.substr(0, static_cast<std::size_t>(width)));
}

void putRight(std::string& line, int end, std::string_view text) {
    const int width = static_cast<int>(text.size());
    put(line, std::max(0, end - width), text, width);
}

std::string_view shortClause(std::string_view clause) {
    constexpr std::string_view code = "EN 1993-";
    return clause.starts_with(code) ? clause.substr(code.size()) : clause;
}

std::string rowLine(const classify::CheckRow& row, bool governing, char separator) {
    std::string line(tableColumns, ' ');
    if (governing) line[0] = governingMark;
    put(line, column::id, row.id, column::clause - column::id - 1);
    put(line, column::clause, shortClause(row.clause), column::resistance - column::clause - 1);
    const Shown r = inScreenUnits(row.quantity, row.resistance);
    std::string resistance = screenNumber(r.value, separator);
    if (!r.unit.empty()) resistance += ' ';
    resistance += r.unit;
    putRight(line, column::utilisation - 1, resistance);
    putRight(line, column::bar - 1, output::utilisationText(row.utilisation, separator));
    return line;
}

std::string headingLine() {
    std::string line(tableColumns, ' ');
    put(line, column::id, services::readMessage(message::checkHeading), column::clause - column::id - 1);
    put(line, column::clause, services::readMessage(message::clauseHeading), column::resistance - column::clause - 1);
    putRight(line, column::utilisation - 1,
             services::trimTrailingSpace(services::readMessage(message::resistanceHeading)));
    put(line, column::utilisation, services::readMessage(message::utilisationHeading),
        tableColumns - column::utilisation);
    return line;
}

std::string steelLine(const classify::Steel& steel, char separator) {
    const std::string grade =
        steel.grade ? std::string(classify::gradeRow(*steel.grade).name) : services::readMessage(message::steelGiven);
    return services::fillIn(services::readMessage(message::steelLine), services::trimTrailingSpace(grade),
                            strengthNumber(steel.fy, separator) + ", fu = " + strengthNumber(steel.fu, separator));
}

// The text cells of the graphics mode, where the bars are drawn beside the
// text: the mode's own, since 25 Hercules rows of 14 pixels overrun its 348.
platform::ModeGeometry cellOfTheMode() {
    const platform::ModeGeometry* mode = platform::findMode(pc().videoConfig().mode);
    return mode ? *mode : platform::ModeGeometry{};
}

class ResultsScreen {
public:
    explicit ResultsScreen(const CheckedProfile& profile)
        : profile_(profile),
          check_(profile.result.check),
          separator_(decimalSeparator()),
          cellWidth_(cellOfTheMode().cellWidth),
          cellHeight_(cellOfTheMode().cellHeight),
          firstColumn_(layout().textColumns - tableColumns),
          firstRow_((profile.area.y1 + cellHeight_ - 1) / cellHeight_ + 1),  // the first row wholly inside
          lastRow_(profile.area.y2 / cellHeight_),
          // The steel line and the heading above the rows, a blank and the verdict below.
          rowsShown_(std::max(lastRow_ - firstRow_ + 1 - 4, 1)) {}

    ResultsChoice run();

private:
    void drawSection() const;
    void drawTable() const;
    void writeLine(int row, std::string_view text, int colour, long background, int offset = 0) const;
    void drawBar(int row, double utilisation) const;

    const CheckedProfile& profile_;
    const classify::DesignCheck& check_;
    char separator_;
    int cellWidth_, cellHeight_;
    int firstColumn_, firstRow_, lastRow_;
    int rowsShown_;
    int first_ = 0;  // the first row of the check shown
};

void ResultsScreen::drawSection() const {
    Rect viewport = profile_.area;
    viewport.x2 = (firstColumn_ - 2) * cellWidth_ - 1;
    const section::ProfileRecord& record = profile_.record;
    const drawing::SectionDrawingOptions options{.name = section::recordName(record),
                                                 .mode = drawing::modeSection,
                                                 .alpha = record.properties[section::Property::alpha],
                                                 .viewport = viewport,
                                                 .textSize = drawingTextSize,
                                                 .type = profile_.type,
                                                 .record = &record};
    drawing::drawSection(profile_.dimensions, options);
    drawing::SectionDrawingOptions axes = options;
    axes.mode = drawing::modeResults;  // the axes u and v the signs of the moments refer to
    drawing::drawSection(profile_.dimensions, axes);
}

void ResultsScreen::writeLine(int row, std::string_view text, int colour, long background, int offset) const {
    pc().setTextColour(colour);
    const long previous = pc().setBackgroundColour(background);
    pc().setTextPosition(row, firstColumn_ + offset);
    pc().outText(text);
    pc().setBackgroundColour(previous);
}

// The bar across the bar cells of a row, in the colour of its verdict, with
// a tick at a utilisation of 1.
void ResultsScreen::drawBar(int row, double utilisation) const {
    const services::ColourScheme& s = services::colours();
    const int x0 = (firstColumn_ - 1 + column::bar) * cellWidth_;
    const int width = (column::end - column::bar) * cellWidth_ - 2;
    const int top = (row - 1) * cellHeight_ + cellHeight_ / 4;
    const int bottom = row * cellHeight_ - cellHeight_ / 4 - 1;
    const double shown = std::isfinite(utilisation) ? std::clamp(utilisation, 0.0, fullBar) : fullBar;
    const int length = static_cast<int>(std::lround(width * shown / fullBar));
    static_cast<void>(pc().setColour(utilisation <= 1 ? s.utilisationWithin : s.utilisationAbove));
    if (length > 0) pc().rectangle(platform::Fill::Interior, x0, top, x0 + length - 1, bottom);
    const int tick = x0 + static_cast<int>(std::lround(width / fullBar));
    static_cast<void>(pc().setColour(s.tableLine));
    pc().moveTo(tick, top - 1);
    pc().lineTo(tick, bottom + 1);
}

void ResultsScreen::drawTable() const {
    const services::ColourScheme& s = services::colours();
    const int x1 = (firstColumn_ - 1) * cellWidth_;
    static_cast<void>(pc().setColour(static_cast<int>(s.tableBackground)));
    pc().rectangle(platform::Fill::Interior, x1, (firstRow_ - 1) * cellHeight_, layout().nx - 1,
                   lastRow_ * cellHeight_);

    int row = firstRow_;
    writeLine(row++, steelLine(check_.steel, separator_), s.tableLine, s.tableBackground);
    writeLine(row++, headingLine(), s.tableHeading, s.tableBackground);
    const std::span<const classify::CheckRow> rows = check_.allRows();
    const int last = std::min<int>(first_ + rowsShown_, static_cast<int>(rows.size()));
    for (int k = first_; k < last; ++k, ++row) {
        const bool governing = static_cast<std::size_t>(k) == check_.governing;
        // The governing line is highlighted up to its bar, which keeps the
        // table's background its colours are chosen for.
        const std::string line = rowLine(rows[static_cast<std::size_t>(k)], governing, separator_);
        const std::string_view text = std::string_view(line).substr(0, column::bar);
        writeLine(row, text, governing ? s.tableHighlight : s.tableLine,
                  governing ? s.tableHighlightBackground : s.tableBackground);
        writeLine(row, std::string_view(line).substr(column::bar), s.tableLine, s.tableBackground, column::bar);
        drawBar(row, rows[static_cast<std::size_t>(k)].utilisation);
    }
    writeLine(lastRow_, services::readMessage(check_.passes ? message::allPass : message::oneFails), s.tableHeading,
              s.tableBackground);
}

ResultsChoice ResultsScreen::run() {
    // The whole work area, its outer ring too, which the input line's
    // descenders reach.
    const Rect& a = profile_.area;
    static_cast<void>(pc().setColour(services::colours().erase));
    pc().rectangle(platform::Fill::Interior, a.x1, a.y1, a.x2, a.y2);
    drawSection();
    const int count = static_cast<int>(check_.rowCount);
    for (;;) {
        drawTable();
        graphics::showStatusMessage(message::keys, services::colours().prompt, 2, 1);
        const platform::Key pressed = pc().readKey();
        if (platform::isExtended(pressed.character)) {
            if (pressed.scan == platform::key::pageDownScan && first_ + rowsShown_ < count) first_ += rowsShown_;
            if (pressed.scan == platform::key::pageUpScan) first_ = std::max(first_ - rowsShown_, 0);
            continue;
        }
        if (pressed.character == platform::key::esc || pressed.character == 'r' || pressed.character == 'R') {
            graphics::blankStatusLines("123");
            return pressed.character == platform::key::esc ? ResultsChoice::Back : ResultsChoice::Report;
        }
    }
}

std::string printedDate() {
    const platform::DateTime now = pc().dateTime();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", now.date.year, now.date.month, now.date.day,
                  now.time.hours, now.time.minutes);
    return text;
}

}  // namespace

ResultsChoice showCheckResults(const CheckedProfile& profile) { return ResultsScreen(profile).run(); }

void writeCalculationReport(const CheckedProfile& profile, bool (*mainScreen)()) {
    if (!services::setUpTextScreen()) return;
    if (mainScreen) static_cast<void>(mainScreen());
    const std::string title(services::trimTrailingSpace(services::readMessage(message::menuEntry)));
    std::optional<output::OutputFile> file =
        output::outputFilePrompt(title, services::readMessage(message::reportPrompt), "lomi.htm", "wb+");
    if (!file) return;
    const std::string name = platform::cp437ToUtf8(section::recordName(profile.record));
    const std::string menuPath = "lomi: " + platform::cp437ToUtf8(title);
    const std::string date = printedDate();
    const section::MemberConstants constants = profile.result.memberChecked
                                                   ? profile.result.constants
                                                   : section::memberConstants(profile.dimensions, profile.record);
    const std::string html = output::calculationReport({
        .type = profile.type,
        .dimensions = profile.dimensions,
        .record = profile.record,
        .check = profile.result.check,
        .memberConstants = constants,
        .name = name,
        .forceUnit = output::ForceUnit::Kilonewton,
        .typed = {},  // the screens take the recommended factors
        .version = "lomi " LOMI_VERSION,
        .commandLine = menuPath,
        .date = date,
        .message = services::readMessage,
    });
    if (!file->file.writeText(html) || !file->file.commit()) {
        file->file.discard();  // the old file stays as it was
        services::fatalStop(services::FatalScreen::None, "ERROR\n", writeFailedStatus);
    }
    output::reportWritten(message::reportWritten, file->name, file->file.length());
    if (!file->file.close()) services::fatalStop(services::FatalScreen::None, "ERROR\n", writeFailedStatus);
}

}  // namespace lomi::check

#include "catalogue/criteria_editor.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <string>

#include "graphics/format.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/fatal.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/text_screen.h"
#include "graphics/screen_services/units.h"
#include "graphics/typed_number.h"
#include "section/display_units.h"

namespace lomi::catalogue {
namespace {

using lomi::platform::pc;
namespace key = lomi::platform::key;

// Screen rows 0 to 10 hold a lower and an upper bound, rows 11 and 12 the
// buckling lengths and row 13 the name prefix, each in its single field.
constexpr int rowCount = 14;
// nameRow is also the count of rows with numbers, so the number loops and the value arrays end
// there.
constexpr int firstLengthRow = 11, nameRow = 13;
constexpr int numberWidth = 11;
constexpr int nameWidth = static_cast<int>(namePrefixLength);
// Eleven rows of two bounds and two buckling lengths: 2 * 11 + 2 = 24.
constexpr int numberFields = 2 * static_cast<int>(boundRows) + 2;

// Length dimension of the value of a row with a number: its property's, 0
// for the slenderness, 1 for the buckling lengths.
constexpr int rowPower(int row) {
    // This test comes first because criterionRows has eleven entries and row 11 would index past
    // its end.
    if (row >= static_cast<int>(boundRows)) return 1;
    const auto& property = criterionRows[static_cast<std::size_t>(row)].property;
    return property ? section::lengthPower(*property) : 0;
}

// Layout in rows and columns of the work area.
constexpr int titleRow = 1, headingRow = 3, firstFieldRow = 4;
// A lower field covers columns 24 to 34, an upper one 44 to 54 and the name 44 to 63.
constexpr int lowerColumn = 24, upperColumn = 44, shortLabelEnd = 42;
// The labels are consecutive texts, 16 for row 0 up to 29 for row 13, so text order and row order
// must agree.
constexpr int titleText = 30, headingText = 15, firstLabelText = 16;

constexpr int beepHertz = 150, beepMilliseconds = 200;

// Status-line messages: why a number is refused; a full field.
constexpr int messageNotANumber = 335, messageTooLarge = 336, messageFieldFull = 337;

constexpr std::string_view outOfMemory = "Not enough memory on allocation. Program aborted.\n";

// The ways to leave a field; run() turns them into the next position.
enum class Action { Up, Down, OtherColumn, Finish };

bool isPrintable(int character) {
    return (character >= 0x20 && character < 0x7F) || (character >= 0x80 && character <= 0xFF && character != 0xE0);
}

class CriteriaEditor {
public:
    // Only a reference is kept, so the criteria must outlive the editor.
    explicit CriteriaEditor(SearchCriteria& criteria) : criteria_(criteria) {}

    void run() {
        load();
        reserveFields();
        drawScreen();
        // The column is remembered across the single-field rows: going down from a lower bound
        // through rows 11 to 13 and round to row 0 lands on a lower bound again.
        int row = 0, column = 0;
        for (;;) {
            switch (editField(row, column)) {
                case Action::Up: row = row == 0 ? rowCount - 1 : row - 1; break;
                case Action::Down: row = row == rowCount - 1 ? 0 : row + 1; break;
                case Action::OtherColumn: column = 1 - column; break;
                case Action::Finish: finish(); return;
            }
        }
    }

private:
    // The rows from 11 on have one field, which counts as the upper one.
    static int fieldColumn(int row, int column) { return row >= firstLengthRow ? 1 : column; }
    static int fieldWidth(int row) { return row == nameRow ? nameWidth : numberWidth; }

    // One mapping serves both reading in load() and writing in finish(). It must not be called for
    // the name row, which would index past the eleven bounds.
    double& stored(int row, int column) {
        if (row == firstLengthRow) return criteria_.bucklingLengthU;
        if (row == firstLengthRow + 1) return criteria_.bucklingLengthV;
        auto& bounds = column == 0 ? criteria_.lower : criteria_.upper;
        return bounds[static_cast<std::size_t>(row)];
    }

    // load() divides by this and finish() multiplies by it, so the current factor must be the same
    // at both times.
    double divisor(int row) const { return section::unitDivisor(services::currentFactor(), rowPower(row)); }

    void load() {
        // Rows 11 and 12 start at column 1, so their column 0 slots stay 0 and unused.
        for (int row = 0; row < nameRow; ++row)
            for (int column = fieldColumn(row, 0); column < 2; ++column)
                shown_[row][column] = entered_[row][column] = stored(row, column) / divisor(row);
    }

    void reserveFields() {
        // 24 * 11 + 20 = 284 characters, without terminating zeros.
        const std::size_t size = static_cast<std::size_t>(numberFields * numberWidth + nameWidth);
        // With nothrow a failed allocation gives a null pointer, which is reported as a fatal stop
        // instead of an exception.
        fields_.reset(new (std::nothrow) char[size]);
        if (!fields_) services::fatalStop(services::FatalScreen::ClearScreen, outOfMemory, 0);
        for (int row = 0; row < nameRow; ++row)
            for (int column = fieldColumn(row, 0); column < 2; ++column) formatNumber(row, column);
        const std::span<char> name = field(nameRow, 1);
        std::fill(name.begin(), name.end(), ' ');
        // The cut to 20 characters keeps the copy inside the last field of the buffer.
        const std::string_view prefix = std::string_view(criteria_.namePrefix).substr(0, namePrefixLength);
        std::copy(prefix.begin(), prefix.end(), name.begin());
    }

    std::span<char> field(int row, int column) {
        // Row 2, column 1 is field 5 at offset 55; the name is field 24 at offset 264. Its greater
        // width does not upset the offsets because it comes last.
        const int index = row < firstLengthRow ? 2 * row + column : 2 * static_cast<int>(boundRows) + row - 11;
        return {fields_.get() + index * numberWidth, static_cast<std::size_t>(fieldWidth(row))};
    }

    // "E11.4", or blanks for 0.
    void formatNumber(int row, int column) {
        const std::span<char> text = field(row, column);
        const double value = shown_[row][column];
        std::fill(text.begin(), text.end(), ' ');
        if (value == 0) return;
        std::array<char, 64> out{};
        const int status = graphics::formattedWrite(out, "E11.4", {value});
        assert(status == graphics::format_status::done);
        const std::string_view written(out.data());
        // Tested again because assert disappears when NDEBUG is set; a longer text would run into
        // the next field. On a mismatch the field stays blank.
        if (status != graphics::format_status::done || written.size() != text.size()) return;
        std::copy(written.begin(), written.end(), text.begin());
    }

    void drawField(int row, int column, bool editing) {
        const services::ColourScheme& s = services::colours();
        if (editing)
            services::setColours(s.criteriaEditText, s.criteriaEditBackground);
        else
            services::setColours(s.criteriaFieldText, s.criteriaFieldBackground);
        const std::span<char> text = field(row, column);
        services::writeAt(firstFieldRow + row, column == 0 ? lowerColumn : upperColumn,
                          std::string_view(text.data(), text.size()));
    }

    void drawScreen() {
        const services::ColourScheme& s = services::colours();
        services::clearWorkArea();
        services::setColours(s.titleText, s.titleBackground);
        services::writeCentred(titleRow, services::residentText(titleText));
        services::setColours(s.criteriaText, s.criteriaBackground);
        services::writeCentred(headingRow, services::residentText(headingText));
        for (int row = 0; row < rowCount; ++row) {
            const std::string& label = services::residentText(firstLabelText + row);
            if (row < firstLengthRow)
                services::writeCentred(firstFieldRow + row, label);
            else
                services::writeRightAligned(firstFieldRow + row, shortLabelEnd, label);
        }
        // The fields are drawn from the buffer, so reserveFields() must have run.
        for (int row = 0; row < rowCount; ++row)
            for (int column = fieldColumn(row, 0); column < 2; ++column) drawField(row, column, false);
    }

    void placeCursor(int row, int column, int cell) {
        pc().setTextPosition(firstFieldRow + row, (column == 0 ? lowerColumn : upperColumn) + cell);
    }

    // Why a typed text is not taken, as the status line says it.
    enum class Reading { Taken, NotANumber, TooLarge };

    // The field takes what was typed: the name as it stands, a number shown
    // again formatted, a blank field as no bound (0). A negative number beeps
    // and becomes 0. A text that is not wholly a number, or a number beyond
    // any bound, is refused, so that it can be corrected.
    Reading readField(int row, int column) {
        if (row == nameRow) return Reading::Taken;  // the text is the prefix
        const std::span<char> text = field(row, column);
        const std::string_view typed(text.data(), text.size());
        double value = 0;
        if (typed.find_first_not_of(' ') != std::string_view::npos) {
            const graphics::TypedNumber number = graphics::readTypedNumber(typed);
            if (number.length == 0 || typed.find_first_not_of(' ', number.length) != std::string_view::npos)
                return Reading::NotANumber;
            if (!std::isfinite(number.value)) return Reading::TooLarge;
            value = number.value;
        }
        if (value < 0) {
            beep();
            value = 0;
        }
        shown_[row][column] = value;
        formatNumber(row, column);
        return Reading::Taken;
    }

    // The reason stays on the status line until the field is edited or left.
    void tell(int message) {
        beep();
        services::showStatus(services::readMessage(message), services::colours().attentionText);
        telling_ = true;
    }
    void stopTelling() {
        if (telling_) services::clearStatus();
        telling_ = false;
    }

    // The cursor cell runs from 0 to the width: at the width it stands after
    // the last cell, which a typed character filled, and the field is full.
    Action editField(int row, int screenColumn) {
        const int column = fieldColumn(row, screenColumn);
        const std::span<char> text = field(row, column);
        const int width = static_cast<int>(text.size());
        const int last = width - 1;
        bool replacing = true;
        int cell = 0;
        pc().setCursorShape(platform::cursor::underline);
        for (;;) {
            drawField(row, column, true);
            placeCursor(row, column, cell);
            const platform::Key pressed = pc().readKey();
            bool leave = true;
            Action action = Action::Finish;
            if (platform::isExtended(pressed.character)) {
                switch (pressed.scan) {
                    case key::upScan: action = Action::Up; break;
                    case key::downScan: action = Action::Down; break;
                    case key::leftScan:
                        leave = false;
                        if (!replacing && cell > 0) --cell;
                        break;
                    case key::rightScan:
                        leave = false;
                        if (replacing) {
                            replacing = false;
                            cell = std::min(1, last);
                        } else if (cell < last) {
                            ++cell;
                        }
                        break;
                    default: leave = false;
                }
            } else if (pressed.character == key::enter) {
                action = Action::Down;
            } else if (pressed.character == key::tab) {
                action = Action::OtherColumn;
            } else if (pressed.character == key::esc) {
                action = Action::Finish;
            } else if (pressed.character == key::backspace) {
                leave = false;
                if (!replacing && cell > 0) {
                    stopTelling();
                    std::copy(text.begin() + cell, text.end(), text.begin() + cell - 1);
                    text[static_cast<std::size_t>(last)] = ' ';
                    --cell;
                }
            } else if (isPrintable(pressed.character)) {
                leave = false;
                const char typed = static_cast<char>(pressed.character);
                if (replacing) {
                    stopTelling();
                    std::fill(text.begin(), text.end(), ' ');
                    text[0] = typed;
                    cell = 1;
                    replacing = false;
                } else if (cell < width) {
                    stopTelling();
                    text[static_cast<std::size_t>(cell)] = typed;
                    ++cell;
                } else if (row != nameRow) {
                    tell(messageFieldFull);  // not taken: a number cut short would be a wrong bound
                } else {
                    beep();
                }
            } else {
                leave = false;
            }
            if (!leave) continue;
            if (!replacing) {
                const Reading reading = readField(row, column);
                if (reading != Reading::Taken && action == Action::Finish) {
                    formatNumber(row, column);  // Esc: the value the field had before
                } else if (reading != Reading::Taken) {
                    tell(reading == Reading::TooLarge ? messageTooLarge : messageNotANumber);
                    continue;
                }
            }
            stopTelling();
            pc().setCursorShape(platform::cursor::hidden);
            drawField(row, column, false);
            return action;
        }
    }

    // Values that were not changed keep their stored form exactly, so that
    // leaving the editor never drifts them by a rounding of the unit.
    void finish() {
        // Both arrays began with identical doubles, so the exact comparison finds real changes.
        // With a divisor of 10, a new 5 is stored as 50.
        for (int row = 0; row < nameRow; ++row)
            for (int column = fieldColumn(row, 0); column < 2; ++column)
                if (shown_[row][column] != entered_[row][column])
                    stored(row, column) = shown_[row][column] * divisor(row);
        const std::span<char> name = field(nameRow, 1);
        std::string prefix(name.data(), name.size());
        // For an all-blank name the search gives npos, and npos + 1 wraps to 0, so the whole text
        // is erased.
        prefix.erase(prefix.find_last_not_of(' ') + 1);
        criteria_.namePrefix = prefix;
        fields_.reset();
        // Runs after the write-back because the key is chosen from the stored bounds.
        choosePrimaryKey(criteria_);
    }

    SearchCriteria& criteria_;
    std::unique_ptr<char[]> fields_;
    double shown_[nameRow][2] = {};    // display values, by row and column
    double entered_[nameRow][2] = {};  // the same when the editor opened
    bool telling_ = false;             // a reason stands on the status line
};

}  // namespace

void beep() { pc().tone(beepHertz, beepMilliseconds); }

// Returns once Esc has been accepted; the buffer lives no longer than this call.
void editCriteria(SearchCriteria& criteria) {
    CriteriaEditor editor(criteria);
    editor.run();
}

int editSearchCriteria() {
    editCriteria(searchCriteria());
    return 0;
}

}  // namespace lomi::catalogue

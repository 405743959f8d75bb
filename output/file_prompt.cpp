#include "output/file_prompt.h"

#include <cstddef>

#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/text_screen.h"

namespace lomi::output {
namespace {

namespace key = lomi::platform::key;
using lomi::platform::pc;

constexpr int fileNameWidth = 30;

// Results of the file-name field.
constexpr int fieldAccepted = 0;  // left with Enter
constexpr int fieldEscaped = 2;   // left with Esc

constexpr int titleRow = 1;
constexpr int promptRow = 5, promptEnd = 35, fieldColumn = 37;
constexpr int lastPosition = fileNameWidth - 1;

// A letter, a digit, a punctuation mark or a blank.
bool isPrintable(int character) { return character >= 0x20 && character <= 0x7E; }

void padToWidth(std::string& name) { name.resize(fileNameWidth, ' '); }

// The field's text from position `from` on, in the current colours.
void writeFrom(const std::string& name, int row, int column, int from) {
    services::writeAt(row, column + from, std::string_view(name).substr(static_cast<std::size_t>(from)));
}

// While the field is edited its text stays in the highlight colours.
void useHighlight() {
    services::setColours(services::colours().highlightText, services::colours().highlightBackground);
}

void highlight(const std::string& name, int row, int column) {
    useHighlight();
    writeFrom(name, row, column, 0);
}

void hideCursor() { pc().setCursorShape(platform::cursor::hidden); }

// Edits `name` (padded or cut to 30 characters first) in the field at work
// area (row, column). Typing overwrites: there is no insert mode. The first
// key decides: Enter keeps the name, a printable character starts a new one,
// the right arrow starts editing at its second character.
int fileNameField(std::string& name, int row, int column) {
    padToWidth(name);
    services::setColours(services::colours().fieldText, services::colours().fieldBackground);
    writeFrom(name, row, column, 0);
    pc().setTextPosition(row, column);
    pc().setCursorShape(platform::cursor::underline);

    int p = 0;
    bool editing = false;
    for (;;) {
        const platform::Key pressed = pc().readKey();
        const bool extended = platform::isExtended(pressed.character);
        if (!editing) {
            if (extended) {
                if (pressed.scan == key::rightScan) {
                    highlight(name, row, column);
                    p = 1;
                    editing = true;
                }
            } else if (pressed.character == key::enter) {
                highlight(name, row, column);
                hideCursor();
                return fieldAccepted;
            } else if (pressed.character == key::esc) {
                hideCursor();
                return fieldEscaped;
            } else if (isPrintable(pressed.character)) {
                name.assign(1, static_cast<char>(pressed.character));
                padToWidth(name);
                highlight(name, row, column);
                p = 1;
                editing = true;
            }
        } else if (extended) {
            if (pressed.scan == key::leftScan && p > 0) --p;
            if (pressed.scan == key::rightScan && p < lastPosition) ++p;
        } else if (pressed.character == key::backspace) {
            if (p > 0) {
                name.erase(static_cast<std::size_t>(p - 1), 1);
                name.push_back(' ');
                --p;
                useHighlight();
                writeFrom(name, row, column, p);
            }
        } else if (pressed.character == key::enter) {
            hideCursor();
            return fieldAccepted;
        } else if (pressed.character == key::esc) {
            hideCursor();
            return fieldEscaped;
        } else {
            // Any other key overwrites when printable and moves on either way.
            if (isPrintable(pressed.character))
                name[static_cast<std::size_t>(p)] = static_cast<char>(pressed.character);
            useHighlight();
            services::writeAt(row, column + p, std::string_view(name).substr(static_cast<std::size_t>(p), 1));
            if (p < lastPosition) ++p;
        }
        pc().setTextPosition(row, column + p);
    }
}

}  // namespace

std::optional<platform::DosFile> outputFilePrompt(std::string_view title, std::string_view prompt,
                                                  std::string_view proposedName, std::string_view mode) {
    const services::ColourScheme& scheme = services::colours();
    std::string name(proposedName);
    services::clearWorkArea();
    services::setColours(scheme.titleText, scheme.titleBackground);
    services::writeCentred(titleRow, title);
    services::setColours(scheme.entryText, scheme.workBackground);
    services::writeRightAligned(promptRow, promptEnd, prompt);
    for (;;) {
        if (fileNameField(name, promptRow, fieldColumn) == fieldEscaped) return std::nullopt;
        name.resize(services::trimTrailingSpace(name).size());
        platform::DosFile file;
        if (file.open(name, mode)) return file;
    }
}

}  // namespace lomi::output

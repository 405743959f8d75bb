#include "output/file_prompt.h"

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/keys.h"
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

// Messages: why a file cannot be created, in the host's terms; the data
// folder refused; the question before an existing file is replaced.
constexpr int messageNoFolder = 290;
constexpr int messageNotAFolder = 291;
constexpr int messageAccessDenied = 292;
constexpr int messageIsAFolder = 293;
constexpr int messageDiskFull = 294;
constexpr int messageBadName = 295;
constexpr int messageRefused = 296;
constexpr int messageDataFolder = 297;
constexpr int messageOverwrite = 298;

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

void showStatus(int message) {
    services::showStatus(services::readMessage(message), services::colours().attentionText);
}

int reasonMessage(const std::error_code& reason) {
    if (reason.category() != std::system_category() && reason.category() != std::generic_category())
        return messageRefused;
    switch (reason.value()) {
        case ENOENT: return messageNoFolder;
        case ENOTDIR: return messageNotAFolder;
        case EACCES:
        case EPERM:
        case EROFS: return messageAccessDenied;
        case EISDIR: return messageIsAFolder;
        case ENOSPC:
        case EDQUOT: return messageDiskFull;
        case EINVAL:
        case ENAMETOOLONG:
        case EILSEQ: return messageBadName;
        default: return messageRefused;
    }
}

// Whether the name already stands for a file (or a device) that writing
// would overwrite.
bool namesAFile(const platform::DosDrive& drive, std::string_view name) {
    std::error_code error;
    const std::filesystem::path path = drive.hostPath(name);
    return std::filesystem::exists(path, error) && !std::filesystem::is_directory(path, error);
}

// The question on the status line; a yes key of the language replaces.
bool overwriteConfirmed() {
    showStatus(messageOverwrite);
    const platform::Key answer = pc().readKey();
    services::clearStatus();
    return !platform::isExtended(answer.character) && services::isYesKey(answer.character);
}

}  // namespace

std::optional<OutputFile> outputFilePrompt(std::string_view title, std::string_view prompt,
                                           std::string_view proposedName, std::string_view mode) {
    const services::ColourScheme& scheme = services::colours();
    std::string name(proposedName);
    services::clearWorkArea();
    services::setColours(scheme.titleText, scheme.titleBackground);
    services::writeCentred(titleRow, title);
    services::setColours(scheme.entryText, scheme.workBackground);
    services::writeRightAligned(promptRow, promptEnd, prompt);
    const platform::DosDrive& drive = platform::drive();
    for (;;) {
        if (fileNameField(name, promptRow, fieldColumn) == fieldEscaped) return std::nullopt;
        name.resize(services::trimTrailingSpace(name).size());
        services::clearStatus();
        if (name.empty()) {
            showStatus(messageBadName);
            continue;
        }
        if (drive.inDataFolder(name)) {
            showStatus(messageDataFolder);
            continue;
        }
        if (namesAFile(drive, name) && !overwriteConfirmed()) continue;
        platform::DosFile file;
        if (const std::error_code reason = file.openReplacing(drive, name, mode)) {
            showStatus(reasonMessage(reason));
            continue;
        }
        return OutputFile{.file = std::move(file), .name = name};
    }
}

void reportWritten(int message, std::string_view name, std::int64_t bytes) {
    services::reportOutcome(services::fillIn(services::readMessage(message), name,
                                             bytes < 0 ? "?" : std::to_string(bytes), services::statusWidth));
}

}  // namespace lomi::output

/*
 * Writes the current profile as a DXF drawing into a file the user names. The command obtains the
 * file, gathers the input from the design state and passes both to composeDrawing. The result then
 * decides between a report, a fatal stop and a silent return.
 */
#include "output/dxf_command.h"

#include <optional>

#include "design/current_profile.h"
#include "graphics/screen_services/fatal.h"
#include "graphics/screen_services/messages.h"
#include "output/file_prompt.h"

namespace lomi::output {

namespace {
constexpr int commandTitle = 5;  // resident text: the menu entry
constexpr int namePrompt = 240;
constexpr int messageDrawingWritten = 338;
constexpr int commandLeft = 1;
constexpr int writeFailedStatus = 3;
}  // namespace

bool currentDrawingInput(DrawingInput& input) {
    const section::ProfileStore& store = design::profileStore();
    if (!store.hasProfile()) return false;
    const section::ProfileRecord& record = store.record();
    // The dimensions come from the memory of the type's family, not from the record. The clock
    // goes in as a function, called only when the title block is written.
    input = drawingInput(design::dimensionMemory().get(section::familyOf(store.currentType())), record,
                         section::recordName(record), [] { return platform::pc().dateTime(); });
    return true;
}

int dxfDrawingCommand() {
    // Checked before the prompt, so that no name is asked for in vain.
    if (!design::profileStore().hasProfile()) return commandLeft;
    std::optional<OutputFile> output =
        outputFilePrompt(services::residentText(commandTitle), services::readMessage(namePrompt), "lomi.dxf", "wt+");
    if (!output) return commandLeft;
    DrawingInput input;
    (void)currentDrawingInput(input);  // the store was checked above
    DosFileDxfStream stream(output->file);
    const int result = composeDrawing(stream, input);
    if (result == drawingNotWritten) {
        // The drawing could not be finished: the old file stays as it was.
        output->file.discard();
        services::fatalStop(services::FatalScreen::None, "ERROR\n", writeFailedStatus);
    }
    // composeDrawing returns drawingWritten only after closing the stream, so closedSize is read
    // after the close.
    if (result == drawingWritten) reportWritten(messageDrawingWritten, output->name, stream.closedSize());
    return result;  // a file not closed replaces nothing
}

}  // namespace lomi::output

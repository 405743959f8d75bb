#include "output/dxf_command.h"

#include <optional>

#include "design/current_profile.h"
#include "graphics/screen_services/messages.h"
#include "output/file_prompt.h"

namespace lomi::output {

namespace {
constexpr int titleMessages[3] = {239, 241, 242};
constexpr int commandTitle = 5;  // resident text: the menu entry
constexpr int namePrompt = 240;
constexpr int commandLeft = 1;
}  // namespace

bool currentDrawingInput(DrawingInput& input) {
    const section::ProfileStore& store = design::profileStore();
    if (!store.hasProfile()) return false;
    const section::ProfileRecord& record = store.record();
    input.dimensions = design::dimensionMemory().get(section::familyOf(store.currentType()));
    input.name = std::string(section::recordName(record));
    input.xg = record.properties[section::Property::Xg];
    input.yg = record.properties[section::Property::Yg];
    for (int i = 0; i < 3; ++i) input.titleLines[i] = services::readMessage(titleMessages[i]);
    input.clock = [] { return platform::pc().dateTime(); };
    return true;
}

int dxfDrawingCommand() {
    if (!design::profileStore().hasProfile()) return commandLeft;
    std::optional<platform::DosFile> file =
        outputFilePrompt(services::residentText(commandTitle), services::readMessage(namePrompt), "lomi.dxf", "wt+");
    if (!file) return commandLeft;
    DrawingInput input;
    (void)currentDrawingInput(input);  // the store was checked above
    DosFileDxfStream stream(*file);
    return composeDrawing(stream, input);
}

}  // namespace lomi::output

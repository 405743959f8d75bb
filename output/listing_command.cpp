#include "output/listing_command.h"

#include <cstdint>
#include <optional>

#include "design/current_profile.h"
#include "graphics/platform/pc.h"
#include "graphics/platform/printer.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/fatal.h"
#include "graphics/screen_services/keys.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/text_screen.h"
#include "graphics/screen_services/units.h"
#include "output/file_prompt.h"
#include "output/listing.h"

namespace lomi::output {
namespace {

constexpr int titleText = 6;  // the menu entry of the command
constexpr int promptText = 10;
constexpr int printerNotReadyText = 11;
constexpr int printerNoticeRow = 8;
constexpr int writeErrorStatus = 1;
constexpr int messagePrinted = 339, messageNotPrinted = 340;

bool anyPrinterConnected() {
    platform::PrinterPorts& ports = platform::pc().printers();
    for (int port = 0; port < platform::PrinterPorts::portCount; ++port)
        if (ports.connected(port)) return true;
    return false;
}

// The listing could not be finished: the old file stays as it was.
[[noreturn]] void stopOnWriteError(platform::DosFile& file) {
    // The discard has to come first, because fatalStop does not come back here.
    file.discard();
    services::fatalStop(services::FatalScreen::ClearScreen, "Error writing on output file. Program aborted.\n",
                        writeErrorStatus);
}

}  // namespace

int listingCommand() {
    const section::ProfileStore& store = design::profileStore();
    if (!store.hasProfile()) return 0;
    std::optional<OutputFile> output =
        outputFilePrompt(services::residentText(titleText), services::residentText(promptText), "lomi.lst", "wt+");
    if (!output) return 0;
    platform::DosFile& file = output->file;

    const section::ProfileType type = store.currentType();
    const ListingProfile profile{store.record(), type, design::dimensionMemory().get(section::familyOf(type)),
                                 services::currentFactor()};
    // The whole listing is on the disk, under its name, before the first
    // character is printed.
    if (!writeListing(file, listingLines(profile)) || !file.commit()) stopOnWriteError(file);

    const std::int64_t size = file.length();
    // Without a connected port nothing is sent and nothing waits: the menu
    // says so. A port that is there but not ready stops for the notice.
    if (!anyPrinterConnected()) {
        reportWritten(messageNotPrinted, output->name, size);
    } else if (printListing(file) != printDone) {
        const services::ColourScheme& scheme = services::colours();
        services::setColours(scheme.attentionText, scheme.workBackground);
        services::writeCentred(printerNoticeRow, services::residentText(printerNotReadyText));
        platform::pc().readKey();
        services::discardPendingKeys();
    } else {
        reportWritten(messagePrinted, output->name, size);
    }
    if (!file.close()) stopOnWriteError(file);
    return 0;
}

}  // namespace lomi::output

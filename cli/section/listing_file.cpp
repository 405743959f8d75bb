#include "cli/section/listing_file.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/common/exit_status.h"
#include "cli/common/profile_words.h"
#include "graphics/platform/dos_files.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/units.h"
#include "output/listing.h"

namespace lomi::cli::section {
namespace {

std::optional<double> unitFactor(std::string_view unit) {
    for (const services::LengthUnit& u : services::lengthUnits)
        if (output::unitName(u.factor) == unit) return u.factor;
    return std::nullopt;
}

// "mm, cm, dm, m, in, ft, yd": the units --unit accepts.
std::string unitNames() {
    std::string names;
    for (const services::LengthUnit& u : services::lengthUnits) {
        if (!names.empty()) names += ", ";
        names.append(output::unitName(u.factor));
    }
    return names;
}

}  // namespace

int runListing(const Options& options, std::ostream& err) {
    const std::string_view unit = options.unit.value_or("mm");
    const std::optional<double> factor = unitFactor(unit);
    if (!factor) {
        err << "lomi-section: unit \"" << unit << "\" is none of " << unitNames() << '\n';
        return exitBadInput;
    }
    // The name is typed in UTF-8 and listed in code page 437, as a stored name.
    std::string name, error;
    if (!profileNameToCp437(options.profileName.value_or(""), name, error)) {
        err << "lomi-section: " << error << '\n';
        return exitBadInput;
    }
    ComputedProfile computed;
    if (computeWords(options.profileWords, computed, error) != exitOk) {
        err << "lomi-section: " << error << '\n';
        return exitBadInput;
    }
    setRecordName(computed.record, name);

    // The calculator shows no screen: the messages are read by its headless PC,
    // which finds the message file on the drive.
    const platform::Pc& pc = platform::headlessPc();
    const std::vector<std::string> lines =
        output::listingLines({computed.record, computed.type, computed.dimensions, *factor});

    // The file name is the host's, absolute or relative to the current
    // directory. The file replaces an old one only once complete, and never
    // a file of the program's own data folder.
    const platform::DosDrive hostFiles("/");
    const std::string_view fileName = *options.listingFile;
    if (pc.drive().hostFileInDataFolder(hostFiles.hostPath(fileName))) {
        err << "lomi-section: \"" << fileName << "\" lies in the data folder varno/ of the drive; nothing written\n";
        return exitBadInput;
    }
    platform::DosFile file;
    if (file.openReplacing(hostFiles, fileName, "wt")) {
        err << "lomi-section: cannot create the listing file \"" << fileName << "\"\n";
        return exitListingNotWritten;
    }
    if (!output::writeListing(file, lines) || !file.close()) {
        file.discard();
        err << "lomi-section: error writing the listing file \"" << fileName << "\"; the file is as it was\n";
        return exitListingNotWritten;
    }
    return exitOk;
}

}  // namespace lomi::cli::section

/*
 * Handles a whole listing run: the words are split into options and a profile description, the
 * unit and name are checked, the profile is computed, and its listing lines are written to a host
 * file. runListing drives the helpers in that order and stops at the first failure with one
 * message on err and an exit code. The output file is opened last, so bad input neither creates
 * nor changes it.
 */
#include "section/calculator/listing_file.h"

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/platform/cp437.h"
#include "graphics/platform/dos_files.h"
#include "graphics/screen_services/units.h"
#include "output/listing.h"
#include "section/calculator/calculator.h"

namespace lomi::section::calculator {
namespace {

constexpr int writeFailed = 1;

// The views point into the caller's argument text, so that text must outlive this struct. The unit
// stays mm when --unit is not given.
struct ListingOptions {
    std::string_view file;
    std::string_view unit = "mm";
    std::string_view name;
    std::vector<std::string_view> profileWords;
};

bool isListingOption(std::string_view name) { return name == "--listing" || name == "--unit" || name == "--name"; }

// "--option VALUE" or "--option=VALUE"; other words describe the profile.
bool parseListingOptions(std::span<const std::string_view> arguments, ListingOptions& options, std::string& error) {
    bool fileGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Without a '=' the search yields npos and the whole word is the name; "--unit=cm" is cut
        // to "--unit".
        const std::string_view name = argument.substr(0, argument.find('='));
        if (!isListingOption(name)) {
            if (argument.starts_with("-")) {
                error = "unknown option \"" + std::string(argument) + "\" with --listing";
                return false;
            }
            options.profileWords.push_back(argument);
            continue;
        }
        std::string_view value;
        // A name shorter than the word means a '=' was there, so "--name=" gives an empty value
        // and does not take the next word.
        if (name.size() < argument.size()) {
            value = argument.substr(name.size() + 1);
        } else if (i + 1 < arguments.size()) {
            // Stepping i here keeps the value from being read again as a profile word; the value
            // may itself begin with a dash.
            value = arguments[++i];
        } else {
            error = std::string(name) + " needs a value";
            return false;
        }
        if (name == "--listing") {
            options.file = value;
            fileGiven = true;
        } else if (name == "--unit") {
            options.unit = value;
        } else {
            options.name = value;
        }
    }
    if (!fileGiven || options.file.empty()) {
        error = "--listing needs a file name";
        return false;
    }
    return true;
}

std::optional<double> unitFactor(std::string_view unit) {
    for (const services::LengthUnit& u : services::lengthUnits)
        if (output::unitName(u.factor) == unit) return u.factor;
    return std::nullopt;
}

}  // namespace

bool asksForListing(std::span<const std::string_view> arguments) {
    // --name alone belongs to the calculator's other outputs.
    for (std::string_view argument : arguments) {
        const std::string_view name = argument.substr(0, argument.find('='));
        if (name == "--listing" || name == "--unit") return true;
    }
    return false;
}

int runListing(std::span<const std::string_view> arguments, std::ostream& err) {
    std::string error;
    ListingOptions options;
    if (!parseListingOptions(arguments, options, error)) {
        err << "lomi-section: " << error << '\n';
        return exitBadInput;
    }
    const std::optional<double> factor = unitFactor(options.unit);
    if (!factor) {
        err << "lomi-section: unit \"" << options.unit << "\" is none of mm, cm, dm, m, in, ft, yd\n";
        return exitBadInput;
    }
    // The name is typed in UTF-8 and listed in code page 437, as a stored name.
    const platform::Cp437Result name = platform::utf8ToCp437(options.name);
    if (!name.ok) {
        err << "lomi-section: the name \"" << options.name << "\" has characters outside code page 437\n";
        return exitBadInput;
    }
    // The length counts after the conversion, where each character is one byte: a u with umlaut
    // takes two bytes in UTF-8 but one here.
    if (name.text.size() > nameLength) {
        err << "lomi-section: the name \"" << options.name << "\" is longer than " << nameLength << " characters\n";
        return exitBadInput;
    }
    ComputedProfile computed;
    if (computeWords(options.profileWords, computed, error) != exitOk) {
        err << "lomi-section: " << error << '\n';
        return exitBadInput;
    }
    // The name goes in after the computation has filled the record and before listingLines reads
    // it.
    setRecordName(computed.record, name.text);

    // The calculator shows no screen: its PC, which finds the message file
    // on the drive, is always the headless one.
    ::setenv("LOMI_VIDEO", "headless", 1);
    const std::vector<std::string> lines =
        output::listingLines({computed.record, computed.type, computed.dimensions, *factor});

    // The file name is the host's, absolute or relative to the current directory.
    const platform::DosDrive hostFiles("/");
    platform::DosFile file;
    if (!file.open(hostFiles, options.file, "wt")) {
        err << "lomi-section: cannot create the listing file \"" << options.file << "\"\n";
        return writeFailed;
    }
    const bool written = output::writeListing(file, lines);
    // close() stands first so that it runs even after a failed write; with the operands swapped,
    // the || would skip it. A failed close counts as a write error, since buffered text may reach
    // the disk only then.
    if (!file.close() || !written) {
        err << "lomi-section: error writing the listing file \"" << options.file << "\"\n";
        return writeFailed;
    }
    return exitOk;
}

}  // namespace lomi::section::calculator

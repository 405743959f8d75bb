// lomi-section's picture of the section: the SVG document of the output
// writer, written whole or not at all, as the report is.
#include <ostream>

#include "cli/common/exit_status.h"
#include "cli/section/section_cli.h"
#include "graphics/platform/dos_files.h"
#include "output/svg_section.h"

namespace lomi::cli::section {

int writeSvgFile(const ComputedProfile& profile, std::string_view name, std::string_view fileName, std::ostream& err) {
    const std::optional<std::string> svg =
        output::svgSection({profile.type, profile.dimensions, profile.record.properties, name});
    if (!svg) {
        err << "lomi-section: the section has no extent to draw\n";
        return exitNotWritten;
    }
    // The lines end in LF alone, as XML has them on every system.
    return writeWholeFile(*svg, fileName, "picture", err);
}

int writeWholeFile(std::string_view text, std::string_view fileName, std::string_view what, std::ostream& err) {
    const platform::DosDrive hostFiles("/");
    platform::DosFile file;
    if (file.openReplacing(hostFiles, fileName, "wb")) {
        err << "lomi-section: cannot open \"" << fileName << "\" for writing\n";
        return exitNotWritten;
    }
    if (file.write(text.data(), text.size()) != text.size() || !file.close()) {
        file.discard();
        err << "lomi-section: error writing the " << what << " \"" << fileName << "\"; the file is as it was\n";
        return exitNotWritten;
    }
    return exitOk;
}

}  // namespace lomi::cli::section

// lomi-section's drawings: the DXF drawing, the same composition as the
// program's DXF command, for the profile of the command line, with the
// title-block texts of the delivered message file and the PC's date and time
// (LOMI_CLOCK); the section as SVG (svg_file.cpp); and the calculation
// report of --check (report_file.cpp), beside them because it shares their
// refusal of the data folder and their statuses.
#include <ostream>

#include "cli/common/exit_status.h"
#include "cli/section/section_cli.h"
#include "graphics/platform/dos_files.h"
#include "graphics/platform/pc.h"
#include "output/dxf_drawing.h"
#include "output/dxf_writer.h"

namespace lomi::cli::section {

namespace {

// The DXF drawing with the name in code page 437; the file has the DOS line
// ends.
int writeDxfFile(platform::Pc& pc, const ComputedProfile& profile, const std::string& name,
                 const platform::DosDrive& hostFiles, std::string_view fileName, std::ostream& err) {
    // Opened once the messages are read, so that a missing message file
    // leaves no empty drawing behind.
    const output::DrawingInput input =
        output::drawingInput(profile.dimensions, profile.record, name, [&pc] { return pc.dateTime(); });
    platform::DosFile file;
    if (file.openReplacing(hostFiles, fileName, "wt")) {
        err << "lomi-section: cannot open \"" << fileName << "\" for writing\n";
        return exitNotWritten;
    }
    output::DosFileDxfStream stream(file);
    switch (output::composeDrawing(stream, input)) {
        case output::drawingWritten: return exitOk;
        case output::drawingScaleNotPositive:
            err << "lomi-section: the profile has no positive drawing scale\n";
            return exitNotWritten;
        default:
            file.discard();
            err << "lomi-section: error writing the drawing \"" << fileName << "\"; the file is as it was\n";
            return exitNotWritten;
    }
}

}  // namespace

int runDrawing(const Options& options, std::ostream& out, std::ostream& err) {
    // The name is typed in UTF-8 and drawn in code page 437, as the program
    // draws a stored name.
    std::string name, error;
    if (!profileNameToCp437(options.profileName.value_or(""), name, error)) {
        err << "lomi-section: " << error << '\n';
        return exitBadInput;
    }
    ComputedProfile profile;
    // The JSON (with the classes, when asked) before any file is made, so a
    // profile the rules refuse leaves no drawing behind.
    std::string json;
    if (computeWords(options.profileWords, profile, error) != exitOk) {
        err << "lomi-section: " << error << '\n';
        return exitBadInput;
    }
    // A failed check is printed and drawn all the same; a file not written wins over it.
    const int computed = appendProfileJson(profile, json, error, strengthOf(options));
    if (computed == exitBadInput) {
        err << "lomi-section: " << error << '\n';
        return exitBadInput;
    }
    json += '\n';
    // The messages and the clock are the PC's, made without a window.
    platform::Pc& pc = platform::headlessPc();

    // The file names are the host's, absolute or relative to the current
    // directory. A file replaces an old one only once complete, and never a
    // file of the program's own data folder: neither file is written when
    // either names one.
    const platform::DosDrive hostFiles("/");
    for (const std::optional<std::string_view>& fileName : {options.drawingFile, options.svgFile, options.reportFile}) {
        if (fileName && pc.drive().hostFileInDataFolder(hostFiles.hostPath(*fileName))) {
            err << "lomi-section: \"" << *fileName
                << "\" lies in the data folder varno/ of the drive; nothing written\n";
            return exitBadInput;
        }
    }
    // The report is composed before any file is written, so that a missing
    // message file leaves no drawing behind either.
    std::string report;
    if (options.reportFile) {
        const int status = composeReport(pc, profile, options, report, err);
        if (status != exitOk) return status;
    }
    if (options.drawingFile) {
        const int status = writeDxfFile(pc, profile, name, hostFiles, *options.drawingFile, err);
        if (status != exitOk) return status;
    }
    if (options.svgFile) {
        const int status = writeSvgFile(profile, options.profileName.value_or(""), *options.svgFile, err);
        if (status != exitOk) return status;
    }
    if (options.reportFile) {
        const int status = writeWholeFile(report, *options.reportFile, "report", err);
        if (status != exitOk) return status;
    }

    out << json;
    out.flush();
    return computed;
}

}  // namespace lomi::cli::section

/*
 * Matches the argument list against two options and turns it into either an exit status or an
 * empty optional. Requested text goes to `out` and the complaint to `err`, so redirected help or
 * version output holds nothing else. The function only writes and returns; ending the process is
 * left to the caller.
 */
#include "shell/command_line.h"

#include <ostream>

namespace lomi::shell {

namespace {

// The exit statuses listed here must agree with the code: 2 for a bad argument is what
// answerCommandLine returns.
constexpr std::string_view helpText =
    "Usage: lomi [OPTION]\n"
    "Design welded steel sections: section properties, cross-section classification,\n"
    "DXF drawings, listings and a catalogue of stored profiles, on an emulated PC screen.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Environment:\n"
    "  LOMI_VIDEO     window (default) or headless\n"
    "  LOMI_KEYS      key script of a headless run\n"
    "  LOMI_DRIVE     folder standing for the DOS drive (holds varno/); default\n"
    "                 $XDG_DATA_HOME/lomi or ~/.local/share/lomi, made on the first run\n"
    "  LOMI_ADAPTER   vga, ega, ega64, egamono, cga, hercules, mcga, vgamono or mda\n"
    "  LOMI_LPT1..3   printer port: file:PATH or |COMMAND\n"
    "  LOMI_SCALE     window scale 1-16, 0 to fit the desktop\n"
    "  LOMI_CLOCK     YYYY-MM-DDTHH:MM:SS, the PC's date and time at the start\n"
    "  LOMI_LANG      it or en: the language of a drive made on the first run\n"
    "                 (default: the locale, LC_ALL, LC_MESSAGES or LANG)\n"
    "\n"
    "Exit status:\n"
    "  0  normal end (and the start-up checks of the text screen)\n"
    "  1  no graphics mode, message file or raster fonts missing or unreadable\n"
    "  2  bad setting or argument\n"
    "  3  the DXF file could not be written\n"
    "  4  a headless run's key script ran out\n"
    "\n"
    "See lomi(1), lomi-section(1), lomi-catalogue(1) and lomi-size(1).\n";

}  // namespace

std::optional<int> answerCommandLine(const std::vector<std::string_view>& arguments, std::ostream& out,
                                     std::ostream& err) {
    // Must precede front(), which is undefined on an empty vector. The list must not include the
    // program's name, or it would be taken for an argument.
    if (arguments.empty()) return std::nullopt;
    const std::string_view first = arguments.front();
    if (arguments.size() == 1 && (first == "--help" || first == "-h")) {
        out << helpText;
        return 0;
    }
    // An option counts only when alone: `--version x` has size 2, falls through and gives status
    // 2.
    if (arguments.size() == 1 && (first == "--version" || first == "-V")) {
        // LOMI_VERSION must be a macro expanding to a string literal, since it is joined to its
        // neighbours at compile time.
        out << "lomi " LOMI_VERSION "\n";
        return 0;
    }
    err << "lomi: unrecognised argument '" << first << "'\nTry 'lomi --help' for more information.\n";
    return 2;
}

}  // namespace lomi::shell

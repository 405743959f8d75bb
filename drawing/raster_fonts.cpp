#include "drawing/raster_fonts.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "graphics/platform/dos_files.h"
#include "graphics/platform/drive_setup.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/fatal.h"
#include "graphics/screen_services/messages.h"

namespace lomi::drawing {

std::string helvOptions(int height, int width) {
    // The font selection reads blanks before a number as well; plain
    // decimals keep the text short.
    return "t'helv'h" + std::to_string(height) + "w" + std::to_string(width) + "b";
}

void stopForFonts(std::string_view message) {
    platform::pc().outText(message);
    services::fatalStop(services::FatalScreen::None, message, 1);
}

namespace {

// Where the fonts were looked for, on standard error in the language of the
// message file, for one who reads the fixed message without knowing where.
void sayWhereFontsWereSought() {
    std::error_code error;
    const std::string here = std::filesystem::current_path(error).string();
    const std::string folder = platform::drive().hostPath(platform::deliveredFontFolder).string();
    const std::string& program = platform::programName();
    const bool italian = services::messageLanguage() == services::Language::Italian;
    const std::string advice = platform::driveAdvice(platform::driveFacts(platform::drive().root()), "fonts", italian);
    if (italian)
        std::fprintf(stderr,
                     "%s: nessun file di font raster (*.FON) nel direttorio corrente %s n\xC3\xA9 nel direttorio "
                     "dei font %s\n",
                     program.c_str(), here.c_str(), folder.c_str());
    else
        std::fprintf(stderr, "%s: no raster font file (*.FON) in the current directory %s nor in the font folder %s\n",
                     program.c_str(), here.c_str(), folder.c_str());
    std::fprintf(stderr, "%s: %s\n", program.c_str(), advice.c_str());
    std::fflush(stderr);
}

}  // namespace

RasterFonts::RasterFonts(std::string_view noFontFiles) {
    if (platform::pc().registerFonts() > 0) return;
    sayWhereFontsWereSought();
    stopForFonts(noFontFiles);
}

RasterFonts::~RasterFonts() { platform::pc().unregisterFonts(); }

}  // namespace lomi::drawing

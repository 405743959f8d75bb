#include "drawing/raster_fonts.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "graphics/platform/dos_files.h"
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
    if (services::messageLanguage() == services::Language::English)
        std::fprintf(stderr,
                     "lomi: no raster font file (*.FON) in the current directory %s nor in the font folder %s\n"
                     "lomi: ./scripts/run installs the data drive; LOMI_DRIVE names another drive folder\n",
                     here.c_str(), folder.c_str());
    else
        std::fprintf(stderr,
                     "lomi: nessun file di font raster (*.FON) nel direttorio corrente %s n\xC3\xA9 nel direttorio "
                     "dei font %s\n"
                     "lomi: ./scripts/run installa il disco dei dati; LOMI_DRIVE ne indica un altro\n",
                     here.c_str(), folder.c_str());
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

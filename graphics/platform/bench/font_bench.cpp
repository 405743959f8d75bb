// Costs of the raster fonts at the program start: registering the delivered
// fonts, and drawing the title's large letters.
#include <benchmark/benchmark.h>

#include "graphics/platform/pc.h"

namespace {

using namespace lomi::platform;

std::unique_ptr<Pc> pcOnTheDeliveredDrive() {
    auto screen = makeHeadlessPc({.keyScript = "", .adapter = "vga", .driveRoot = LOMI_DRIVE_ROOT});
    static_cast<void>(screen->setVideoMode(mode::vga16));  // the default VGA grants it
    return screen;
}

// Reading and checking the headers and glyph tables of every delivered
// ".FON" file.
void registerDeliveredFonts(benchmark::State& state) {
    auto screen = pcOnTheDeliveredDrive();
    for (auto _ : state) benchmark::DoNotOptimize(screen->registerFonts());
}
BENCHMARK(registerDeliveredFonts)->Unit(benchmark::kMillisecond);

// What the title screen reads of the fonts: the registration, then the
// bitmaps of the two fonts it selects (words and letters on the VGA).
void registerAndSelectTheTitleFonts(benchmark::State& state) {
    auto screen = pcOnTheDeliveredDrive();
    for (auto _ : state) {
        if (screen->registerFonts() <= 0 || screen->selectFont("t'helv'h30w24b") < 0 ||
            screen->selectFont("t'helv'h181w120b") < 0) {
            state.SkipWithError("the delivered fonts are missing: build the target lomi_helv_fonts");
            return;
        }
    }
}
BENCHMARK(registerAndSelectTheTitleFonts)->Unit(benchmark::kMillisecond);

// The four letters of the title, scaled from the font of height 183.
void drawTitleLetters(benchmark::State& state) {
    auto screen = pcOnTheDeliveredDrive();
    if (screen->registerFonts() <= 0 || screen->selectFont("t'helv'h181w120b") < 0) {
        state.SkipWithError("the delivered fonts are missing: build the target lomi_helv_fonts");
        return;
    }
    for (auto _ : state) {
        screen->moveTo(10, 10);
        screen->outFontText("LOMI");
    }
}
BENCHMARK(drawTitleLetters)->Unit(benchmark::kMicrosecond);

}  // namespace

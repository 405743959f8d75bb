// Costs of showing and redrawing a whole screen.
#include <benchmark/benchmark.h>

#include <string>

#include "graphics/platform/pc.h"

namespace {

using namespace lomi::platform;

std::unique_ptr<Pc> busyScreen(int mode) {
    auto screen = makeHeadlessPc({});
    static_cast<void>(screen->setVideoMode(mode));  // the default VGA grants every mode used here
    for (int i = 0; i < 16; ++i) {
        screen->setColour(i);
        screen->ellipse(Fill::Interior, i * 40, i * 20, i * 40 + 200, i * 20 + 150);
    }
    screen->setTextColour(23);
    for (int row = 1; row <= screen->videoConfig().textRows; ++row) {
        screen->setTextPosition(row, 1);
        screen->outChars(std::string(80, static_cast<char>('A' + row)), 80);
    }
    return screen;
}

// The frame a backend shows on every repaint: 640 x 480 x 16 palette indices.
void renderGraphicsScreen(benchmark::State& state) {
    auto screen = busyScreen(mode::vga16);
    for (auto _ : state) benchmark::DoNotOptimize(screen->renderScreen(true, true));
}
BENCHMARK(renderGraphicsScreen);

// The 80 x 25 text screen drawn with the cell font into 640 x 400.
void renderTextScreen(benchmark::State& state) {
    auto screen = busyScreen(mode::colourText);
    for (auto _ : state) benchmark::DoNotOptimize(screen->renderScreen(false, true));
}
BENCHMARK(renderTextScreen);

// Drawing every pixel of the 640 x 480 x 16 screen anew: a filled panel,
// then 30 rows of 80 characters of text over it.
void redrawGraphicsScreen(benchmark::State& state) {
    auto screen = busyScreen(mode::vga16);
    const std::string row(80, 'x');
    for (auto _ : state) {
        screen->setColour(1);
        screen->rectangle(Fill::Interior, 0, 0, 639, 479);
        for (int r = 1; r <= 30; ++r) {
            screen->setTextPosition(r, 1);
            screen->outChars(row, 80);
        }
        benchmark::DoNotOptimize(screen->pixel(0, 0));
    }
}
BENCHMARK(redrawGraphicsScreen);

void floodFillGraphicsScreen(benchmark::State& state) {
    auto screen = makeHeadlessPc({});
    static_cast<void>(screen->setVideoMode(mode::vga16));
    screen->setColour(15);
    screen->rectangle(Fill::Outline, 0, 0, 639, 479);
    int colour = 0;
    for (auto _ : state) {
        // Every round fills the whole inside of the border with a new colour.
        screen->setColour(++colour % 14 + 1);
        screen->floodFill(320, 240, 15);
    }
}
BENCHMARK(floodFillGraphicsScreen);

}  // namespace

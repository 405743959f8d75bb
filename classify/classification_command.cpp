#include "classify/classification_command.h"

#include "classify/raster_text.h"
#include "classify/report_screens.h"
#include "classify/rules.h"
#include "design/current_profile.h"
#include "design/graphics_restart.h"
#include "graphics/input_line.h"
#include "graphics/layout.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screens.h"
#include "graphics/status_lines.h"

namespace lomi::classify {

using graphics::layout;

namespace {

constexpr int messageYieldOutOfRange = 343;  // names the range: "invalid input" alone leaves one guessing
constexpr int messageYieldPrompt = 237;
constexpr int messageTitle = 248;
constexpr int messageSubtitle = 249;
constexpr double offeredYieldStrength = 235;
constexpr double yieldInputSize = 60;

// The two title lines in large letters, with the character size of the
// first: it fills the screen's width.
void drawTitle(const graphics::Rect& r) {
    const std::string title = trimmedMessage(messageTitle);
    const std::string subtitle = trimmedMessage(messageSubtitle);
    // An empty text has no character width; the other line then sets it.
    const std::string& sizing = title.empty() ? subtitle : title;
    if (sizing.empty()) return;
    const int cw = static_cast<int>((r.x2 - r.x1) / static_cast<double>(sizing.size()));
    const int ch = static_cast<int>(cw * 1.4);
    const int x = static_cast<int>((r.x1 + r.x2) * 0.5);
    const int colour = services::colours().reportText;
    if (!title.empty()) rasterText(title, x, static_cast<int>(ch * 2 + r.y1), ch, cw, colour, true);
    if (!subtitle.empty()) rasterText(subtitle, x, static_cast<int>(ch * 4 + r.y1), ch, cw, colour, true);
}

// The yield strength, or 0 when the input was abandoned, or a negative value
// when it gave one outside the rules' range (after showing message 343,
// which names the range).
float readYieldStrength(const graphics::Rect& r) {
    const auto& scheme = services::colours();
    double fy = offeredYieldStrength;
    const int result = graphics::messageInputLine(services::readMessage(messageYieldPrompt),
                                                  {.promptColour = scheme.inputText,
                                                   .valueColour = scheme.accent,
                                                   .eraseColour = scheme.panel,  // erased into the panel it stands on
                                                   .x = r.x1 + 3.0,
                                                   .y = r.y2 - 30.0,
                                                   .size = yieldInputSize},
                                                  {&fy});
    if (result == graphics::inputCancelled) return 0;
    if (!validYieldStrength(fy)) {
        graphics::showErrorMessage(messageYieldOutOfRange);
        return -1;
    }
    return static_cast<float>(fy);
}

}  // namespace

std::string trimmedMessage(int number) {
    std::string text = services::readMessage(number);
    text.resize(services::trimTrailingSpace(text).size());
    return text;
}

int classificationCommand() {
    const section::ProfileStore& store = design::profileStore();
    if (!store.hasProfile()) return 0;

    auto& screen = platform::pc();
    screen.restoreStartMode();
    design::startGraphicsModeOrStop();
    const graphics::Rect r{1, 1, layout().nx - 1, layout().ny - 1};
    layout().panel = r;
    graphics::fillPanel(services::colours().panel, r);
    const drawing::RasterFonts fonts = registerClassificationFonts();
    drawTitle(r);

    const float fy = readYieldStrength(r);
    if (fy <= 0) return 0;

    const section::ProfileType type = store.currentType();
    const section::DimensionSet& dimensions = design::dimensionMemory().get(section::familyOf(type));
    const Classification result = classify(type, dimensions, store.record(), fy);
    screen.clearScreen(platform::Clear::Screen);
    if (!result.classified()) {
        graphics::showErrorMessage(result.refusal);
        return 0;
    }
    for (Action action : actions)
        showReport({.rectangle = r, .type = type, .caption = caption(action)}, dimensions, result.of(action));
    return 0;
}

}  // namespace lomi::classify

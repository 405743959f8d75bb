// The dimension editors: one flow for the three families, driven by the
// dimension rules of the section model (prompt order, checks, derived
// dimensions, geometry condition).
#include "design/editor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "design/current_profile.h"
#include "drawing/section_drawing.h"
#include "graphics/input_line.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/keys.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/units.h"
#include "graphics/screens.h"
#include "graphics/status_lines.h"
#include "section/dimension_rules.h"
#include "section/display_units.h"
#include "section/families.h"
#include "section/weld_leg.h"

namespace lomi::design {

using graphics::Rect;
using section::Dimension;
using section::DimensionSet;
using section::Family;
using section::ProfileType;

namespace {

namespace message {
constexpr int dimensionPrompt = 1;
constexpr int badInput = 2;
constexpr int nameTheProfile = 4;
constexpr int confirmComputation = 6;
constexpr int weldPrompt = 7;
constexpr int weldChanged = 8;
constexpr int weldProposed = 9;
constexpr int weldAccept = 10;
constexpr int nameCorrect = 12;
constexpr int noMemory = 15;
constexpr int resultsKeys = 22;
}  // namespace message

constexpr int drawingTextSize = 80;         // every section drawing uses it
constexpr double numberSize = 80;           // characters per screen width of a value prompt
constexpr double nameSize = 70;             // ... of the name prompt
constexpr std::size_t letterPosition = 18;  // where message 1 takes the dimension's letter
constexpr std::string_view blankTitle = "   ";

// The name field holds exactly a record name.
constexpr int nameFieldWidth = static_cast<int>(section::nameLength);

// Where a step leads.
enum class Next { Go, Restart, Cancel };

// Message 1 with the dimension's letter at its place; a shorter text is
// padded so that the letter still lands there. A letter place inside the
// field's "|12D" would change the field: the message file is damaged.
std::string dimensionTemplate(char letter) {
    std::string text = services::readMessage(message::dimensionPrompt);
    if (text.size() <= letterPosition) text.resize(letterPosition + 1, ' ');
    const std::size_t bar = text.find('|');
    if (bar != std::string::npos && bar <= letterPosition) {
        std::size_t end = bar + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (letterPosition <= end) services::stopOnDamagedMessageFile();
    }
    text[letterPosition] = letter;
    return text;
}

// The family's name prompt with its field set to the width of a record name,
// whatever width the message file gives it.
std::string nameTemplate(Family family) {
    const std::string text = services::readMessage(section::namePromptMessage(family));
    const std::string field = "|" + std::to_string(nameFieldWidth) + "A";
    const std::size_t bar = text.find('|');
    if (bar == std::string::npos) return text + field;
    std::size_t end = bar + 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end < text.size()) ++end;  // the type letter
    return text.substr(0, bar) + field + text.substr(end);
}

std::string_view trimmedName(const char* field) {
    std::string_view name(field);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return name;
}

class Editor {
public:
    Editor(ProfileType type, const Rect& workArea)
        : type_(type), family_(section::familyOf(type)), area_(workArea), factor_(services::currentFactor()) {}

    int run();

private:
    void start();
    Next askDimensions();
    Next askValue(Dimension dimension);
    Next deriveAndCheck();
    Next chooseWeld();
    Next askWeldLeg(double& throat);
    Next askName();
    int compute();
    int showComputed();
    void finish();

    int readNumber(const std::string& promptText, double& value) const;
    graphics::InputLineOptions inputLineAt(double size) const;
    template <typename Prepare, typename Accept>
    Next readValue(const std::string& promptText, double offered, Prepare prepare, Accept accept) const;
    void draw(const DimensionSet& dimensions, int mode, float alpha = 0) const;
    void showPrompt(int messageNumber, int k) const;

    ProfileType type_;
    Family family_;
    Rect area_;
    double factor_;
    DimensionSet initial_;
    DimensionSet working_;
    std::string name_;
};

void Editor::draw(const DimensionSet& dimensions, int mode, float alpha) const {
    const section::ProfileRecord* record = nullptr;
    if (mode == drawing::modeResults) record = &profileStore().record();
    drawing::drawSection(dimensions, {.name = name_.empty() ? blankTitle : std::string_view(name_),
                                      .mode = mode,
                                      .alpha = alpha,
                                      .viewport = area_,
                                      .textSize = drawingTextSize,
                                      .type = type_,
                                      .record = record});
}

void Editor::showPrompt(int messageNumber, int k) const {
    graphics::showStatusMessage(messageNumber, services::colours().prompt, k, 1);
}

// An input line at the foot of the work area.
graphics::InputLineOptions Editor::inputLineAt(double size) const {
    const auto& scheme = services::colours();
    return {.promptColour = scheme.inputText,
            .valueColour = scheme.accent,
            .eraseColour = scheme.panel,
            .x = area_.x1 + 3.0,
            .y = area_.y2 - 3.0,
            .size = size};
}

// One numeric input line at the foot of the work area.
int Editor::readNumber(const std::string& promptText, double& value) const {
    return graphics::messageInputLine(promptText, inputLineAt(numberSize), {&value});
}

// Reads a value in the display unit, offering `offered` every time, until
// `accept` takes it (it shows its own message when it does not); a bad line
// or a value too large for a real (1E999) shows message 2 and asks again; a
// template the input line cannot use is a damaged message file.
// `prepare` runs before every try.
template <typename Prepare, typename Accept>
Next Editor::readValue(const std::string& promptText, double offered, Prepare prepare, Accept accept) const {
    for (;;) {
        prepare();
        double value = offered;
        if (readNumber(promptText, value) == graphics::inputCancelled) return Next::Cancel;
        if (!std::isfinite(value * factor_)) {
            graphics::showErrorMessage(message::badInput);
            continue;
        }
        if (accept(value)) return Next::Go;
    }
}

void Editor::start() {
    graphics::blankStatusLines("123");
    initial_ = dimensionMemory().get(family_);
    section::applyDerivedDimensions(type_, initial_);
    working_ = section::makeDimensionSet(family_);
    name_.clear();
    draw(initial_, drawing::modeSection);
}

Next Editor::askValue(Dimension dimension) {
    const int code = section::promptCode(family_, dimension);
    const std::string promptText = dimensionTemplate(section::screenLabel(dimension)[0]);
    return readValue(
        promptText, initial_.get(dimension) / factor_, [&] { draw(initial_, code); },
        [&](double value) {
            const double millimetres = value * factor_;
            const section::RuleResult check = section::checkValue(type_, dimension, millimetres, working_);
            if (!check.passed()) {
                graphics::showErrorMessage(check.message);
                return false;
            }
            working_.set(dimension, millimetres);
            return true;
        });
}

Next Editor::askDimensions() {
    for (Dimension dimension : section::enteredDimensions(type_))
        if (askValue(dimension) == Next::Cancel) return Next::Cancel;
    return Next::Go;
}

Next Editor::deriveAndCheck() {
    section::applyDerivedDimensions(type_, working_);
    const section::RuleResult geometry = section::checkGeometry(type_, working_);
    if (geometry.passed()) return Next::Go;
    graphics::showErrorMessage(geometry.message);
    return Next::Restart;
}

Next Editor::askWeldLeg(double& throat) {
    const std::string promptText = services::readMessage(message::weldPrompt);
    return readValue(
        promptText, section::weldLegInDouble(throat) / factor_, [] {},
        [&](double leg) {
            const section::RuleResult check = section::checkWeld(leg * factor_);
            if (!check.passed()) {
                graphics::showErrorMessage(check.message);
                return false;
            }
            throat = section::weldThroat(leg * factor_);
            return true;
        });
}

Next Editor::chooseWeld() {
    double throat = section::defaultWeldThroat(working_);
    working_.set(Dimension::Throat, throat);
    draw(working_, drawing::modeSection);
    if (!section::asksWeld(type_)) return Next::Go;

    showPrompt(message::weldProposed, 2);
    showPrompt(message::weldAccept, 1);
    int key = graphics::waitForKey("12");
    while (!services::isYesKey(key)) {
        if (askWeldLeg(throat) == Next::Cancel) return Next::Cancel;
        working_.set(Dimension::Throat, throat);
        draw(working_, drawing::modeSection);
        showPrompt(message::weldChanged, 2);
        key = graphics::waitForKey("2");
    }
    return Next::Go;
}

Next Editor::askName() {
    draw(working_, drawing::modeSection);
    showPrompt(message::nameTheProfile, 2);
    const auto& scheme = services::colours();
    const std::string promptText = nameTemplate(family_);
    char field[section::nameLength + 1] = {};
    for (;;) {
        const int result = graphics::messageInputLine(promptText, inputLineAt(nameSize), {std::span<char>(field)});
        if (result == graphics::inputCancelled) {
            graphics::blankStatusLines("123");
            graphics::fillPanel(scheme.erase, area_);
            return Next::Cancel;
        }
        showPrompt(message::nameCorrect, 2);
        if (services::isYesKey(graphics::waitForKey("2"))) break;
        // Asked again, the field offers the name without the blanks that pad
        // it, so that typing goes on after the name.
        std::fill(std::begin(field) + static_cast<std::ptrdiff_t>(trimmedName(field).size()), std::end(field), '\0');
    }
    name_ = trimmedName(field);
    return Next::Go;
}

// Replaces the current profile and computes it; a failure leaves the store
// without a profile rather than with a half-made one.
int Editor::compute() {
    section::ProfileStore& store = profileStore();
    if (!store.replace()) {
        graphics::showErrorMessage(message::noMemory);
        return editNoMemory;
    }
    section::setRecordName(store.record(), name_);
    const int status = section::computeProfile(working_, type_, store.record(), store.outline());
    if (status != section::statusOk) {
        clearCurrentProfile();
        return status;
    }
    return editDone;
}

// The computed section and the results panel in turn until Esc.
int Editor::showComputed() {
    const float alpha = profileStore().record().properties[section::Property::alpha];
    draw(working_, drawing::modeResults, alpha);
    showPrompt(message::resultsKeys, 2);
    int key = graphics::waitForKey();
    for (int counter = 0; key != platform::key::esc;) {
        ++counter;
        key = showResults(profileStore().record(), working_, type_);
        if (key == resultsNoTextMode) {
            clearCurrentProfile();
            return editPanelFailed;
        }
        if (key == platform::key::esc) break;
        draw(working_, counter == 1 ? drawing::modeDimensions : drawing::modeSection, alpha);
        draw(working_, drawing::modeResults, alpha);
        showPrompt(message::resultsKeys, 2);
        key = graphics::waitForKey();
        if (counter == 1) counter = -1;  // the drawings after the panel alternate 255, 0, 255, ...
    }
    return editDone;
}

void Editor::finish() {
    graphics::blankStatusLines("123");
    profileStore().setCurrentType(type_);
    dimensionMemory().set(working_);
    dimensionMemory().seedFrom(family_);
}

int Editor::run() {
    for (;;) {
        start();
        Next next = askDimensions();
        if (next == Next::Go) next = deriveAndCheck();
        if (next == Next::Restart) continue;
        if (next == Next::Go) next = chooseWeld();
        if (next == Next::Go) next = askName();
        if (next == Next::Cancel) return editCancelled;

        graphics::blankStatusLines("2");
        showPrompt(message::confirmComputation, 2);
        if (graphics::waitForKey("2") == platform::key::esc) continue;  // everything typed is dropped
        break;
    }
    draw(working_, drawing::modeSection);
    const int status = compute();
    if (status != editDone) return status;
    const int shown = showComputed();
    if (shown != editDone) return shown;
    finish();
    return editDone;
}

}  // namespace

void clearCurrentProfile() {
    section::ProfileStore& store = profileStore();
    const ProfileType currentType = store.currentType();
    store = section::ProfileStore{};
    store.setCurrentType(currentType);
}

int editProfile(ProfileType type, const Rect& workArea) {
    if (!section::isProfileType(type)) return editCancelled;
    Editor editor(type, workArea);
    return editor.run();
}

}  // namespace lomi::design

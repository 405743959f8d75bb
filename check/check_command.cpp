// The input screen of the design check, in the manner of the dimension
// editors: the section drawn in the work area, one input line at its foot,
// what the value means and its sign on status line 2, a refusal on status
// line 1. The fields are a table; a field is asked only where it applies.
#include "check/check_command.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "check/check_results.h"
#include "classify/rules.h"
#include "classify/steel.h"
#include "design/current_profile.h"
#include "design/graphics_restart.h"
#include "design/grid.h"
#include "drawing/section_drawing.h"
#include "graphics/input_line.h"
#include "graphics/layout.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screens.h"
#include "graphics/status_lines.h"
#include "member/profile_check.h"

namespace lomi::check {

using graphics::layout;
using graphics::Rect;

namespace {

namespace message {
constexpr int badInput = 2;
constexpr int notASteel = 923;
constexpr int ultimateOutOfRange = 924;
constexpr int betaWOutOfRange = 925;
constexpr int notAShape = 926;
constexpr int notALoadHeight = 927;
constexpr int psiOutOfRange = 928;
constexpr int negativeLength = 929;
constexpr int plateTooThick = 930;
constexpr int angleAxialOnly = 931;
constexpr int openBoxMember = 932;
constexpr int interactionNotCovered = 933;
}  // namespace message

constexpr int drawingTextSize = 80;  // as the dimension editors draw
constexpr double numberSize = 80;    // characters per screen width of the input line

enum class Field : std::uint8_t { Steel, UltimateStrength, BetaW, NEd, MuEd, MvEd, VEd, Length, Shape, Psi, LoadAt };

// One input line: its template, what it means (status line 2), its variable
// in the kept input (none: the steel's text field).
struct FieldRow {
    Field field;
    int prompt;
    int meaning;
    double CheckInput::*value;
};

constexpr std::array<FieldRow, 11> fields{{
    {Field::Steel, 901, 912, nullptr},
    {Field::UltimateStrength, 902, 913, &CheckInput::fu},
    {Field::BetaW, 903, 914, &CheckInput::betaW},
    {Field::NEd, 904, 915, &CheckInput::NEd},
    {Field::MuEd, 905, 916, &CheckInput::MuEd},
    {Field::MvEd, 906, 917, &CheckInput::MvEd},
    {Field::VEd, 907, 918, &CheckInput::VEd},
    {Field::Length, 908, 919, &CheckInput::length},
    {Field::Shape, 909, 920, &CheckInput::shape},
    {Field::Psi, 910, 921, &CheckInput::psi},
    {Field::LoadAt, 911, 922, &CheckInput::loadAt},
}};

std::size_t indexOf(Field field) {
    return static_cast<std::size_t>(
        std::find_if(fields.begin(), fields.end(), [field](const FieldRow& r) { return r.field == field; }) -
        fields.begin());
}

bool (*mainScreen)() = nullptr;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The steel as typed: a grade name in any case, or a yield strength (a comma
// may stand for the point).
struct TypedSteel {
    std::optional<classify::Grade> grade;
    double fy = 0;
    bool valid() const { return grade || classify::validYieldStrength(fy); }
};

TypedSteel typedSteel(const CheckInput& input) {
    std::string text(trimmed(std::string_view(input.steel.data())));
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    if (const std::optional<classify::Grade> grade = classify::gradeNamed(text)) return {.grade = grade};
    std::replace(text.begin(), text.end(), ',', '.');
    double fy = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fy);
    if (error != std::errc{} || end != text.data() + text.size()) return {};
    return {.grade = std::nullopt, .fy = fy};
}

bool whole(double v, double from, double to) { return v >= from && v <= to && v == std::floor(v); }

// Whether the field is asked for this input: fu and betaW for a steel given
// by fy, the member's fields for a member length, psi for a linear diagram.
bool asked(Field field, const CheckInput& input) {
    switch (field) {
        case Field::UltimateStrength:
        case Field::BetaW: return !typedSteel(input).grade;
        case Field::Shape:
        case Field::LoadAt: return input.length > 0;
        case Field::Psi: return input.length > 0 && input.shape == 2;
        default: return true;
    }
}

// The message refusing the value of a field, 0 when it is taken.
int refusal(Field field, const CheckInput& input, double value) {
    switch (field) {
        case Field::Steel: return typedSteel(input).valid() ? 0 : message::notASteel;
        case Field::UltimateStrength:
            return value >= typedSteel(input).fy && value <= classify::maxUltimateStrength
                       ? 0
                       : message::ultimateOutOfRange;
        case Field::BetaW:
            return value >= classify::minBetaW && value <= classify::maxBetaW ? 0 : message::betaWOutOfRange;
        case Field::Length: return value >= 0 ? 0 : message::negativeLength;
        case Field::Shape: return whole(value, 1, 4) ? 0 : message::notAShape;
        case Field::Psi: return value >= -1 && value <= 1 ? 0 : message::psiOutOfRange;
        case Field::LoadAt: return whole(value, 1, 3) ? 0 : message::notALoadHeight;
        default: return 0;
    }
}

void showRefusal(const std::string& text) {
    graphics::showStatusText(text, services::colours().error, 1, 1);
    static_cast<void>(graphics::waitForKey("1"));
}

// What the screens ask for, in the units of the checks (N, N mm, mm).
member::ProfileCheckRequest requestOf(const CheckInput& input) {
    const TypedSteel steel = typedSteel(input);
    member::ProfileCheckRequest request{
        .steel = {.grade = steel.grade, .fy = steel.fy, .fu = input.fu, .betaW = input.betaW, .factors = {}},
        .actions = {.NEd = input.NEd * 1e3, .MuEd = input.MuEd * 1e6, .MvEd = input.MvEd * 1e6, .VEd = input.VEd * 1e3},
        .options = {},
        .member = std::nullopt,
    };
    if (input.length > 0) {
        constexpr member::MomentShape shapes[] = {member::MomentShape::Uniform, member::MomentShape::Linear,
                                                  member::MomentShape::UniformLoad,
                                                  member::MomentShape::MidspanPointLoad};
        constexpr member::LoadPosition heights[] = {member::LoadPosition::Top, member::LoadPosition::ShearCentre,
                                                    member::LoadPosition::Bottom};
        request.member = member::MemberInput{
            .length = input.length * 1e3,
            .loading = {.shape = shapes[static_cast<int>(input.shape) - 1],
                        .endMomentRatio = input.shape == 2 ? input.psi : 1},
            .loadAt = heights[static_cast<int>(input.loadAt) - 1],
        };
    }
    return request;
}

class InputScreen {
public:
    InputScreen(section::ProfileType type, const section::DimensionSet& dimensions, const Rect& area)
        : type_(type), dimensions_(dimensions), area_(area) {}

    // Asks the fields from `first` on; false when left with Esc.
    bool ask(Field first);

private:
    int readField(const FieldRow& row, CheckInput& input) const;

    section::ProfileType type_;
    const section::DimensionSet& dimensions_;
    Rect area_;
};

// One input line; the kept input changes only when the value is taken.
int InputScreen::readField(const FieldRow& row, CheckInput& input) const {
    const auto& scheme = services::colours();
    const graphics::InputLineOptions at{.promptColour = scheme.inputText,
                                        .valueColour = scheme.accent,
                                        .eraseColour = scheme.panel,
                                        .x = area_.x1 + 3.0,
                                        .y = area_.y2 - 3.0,
                                        .size = numberSize};
    const std::string prompt = services::readMessage(row.prompt);
    for (;;) {
        graphics::showStatusMessage(row.meaning, scheme.prompt, 2, 1);
        CheckInput typed = input;
        double value = row.value ? typed.*row.value : 0;
        const int result = row.value ? graphics::messageInputLine(prompt, at, {&value})
                                     : graphics::messageInputLine(prompt, at, {std::span<char>(typed.steel)});
        if (result == graphics::inputCancelled) return result;
        if (row.value) {
            if (!std::isfinite(value)) {
                graphics::showErrorMessage(message::badInput);
                continue;
            }
            typed.*row.value = value;
        }
        if (const int refused = refusal(row.field, typed, value)) {
            graphics::showErrorMessage(refused);
            continue;
        }
        if (!row.value) {
            // The text is kept without the blanks that pad the field, so that
            // typing at the next check goes on after it.
            const std::string_view text(typed.steel.data());
            const std::size_t end = text.find_last_not_of(' ') + 1;  // 0 for a field of blanks
            std::fill(typed.steel.begin() + static_cast<std::ptrdiff_t>(end), typed.steel.end(), '\0');
        }
        input = typed;
        return result;
    }
}

bool InputScreen::ask(Field first) {
    CheckInput& input = checkInputMemory();
    drawing::drawSection(dimensions_, {.name = section::recordName(design::profileStore().record()),
                                       .mode = drawing::modeDimensions,
                                       .viewport = area_,
                                       .textSize = drawingTextSize,
                                       .type = type_});
    for (std::size_t k = indexOf(first); k < fields.size(); ++k) {
        if (!asked(fields[k].field, input)) continue;
        if (readField(fields[k], input) == graphics::inputCancelled) {
            graphics::blankStatusLines("123");
            return false;
        }
    }
    graphics::blankStatusLines("123");
    return true;
}

// Where a refused check sends the input back to, after its message; none:
// the profile cannot be checked whatever is typed.
std::optional<Field> refusedCheck(const member::ProfileCheck& result, const member::ProfileCheckRequest& request) {
    if (!result.steel.chosen) {
        std::string thickness = std::to_string(result.steel.refusedThickness);
        thickness.erase(thickness.find_last_not_of('0') + 1);
        if (!thickness.empty() && thickness.back() == '.') thickness.pop_back();
        showRefusal(services::fillIn(services::readMessage(message::plateTooThick),
                                     section::screenLabel(result.steel.refusedPlate), thickness));
        return Field::Steel;
    }
    if (result.check.refusal == classify::CheckRefusal::NotClassified) {
        graphics::showErrorMessage(result.check.classificationRefusal);
        return std::nullopt;
    }
    if (result.check.refusal == classify::CheckRefusal::AngleBending) {
        graphics::showErrorMessage(message::angleAxialOnly);
        return Field::MuEd;
    }
    if (request.member && !result.member.checked()) {
        graphics::showErrorMessage(result.member.refusal == member::MemberRefusal::OpenBox
                                       ? message::openBoxMember
                                       : message::interactionNotCovered);
        return Field::Length;
    }
    return Field::Steel;  // not refused
}

}  // namespace

CheckInput& checkInputMemory() {
    static CheckInput input;
    return input;
}

void useMainScreen(bool (*draw)()) { mainScreen = draw; }

int checkSectionCommand() {
    const section::ProfileStore& store = design::profileStore();
    if (!store.hasProfile()) return 0;
    const section::ProfileType type = store.currentType();
    const section::DimensionSet& dimensions = design::dimensionMemory().get(section::familyOf(type));

    platform::pc().restoreStartMode();
    design::startGraphicsModeOrStop();
    const Rect area = design::gridWorkArea(layout());
    layout().panel = area;
    // A type the rules do not classify is told before anything is typed for it.
    if (const int refused = classify::classify(type, dimensions, store.record(), classify::minYieldStrength).refusal) {
        graphics::showErrorMessage(refused);
        return 0;
    }
    InputScreen input(type, dimensions, area);
    for (Field first = Field::Steel;;) {
        if (!input.ask(first)) return 0;
        const member::ProfileCheckRequest request = requestOf(checkInputMemory());
        const member::ProfileCheck result = member::checkProfile(type, dimensions, store.record(), request);
        if (!result.checked() || (request.member && !result.memberChecked)) {
            const std::optional<Field> again = refusedCheck(result, request);
            if (!again) return 0;
            first = *again;
            continue;
        }
        if (showCheckResults(
                {.type = type, .dimensions = dimensions, .record = store.record(), .result = result, .area = area}) ==
            ResultsChoice::Report)
            writeCalculationReport(
                {.type = type, .dimensions = dimensions, .record = store.record(), .result = result, .area = area},
                mainScreen);
        return 0;
    }
}

}  // namespace lomi::check

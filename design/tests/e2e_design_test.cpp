// Whole designs typed through the real screens: the grid, the dimension
// prompts, the weld, the name, the confirmation and the results panel.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "design/current_profile.h"
#include "design/editor.h"
#include "design/grid.h"
#include "design/tests/editor_session.h"
#include "graphics/platform/cp437.h"
#include "graphics/screen_services/units.h"
#include "section/dimension_rules.h"

namespace lomi::design {
namespace {

using section::Dimension;
using section::Family;
using testing::DesignTest;

// One dimension prompt and the answer the script gives it.
struct TypedValue {
    Dimension dimension;
    const char* text;  // in the display unit; nullptr keeps the offered value
};

// One design as a user would type it. The keys are sent without looking at the screen, so each
// field has to match what the editor asks for this type, in the same order.
struct DesignCase {
    // Becomes part of the test's name, so it must be unique and made of characters that GoogleTest
    // accepts there.
    const char* name;
    // Must lead to the cell of `type`: "PgDn Right Right" ends at page 2, cell 3, which is 6 + 3 =
    // 9.
    const char* gridKeys;  // from cell 1 of page 1 to the type's cell
    section::ProfileType type;
    int unit;                        // index into the unit table
    std::vector<TypedValue> values;  // in prompt order
    const char* weldLeg;             // nullptr keeps the proposed weld
    const char* profileName;
};

// GoogleTest finds this by the namespace of DesignCase and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const DesignCase& c, std::ostream* os) { *os << c.name; }

// The length power of each property as the panel shows it.
int lengthPower(const std::string& property) {
    // Power 0 marks the values that do not change with the length unit. The lookup throws on a
    // name not listed here, so a new property makes the test fail until its power is added.
    static const std::map<std::string, int> powers = {
        {"A", 2},    {"Ix", 4},  {"Iy", 4},    {"Ixy", 4}, {"Wu", 3}, {"Wv", 3}, {"ix", 1}, {"iy", 1}, {"Wplx", 3},
        {"Wply", 3}, {"It", 4},  {"alpha", 0}, {"p", 0},   {"H", 1},  {"Iu", 4}, {"Iv", 4}, {"iu", 1}, {"iv", 1},
        {"xcT", 1},  {"ycT", 1}, {"XcT", 1},   {"YcT", 1}, {"Xg", 1}, {"Yg", 1}, {"Ob", 2}, {"Sl", 0}, {"Sp", 0}};
    return powers.at(property);
}

// The label the panel gives a property.
std::string panelLabel(const std::string& property) {
    // These two are shown as code page 437 characters, converted here to UTF-8 for the lookup
    // among the labels read from the dump.
    if (property == "Ob") return platform::cp437ToUtf8("\xEA");
    if (property == "alpha") return platform::cp437ToUtf8("\xE0");
    return property;
}

// E10.3 keeps four significant digits.
void expectShown(double shown, double expected, const std::string& what) {
    // Rounding to four digits is off by at most 0.0005 in 1.000, a relative 5e-4, and 5.5e-4 adds
    // a little margin. The tiny constant keeps the tolerance above zero when the expected value is
    // 0.
    EXPECT_NEAR(shown, expected, 5.5e-4 * std::fabs(expected) + 1e-30) << what;
}

class Designs : public DesignTest, public ::testing::WithParamInterface<DesignCase> {};

// Builds the complete key script first, runs the design on it, then compares three things: the
// profile store, the remembered dimensions in millimetres and the dumped panel in the display
// unit.
TEST_P(Designs, TypedThroughTheScreensAgreeWithTheCalculator) {
    const DesignCase& c = GetParam();
    // Set before the design runs, because the typed values are read in this unit; f is the number
    // of millimetres in it, 10 for centimetres.
    services::setCurrentUnit(c.unit);
    const double f = services::currentFactor();
    const auto panelDump = scratchFile("panel.txt");

    std::string script = std::string(c.gridKeys) + " Enter ";
    for (const TypedValue& v : c.values) script += v.text ? testing::replaceWith(v.text) : "Enter ";
    // Keys are added only for types that have a weld prompt; for the others an extra Enter would
    // be taken by the next prompt.
    if (section::asksWeld(c.type))
        script += c.weldLeg ? "Space " + testing::replaceWith(c.weldLeg) + "\"s\" " : "Enter ";
    script += "\"" + std::string(c.profileName) + "\" Enter \"s\" ";  // name, and it is right
    script += "Space ";                                               // compute
    // The dump has to be taken here, while the panel is on the screen and before the arrow closes
    // it.
    script += "Space " + testing::dumpTo(panelDump);                  // to the panel
    script += "Down ";  // an arrow closes the panel and shows the next drawing
    script += "Esc ";
    testing::startPc(script);
    // This is 0 even when the editor fails, so a failed design shows up only in the checks that
    // follow.
    EXPECT_EQ(runDesign(&editProfile), 0);

    // Stops the test here if no profile was made, since the checks below read its record.
    ASSERT_TRUE(profileStore().hasProfile());
    EXPECT_EQ(profileStore().count(), 1);
    EXPECT_EQ(profileStore().currentType(), c.type);
    EXPECT_EQ(section::recordName(profileStore().record()), c.profileName);

    // The typed values reached the family's memory in millimetres; a value
    // kept as offered (in the unit) is the remembered one.
    const Family family = section::familyOf(c.type);
    const section::DimensionSet& stored = dimensionMemory().get(family);
    for (const TypedValue& v : c.values) {
        const double expected =
            v.text ? std::stod(v.text) * f : section::DimensionMemory::startValues(family).get(v.dimension);
        // The tolerance is relative, so an expected 0, such as the S of the open box, must be
        // matched exactly.
        EXPECT_NEAR(stored.get(v.dimension), expected, 1e-9 * expected) << section::screenLabel(v.dimension);
    }
    // The user types the leg of the weld but the throat is stored, which is the leg divided by the
    // square root of 2: a leg of 0.9 cm is 9 mm and gives a throat of about 6.364 mm. Without a
    // typed leg, which includes a type that asks for no weld, the default throat is expected.
    if (c.weldLeg)
        EXPECT_NEAR(stored.get(Dimension::Throat) * std::sqrt(2.0), std::stod(c.weldLeg) * f, 1e-9);
    else
        EXPECT_DOUBLE_EQ(stored.get(Dimension::Throat), section::defaultWeldThroat(stored));

    // The panel shows the calculator's properties for the same dimensions.
    const std::vector<std::string> panel = testing::readDump(panelDump);
    const std::map<std::string, double> shown = testing::labelledNumbers(panel);
    const std::map<std::string, double> expected = testing::calculatorProperties(c.type, stored);
    const float f1 = static_cast<float>(f);
    // Indexed by the length power: in centimetres a moment of inertia is divided by 10 to the
    // fourth. The powers from 2 up use the factor in single precision, a difference far below the
    // four digits compared.
    const double powers[] = {1.0, f, f1 * f1, f1 * f1 * f1, f1 * f1 * f1 * f1};
    // Both conditions are written out here instead of calling the section functions that the panel
    // uses, so an error in those would be noticed. Types 7 and 8 show a shear centre only when S
    // is not zero, so the open box lists none.
    const bool shearCentre = c.type <= 6 || (c.type != 9 && stored.get(Dimension::S) != 0);
    const bool plastic = c.type == 2 || c.type == 4 || c.type == 5 || c.type == 7 || c.type == 8;
    for (const auto& [property, value] : expected) {
        if (property == "H") continue;  // the panel does not list the overall height
        const std::string label = panelLabel(property);
        const bool listed =
            (property.ends_with("cT") ? shearCentre : true) && (property.starts_with("Wpl") ? plastic : true);
        // Checks both ways: a property that applies must be on the panel and one that does not
        // must be absent. It stops the test on a mismatch, because the lookup below would throw
        // for a missing label.
        ASSERT_EQ(shown.count(label), listed ? 1u : 0u) << label;
        if (listed) expectShown(shown.at(label), value / powers[lengthPower(property)], label);
    }
    for (Dimension d : section::screenOrder(stored.family)) {
        const std::string label(section::screenLabel(d));
        // The panel gives the weld as its leg, so the stored throat is multiplied back: 6.364 mm
        // becomes 9 mm, shown as 0.9 in centimetres.
        const double mm = d == Dimension::Throat ? stored.get(d) * std::sqrt(2.0) : stored.get(d);
        ASSERT_EQ(shown.count(label), 1u) << label;
        expectShown(shown.at(label), mm / f, label);
    }
    const std::string unitLine = testing::shownMessage(200) + std::string(unitName(f));
    // The dump counts its lines from 0, so entry 22 is screen row 23 with the unit and entry 23 is
    // row 24 with the key prompt.
    EXPECT_NE(panel.at(22).find(unitLine), std::string::npos) << panel.at(22);
    EXPECT_NE(panel.at(23).find(testing::shownMessage(21)), std::string::npos);
}

// The cases cover the three families, two length units, typed and kept dimensions, typed and
// proposed welds, and a box with S at zero. A new case needs its values in the order of the
// editor's prompts.
INSTANTIATE_TEST_SUITE_P(
    EveryFamily, Designs,
    ::testing::Values(
        DesignCase{"SymmetricTeeInMillimetres",
                   "Right",
                   2,
                   0,
                   {{Dimension::B, "200"}, {Dimension::F, "20"}, {Dimension::H, "300"}, {Dimension::T, "12"}},
                   nullptr,
                   "T 200x20"},
        DesignCase{"SymmetricTeeInCentimetres",
                   "Right",
                   2,
                   1,
                   {{Dimension::B, nullptr}, {Dimension::F, "2"}, {Dimension::H, "30"}, {Dimension::T, "1.2"}},
                   "0.9",
                   "T 150x20 cm"},
        DesignCase{"IBeamInCentimetres",
                   "Down",
                   4,
                   1,
                   {{Dimension::B, "30"},
                    {Dimension::F, "2"},
                    {Dimension::C, "25"},
                    {Dimension::S, "1.5"},
                    {Dimension::H, "56"},
                    {Dimension::T, "1"}},
                   "0.8",
                   "I 600 asimm."},
        DesignCase{"BoxWithFreeWebsInMillimetres",
                   "PgDn Right Right",
                   9,
                   0,
                   {{Dimension::B, "700"},
                    {Dimension::F, "30"},
                    {Dimension::C, "600"},
                    {Dimension::S, "25"},
                    {Dimension::H, "1200"},
                    {Dimension::T, "20"},
                    {Dimension::L, "25"},
                    {Dimension::W, "60"},
                    {Dimension::X, "40"},
                    {Dimension::Z, "480"}},
                   "10",
                   "CASSONE 1"},
        DesignCase{"OpenBoxTakesNoWeld",
                   "PgDn",
                   7,
                   0,
                   {{Dimension::B, nullptr},
                    {Dimension::F, nullptr},
                    {Dimension::S, "0"},
                    {Dimension::H, nullptr},
                    {Dimension::T, nullptr}},
                   nullptr,
                   "APERTO"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lomi::design

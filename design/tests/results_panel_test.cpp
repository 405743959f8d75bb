// The results panel on its own: which rows a type shows, the unit applied to
// each quantity, and the key that closes it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "design/editor.h"
#include "design/tests/editor_session.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/units.h"
#include "graphics/screens.h"
#include "section/dimension_rules.h"
#include "section/families.h"
#include "tests/support/temp_dir.h"

namespace lomi::design {
namespace {

using section::Dimension;
using section::Family;
using testing::DesignTest;

struct Computed {
    section::ProfileRecord record;
    section::DimensionSet dimensions;
};

Computed compute(section::ProfileType type, section::DimensionSet dimensions) {
    Computed c{{}, dimensions};
    section::SectionOutline outline;
    EXPECT_EQ(section::computeProfile(dimensions, type, c.record, outline), section::statusOk);
    return c;
}

// Shows the panel, closes it with `closingKey` and returns the labelled numbers.
std::map<std::string, double> panelNumbers(section::ProfileType type, const Computed& c, const std::string& closingKey,
                                           int* returned = nullptr) {
    const test_support::TestDirectory scratch;
    const auto dump = scratch / "panel.txt";
    testing::startPc(testing::dumpTo(dump) + closingKey);
    EXPECT_TRUE(graphics::startGraphicsMode());
    const int key = showResults(c.record, c.dimensions, type);
    if (returned) *returned = key;
    return testing::labelledNumbers(testing::readDump(dump));
}

struct RowsCase {
    section::ProfileType type;
    double webPosition;      // P2 W, P4 W
    double bottomThickness;  // P4 S
    bool plasticModuli;
    bool shearCentre;
};

// "Type7Closed": the type, and for boxes whether the bottom flange closes it.
std::string rowsName(const RowsCase& r) {
    const bool box = section::familyOf(r.type) == Family::P4;
    return "Type" + std::to_string(r.type) + (box ? (r.bottomThickness == 0 ? "Open" : "Closed") : "");
}

void PrintTo(const RowsCase& r, std::ostream* os) { *os << rowsName(r); }

class PanelRows : public DesignTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(PanelRows, FollowTheType) {
    const RowsCase& r = GetParam();
    section::DimensionSet d = section::DimensionMemory::startValues(section::familyOf(r.type));
    if (d.family == Family::P2) d.set(Dimension::W, r.webPosition);
    if (d.family == Family::P4) {
        d.set(Dimension::S, r.bottomThickness);
        section::applyDerivedDimensions(r.type, d);
    }
    const auto shown = panelNumbers(r.type, compute(r.type, d), "Esc");
    for (const char* label : {"Wplx", "Wply"}) EXPECT_EQ(shown.count(label), r.plasticModuli ? 1u : 0u) << label;
    for (const char* label : {"XcT", "YcT", "xcT", "ycT"})
        EXPECT_EQ(shown.count(label), r.shearCentre ? 1u : 0u) << label;
    EXPECT_EQ(shown.count("A"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Types, PanelRows,
                         ::testing::Values(RowsCase{1, 0, 0, false, true},
                                           // A free T shows no plastic moduli even with its web centred.
                                           RowsCase{3, 70, 0, false, true}, RowsCase{7, 0, 40, true, true},
                                           RowsCase{7, 0, 0, true, false}, RowsCase{8, 0, 40, true, true},
                                           RowsCase{8, 0, 0, true, false}, RowsCase{9, 245, 40, false, false}),
                         [](const auto& info) { return rowsName(info.param); });

TEST_F(DesignTest, PanelShowsEachQuantityInTheUnit) {
    services::setCurrentUnit(1);
    const Computed c = compute(2, section::DimensionMemory::startValues(Family::P2));
    const auto shown = panelNumbers(2, c, "Esc");
    const auto& p = c.record.properties;
    EXPECT_NEAR(shown.at("A"), p[section::Property::A] / 100.0, 1e-3 * shown.at("A"));
    EXPECT_NEAR(shown.at("Ix"), p[section::Property::Ix] / 1e4, 1e-3 * shown.at("Ix"));
    EXPECT_NEAR(shown.at("Wu"), p[section::Property::Wu] / 1e3, 1e-3 * shown.at("Wu"));
    EXPECT_NEAR(shown.at("Xg"), p[section::Property::Xg] / 10.0, 1e-3 * shown.at("Xg"));
    // Weight, surfaces and angle are the same in every unit.
    EXPECT_NEAR(shown.at("p"), p[section::Property::p], 1e-3 * shown.at("p"));
    EXPECT_NEAR(shown.at("Sl"), p[section::Property::Sl], 1e-3 * shown.at("Sl"));
    // The weld of throat 7 mm is shown as its leg, 0.98995 cm.
    EXPECT_NEAR(shown.at("sl"), 0.7 * std::sqrt(2.0), 5e-4);
    EXPECT_DOUBLE_EQ(shown.at("B"), 15);
}

TEST_F(DesignTest, AnArrowClosesThePanelWithItsWholeKey) {
    const Computed c = compute(1, section::DimensionMemory::startValues(Family::P2));
    int key = -2;
    panelNumbers(1, c, "Down", &key);
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(platform::pc().keyAvailable());            // the scan code was read with it
    EXPECT_GT(platform::pc().videoConfig().pixelWidth, 0);  // back in graphics
}

TEST(UnitNames, ComeFromTheFactor) {
    const std::pair<double, const char*> names[] = {{1.0, "mm"},  {10.0, "cm"},  {100.0, "dm"}, {1000.0, "m"},
                                                    {25.4, "in"}, {304.8, "ft"}, {914.4, "yd"}, {2.0, ""}};
    for (const auto& [factor, name] : names) EXPECT_EQ(unitName(factor), name) << factor;
}

}  // namespace
}  // namespace lomi::design

// The one geometry of a profile against the three that use it: the section
// analysis must integrate the plates and welds that the screen drawing paints
// and the DXF views write, for every type, and in particular where a weld
// does not fit (no overhang, a web too short, a web at the flange's end) or
// the bottom flange of an open box is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "drawing/section_drawing.h"
#include "graphics/layout.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screens.h"
#include "output/dxf_views.h"
#include "section/analysis.h"
#include "section/families.h"
#include "section/geometry.h"

namespace lomi::output {
namespace {

using section::DimensionSet;
using section::Family;
using section::ProfileGeometry;
using section::ProfilePlate;
using section::ProfileWeld;

DimensionSet dims(Family family, std::initializer_list<double> storageOrder) {
    DimensionSet set = section::makeDimensionSet(family);
    std::size_t i = 0;
    for (double v : storageOrder) set.values[i++] = v;
    return set;
}

// Weld throats of legs 10 and 30 mm.
const double throat10 = 10 / std::sqrt(2.0), throat30 = 30 / std::sqrt(2.0);

struct GeometryCase {
    const char* name;
    section::ProfileType type;
    DimensionSet dimensions;
    // For each weld in the outline's order, '+' where it fits, '-' where not:
    // P2 left and right of the web; P3 and P4 top left, top right, bottom
    // left, bottom right.
    const char* welds;
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

// Storage order: P2 H T B F W a; P3 H T B F C S W X a; P4 H T L B F C S W X Z a.
const GeometryCase cases[] = {
    {"AngleHasNoWeldLeftOfItsWeb", 1, dims(Family::P2, {100, 10, 150, 15, 0, throat10}), "-+"},
    {"SymmetricTee", 2, dims(Family::P2, {100, 10, 150, 15, 70, throat10}), "++"},
    {"TeeWithItsWebNearTheFlangeEnd", 3, dims(Family::P2, {100, 10, 150, 15, 135, throat10}), "+-"},
    {"IWithAWebTooShortForItsWelds", 4, dims(Family::P3, {18, 10, 150, 15, 150, 15, 70, 70, throat10}), "----"},
    {"ChannelHasWeldsOnTheRightOnly", 5, dims(Family::P3, {150, 10, 100, 15, 100, 15, 0, 0, throat10}), "-+-+"},
    {"IWithTheWebNearTheBottomFlangesLeftEnd", 6, dims(Family::P3, {150, 10, 120, 15, 180, 15, 40, 5, throat10}),
     "++-+"},
    {"BoxWithFlushWebsHasNoWelds", 7, dims(Family::P4, {400, 20, 20, 300, 20, 300, 20, 0, 0, 260, throat30}), "----"},
    {"BoxWithOutstands", 8, dims(Family::P4, {400, 20, 20, 400, 20, 400, 20, 60, 60, 240, throat30}), "++++"},
    // The drawing and the analysis keep the welds on the missing bottom
    // flange; the DXF views leave them out with the flange.
    {"OpenBoxWithTheRightWebAtTheFlangeEnd", 9, dims(Family::P4, {400, 20, 25, 400, 20, 400, 0, 60, 60, 295, throat30}),
     "+-+-"},
};

class ProfileGeometryConsumers : public ::testing::TestWithParam<GeometryCase> {
protected:
    void SetUp() override {
        geometry = section::profileGeometry(GetParam().dimensions);
        ASSERT_EQ(geometry.weldCount, std::string(GetParam().welds).size());
    }

    // The weld's centroid, a third of a leg from the joint along both legs.
    double weldCentroidX(const ProfileWeld& w) const { return w.face + w.alongFlange * geometry.leg / 3; }
    double weldCentroidHeight(const ProfileWeld& w) const {
        return geometry.height(w.joint) + w.alongWeb() * geometry.leg / 3;
    }

    ProfileGeometry geometry;
};

TEST_P(ProfileGeometryConsumers, WeldsFitWhereTheShapeLeavesThemRoom) {
    std::string fits;
    for (std::size_t i = 0; i < geometry.weldCount; ++i) fits += geometry.welds[i].exists ? '+' : '-';
    EXPECT_EQ(fits, GetParam().welds);
}

// The analysis integrates the same plates (rounded to single precision) and
// exactly the welds that fit, each a right triangle at its joint.
TEST_P(ProfileGeometryConsumers, AnalysisIntegratesThePlatesAndTheWeldsThatFit) {
    section::ProfileRecord record;
    section::SectionOutline outline;
    ASSERT_EQ(section::computeProfile(GetParam().dimensions, GetParam().type, record, outline), section::statusOk);
    ASSERT_EQ(outline.plateCount, geometry.plateCount);
    constexpr double tolerance = 1e-4;  // single precision of sizes below 1000 mm
    for (std::size_t i = 0; i < geometry.plateCount; ++i) {
        const ProfilePlate& p = geometry.plates[i];
        const section::Plate& q = outline.plates[i];
        EXPECT_NEAR(q.x[0], p.left, tolerance) << "plate " << i;
        EXPECT_NEAR(q.x[2], p.right, tolerance) << "plate " << i;
        EXPECT_NEAR(q.y[0], geometry.height(p.bottom), tolerance) << "plate " << i;
        EXPECT_NEAR(q.y[2], geometry.height(p.top), tolerance) << "plate " << i;
    }
    ASSERT_EQ(outline.weldCount, geometry.weldCount);
    for (std::size_t i = 0; i < geometry.weldCount; ++i) {
        const ProfileWeld& w = geometry.welds[i];
        const section::AreaMoments m = section::weldMoments(outline.welds[i]);
        if (!w.exists) {
            EXPECT_EQ(m.area, 0) << "weld " << i;
            continue;
        }
        EXPECT_NEAR(m.area, geometry.leg * geometry.leg / 2, 1e-3) << "weld " << i;
        EXPECT_NEAR(m.firstY / m.area, weldCentroidX(w), tolerance) << "weld " << i;
        EXPECT_NEAR(m.firstX / m.area, weldCentroidHeight(w), tolerance) << "weld " << i;
    }
}

// The screen drawing paints every plate that exists and the welds that fit,
// and leaves the panel showing where a weld does not fit or the open box has
// no bottom flange.
TEST_P(ProfileGeometryConsumers, ScreenDrawingPaintsThePlatesAndTheWeldsThatFit) {
    ASSERT_TRUE(graphics::startGraphicsMode());
    const graphics::Rect viewport{0, 0, 600, 460};
    drawing::drawSection(GetParam().dimensions, {.name = "",
                                                 .mode = drawing::modeSection,
                                                 .alpha = 0,
                                                 .viewport = viewport,
                                                 .textSize = 80,
                                                 .type = GetParam().type,
                                                 .record = nullptr});
    drawing::SectionPlacement at;
    ASSERT_TRUE(drawing::placeSection(geometry, viewport, at));
    const services::ColourScheme& colours = services::colours();
    const double top = geometry.depth(section::Level::Base);
    const auto pixel = [&](double x, double height) { return platform::pc().pixel(at.X(x), at.D(top - height)); };

    for (std::size_t i = 0; i < geometry.plateCount; ++i) {
        const ProfilePlate& p = geometry.plates[i];
        // A quarter below the plate's top, clear of the centroid mark.
        const double height = geometry.height(p.top) - (geometry.height(p.top) - geometry.height(p.bottom)) / 4;
        EXPECT_EQ(pixel((p.left + p.right) / 2, height), p.exists ? colours.sectionFill : colours.panel)
            << "plate " << i;
    }
    for (std::size_t i = 0; i < geometry.weldCount; ++i) {
        const ProfileWeld& w = geometry.welds[i];
        EXPECT_EQ(pixel(weldCentroidX(w), weldCentroidHeight(w)), w.exists ? colours.sectionFill : colours.panel)
            << "weld " << i;
    }
}

// The DXF section view writes the plates that exist as they are, and every
// weld on a flange that exists: with its leg where it fits, with 0 where not.
TEST_P(ProfileGeometryConsumers, DxfSectionViewWritesThePlatesAndTheWeldsThatFit) {
    const FamilyViews views = familyViews(GetParam().dimensions, 100, 5, 100);
    std::vector<ViewRectangle> section;
    for (const ViewRectangle& r : views.rectangles)
        if (r.view == DxfView::Section) section.push_back(r);
    std::size_t next = 0;
    for (std::size_t i = 0; i < geometry.plateCount; ++i) {
        const ProfilePlate& p = geometry.plates[i];
        if (!p.exists) continue;
        ASSERT_LT(next, section.size()) << "plate " << i;
        const ViewRectangle& r = section[next++];
        EXPECT_EQ(std::min(r.u1, r.u2), p.left) << "plate " << i;
        EXPECT_EQ(std::max(r.u1, r.u2), p.right) << "plate " << i;
        EXPECT_EQ(std::min(r.v1, r.v2), geometry.height(p.bottom)) << "plate " << i;
        EXPECT_EQ(std::max(r.v1, r.v2), geometry.height(p.top)) << "plate " << i;
    }
    EXPECT_EQ(next, section.size());

    next = 0;
    for (std::size_t i = 0; i < geometry.weldCount; ++i) {
        const ProfileWeld& w = geometry.welds[i];
        if (!geometry.plates[w.flange].exists) continue;
        ASSERT_LT(next, views.welds.size()) << "weld " << i;
        const ViewWeld& v = views.welds[next++];
        EXPECT_EQ(v.u, w.face) << "weld " << i;
        EXPECT_EQ(v.v, geometry.height(w.joint)) << "weld " << i;
        EXPECT_EQ(v.alongFlange, w.alongFlange) << "weld " << i;
        EXPECT_EQ(v.alongWeb, w.alongWeb()) << "weld " << i;
        EXPECT_EQ(v.leg, w.exists ? geometry.leg : 0) << "weld " << i;
    }
    EXPECT_EQ(next, views.welds.size());
}

INSTANTIATE_TEST_SUITE_P(EveryType, ProfileGeometryConsumers, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lomi::output

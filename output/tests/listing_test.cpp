#include "output/listing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/platform/cp437.h"
#include "section/dimension_rules.h"
#include "section/families.h"
#include "tests/support/test_names.h"

namespace lomi::output {
namespace {

namespace fs = std::filesystem;
using section::Dimension;
using section::Property;

// Every message as its number in brackets, so that the fixtures show where
// each text goes whatever the message file says.
std::string numberedMessage(int n) { return "[" + std::to_string(n) + "]"; }

constexpr std::size_t textBlockLines = 145;  // messages 31 to 175

// The type, dimensions and record belong together: the type decides the family of the dimension
// set and how the record is computed, so changing one alone gives a listing that mixes two
// profiles.
struct Profile {
    section::ProfileType type = 0;
    section::DimensionSet dimensions;
    section::ProfileRecord record;
};

// A profile from the dimensions typed for its type, with the proposed weld.
Profile computed(section::ProfileType type, const std::map<Dimension, double>& typed, std::string_view name) {
    Profile p;
    p.type = type;
    p.dimensions = section::makeDimensionSet(section::familyOf(type));
    for (const auto& [d, value] : typed) p.dimensions.set(d, value);
    // The order matters from here: the derived dimensions need the typed ones, the default throat
    // is worked out from the dimension set, and computeProfile reads the set with the throat in
    // it.
    section::applyDerivedDimensions(type, p.dimensions);
    // A type that asks for no weld gets a throat of 0.
    p.dimensions.set(Dimension::Throat, section::asksWeld(type) ? section::defaultWeldThroat(p.dimensions) : 0);
    section::SectionOutline outline;
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
    // void. After a failure the profile is still returned and the caller's checks go on.
    EXPECT_EQ(section::computeProfile(p.dimensions, type, p.record, outline), section::statusOk) << name;
    section::setRecordName(p.record, name);
    return p;
}

std::vector<std::string> linesOf(const Profile& p, double factor) {
    return listingLines({p.record, p.type, p.dimensions, factor}, numberedMessage);
}

using D = Dimension;
const std::map<D, double> angle = {{D::B, 100}, {D::F, 10}, {D::H, 150}, {D::T, 15}};
const std::map<D, double> tee = {{D::B, 200}, {D::F, 20}, {D::H, 300}, {D::T, 12}};
const std::map<D, double> beam = {{D::B, 100}, {D::F, 10}, {D::C, 120}, {D::S, 12}, {D::H, 150}, {D::T, 15}};
const std::map<D, double> channel = {{D::B, 100}, {D::F, 10}, {D::C, 120}, {D::S, 12},
                                     {D::H, 150}, {D::T, 15}, {D::W, 30},  {D::X, 60}};
const std::map<D, double> type3 = {{D::B, 100}, {D::F, 10}, {D::H, 150}, {D::T, 15}, {D::W, 40}};
const std::map<D, double> type5 = {{D::B, 100}, {D::F, 10}, {D::H, 150}, {D::T, 15}};
const std::map<D, double> closedBox = {{D::B, 400}, {D::F, 20}, {D::S, 20}, {D::H, 600}, {D::T, 15}};
// S of 0 leaves the box open; otherwise the dimensions are those of closedBox, so a difference in
// the lines listed comes from S alone.
const std::map<D, double> openBox = {{D::B, 400}, {D::F, 20}, {D::S, 0}, {D::H, 600}, {D::T, 15}};
const std::map<D, double> type8 = {{D::B, 400}, {D::F, 20}, {D::C, 500}, {D::S, 20},
                                   {D::H, 600}, {D::T, 15}, {D::Z, 100}};
const std::map<D, double> openType8 = {{D::B, 400}, {D::F, 20}, {D::C, 500}, {D::S, 0},
                                       {D::H, 600}, {D::T, 15}, {D::Z, 100}};
const std::map<D, double> twoWebs = {{D::H, 1500}, {D::T, 50}, {D::L, 60},  {D::B, 900}, {D::F, 70},
                                     {D::C, 600},  {D::S, 40}, {D::W, 245}, {D::X, 45},  {D::Z, 400}};

// The fixture name is both the file name without ".txt" and part of the profile name in the
// listing, so renaming a case changes the expected text too. The typed pointer refers to one of
// the maps above, which live as long as the program. The factor is the number of millimetres in
// the listing's unit.
struct FixtureCase {
    std::string fixture;
    section::ProfileType type;
    const std::map<D, double>* typed;
    double factor;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FixtureCase; failures then name the case instead of dumping its bytes.
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.fixture; }

class ListingFixture : public ::testing::TestWithParam<FixtureCase> {};

// The listing after the text block, line by line as the fixture has it
// (UTF-8). LOMI_UPDATE_REFERENCES=1 writes the fixture instead.
TEST_P(ListingFixture, MatchesLineByLine) {
    const FixtureCase& c = GetParam();
    const std::vector<std::string> lines = linesOf(computed(c.type, *c.typed, "Profile " + c.fixture), c.factor);
    // Fatal, since the loop below reads the first 145 lines without checking the size again.
    ASSERT_GT(lines.size(), textBlockLines);
    for (std::size_t i = 0; i < textBlockLines; ++i) ASSERT_EQ(lines[i], numberedMessage(31 + static_cast<int>(i)));

    const fs::path fixture = fs::path(LOMI_SOURCE_DIR) / "output/tests/listings" / (c.fixture + ".txt");
    // Only the presence of the variable counts, so a value of 0 also rewrites the fixture. The
    // test then carries on and compares the listing with the file just written.
    if (std::getenv("LOMI_UPDATE_REFERENCES")) {
        // The stream is local to this block, so it is flushed and closed before the same file is
        // opened for reading.
        std::ofstream out(fixture, std::ios::binary);
        for (std::size_t i = textBlockLines; i < lines.size(); ++i) out << platform::cp437ToUtf8(lines[i]) << '\n';
    }
    std::ifstream in(fixture, std::ios::binary);
    ASSERT_TRUE(in) << "no fixture " << fixture;
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);) expected.push_back(line);
    // Equal counts keep the index into lines within range below, and catch a listing that merely
    // has extra lines at its end.
    ASSERT_EQ(lines.size() - textBlockLines, expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(platform::cp437ToUtf8(lines[textBlockLines + i]), expected[i]) << "line " << textBlockLines + i + 1;
}

INSTANTIATE_TEST_SUITE_P(OneProfilePerFamily, ListingFixture,
                         ::testing::Values(FixtureCase{"angle_mm", 1, &angle, 1.0},
                                           FixtureCase{"tee_cm", 2, &tee, 10.0}, FixtureCase{"beam_mm", 4, &beam, 1.0},
                                           FixtureCase{"channel_cm", 6, &channel, 10.0},
                                           FixtureCase{"two_webs_mm", 9, &twoWebs, 1.0},
                                           FixtureCase{"open_box_cm", 7, &openBox, 10.0}),
                         [](const auto& info) { return test_support::testName(info.param.fixture); });

// The flags say which optional groups of lines the type must list; a false one means that the
// lines must be absent.
struct TypeLines {
    std::string what;
    section::ProfileType type;
    const std::map<D, double>* typed;
    bool plasticModuli, shearCentre, omega;
};

void PrintTo(const TypeLines& c, std::ostream* os) { *os << c.what; }

class LinesOfType : public ::testing::TestWithParam<TypeLines> {};

// The label must match from the first column, leading blanks included; whatever follows it, such
// as a value or a unit, is ignored.
bool hasLineStarting(const std::vector<std::string>& lines, std::string_view label) {
    for (const std::string& line : lines)
        if (line.starts_with(label)) return true;
    return false;
}

TEST_P(LinesOfType, ListOnlyTheirProperties) {
    const TypeLines& c = GetParam();
    const std::vector<std::string> lines = linesOf(computed(c.type, *c.typed, c.what), 1.0);
    EXPECT_EQ(hasLineStarting(lines, "  Wplx  = "), c.plasticModuli);
    EXPECT_EQ(hasLineStarting(lines, "  Wply  = "), c.plasticModuli);
    // The four shear centre lines are present or absent together.
    for (const char* label : {"  XcT  =  ", "  YcT  =  ", "  xcT  =  ", "  ycT  =  "})
        EXPECT_EQ(hasLineStarting(lines, label), c.shearCentre) << label;
    // The label is the single code page 437 byte for the omega sign, not UTF-8. The blank after it
    // also ends the hex escape, which would otherwise take in a following hex digit.
    EXPECT_EQ(hasLineStarting(lines, "  \xEA    =  "), c.omega);
    // Lines every type lists.
    for (const char* label : {"  A    =  ", "  \xE0    =  ", "  It   =  ", "  Sp   =  "})
        EXPECT_TRUE(hasLineStarting(lines, label)) << label;
}

// Types 7 and 8 appear twice because S of 0 removes their shear centre lines while the plastic
// moduli and the omega line stay.
INSTANTIATE_TEST_SUITE_P(Types, LinesOfType,
                         ::testing::Values(TypeLines{"Type 1", 1, &angle, false, true, false},
                                           TypeLines{"Type 2", 2, &tee, true, true, false},
                                           TypeLines{"Type 3", 3, &type3, false, true, false},
                                           TypeLines{"Type 4", 4, &beam, true, true, false},
                                           TypeLines{"Type 5", 5, &type5, true, true, false},
                                           TypeLines{"Type 6", 6, &channel, false, true, false},
                                           TypeLines{"Type 7 closed", 7, &closedBox, true, true, true},
                                           TypeLines{"Type 7 with S 0", 7, &openBox, true, false, true},
                                           TypeLines{"Type 8 closed", 8, &type8, true, true, true},
                                           TypeLines{"Type 8 with S 0", 8, &openType8, true, false, true},
                                           TypeLines{"Type 9", 9, &twoWebs, false, false, true}),
                         [](const auto& info) { return test_support::testName(info.param.what); });

// Values chosen so that the conversion can be read off: in centimetres a
// length of 200 mm is 20, an area of 2000 mm² is 20 and 2 000 000 mm⁴ is 200;
// the weight, the surfaces and the angle do not change.
TEST(ListingValues, AreShownInTheUnitToThePowerOfTheirLength) {
    // The numbers are exact in single precision, so no rounding shows in the four digits printed.
    section::ProfileRecord record;
    section::setRecordName(record, "by hand");
    record.properties[Property::A] = 2000;
    record.properties[Property::Ix] = 2e6f;
    // A section modulus goes with the third power of the length: 30 000 mm³ divided by 10³ is 30
    // cm³.
    record.properties[Property::Wu] = 3e4f;
    record.properties[Property::ix] = 50;
    record.properties[Property::p] = 150;
    record.properties[Property::Sl] = 0.25f;
    record.properties[Property::alpha] = 0.5f;
    // Divided by 10², so 40 000 is listed as 400.
    record.properties[Property::Ob] = 4e4f;
    section::DimensionSet box = section::makeDimensionSet(section::Family::P4);
    box.set(Dimension::B, 200);
    box.set(Dimension::S, 5);
    // The throat is stored but the leg is listed: 7.07 mm times the square root of 2 is 10 mm,
    // shown as 1 cm on the sl line.
    box.set(Dimension::Throat, 10 / std::sqrt(2.0));  // a weld leg of 10 mm

    const std::vector<std::string> lines = listingLines({record, 8, box, 10.0}, numberedMessage);
    const std::vector<std::string> expected = {
        "  B    =    2.000E+01",        "  S    =    5.000E-01",     "  sl   =    1.000E+00",
        "  A    =    2.000E+01",        "  Ix   =    2.000E+02",     "  Wu   =    3.000E+01",
        "  ix   =    5.000E+00",        "  p    =    1.500E+02 N/m", "  Sl   =    2.500E-01 mq/m",
        "  \xE0    =    5.000E-01 rad", "  \xEA    =    4.000E+02"};
    for (const std::string& line : expected) EXPECT_TRUE(hasLineStarting(lines, line)) << line;
    // The unit and the name are checked by position, 3 and 7 lines after the text block; a line
    // added before them moves both.
    EXPECT_EQ(lines[textBlockLines + 3], "[194]cm");
    EXPECT_EQ(lines[textBlockLines + 7], "[199]by hand");
}

// A factor that is only close to a unit gets an empty name, not the nearest one: 25.4 is "in",
// 25.40001 is nothing.
TEST(ListingUnits, AreNamedByTheirExactFactor) {
    const std::vector<std::pair<double, std::string_view>> names = {
        {1, "mm"}, {10, "cm"}, {100, "dm"}, {1000, "m"}, {25.4, "in"}, {304.8, "ft"}, {914.4, "yd"}, {25.40001, ""}};
    for (const auto& [factor, name] : names) EXPECT_EQ(unitName(factor), name) << factor;
}

}  // namespace
}  // namespace lomi::output

// The section as SVG: the writer's document against the profile's geometry
// and record, its texts, and the calculator's pictures rendered by
// rsvg-convert and read back as PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/platform/png_file.h"
#include "output/dimension_chains.h"
#include "output/svg_section.h"
#include "output/tests/profile_words.h"
#include "section/dimension_rules.h"
#include "section/families.h"
#include "section/geometry.h"
#include "tests/support/delivered_drive.h"
#include "tests/support/temp_dir.h"

namespace lomi::output {
namespace {

namespace fs = std::filesystem;
using section::Property;
using test_support::runShell;
using test_support::shellQuoted;

struct ProfileCase {
    const char* name;
    section::ProfileType type;
    const char* words;   // the calculator's words after the type
    const char* values;  // the dimension values in the DXF drawing's order of chains: above, left, below
};

const ProfileCase profiles[] = {
    {"Tee", 2, "B=200 F=20 H=500 T=12", "200 500 20 94 12 94"},
    // W = 0: the left weld never fits and the segment W is not written.
    {"AngleWithNoRoomForTheLeftWeld", 1, "B=100 F=10 H=120 T=10", "100 120 10 10 90"},
    {"IWithTheUpperFlangeFurtherLeft", 6, "B=150 F=15 C=200 S=12 H=250 T=10 W=70 X=40",
     "150 70 10 70 12 250 15 40 10 150 200"},
    // The shear centre lies outside the plates, left of the web.
    {"Channel", 5, "B=200 F=15 H=300 T=10", "200 10 190 15 300 15 10 190 200"},
    {"BoxWithOutstands", 8, "B=300 F=20 C=240 S=20 H=200 T=12 Z=200",
     "300 38 12 200 12 38 20 200 20 8 12 200 12 8 240"},
    // No lower flange and no weld (the default throat of S = 0 is 0), while
    // the chains below are written as in the DXF drawing.
    {"BoxWithoutLowerFlange", 9, "B=300 F=20 C=320 S=0 H=400 T=12 L=10 W=20 X=30 Z=200",
     "300 20 12 200 10 58 400 20 30 12 200 10 68 320"},
    {"FlatWideTee", 3, "B=6000 F=10 H=40 T=10 W=100", "6000 40 10 100 10 5890"},
    // B - W - L - T - Z is -5.7e-14 mm: no value, no tick.
    {"BoxWhoseChainsCloseUpToRounding", 7, "B=333.3 F=12 S=12 H=300 T=10.1",
     "333.3 10.1 313.1 10.1 12 300 12 10.1 313.1 10.1 333.3"},
};

void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.name; }

// The checked and computed dimensions of the case, as the editors leave them.
section::DimensionSet dimensionsOf(const ProfileCase& profile, section::ProfileRecord& record) {
    return testing::computedDimensions(profile.type, profile.words, profile.name, record);
}

std::string svgOf(const ProfileCase& profile, std::string_view name = {}) {
    section::ProfileRecord record;
    const section::DimensionSet d = dimensionsOf(profile, record);
    const std::optional<std::string> svg = svgSection({profile.type, d, record.properties, name});
    EXPECT_TRUE(svg.has_value()) << profile.name;
    return svg.value_or("");
}

// ---------------------------------------------------------------------------
// Reading the document back: the writer puts one element a line.

// What lies between `<g id="ID"` and the group's end.
std::string group(const std::string& svg, const std::string& id) {
    const std::size_t start = svg.find("<g id=\"" + id + "\"");
    if (start == std::string::npos) return {};
    return svg.substr(start, svg.find("</g>", start) - start);
}

// The lines of `text` that open the element.
std::vector<std::string> elements(const std::string& text, const std::string& tag) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("<" + tag + " ", 0) == 0) found.push_back(line);
    return found;
}

double attribute(const std::string& element, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const std::size_t at = element.find(key);
    return at == std::string::npos ? NAN : std::stod(element.substr(at + key.size()));
}

std::string textOf(const std::string& element) {
    const std::size_t start = element.find('>') + 1;
    return element.substr(start, element.find("</text>") - start);
}

// Every coordinate the document places something at: pairs of x and y.
std::vector<std::array<double, 2>> placedPoints(const std::string& svg) {
    std::vector<std::array<double, 2>> points;
    std::istringstream lines(svg);
    for (std::string line; std::getline(lines, line);) {
        for (const auto& [x, y] : {std::pair{"x", "y"}, {"x1", "y1"}, {"x2", "y2"}, {"cx", "cy"}})
            if (!std::isnan(attribute(line, x))) points.push_back({attribute(line, x), attribute(line, y)});
        if (const std::size_t at = line.find("translate("); at != std::string::npos) {
            std::istringstream pair(line.substr(at + 10));
            double x = NAN, y = NAN;
            pair >> x >> y;
            points.push_back({x, y});
        }
        if (const std::size_t at = line.find("points=\""); at != std::string::npos) {
            std::istringstream list(line.substr(at + 8, line.find('"', at + 8) - at - 8));
            for (std::string pair; list >> pair;)
                points.push_back({std::stod(pair), std::stod(pair.substr(pair.find(',') + 1))});
        }
    }
    return points;
}

// The paper millimetres per section millimetre the caption states ("1:5").
double captionScale(const std::string& svg) {
    const std::size_t at = svg.find("scale ", svg.find("id=\"caption\""));
    const std::string ratio = svg.substr(at + 6, svg.find(',', at) - at - 6);
    const std::size_t colon = ratio.find(':');
    return std::stod(ratio.substr(0, colon)) / std::stod(ratio.substr(colon + 1));
}

// ---------------------------------------------------------------------------

class SvgOfProfile : public ::testing::TestWithParam<ProfileCase> {};

// The whole picture on an A4 page: the size in millimetres, the view box in
// the same units, and everything placed inside it.
TEST_P(SvgOfProfile, FitsAnA4Page) {
    const std::string svg = svgOf(GetParam());
    const std::string root = elements(svg, "svg").at(0);
    const double width = attribute(root, "width"), height = attribute(root, "height");
    EXPECT_GT(width, 20);
    EXPECT_GT(height, 20);
    EXPECT_LE(width, svgMaxWidth);
    EXPECT_LE(height, svgMaxHeight);
    std::ostringstream viewBox;
    viewBox << "viewBox=\"0 0 " << width << ' ' << height << '"';
    EXPECT_NE(root.find(viewBox.str()), std::string::npos) << root;
    EXPECT_NE(root.find("mm\" height="), std::string::npos) << root;
    for (const auto& [x, y] : placedPoints(svg)) {
        EXPECT_GE(x, 0);
        EXPECT_LE(x, width);
        EXPECT_GE(y, 0);
        EXPECT_LE(y, height);
    }
    // The scale is 1, 2 or 5 times a power of ten.
    const double scale = captionScale(svg);
    const double mantissa = scale / std::pow(10.0, std::floor(std::log10(scale) + 1e-9));
    EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 || std::abs(mantissa - 5) < 1e-9)
        << scale;
}

// Plates, welds, centroid, shear centre and axes where the geometry and the
// record put them, at the caption's scale and upright (y upward).
TEST_P(SvgOfProfile, DrawsTheGeometryAndTheRecordToScale) {
    section::ProfileRecord record;
    const section::DimensionSet d = dimensionsOf(GetParam(), record);
    const section::ProfileGeometry g = section::profileGeometry(d);
    const std::string svg = svgOf(GetParam());
    const double scale = captionScale(svg);

    const std::vector<std::string> rects = elements(group(svg, "plates"), "rect");
    double paperLeft = INFINITY, paperBottom = -INFINITY, left = INFINITY, bottom = INFINITY;
    for (const std::string& r : rects) {
        paperLeft = std::min(paperLeft, attribute(r, "x"));
        paperBottom = std::max(paperBottom, attribute(r, "y") + attribute(r, "height"));
    }
    std::size_t plates = 0;
    for (std::size_t i = 0; i < g.plateCount; ++i) {
        if (!g.plates[i].exists) continue;
        ++plates;
        left = std::min(left, g.plates[i].left);
        bottom = std::min(bottom, g.height(g.plates[i].bottom));
    }
    const auto X = [&](double x) { return paperLeft + (x - left) * scale; };
    const auto Y = [&](double y) { return paperBottom - (y - bottom) * scale; };
    constexpr double near = 0.002;  // the document's thousandths of a millimetre

    ASSERT_EQ(rects.size(), plates);
    std::size_t i = 0;
    for (const std::string& r : rects) {
        while (!g.plates[i].exists) ++i;
        const section::ProfilePlate& p = g.plates[i++];
        EXPECT_NEAR(attribute(r, "x"), X(p.left), near) << r;
        EXPECT_NEAR(attribute(r, "y"), Y(g.height(p.top)), near) << r;
        EXPECT_NEAR(attribute(r, "width"), (p.right - p.left) * scale, near) << r;
        EXPECT_NEAR(attribute(r, "height"), (g.height(p.top) - g.height(p.bottom)) * scale, near) << r;
    }

    std::size_t welds = 0;
    for (std::size_t w = 0; w < g.weldCount; ++w) welds += g.welds[w].exists && g.leg > 0 ? 1 : 0;
    EXPECT_EQ(elements(group(svg, "welds"), "polygon").size(), welds);

    const std::vector<std::string> circles = elements(group(svg, "marks"), "circle");
    const bool shearCentre = section::showsShearCentre(GetParam().type, d);
    ASSERT_EQ(circles.size(), shearCentre ? 2u : 1u);
    EXPECT_NEAR(attribute(circles[0], "cx"), X(record.properties[Property::Xg]), near);
    EXPECT_NEAR(attribute(circles[0], "cy"), Y(record.properties[Property::Yg]), near);
    if (shearCentre) {
        EXPECT_NEAR(attribute(circles[1], "cx"), X(record.properties[Property::XcT]), near);
        EXPECT_NEAR(attribute(circles[1], "cy"), Y(record.properties[Property::YcT]), near);
    }
    for (const std::string& c : circles) EXPECT_GT(attribute(c, "r"), 0) << "a mark without a radius is invisible";

    // Each chain's line lies at its row: 10 mm from the body (the plates, G
    // and CT) and 9 mm further for each chain nearer to it.
    double bodyLeft = paperLeft, bodyTop = INFINITY, bodyBottom = paperBottom;
    for (const std::string& r : rects) bodyTop = std::min(bodyTop, attribute(r, "y"));
    for (const std::string& c : circles) {
        bodyLeft = std::min(bodyLeft, attribute(c, "cx"));
        bodyTop = std::min(bodyTop, attribute(c, "cy"));
        bodyBottom = std::max(bodyBottom, attribute(c, "cy"));
    }
    const auto atARow = [&](double away) {
        const double rows = (away - 10) / 9;
        return rows > -1e-3 && std::abs(rows - std::round(rows)) < 1e-3;
    };
    std::size_t chainLines = 0;
    for (const std::string& l : elements(group(svg, "dimensions"), "line")) {
        const double x1 = attribute(l, "x1"), y1 = attribute(l, "y1"), x2 = attribute(l, "x2"), y2 = attribute(l, "y2");
        double away = NAN;
        // (The paper's thousandths leave the body's edges off by a rounding.)
        if (y1 == y2 && y1 < bodyTop - 1e-6) away = bodyTop - y1;
        if (y1 == y2 && y1 > bodyBottom + 1e-6) away = y1 - bodyBottom;
        // (A column's line spans heights of the section; the extension line
        // of a width beyond the plates, as an open box's C, reaches below.)
        if (x1 == x2 && x1 < bodyLeft && std::max(y1, y2) <= bodyBottom + 1e-6) away = bodyLeft - x1;
        if (std::isnan(away)) continue;  // an extension line or a stroke
        ++chainLines;
        EXPECT_TRUE(atARow(away)) << l << " lies " << away << " mm from the section";
    }
    EXPECT_GT(chainLines, 0u);

    // The axis u along alpha, v across it, both through the centroid.
    const std::vector<std::string> axes = elements(group(svg, "axes"), "line");
    ASSERT_EQ(axes.size(), 2u);
    const double alpha = record.properties[Property::alpha];
    for (std::size_t a = 0; a < 2; ++a) {
        const double dx = attribute(axes[a], "x2") - attribute(axes[a], "x1");
        const double dy = -(attribute(axes[a], "y2") - attribute(axes[a], "y1"));
        const double phi = alpha + (a == 0 ? 0 : std::acos(0.0));
        EXPECT_NEAR((dx * std::sin(phi) - dy * std::cos(phi)) / std::hypot(dx, dy), 0, 1e-4) << axes[a];
        EXPECT_GT(dx * std::cos(phi) + dy * std::sin(phi), 0) << "drawn towards the positive end, named there";
    }
}

// The chains' values, each once, in the order of the DXF drawing's chains;
// a segment of length 0 writes nothing.
TEST_P(SvgOfProfile, WritesTheValuesOfTheDimensionChains) {
    const std::string svg = svgOf(GetParam());
    std::string values;
    for (const std::string& t : elements(group(svg, "dimension-values"), "text"))
        values += (values.empty() ? "" : " ") + textOf(t);
    EXPECT_EQ(values, GetParam().values);
}

// The weld throat to a hundredth, as a note at a weld or, without room for
// one, in the caption; none without a weld.
TEST_P(SvgOfProfile, MarksTheWeldThroat) {
    section::ProfileRecord record;
    const section::DimensionSet d = dimensionsOf(GetParam(), record);
    const std::string svg = svgOf(GetParam());
    const double throat = d.get(section::Dimension::Throat);
    const std::string mark = "a = " + decimalText(throat, 2) + " mm";
    const std::string note = group(svg, "weld-throat");
    const std::string caption = textOf(elements(svg, "text").back());
    if (!(throat > 0)) {
        EXPECT_EQ(svg.find("a = "), std::string::npos);
        return;
    }
    EXPECT_NE((note + caption).find(mark), std::string::npos) << mark;
    EXPECT_TRUE(note.empty() || caption.find(mark) == std::string::npos) << "marked once";
}

INSTANTIATE_TEST_SUITE_P(SvgSection, SvgOfProfile, ::testing::ValuesIn(profiles),
                         [](const auto& info) { return std::string(info.param.name); });

// The label of the upper of the two marks stands above it, of the lower one
// below it: a box's shear centre 2.7 mm below its centroid, and a T's far
// above it.
TEST(SvgSection, TheLabelsOfTheCentresStandByTheirOwnMarks) {
    const ProfileCase cases[] = {
        {"ShearCentreJustBelowTheCentroid", 8, "B=300 F=20 C=320 S=20 H=400 T=12 Z=200", ""},
        profiles[0],
    };
    for (const ProfileCase& c : cases) {
        const std::string marks = group(svgOf(c), "marks");
        const std::vector<std::string> circles = elements(marks, "circle"), labels = elements(marks, "text");
        ASSERT_EQ(circles.size(), 2u) << c.name;
        ASSERT_EQ(labels.size(), 2u) << c.name;
        const bool shearCentreLower = attribute(circles[1], "cy") > attribute(circles[0], "cy");
        EXPECT_EQ(attribute(labels[0], "y") < attribute(circles[0], "cy"), shearCentreLower) << c.name << ": G";
        EXPECT_EQ(attribute(labels[1], "y") > attribute(circles[1], "cy"), shearCentreLower) << c.name << ": CT";
    }
}

TEST(SvgSection, TheNameIsEscapedInTheTitleAndTheCaption) {
    const std::string svg = svgOf(profiles[0], "T <200> & \"x\"");
    EXPECT_NE(svg.find("<title>T &lt;200&gt; &amp; &quot;x&quot;</title>"), std::string::npos) << svg;
    EXPECT_NE(textOf(elements(svg, "text").back()).find("T &lt;200&gt; &amp; &quot;x&quot;, type 2"),
              std::string::npos);
    EXPECT_EQ(svg.find("<200>"), std::string::npos);
    EXPECT_NE(svgOf(profiles[0]).find("<title>Section of type 2</title>"), std::string::npos);
}

TEST(SvgSection, XmlTextKeepsUtf8AndReplacesWhatXmlCannotHold) {
    const struct {
        const char* what;
        std::string text, expected;
    } cases[] = {
        {"markup", "a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
        {"letters of two, three and four bytes", "\xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a control character",
         std::string("a\x01"
                     "b"),
         "a\xEF\xBF\xBD"
         "b"},
        {"a NUL", std::string("a\0b", 3),
         "a\xEF\xBF\xBD"
         "b"},
        {"a cut sequence at the end", "a\xC3", "a\xEF\xBF\xBD"},
        {"an overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"U+FFFF", "\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"U+FFFE", "\xEF\xBF\xBE", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"letters from U+F000 up, which XML holds", "\xEF\x80\x80\xEF\xA3\xBF\xEF\xBF\xBD\xEF\xBF\xBC",
         "\xEF\x80\x80\xEF\xA3\xBF\xEF\xBF\xBD\xEF\xBF\xBC"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a lead byte no sequence has", "\xF8\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        std::string out;
        appendXmlText(out, c.text);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

// ---------------------------------------------------------------------------
// The calculator's files, rendered

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string calculator(const std::string& arguments, const fs::path& folder) {
    return "LOMI_DRIVE=" + shellQuoted(test_support::deliveredDriveRoot().string()) + " " +
           shellQuoted(LOMI_SECTION_CALCULATOR) + " " + arguments + " > " + shellQuoted((folder / "json").string()) +
           " 2> " + shellQuoted((folder / "err").string());
}

class RenderedSvg : public ::testing::TestWithParam<ProfileCase> {};

// A browser's parser and rsvg-convert read the file; the plates' grey lies
// inside the picture where the file puts the plates, the dimensions' blue and
// the axes' red show.
TEST_P(RenderedSvg, ShowsTheSectionInsideThePicture) {
    if (runShell("command -v rsvg-convert > /dev/null") != 0) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) missing";
    test_support::TestDirectory folder;
    const fs::path svgFile = folder / "section.svg", png = folder / "section.png";
    ASSERT_EQ(runShell(calculator(std::to_string(GetParam().type) + " " + GetParam().words + " --svg " +
                                      shellQuoted(svgFile.string()) + " --name 'A&B <1>'",
                                  folder.path())),
              0)
        << readFile(folder / "err");
    EXPECT_EQ(runShell("python3 -c 'import sys, xml.etree.ElementTree as e; e.parse(sys.argv[1])' " +
                       shellQuoted(svgFile.string())),
              0)
        << "not well-formed XML";
    ASSERT_EQ(runShell("rsvg-convert -d 96 -p 96 -f png -o " + shellQuoted(png.string()) + " " +
                       shellQuoted(svgFile.string())),
              0);
    platform::Picture picture;
    ASSERT_TRUE(platform::readPng(png, picture));

    const std::string svg = readFile(svgFile);
    const std::string root = elements(svg, "svg").at(0);
    constexpr double pixelsPerMm = 96 / 25.4;
    EXPECT_NEAR(picture.width, attribute(root, "width") * pixelsPerMm, 1);
    EXPECT_NEAR(picture.height, attribute(root, "height") * pixelsPerMm, 1);

    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const std::string& r : elements(group(svg, "plates"), "rect")) {
        left = std::min(left, attribute(r, "x"));
        top = std::min(top, attribute(r, "y"));
        right = std::max(right, attribute(r, "x") + attribute(r, "width"));
        bottom = std::max(bottom, attribute(r, "y") + attribute(r, "height"));
    }
    // A plate's inside: the fill with the fill above, below and beside it,
    // which the smoothed edges of letters and lines never make (a thin web
    // crossed by an axis keeps strips two pixels wide).
    const auto inside = [&](int x, int y) {
        const auto fill = [&](int px, int py) { return picture.colour(px, py) == 0xC8C8C8; };
        return fill(x, y) && fill(x, y - 1) && fill(x, y + 1) && (fill(x - 1, y) || fill(x + 1, y));
    };
    int grey = 0, blue = 0, red = 0;
    int greyLeft = picture.width, greyTop = picture.height, greyRight = -1, greyBottom = -1;
    for (int y = 1; y + 1 < picture.height; ++y)
        for (int x = 1; x + 1 < picture.width; ++x) {
            const std::uint32_t c = picture.colour(x, y);
            const int r = static_cast<int>(c >> 16), gr = static_cast<int>((c >> 8) & 0xFF),
                      b = static_cast<int>(c & 0xFF);
            if (inside(x, y)) {
                ++grey;
                greyLeft = std::min(greyLeft, x);
                greyRight = std::max(greyRight, x);
                greyTop = std::min(greyTop, y);
                greyBottom = std::max(greyBottom, y);
            }
            blue += b > r + 60 ? 1 : 0;
            red += r > gr + 80 && r > b + 80 ? 1 : 0;
        }
    ASSERT_GT(grey, 200) << "no plates to be seen";
    EXPECT_GT(blue, 100) << "no dimension chains to be seen";
    EXPECT_GT(red, 50) << "no axes to be seen";
    // The outline and the ring of fill round the inside take a pixel or two.
    EXPECT_NEAR(greyLeft, left * pixelsPerMm, 4);
    EXPECT_NEAR(greyRight, right * pixelsPerMm, 4);
    EXPECT_NEAR(greyTop, top * pixelsPerMm, 4);
    EXPECT_NEAR(greyBottom, bottom * pixelsPerMm, 4);
    EXPECT_GT(greyLeft, 10);
    EXPECT_GT(greyTop, 10);
    EXPECT_LT(greyRight, picture.width - 10);
    EXPECT_LT(greyBottom, picture.height - 10);
}

INSTANTIATE_TEST_SUITE_P(SvgFiles, RenderedSvg, ::testing::Values(profiles[0], profiles[2], profiles[4]),
                         [](const auto& info) { return std::string(info.param.name); });

// Pictures whose values ran together ("10108.65") or lay on extension lines,
// ticks and axis names, and whose labels met.
const ProfileCase renderedCases[] = {
    {"BoxWithWebsCloseTogether", 8, "B=800 F=12 C=250 S=20 H=400 T=10 Z=12.7", ""},
    {"BoxWithAWideThinLowerFlange", 8, "B=300 F=12 C=2000 S=1.37 H=250 T=12 Z=30", ""},
    {"BoxWithThickWebsCloseTogether", 9, "B=250 F=25 C=150 S=12 H=150 T=25 L=6 W=40 X=100 Z=10", ""},
    {"ShearCentreJustBelowTheCentroid", 8, "B=300 F=20 C=320 S=20 H=400 T=12 Z=200", ""},
    // The name of the slanted axis u fell on a value that fits its segment.
    {"AxisNameOverAValue", 3, "B=333.3 F=0.5 H=150 T=20 W=12.7", ""},
};

class SetTexts : public ::testing::TestWithParam<ProfileCase> {};

// rsvg-convert sets the picture's texts with the fonts it finds; read back
// by pdftotext, each value is a word of its own, no two words overlap and
// no value lies on a line of the dimensions (check_svg.py).
TEST_P(SetTexts, StandApartAsTheRendererSetsThem) {
    test_support::TestDirectory folder;
    const fs::path svgFile = folder / "section.svg";
    ASSERT_EQ(runShell(calculator(
                  std::to_string(GetParam().type) + " " + GetParam().words + " --svg " + shellQuoted(svgFile.string()),
                  folder.path())),
              0)
        << readFile(folder / "err");
    const int status = runShell(shellQuoted(LOMI_PYTHON) + " " + shellQuoted(LOMI_SVG_CHECKER) + " " +
                                shellQuoted(svgFile.string()) + " " + shellQuoted(folder.path().string()) + " > " +
                                shellQuoted((folder / "check.txt").string()) + " 2>&1");
    if (status == 77) GTEST_SKIP() << readFile(folder / "check.txt");
    EXPECT_EQ(status, 0) << readFile(folder / "check.txt");
}

INSTANTIATE_TEST_SUITE_P(SvgFiles, SetTexts, ::testing::ValuesIn(renderedCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(SvgFilesOfEveryFamily, SetTexts, ::testing::ValuesIn(profiles),
                         [](const auto& info) { return std::string(info.param.name); });

// With --dxf beside it both files are written and the JSON is printed once,
// as a plain run prints it.
TEST(SvgFiles, CalculatorWritesTheSvgBesideTheDxf) {
    test_support::TestDirectory folder;
    const std::string words = "4 B=150 F=15 C=180 S=10 H=100 T=10";
    ASSERT_EQ(runShell(calculator(words, folder.path())), 0);
    const std::string json = readFile(folder / "json");
    ASSERT_EQ(runShell(calculator(words + " --svg " + shellQuoted((folder / "s.svg").string()) + " --dxf " +
                                      shellQuoted((folder / "d.dxf").string()) + " --name I150",
                                  folder.path())),
              0)
        << readFile(folder / "err");
    EXPECT_EQ(readFile(folder / "json"), json);
    EXPECT_NE(readFile(folder / "s.svg").find("<title>I150</title>"), std::string::npos);
    EXPECT_EQ(readFile(folder / "s.svg").find('\r'), std::string::npos) << "XML lines end in LF";
    EXPECT_NE(readFile(folder / "d.dxf").find("I150"), std::string::npos);
}

TEST(SvgFiles, CalculatorReportsAFileItCannotWrite) {
    test_support::TestDirectory folder;
    for (const std::string& file : {(folder / "missing" / "x.svg").string(), std::string("/dev/full")}) {
        EXPECT_EQ(runShell(calculator("2 B=200 F=20 H=300 T=12 --svg " + shellQuoted(file), folder.path())), 3);
        EXPECT_NE(readFile(folder / "err").find("\"" + file + "\""), std::string::npos) << readFile(folder / "err");
        EXPECT_EQ(readFile(folder / "json"), "") << "no JSON for a picture not written";
    }
}

}  // namespace
}  // namespace lomi::output

#include "output/calculation_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include "member/member_check.h"
#include "output/svg_section.h"
#include "section/dimension_rules.h"
#include "section/families.h"
#include "section/tests/test_support.h"

namespace lomi::output {
namespace {

using D = section::Dimension;
using classify::Quantity;

// Messages that show their number, so a test sees which text went where; 719
// is the decimal separator of the language.
std::string englishStub(int n) { return n == 719 ? "." : "<m" + std::to_string(n) + ">"; }
std::string italianStub(int n) { return n == 719 ? "," : "<m" + std::to_string(n) + ">"; }

struct Profile {
    section::ProfileType type = 0;
    section::DimensionSet dimensions;
    section::ProfileRecord record;
    section::MemberConstants constants;
};

Profile make(section::ProfileType type, std::initializer_list<std::pair<D, double>> values, double throat) {
    const section::testing::ComputedSection computed = section::testing::computedSection(type, values, throat);
    return {.type = type,
            .dimensions = computed.dimensions,
            .record = computed.record,
            .constants = section::memberConstants(computed.dimensions, computed.record)};
}

// A girder with a slender web (class 4 in compression) in S355.
Profile girder() { return make(4, {{D::B, 300}, {D::F, 20}, {D::C, 300}, {D::S, 20}, {D::H, 1000}, {D::T, 6}}, 4); }

classify::DesignCheck checkOf(const Profile& p, classify::Actions actions) {
    const classify::SteelChoice steel = classify::steelOfGrade(classify::Grade::S355, p.dimensions);
    EXPECT_TRUE(steel.chosen);
    return classify::designCheck(p.type, p.dimensions, p.record, steel.steel, actions);
}

struct Written {
    Profile profile;
    classify::DesignCheck check;
    std::string html;
};

std::string report(const Profile& p, const classify::DesignCheck& check, std::string_view name,
                   ReportMessages messages = englishStub, ForceUnit unit = ForceUnit::Newton,
                   std::string_view commandLine = "lomi-section 4 --check",
                   const member::MemberCheck* member = nullptr) {
    return calculationReport({.type = p.type,
                              .dimensions = p.dimensions,
                              .record = p.record,
                              .check = check,
                              .memberConstants = p.constants,
                              .member = member,
                              .name = name,
                              .forceUnit = unit,
                              .typed = {},
                              .version = "lomi-section 9.9.9",
                              .commandLine = commandLine,
                              .date = "2027-01-03 21:00",
                              .message = messages});
}

std::size_t count(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(ReportNumbers, FourSignificantDigits) {
    struct Case {
        const char* what;
        double value;
        char separator;
        const char* text;
    };
    const Case cases[] = {
        {"a whole number keeps no decimals", 235, '.', "235"},
        {"rounded to four digits", 84263.7, '.', "84260"},
        {"rounded at the fourth digit", 29.9451, '.', "29.95"},
        {"trailing zeros dropped", 1.2, '.', "1.2"},
        {"small values positional down to 1e-4", 0.00012344, '.', "0.0001234"},
        {"negative", -12.3456, '.', "-12.35"},
        {"rounding carries into a new digit", 9999.6, '.', "10000"},
        {"a million and more as a power of ten", 2.15549e9, '.', "2.155&middot;10<sup>9</sup>"},
        {"below 1e-4 as a power of ten", 1e-5, '.', "1&middot;10<sup>-5</sup>"},
        {"the Italian separator", 0.8136, ',', "0,8136"},
        {"zero", 0, '.', "0"},
        {"the rounding of a computed zero", -2.4e-15, '.', "0"},
        {"not finite", std::numeric_limits<double>::infinity(), '.', "&ndash;"},
    };
    for (const Case& c : cases) EXPECT_EQ(fourSignificantDigits(c.value, c.separator), c.text) << c.what;
}

TEST(ReportNumbers, UtilisationRoundedUp) {
    struct Case {
        const char* what;
        double utilisation;
        const char* text;
    };
    const Case cases[] = {
        {"a failing check never reads 1.000", 1.0004, "1.001"},
        {"even by a hair", 1 + 1e-14, "1.001"},
        {"exactly 1 passes and reads so", 1.0, "1.000"},
        {"up, not to the nearest", 0.2341, "0.235"},
        {"a decimal fraction stays itself despite the binary", 0.7, "0.700"},
        {"a tiny utilisation is not nought", 1e-9, "0.001"},
        {"nought", 0, "0.000"},
    };
    for (const Case& c : cases) EXPECT_EQ(utilisationText(c.utilisation), c.text) << c.what;
    EXPECT_EQ(utilisationText(0.5, ','), "0,500");
}

// Every row of the check is reported with its clause and numbers, a row the
// writer does not know among them, and the governing one is bold.
TEST(CalculationReport, EveryRowWithItsClauseAndTheGoverningOneBold) {
    const Profile p = girder();
    classify::DesignCheck check = checkOf(p, {.NEd = 1e6});
    ASSERT_TRUE(check.checked());
    ASSERT_EQ(check.of(classify::Action::N).sectionClass, 4);
    // A check added later, which the writer knows nothing of.
    classify::CheckRow later =
        classify::makeRow("NM", "EN 1993-1-1 6.2.9.3", "axial force and bending", Quantity::Ratio, 1, 1.0004);
    later.add("kappa_w", 0.625);
    later.add("MNRd", 4.5e8, Quantity::Moment);
    check.addRow(later);
    ASSERT_FALSE(check.passes);

    const std::string html = report(p, check, "G 1000");
    // The compression row by its own words, the later one by the record's title.
    EXPECT_NE(html.find("N &ndash; &lt;m727&gt;"), std::string::npos);
    EXPECT_NE(html.find("EN 1993-1-1 6.2.4"), std::string::npos);
    EXPECT_NE(html.find("NM &ndash; axial force and bending"), std::string::npos);
    EXPECT_NE(html.find("EN 1993-1-1 6.2.9.3"), std::string::npos);
    // A number under a name the writer knows by its symbol, another as it is named.
    EXPECT_NE(html.find("kappa_w = 0.625"), std::string::npos);
    EXPECT_NE(html.find("M<sub>N,Rd</sub> = 4.5&middot;10<sup>8</sup>&nbsp;N&middot;mm"), std::string::npos);
    // The governing row, bold in the table, in its detail and in the result.
    EXPECT_EQ(count(html, "<tr class=\"governing\"><td>NM &ndash;"), 1u);
    EXPECT_EQ(count(html, "<div class=\"check governing\">\n<h3>NM &ndash;"), 1u);
    EXPECT_EQ(count(html, "class=\"governing\""), 1u);
    EXPECT_EQ(count(html, "1.001 &ndash; &lt;m702&gt;"), 2u);  // fails, in the table and its detail
    EXPECT_NE(html.find("&lt;m705&gt;"), std::string::npos);   // the section fails
    // The compression row's numbers: Aeff and fy, and the effective section.
    const classify::ActionClass& n = check.of(classify::Action::N);
    EXPECT_NE(html.find("A<sub>eff</sub> = " + fourSignificantDigits(n.Aeff) + "&nbsp;mm&sup2;"), std::string::npos);
    EXPECT_NE(html.find("&lt;m686&gt;"), std::string::npos);
    // Member buckling is listed as not checked without the member checks.
    EXPECT_NE(html.find("&lt;m709&gt;"), std::string::npos);
}

// Every row the section's check makes has its words in the message file and
// its formula: a check whose title or clause changes without the report's
// tables would print English words and no formula in an Italian report.
TEST(CalculationReport, EveryRowOfTheSectionCheckHasItsWordsAndFormula) {
    struct Case {
        const char* what;
        Profile profile;
        classify::Actions actions;
    };
    const Profile box =
        make(8, {{D::B, 400}, {D::F, 12}, {D::C, 400}, {D::S, 12}, {D::H, 600}, {D::T, 8}, {D::W, 200}}, 5);
    const Profile compact = make(4, {{D::B, 300}, {D::F, 20}, {D::C, 300}, {D::S, 20}, {D::H, 400}, {D::T, 16}}, 6);
    const Profile tee = make(2, {{D::B, 200}, {D::F, 12}, {D::H, 200}, {D::T, 10}}, 5);
    const Case cases[] = {
        {"tension", compact, {.NEd = -1e6}},
        {"a slender web buckling in shear (5.2) with bending (7.1), N+M of class 4",
         girder(),
         {.NEd = 2e5, .MuEd = 2.3e9, .VEd = 3e5}},
        {"class-3 flanges, elastic N+M",
         make(4, {{D::B, 260}, {D::F, 12}, {D::C, 260}, {D::S, 12}, {D::H, 300}, {D::T, 10}}, 5),
         {.NEd = 5e5, .MuEd = 1e8}},
        {"a compact beam-column with M+V (6.2.8) and plastic N+M", compact, {.NEd = 1e6, .MuEd = 3e8, .VEd = 1.3e6}},
        {"a T bent both ways, elastic or effective N+M", tee, {.NEd = 1e5, .MuEd = -2e7, .MvEd = 1e7, .VEd = 1e5}},
        {"a box, two webs", box, {.NEd = 5e5, .MuEd = -4e8, .VEd = 1e6}},
    };
    for (const Case& c : cases) {
        const classify::DesignCheck check = checkOf(c.profile, c.actions);
        ASSERT_TRUE(check.checked()) << c.what;
        const std::string html = report(c.profile, check, "G");
        for (const classify::CheckRow& row : check.allRows()) {
            std::string id;
            appendXmlText(id, row.id);
            EXPECT_NE(html.find(id + " &ndash; &lt;m7"), std::string::npos) << c.what << ": " << row.title;
        }
        EXPECT_EQ(html.find("&lt;m756&gt;"), std::string::npos) << c.what << ": a clause without its formula";
    }
}

// The member checks' rows too, with what they were worked from, and member
// buckling is then no longer listed as not checked.
TEST(CalculationReport, EveryRowOfTheMemberCheckHasItsWordsAndFormula) {
    struct Case {
        const char* what;
        Profile profile;
        classify::Actions actions;
        member::SpanLoading loading;
    };
    const Case cases[] = {
        {"a doubly symmetric beam-column: flexural, lateral-torsional, Annex B",
         make(4, {{D::B, 300}, {D::F, 20}, {D::C, 300}, {D::S, 20}, {D::H, 400}, {D::T, 16}}, 6),
         {.NEd = 1e6, .MuEd = 3e8},
         {.shape = member::MomentShape::Linear, .endMomentRatio = -0.5}},
        {"a T in compression: flexural-torsional",
         make(2, {{D::B, 200}, {D::F, 12}, {D::H, 200}, {D::T, 10}}, 5),
         {.NEd = 2e5},
         {}},
    };
    for (const Case& c : cases) {
        classify::DesignCheck check = checkOf(c.profile, c.actions);
        const member::MemberInput input{.length = 4000, .loading = c.loading};
        member::CriticalMomentAnalysis analysis(input.criticalMomentSpan());
        const std::size_t sectionRows = check.rowCount;
        const member::MemberCheck m = member::memberCheck(c.profile.type, c.profile.dimensions, c.profile.record,
                                                          c.profile.constants, check, input, analysis);
        ASSERT_TRUE(m.checked()) << c.what;
        ASSERT_GT(check.rowCount, sectionRows) << c.what;
        const std::string html = report(c.profile, check, "M", englishStub, ForceUnit::Newton, "", &m);
        // What the member rows were worked from, before the result.
        EXPECT_LT(html.find("&lt;m788&gt;"), html.find("&lt;m703&gt;")) << c.what;
        EXPECT_NE(html.find(">4000&nbsp;mm<"), std::string::npos) << c.what;
        EXPECT_NE(html.find("&lt;m816&gt;"), std::string::npos) << c.what << ": the member's choices";
        for (const classify::CheckRow& row : check.allRows()) {
            std::string id;
            appendXmlText(id, row.id);
            EXPECT_NE(html.find(id + " &ndash; &lt;m7"), std::string::npos) << c.what << ": " << row.title;
        }
        EXPECT_EQ(html.find("&lt;m756&gt;"), std::string::npos) << c.what << ": a clause without its formula";
        EXPECT_EQ(html.find("&lt;m709&gt;"), std::string::npos) << c.what << ": member buckling listed unchecked";
    }
}

// The order a checker reads: profile, picture, steel, actions, properties,
// classes, effective sections, checks, result, not checked, about.
TEST(CalculationReport, SectionsInReadingOrder) {
    const Profile p = girder();
    const std::string html = report(p, checkOf(p, {.NEd = 1e6}), "G");
    std::size_t last = 0;
    for (const char* heading :
         {"&lt;m602&gt;", "<svg", "&lt;m619&gt;", "&lt;m637&gt;", "&lt;m647&gt;", "&lt;m648&gt;", "&lt;m661&gt;",
          "&lt;m686&gt;", "&lt;m693&gt;", "&lt;m703&gt;", "&lt;m708&gt;", "&lt;m714&gt;", "&lt;m715&gt;"}) {
        const std::size_t at = html.find(heading, last);
        ASSERT_NE(at, std::string::npos) << heading << " missing or out of order";
        last = at;
    }
    // Four parts, each but the first from a new page.
    EXPECT_EQ(count(html, "<div class=\"part next\">"), 3u);
}

// The name, the command line and the messages come from outside: escaped
// everywhere, also in the print footer's style rule, and the page holds
// nothing that runs or loads.
TEST(CalculationReport, OutsideTextsCannotAddMarkup) {
    const Profile p = girder();
    const std::string hostile = "</style><script>x()</script>\"'&";
    const std::string html = report(p, checkOf(p, {.NEd = 1e6}), hostile, englishStub, ForceUnit::Newton,
                                    "lomi-section --name '<img src=http://x/y>'");
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<img"), std::string::npos);
    EXPECT_EQ(count(html, "</style>"), 1u);
    EXPECT_NE(html.find("&lt;/style&gt;&lt;script&gt;x()&lt;/script&gt;&quot;&apos;&amp;"), std::string::npos);
    // In the footer every character but letters, digits and blanks is a CSS escape.
    EXPECT_NE(html.find("\\00003C \\00002F style\\00003E "), std::string::npos);
    EXPECT_EQ(html.find("<m6"), std::string::npos);  // the stub's texts are markup-like too
    // Self-contained: no script, link, import or fetched resource.
    for (const char* loads : {"<link", "@import", "src=\"", "href=\"http", "url(http"})
        EXPECT_EQ(html.find(loads), std::string::npos) << loads;
}

// The drive's language: its decimal separator, and forces in kN and kN m.
TEST(CalculationReport, LanguageAndForceUnit) {
    const Profile p = girder();
    const std::string html =
        report(p, checkOf(p, {.NEd = 1.25e6, .MuEd = -3.5e8}), "G", italianStub, ForceUnit::Kilonewton);
    EXPECT_NE(html.find("<html lang=\"it\">"), std::string::npos);
    EXPECT_NE(html.find(">1250&nbsp;kN<"), std::string::npos);
    EXPECT_NE(html.find(">-350&nbsp;kN&middot;m<"), std::string::npos);
    EXPECT_NE(html.find(fourSignificantDigits(std::sqrt(235.0 / 355), ',')), std::string::npos);
    EXPECT_EQ(fourSignificantDigits(std::sqrt(235.0 / 355), ','), "0,8136");
    // A negative moment is classified and reported for its sign.
    EXPECT_NE(html.find("&lt;m663&gt; &ndash; &lt;m668&gt;"), std::string::npos);
}

}  // namespace
}  // namespace lomi::output

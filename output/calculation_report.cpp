/*
 * Turns a finished section check, with an optional member check, into one HTML document made for
 * printing. A Report appends every piece to a single output string, so the order of calls in
 * write() is the order of the pages. The wording comes from numbered messages, converted from
 * CP437 to UTF-8 and escaped on the way. The lookup tables at the top translate the titles,
 * clauses, term names and choice keys held in the check's records into those message numbers and
 * HTML symbols, with a fallback for what they don't list. Figures pass through
 * fourSignificantDigits, and utilisations through utilisationText, which rounds upwards.
 */
#include "output/calculation_report.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>

#include "classify/rules.h"
#include "classify/steel.h"
#include "codec/utf8.h"
#include "graphics/platform/cp437.h"
#include "output/svg_section.h"

namespace lomi::output {

using classify::Action;
using classify::ActionClass;
using classify::CheckRow;
using classify::DesignCheck;
using classify::PartStress;
using classify::Quantity;
using section::Dimension;
using section::Property;

namespace {

// The report's messages by what they say (data/messages: 600 on).
namespace text {
// These numbers are keys into the message data, so a constant and its message must change
// together. The constants whose names begin with first are bases to which an enum value or an
// index is added; the numbers after them are taken up by that run.
constexpr int title = 600, subtitle = 601, profile = 602, type = 603, noName = 604;
// profile() adds type - 1, so type 4 reads message 605 + 3 = 608. Types 1 to 9 fill 605 to 613 and
// sectionTitle follows at 614, which leaves no free number for a further type.
constexpr int firstTypeName = 605;  // types 1 to 9
constexpr int sectionTitle = 614, dimension = 615, value = 616, weldThroat = 617;
constexpr int steelTitle = 619, quantity = 620, source = 621, grade = 622, givenStrengths = 623, typed = 624,
              recommended = 625, thickestPlate = 626, fy = 627, fu = 628, betaW = 629, E = 630, G = 631, gammaM0 = 632,
              gammaM1 = 633, gammaM2 = 634, eta = 635, highStrength = 636;
constexpr int actionsTitle = 637, NEd = 638, MuEd = 639, MvEd = 640, VEd = 641, stiffeners = 642, noStiffeners = 643,
              endPosts = 644, rigid = 645, nonRigid = 646, signConvention = 647;
constexpr int propertiesTitle = 648, area = 649, Iu = 650, Iv = 651, Wu = 652, Wv = 653, Wplx = 654, Wply = 655,
              It = 656, ItThin = 657, Iw = 658, u0 = 659, v0 = 660;
// actionHeading() adds the value of the Action enum to firstActionName. Only 662, 663 and 664 are
// free for names before compression at 665, so the enum's order and the order of these messages
// must agree.
constexpr int classesTitle = 661, firstActionName = 662, compression = 665, tensionNoClass = 666, positiveMoment = 667,
              negativeMoment = 668, part = 669, stress = 670, limitOfClass = 671, classWord = 672, sectionClass = 673;
// widthTable() adds the PartStress value to this base. The run may use 674 to 678, since web
// already stands at 679.
constexpr int firstStress = 674;  // in the order of PartStress
constexpr int web = 679, topFlange = 680, bottomFlange = 681, flange = 682, bottomOutstand = 683, topOutstand = 684;
constexpr int angleSheet3 = 685;
constexpr int effectiveTitle = 686, widthLost = 687, from = 688, to = 689, Aeff = 690, eN = 691, Weff = 692;
constexpr int checksTitle = 693, clause = 694, formula = 695, numbersIn = 696, resistance = 697, designValue = 698,
              utilisation = 699, governing = 700, passes = 701, fails = 702;
constexpr int resultTitle = 703, sectionPasses = 704, sectionFails = 705, largest = 706, governingCheck = 707;
constexpr int notCheckedTitle = 708, memberBuckling = 709, patchLoading = 710, serviceability = 711,
              shearParallel = 712, noWelds = 713, choicesTitle = 714;
// decimalSeparator is a setting rather than wording: a message of exactly "," makes the report
// print decimal commas and declare its language as Italian, and any other text gives points and
// English.
constexpr int aboutTitle = 715, program = 716, commandLine = 717, date = 718, decimalSeparator = 719, page = 720,
              of = 721, momentSign = 722, width = 723, noClass = 724;
// memberSection() adds the MomentShape value to firstShape, with room for 798 to 801, and the load
// position to firstLoadPosition, with room for 803 to 805. Reordering either enum without moving
// the messages would print the wrong words.
constexpr int memberTitle = 788, length = 789, kU = 790, kV = 791, kT = 792, lateralBending = 793, warping = 794,
              free = 795, fixed = 796, diagram = 797, firstShape = 798, loadsAt = 802, firstLoadPosition = 803,
              curve = 806, elements = 807, notCheckedWord = 808;
// firstChoice is the base of eleven consecutive messages, 757 to 767, which choiceTexts addresses
// with the offsets 0 to 10.
constexpr int noFormula = 756, firstChoice = 757, notChecked = 768, picture = 769, combinedAction = 770;
}  // namespace text

// The titles of the check rows the report knows, by the record's own
// title; a row it does not know keeps the record's title, so that a new
// check needs no change here to be reported whole.
struct TitleText {
    // Compared character for character with the title in the check row, brackets and punctuation
    // included.
    std::string_view title;
    int message = 0;
};
// Rewording a title where the row is made, without the same change here, raises no error:
// rowTitle() then finds no match and prints the record's own wording in place of the message.
constexpr TitleText titleTexts[] = {
    {"tension resistance", 726},
    {"compression resistance", 727},
    {"bending about u, top (+v) compressed", 728},
    {"bending about u, bottom (-v) compressed", 729},
    {"bending about v, +u side compressed", 730},
    {"bending about v, -u side compressed", 731},
    {"plastic shear resistance", 732},
    {"shear buckling resistance of the web", 733},
    {"bending about u with shear: Wpl - rho hw^2 tw / 4 (6.30)", 734},
    {"bending about u with shear: stress block with (1 - rho) fy on the web", 735},
    {"bending about u with shear: (1 - rho) fy at the web's extreme fibre", 736},
    {"bending with shear buckling of the web", 737},
    {"top flange-to-web fillet welds", 738},
    {"bottom flange-to-web fillet welds", 739},
    {"fillet weld throat at least 3 mm", 740},
    {"axial force and bending, plastic", 741},
    {"axial force and bending, elastic", 742},
    {"axial force and bending, effective section", 743},
    {"flexural buckling about u", 775},
    {"flexural buckling about v", 776},
    {"flexural-torsional buckling", 777},
    {"torsional buckling", 778},
    {"lateral-torsional buckling, top (+v) compressed", 779},
    {"lateral-torsional buckling, bottom (-v) compressed", 780},
    {"member in compression and bending, buckling about u", 781},
    {"member in compression and bending, buckling about v", 782},
};

// The formula of each clause a check row cites, in words (a message) and in
// symbols (HTML); a clause the report does not know shows its numbers alone.
struct FormulaText {
    // The whole clause text of the row, not a prefix. The two interaction checks share clause
    // 6.3.3 and are told apart only by the equation number in brackets at the end.
    std::string_view clause;
    int words = 0;
    // Written into the page as it stands, so it must be finished HTML: a comparison sign or an
    // ampersand has to be an entity.
    std::string_view symbols;
};
// The entity &#772; is a combining macron, which draws a bar over the letter before it, so it has
// to follow the letter directly and come ahead of any subscript.
constexpr FormulaText formulaTexts[] = {
    {"EN 1993-1-1 6.2.3", 744, "N<sub>t,Rd</sub> = A f<sub>y</sub> / &gamma;<sub>M0</sub> &ge; N<sub>Ed</sub> (6.6)"},
    {"EN 1993-1-1 6.2.4", 745,
     "N<sub>c,Rd</sub> = A f<sub>y</sub> / &gamma;<sub>M0</sub> (6.10), A<sub>eff</sub> f<sub>y</sub> / "
     "&gamma;<sub>M0</sub> (6.11) &ge; N<sub>Ed</sub>"},
    {"EN 1993-1-1 6.2.5", 746,
     "M<sub>c,Rd</sub> = W f<sub>y</sub> / &gamma;<sub>M0</sub>, W = W<sub>pl</sub> | W<sub>el,min</sub> | "
     "W<sub>eff,min</sub> (6.13&ndash;6.15) &ge; M<sub>Ed</sub>"},
    {"EN 1993-1-1 6.2.6", 747,
     "V<sub>pl,Rd</sub> = A<sub>v</sub> (f<sub>y</sub> / &radic;3) / &gamma;<sub>M0</sub> (6.18) &ge; V<sub>Ed</sub>"},
    {"EN 1993-1-5 5.2", 748,
     "V<sub>b,Rd</sub> = V<sub>bw,Rd</sub> + V<sub>bf,Rd</sub>, V<sub>bw,Rd</sub> = &chi;<sub>w</sub> f<sub>y</sub> "
     "h<sub>w</sub> t<sub>w</sub> / (&radic;3 &gamma;<sub>M1</sub>) (5.1, 5.2) &le; &eta; f<sub>y</sub> h<sub>w</sub> "
     "t<sub>w</sub> / (&radic;3 &gamma;<sub>M1</sub>); &lambda;&#772;<sub>w</sub> = h<sub>w</sub> / (86.4 "
     "t<sub>w</sub> "
     "&epsilon;) (5.3)"},
    {"EN 1993-1-1 6.2.8", 749,
     "&rho; = (2 V<sub>Ed</sub> / V<sub>pl,Rd</sub> &minus; 1)&sup2; (6.29); M<sub>V,Rd</sub> = (W<sub>pl</sub> "
     "&minus; "
     "&rho; h<sub>w</sub>&sup2; t<sub>w</sub> / 4) f<sub>y</sub> / &gamma;<sub>M0</sub> (6.30) &ge; M<sub>Ed</sub>"},
    {"EN 1993-1-5 7.1", 750,
     "&eta;&#772;<sub>1</sub> + (1 &minus; M<sub>f,Rd</sub> / M<sub>pl,Rd</sub>) (2 &eta;&#772;<sub>3</sub> &minus; "
     "1)&sup2; &le; 1 (7.1)"},
    {"EN 1993-1-8 4.5.3.3", 751,
     "V<sub>Ed</sub> S<sub>f</sub> / (I<sub>x</sub> n) &le; a f<sub>u</sub> / (&radic;3 &beta;<sub>w</sub> "
     "&gamma;<sub>M2</sub>) (4.4)"},
    {"EN 1993-1-8 4.5.2(2)", 752, "a &ge; 3 mm"},
    {"EN 1993-1-1 6.2.9.1", 753, "M<sub>Ed</sub> &le; M<sub>N,Rd</sub> (6.31)"},
    {"EN 1993-1-1 6.2.9.2", 754,
     "&sigma;<sub>x,Ed</sub> = N<sub>Ed</sub> / A + M<sub>u,Ed</sub> v / I<sub>u</sub> &minus; M<sub>v,Ed</sub> u / "
     "I<sub>v</sub> &le; f<sub>y</sub> / &gamma;<sub>M0</sub> (6.42)"},
    {"EN 1993-1-1 6.2.9.3", 755,
     "N<sub>Ed</sub> / (A<sub>eff</sub> f<sub>y</sub> / &gamma;<sub>M0</sub>) + (M<sub>u,Ed</sub> + N<sub>Ed</sub> "
     "e<sub>N,u</sub>) / (W<sub>eff,u</sub> f<sub>y</sub> / &gamma;<sub>M0</sub>) + (M<sub>v,Ed</sub> + N<sub>Ed</sub> "
     "e<sub>N,v</sub>) / (W<sub>eff,v</sub> f<sub>y</sub> / &gamma;<sub>M0</sub>) &le; 1 (6.44)"},
    {"EN 1993-1-1 6.3.1.1", 783,
     "N<sub>b,Rd</sub> = &chi; A f<sub>y</sub> / &gamma;<sub>M1</sub> (6.47); &lambda;&#772; = &radic;(A f<sub>y</sub> "
     "/ N<sub>cr</sub>) (6.50); &chi; = 1 / (&Phi; + &radic;(&Phi;&sup2; &minus; &lambda;&#772;&sup2;)) (6.49)"},
    {"EN 1993-1-1 6.3.1.4", 784,
     "&lambda;&#772;<sub>T</sub> = &radic;(A f<sub>y</sub> / N<sub>cr</sub>), N<sub>cr</sub> = min(N<sub>cr,T</sub>, "
     "N<sub>cr,TF</sub>) (6.52); N<sub>b,Rd</sub> = &chi;<sub>T</sub> A f<sub>y</sub> / &gamma;<sub>M1</sub>"},
    {"EN 1993-1-1 6.3.2.1", 785,
     "M<sub>b,Rd</sub> = &chi;<sub>LT</sub> W f<sub>y</sub> / &gamma;<sub>M1</sub> (6.55); &lambda;&#772;<sub>LT</sub> "
     "= "
     "&radic;(W f<sub>y</sub> / M<sub>cr</sub>) (6.56)"},
    {"EN 1993-1-1 6.3.3 (6.61)", 786,
     "N<sub>Ed</sub> / (&chi;<sub>u</sub> N<sub>Rk</sub> / &gamma;<sub>M1</sub>) + k<sub>uu</sub> (M<sub>u,Ed</sub> + "
     "&Delta;M<sub>u,Ed</sub>) / (&chi;<sub>LT</sub> M<sub>u,Rk</sub> / &gamma;<sub>M1</sub>) + k<sub>uv</sub> "
     "(M<sub>v,Ed</sub> + &Delta;M<sub>v,Ed</sub>) / (M<sub>v,Rk</sub> / &gamma;<sub>M1</sub>) &le; 1"},
    {"EN 1993-1-1 6.3.3 (6.62)", 787,
     "N<sub>Ed</sub> / (&chi;<sub>v</sub> N<sub>Rk</sub> / &gamma;<sub>M1</sub>) + k<sub>vu</sub> (M<sub>u,Ed</sub> + "
     "&Delta;M<sub>u,Ed</sub>) / (&chi;<sub>LT</sub> M<sub>u,Rk</sub> / &gamma;<sub>M1</sub>) + k<sub>vv</sub> "
     "(M<sub>v,Ed</sub> + &Delta;M<sub>v,Ed</sub>) / (M<sub>v,Rk</sub> / &gamma;<sub>M1</sub>) &le; 1"},
};

// The result points into the static table and stays valid for the whole run. A null result means
// the clause is not listed, and checkDetail() then prints the noFormula message instead of words
// and symbols.
const FormulaText* formulaOf(const CheckRow& row) {
    for (const FormulaText& f : formulaTexts)
        if (f.clause == row.clause) return &f;
    return nullptr;
}

// The symbols of the numbers the check rows put in, by the names the rows
// give them; a name the report does not know is printed as it is. A few are
// words (a message) rather than symbols.
struct TermSymbol {
    // The name the check gives its term, matched exactly by termText().
    std::string_view name;
    std::string_view html;
    // When it is not zero, the words of this message are printed ahead of the symbol. An empty
    // html with a message leaves the words alone, as for class.
    int message = 0;
    std::string_view unit;  // HTML, for a number the row gives without its quantity

    // Most names are a symbol alone: a constructor keeps the table one line each.
    constexpr TermSymbol(std::string_view name, std::string_view html, int message = 0, std::string_view unit = {})
        : name(name), html(html), message(message), unit(unit) {}
};
// Each name may stand here only once, because termText() goes on searching after a match without a
// unit and would append a second symbol to the first. Names that end in y or z, such as C_my and
// C_mz, are shown with the report's own axis letters u and v.
constexpr TermSymbol termSymbols[] = {
    {"A", "A"},
    {"Aeff", "A<sub>eff</sub>"},
    {"Av", "A<sub>v</sub>"},
    {"Iu", "I<sub>u</sub>"},
    {"Iv", "I<sub>v</sub>"},
    {"Ix", "I<sub>x</sub>"},
    {"MEd", "M<sub>Ed</sub>"},
    {"MNRd", "M<sub>N,Rd</sub>"},
    {"Mf,Rd", "M<sub>f,Rd</sub>"},
    {"Mpl,Rd", "M<sub>pl,Rd</sub>"},
    {"MuEd", "M<sub>u,Ed</sub>"},
    {"MvEd", "M<sub>v,Ed</sub>"},
    {"Mu_total", "M<sub>u,Ed</sub> + N<sub>Ed</sub> e<sub>N,u</sub>"},
    {"Mv_total", "M<sub>v,Ed</sub> + N<sub>Ed</sub> e<sub>N,v</sub>"},
    {"NEd", "N<sub>Ed</sub>"},
    {"NplRd", "N<sub>pl,Rd</sub>"},
    {"Sf", "S<sub>f</sub>"},
    {"VEd", "V<sub>Ed</sub>"},
    {"Vbf,Rd", "V<sub>bf,Rd</sub>"},
    {"Vbw,Rd", "V<sub>bw,Rd</sub>"},
    {"Vpl,Rd", "V<sub>pl,Rd</sub>"},
    {"W", "W"},
    {"Wpl", "W<sub>pl</sub>"},
    {"Wel_min", "W<sub>el,min</sub>"},
    {"Weff", "W<sub>eff,min</sub>"},
    {"Weff_uncapped", "W<sub>eff</sub>"},
    {"Weff_u", "W<sub>eff,u</sub>"},
    {"Weff_v", "W<sub>eff,v</sub>"},
    {"a", "a"},
    {"a_min", "a<sub>min</sub>"},
    {"a_required", "a<sub>req</sub>"},
    {"axis_angle", "&theta;", 773},
    {"axis_offset", "d", 774},
    {"beta_w", "&beta;<sub>w</sub>"},
    {"chi_w", "&chi;<sub>w</sub>"},
    {"class", "", 672},
    {"eN_u", "e<sub>N,u</sub>"},
    {"eN_v", "e<sub>N,v</sub>"},
    {"eN_x", "e<sub>N,x</sub>"},
    {"eN_y", "e<sub>N,y</sub>"},
    {"eta", "&eta;"},
    {"eta1", "&eta;&#772;<sub>1</sub>"},
    {"eta3", "&eta;&#772;<sub>3</sub>"},
    {"fillets", "n", 772},
    {"fu", "f<sub>u</sub>"},
    {"fy", "f<sub>y</sub>"},
    {"gamma_M0", "&gamma;<sub>M0</sub>"},
    {"gamma_M1", "&gamma;<sub>M1</sub>"},
    {"gamma_M2", "&gamma;<sub>M2</sub>"},
    {"hw", "h<sub>w</sub>"},
    {"hw/tw", "h<sub>w</sub> / t<sub>w</sub>"},
    {"hw/tw_limit", "(h<sub>w</sub> / t<sub>w</sub>)<sub>lim</sub>"},
    {"k_tau", "k<sub>&tau;</sub>"},
    {"lambda_w", "&lambda;&#772;<sub>w</sub>"},
    {"rho", "&rho;"},
    {"tw", "t<sub>w</sub>"},
    {"share_of_VEd", "", 771},
    {"rigid_end_post", "", 644},
    // The member checks.
    {"L_cr", "L<sub>cr</sub>"},
    {"N_cr", "N<sub>cr</sub>"},
    {"N_cr_T", "N<sub>cr,T</sub>"},
    {"N_cr_TF", "N<sub>cr,TF</sub>"},
    {"It", "I<sub>t</sub>"},
    {"Iw", "I<sub>w</sub>", 0, "mm<sup>6</sup>"},
    {"i0", "i<sub>0</sub>"},
    {"lambda_bar", "&lambda;&#772;"},
    {"lambda_bar_T", "&lambda;&#772;<sub>T</sub>"},
    {"lambda_bar_LT", "&lambda;&#772;<sub>LT</sub>"},
    {"alpha", "&alpha;"},
    {"alpha_LT", "&alpha;<sub>LT</sub>"},
    {"chi", "&chi;"},
    {"chi_T", "&chi;<sub>T</sub>"},
    {"chi_LT", "&chi;<sub>LT</sub>"},
    {"chi_u", "&chi;<sub>u</sub>"},
    {"chi_v", "&chi;<sub>v</sub>"},
    {"M_cr", "M<sub>cr</sub>"},
    {"z_g", "z<sub>g</sub>"},
    {"z_j", "z<sub>j</sub>"},
    {"C_my", "C<sub>mu</sub>"},
    {"C_mLT", "C<sub>mLT</sub>"},
    {"C_mz", "C<sub>mv</sub>"},
    {"k_uu", "k<sub>uu</sub>"},
    {"k_uv", "k<sub>uv</sub>"},
    {"k_vu", "k<sub>vu</sub>"},
    {"k_vv", "k<sub>vv</sub>"},
    {"Delta_M_u", "&Delta;M<sub>u,Ed</sub>"},
    {"Delta_M_v", "&Delta;M<sub>v,Ed</sub>"},
};

// The check's stated choices by their keys.
struct ChoiceText {
    // The keys of the section check's choices and of the member check's choices are looked up in
    // this one table, so a key must not mean two different things in the two lists.
    std::string_view key;
    int message = 0;
};
// A choice whose key is not listed is still reported, with the text it carries itself. A new
// choice therefore appears in the report before a message is written for it.
constexpr ChoiceText choiceTexts[] = {
    {"partial_factors", text::firstChoice + 0},
    {"eta", text::firstChoice + 1},
    {"classes", text::firstChoice + 2},
    {"angle", text::firstChoice + 3},
    {"tension", text::firstChoice + 4},
    {"shear_buckling", text::firstChoice + 5},
    {"web_share", text::firstChoice + 6},
    {"shear_parallel_to_flanges", text::firstChoice + 7},
    {"bending_and_shear", text::firstChoice + 8},
    {"weld_minimum_throat", text::firstChoice + 9},
    {"weld_shear_flow", text::firstChoice + 10},
    {"member_support", 809},
    {"member_torsion_constant", 810},
    {"member_tension", 811},
    {"member_lateral_torsional", 812},
    {"member_box_curve", 813},
    {"member_interaction", 814},
    {"member_moment_shift", 815},
    {"member_minor_axis", 816},
};

// The names of partNames as the message file says them.
struct PartText {
    std::string_view name;
    int message = 0;
};
// partName() comes here with the name it found for a part's index in the profile's family. A name
// without an entry is printed as it is, escaped.
constexpr PartText partTexts[] = {
    {"web", text::web},       {"top_flange", text::topFlange},           {"bottom_flange", text::bottomFlange},
    {"flange", text::flange}, {"bottom_outstand", text::bottomOutstand}, {"top_outstand", text::topOutstand},
};

// How a quantity is printed: the divisor from the check's units (N, mm) and
// the unit's name in HTML.
struct PrintedUnit {
    // The value in N and mm is divided by this before it is rounded, so the four significant
    // digits are those of the printed unit.
    double divisor = 1;
    std::string_view html;
};

// Only forces, moments and forces per length follow the chosen force unit; lengths, areas, moduli,
// second moments and stresses print alike under both. With kilonewtons a moment of 3e8 N mm is
// divided by 1e6 and reads 300 kN m.
PrintedUnit printedUnit(Quantity quantity, ForceUnit unit) {
    const bool kN = unit == ForceUnit::Kilonewton;
    switch (quantity) {
        case Quantity::Ratio: return {1, ""};
        case Quantity::Force: return kN ? PrintedUnit{1e3, "kN"} : PrintedUnit{1, "N"};
        case Quantity::Moment: return kN ? PrintedUnit{1e6, "kN&middot;m"} : PrintedUnit{1, "N&middot;mm"};
        case Quantity::ForcePerLength: return kN ? PrintedUnit{1e3, "kN/mm"} : PrintedUnit{1, "N/mm"};
        case Quantity::Length: return {1, "mm"};
        case Quantity::Area: return {1, "mm&sup2;"};
        case Quantity::Modulus: return {1, "mm&sup3;"};
        case Quantity::SecondMoment: return {1, "mm<sup>4</sup>"};
        case Quantity::Stress: return {1, "N/mm&sup2;"};
    }
    // Reached only by a value outside the listed cases; the number is then printed without a unit.
    // As the switch has no default label, compilers can warn when a new Quantity has no case.
    return {1, ""};
}

// An outside text as HTML character data: markup escaped, what is no UTF-8
// replaced.
void appendEscaped(std::string& out, std::string_view utf8) { appendXmlText(out, utf8); }

// A text as the content string of a CSS rule: every character but letters
// and digits as its code point, so that nothing in it can end the
// string or the style sheet.
void appendCssString(std::string& out, std::string_view utf8) {
    // The quotes are part of the output, so callers pass bare text and never add their own. HTML
    // escaping must not be applied first, because a style element does not decode entities and the
    // footer would show them literally.
    out += '"';
    for (std::size_t i = 0; i < utf8.size();) {
        // The index moves on by the length the decoder reports, also for a malformed sequence, so
        // the loop ends only if that length is at least 1.
        const codec::Utf8Character c = codec::readUtf8Character(utf8, i);
        i += c.length;
        // Malformed input and the null character both become U+FFFD. The bytes of a bad sequence
        // therefore never reach the style sheet themselves.
        const char32_t code = c.wellFormed && c.code != 0 ? c.code : U'\uFFFD';
        const bool plain = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
        if (plain) {
            out += static_cast<char>(code);
        } else {
            // The longest escape is a backslash, six hex digits, a blank and the terminating null,
            // nine characters, which fits into twelve. Six digits suffice because the highest code
            // point is 10FFFF. A hyphen, for instance, becomes a backslash followed by 00002D and
            // a blank.
            std::array<char, 12> hex{};
            // Six digits and a blank, which the escape swallows, so that a
            // digit or a blank after it stays itself.
            std::snprintf(hex.data(), hex.size(), "\\%06X ", static_cast<unsigned>(code));
            out += hex.data();
        }
    }
    out += '"';
}

// The little picture of the signs: an I with its axes, the side a positive
// moment compresses shaded, the shear along the web, and a bar under a
// positive (compressive) axial force.
void appendSignFigure(std::string& out) {
    // The view box of 300 by 100 is drawn at 150 by 50 mm, so one unit is half a millimetre, and
    // the three pictures are centred at 50, 150 and 250. In SVG y grows downwards, which is why
    // the v axis runs from 46 to -46. The id arrow belongs to the whole HTML page once the drawing
    // is inline, so no other inline drawing may define the same id with another shape.
    out +=
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="150mm" height="50mm" viewBox="0 0 300 100" class="signs">
<defs><marker id="arrow" viewBox="0 0 10 10" refX="9" refY="5" markerWidth="6" markerHeight="6" orient="auto-start-reverse"><path d="M0,0 L10,5 L0,10 z"/></marker></defs>
<g font-family="DejaVu Sans, sans-serif" font-size="8">
<g transform="translate(50,50)">
<rect x="-25" y="-35" width="50" height="8" fill="#9a9a9a" stroke="#000" stroke-width="0.6"/>
<rect x="-3" y="-27" width="6" height="54" fill="#fff" stroke="#000" stroke-width="0.6"/>
<rect x="-25" y="27" width="50" height="8" fill="#fff" stroke="#000" stroke-width="0.6"/>
<line x1="-40" y1="0" x2="42" y2="0" stroke="#000" stroke-width="0.5" marker-end="url(#arrow)"/>
<line x1="0" y1="46" x2="0" y2="-46" stroke="#000" stroke-width="0.5" marker-end="url(#arrow)"/>
<text x="44" y="3">u</text><text x="3" y="-44">v</text>
<line x1="12" y1="-18" x2="12" y2="18" stroke="#000" stroke-width="1" marker-end="url(#arrow)"/>
<text x="15" y="14">+V<tspan font-size="6" dy="2">Ed</tspan></text>
<text x="-25" y="-39">+M<tspan font-size="6" dy="2">u,Ed</tspan></text>
</g>
<g transform="translate(150,50)">
<rect x="0" y="-35" width="25" height="8" fill="#9a9a9a" stroke="none"/>
<rect x="0" y="27" width="25" height="8" fill="#9a9a9a" stroke="none"/>
<rect x="0" y="-27" width="3" height="54" fill="#9a9a9a" stroke="none"/>
<rect x="-25" y="-35" width="50" height="8" fill="none" stroke="#000" stroke-width="0.6"/>
<rect x="-3" y="-27" width="6" height="54" fill="none" stroke="#000" stroke-width="0.6"/>
<rect x="-25" y="27" width="50" height="8" fill="none" stroke="#000" stroke-width="0.6"/>
<line x1="-40" y1="0" x2="42" y2="0" stroke="#000" stroke-width="0.5" marker-end="url(#arrow)"/>
<line x1="0" y1="46" x2="0" y2="-46" stroke="#000" stroke-width="0.5" marker-end="url(#arrow)"/>
<text x="44" y="3">u</text><text x="3" y="-44">v</text>
<text x="6" y="-39">+M<tspan font-size="6" dy="2">v,Ed</tspan></text>
</g>
<g transform="translate(250,50)">
<rect x="-30" y="-5" width="60" height="10" fill="#9a9a9a" stroke="#000" stroke-width="0.6"/>
<line x1="-46" y1="0" x2="-31" y2="0" stroke="#000" stroke-width="1" marker-end="url(#arrow)"/>
<line x1="46" y1="0" x2="31" y2="0" stroke="#000" stroke-width="1" marker-end="url(#arrow)"/>
<text x="-14" y="-12">+N<tspan font-size="6" dy="2">Ed</tspan></text>
</g>
</g>
</svg>
)svg";
}

// The writer of one report.
class Report {
public:
    // Keeps a reference to the input, which must outlive the report. The decimal separator is read
    // once here, so all numbers of one document use the same sign.
    explicit Report(const ReportInput& input)
        : in_(input), decimal_(decimalSeparatorOf(input.message(text::decimalSeparator))) {}

    // Meant to be called once on each Report: it appends to out_, switches firstPart_ off and
    // finally moves the text away. opening() has to come first because it writes the head and
    // opens the body that the last line closes.
    std::string write() {
        opening();
        // The parts of the report, each from a new page.
        part([this] {
            profile();
            picture();
            steel();
            actions();
        });
        part([this] {
            properties();
            classes();
            effectiveSections();
        });
        part([this] {
            checks();
            // The member checks' rows are among the check's above; here what
            // they were worked from.
            if (in_.member) memberSection(*in_.member);
            result();
        });
        part([this] {
            notChecked();
            choices();
            about();
        });
        out_ += "</body>\n</html>\n";
        // A member is not moved implicitly by a return statement, so without the move the whole
        // document would be copied.
        return std::move(out_);
    }

private:
    // A reference, not a copy; the names, the check and the records are read from the caller's
    // object during write().
    const ReportInput& in_;
    const char decimal_;
    std::string out_;
    // True until the first part is written. Only later parts get the class next, whose style asks
    // for a page break before them; with it on the first part too, the report could start with an
    // empty page.
    bool firstPart_ = true;

    // Only a message of exactly one comma selects the comma; an empty or longer message falls back
    // to the point.
    static char decimalSeparatorOf(std::string_view message) { return message == "," ? ',' : '.'; }

    const DesignCheck& check() const { return in_.check; }

    // ---- text

    void raw(std::string_view html) { out_ += html; }
    void escaped(std::string_view utf8) { appendEscaped(out_, utf8); }
    // The conversion from CP437 must come before the escaping, because the escaping expects UTF-8
    // and replaces whatever is not. The result is finished HTML: it goes out through raw(), and
    // passing it to escaped() would turn its entities into visible text.
    std::string message(int n) const {
        std::string html;
        appendEscaped(html, platform::cp437ToUtf8(in_.message(n)));
        return html;
    }
    void say(int n) { out_ += message(n); }
    std::string number(double value) const { return fourSignificantDigits(value, decimal_); }
    // Divides first and rounds afterwards: 5971400 N in kilonewtons becomes 5971.4 and prints as
    // 5971 kN. The blank before the unit is a non-breaking one, so a line break cannot part the
    // number from its unit. A ratio has an empty unit and gets neither.
    std::string amount(double value, Quantity quantity) const {
        const PrintedUnit unit = printedUnit(quantity, in_.forceUnit);
        std::string s = number(value / unit.divisor);
        if (!unit.html.empty()) s.append("&nbsp;").append(unit.html);
        return s;
    }
    std::string force(double newtons) const { return amount(newtons, Quantity::Force); }

    // Wraps whatever the body writes in one div. The body must close each element it opens, or the
    // closing tag here would end the wrong one.
    template <typename Body>
    void part(Body body) {
        raw(firstPart_ ? "<div class=\"part\">\n" : "<div class=\"part next\">\n");
        firstPart_ = false;
        body();
        raw("</div>\n");
    }

    // The level is turned into a single character, so it must be one digit, and HTML knows only
    // the levels 1 to 6.
    void heading(int level, int n) {
        const char digit = static_cast<char>('0' + level);
        raw("<h");
        out_ += digit;
        raw(">");
        say(n);
        raw("</h");
        out_ += digit;
        raw(">\n");
    }

    // A row of a table of quantities: symbol, value, and what it is or where
    // it comes from.
    void quantityRow(std::string_view symbol, const std::string& value, const std::string& note) {
        // All three cells are written as they come, so they must already be HTML. Text from
        // outside has to be escaped by the caller, as steel() does with the product standard.
        raw("<tr><td>");
        raw(symbol);
        raw("</td><td class=\"n\">");
        raw(value);
        raw("</td><td>");
        raw(note);
        raw("</td></tr>\n");
    }

    // A row of a two-column table: what, and its text.
    void labelRow(const std::string& label, const std::string& content) {
        // Label and content are both taken as HTML; checkDetail() escapes the clause before it
        // hands it over.
        raw("<tr><th>");
        raw(label);
        raw("</th><td>");
        raw(content);
        raw("</td></tr>\n");
    }

    // Opens the table and leaves it open: the caller adds the rows and writes the closing tag
    // itself. The heads are HTML already, and an empty one gives an empty head cell that keeps the
    // columns aligned.
    void tableHead(std::initializer_list<std::string> heads) {
        raw("<table>\n<tr>");
        for (const std::string& h : heads) {
            raw("<th>");
            raw(h);
            raw("</th>");
        }
        raw("</tr>\n");
    }

    // ---- the document

    void opening() {
        // The language attribute is derived from the decimal separator, so a set of messages in a
        // third language would be declared as one of these two.
        const bool italian = in_.message(text::decimalSeparator) == ",";
        raw("<!DOCTYPE html>\n<html lang=\"");
        raw(italian ? "it" : "en");
        raw("\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
        say(text::title);
        raw(": ");
        profileName();
        raw("</title>\n<style>\n");
        raw("@page { size: A4 portrait; margin: 16mm 15mm 18mm 15mm;\n  @bottom-left { content: ");
        // The raw message is converted here instead of calling message(), because the footer goes
        // into a CSS string, where HTML entities are not decoded.
        std::string footer = platform::cp437ToUtf8(in_.message(text::title));
        appendCssString(out_, footer + " - " + (in_.name.empty() ? std::string() : std::string(in_.name)));
        raw("; font: 8pt \"DejaVu Sans\", sans-serif; }\n  @bottom-right { content: ");
        appendCssString(out_, platform::cp437ToUtf8(in_.message(text::page)) + " ");
        // The counter functions have to stay outside the quoted strings: CSS joins the strings and
        // the counters into one line such as "page 2 of 5", while inside quotes they would be
        // printed as text.
        raw(" counter(page) ");
        appendCssString(out_, " " + platform::cp437ToUtf8(in_.message(text::of)) + " ");
        raw(" counter(pages); font: 8pt \"DejaVu Sans\", sans-serif; }\n}\n");
        // The class names are a contract with the methods below: part() writes next, the width
        // tables use narrow, checkDetail() uses check and governing, result() uses verdict. The
        // break rules hold a heading to what follows it and ask for tables and checks not to be
        // split between pages.
        raw(R"css(body { font: 9.5pt/1.35 "DejaVu Sans", sans-serif; color: #000; margin: 0; }
@media screen { body { max-width: 180mm; margin: 10mm auto; } }
h1 { font-size: 16pt; margin: 0 0 1mm; }
h2 { font-size: 12pt; border-bottom: 0.5pt solid #000; margin: 5mm 0 2mm; break-after: avoid; }
h3 { font-size: 10pt; margin: 3mm 0 1mm; break-after: avoid; }
p { margin: 1mm 0; }
.next { break-before: page; }
table { border-collapse: collapse; margin: 1mm 0 2mm; break-inside: avoid; }
th, td { border: 0.4pt solid #777; padding: 0.5mm 1.5mm; text-align: left; vertical-align: top; }
th { background: #e8e8e8; font-weight: bold; }
td.n { text-align: right; white-space: nowrap; }
table.narrow td, table.narrow th { font-size: 8pt; padding: 0.4mm 1mm; }
.check { break-inside: avoid; }
.governing, .governing td { font-weight: bold; }
.verdict { font-size: 11pt; font-weight: bold; }
figure { margin: 2mm 0; break-inside: avoid; }
.side { display: flex; gap: 6mm; align-items: flex-start; }
figure.section { margin: 0; }
figure.section svg { display: block; width: auto; height: auto; max-width: 130mm; max-height: 175mm; }
figure.signs svg { display: block; max-width: 100%; height: auto; }
figcaption { font-size: 8.5pt; }
code { font-family: "DejaVu Sans Mono", monospace; font-size: 8pt; word-break: break-all; }
</style>
</head>
<body>
)css");
    }

    // Used both in the title element and in the body. In both places it is character data, so the
    // same escaped text serves, and an unnamed profile shows the noName message.
    void profileName() {
        if (in_.name.empty())
            say(text::noName);
        else
            escaped(in_.name);
    }

    void profile() {
        raw("<h1>");
        say(text::title);
        raw("</h1>\n<p>");
        say(text::subtitle);
        raw("</p>\n<table>\n<tr><th>");
        say(text::profile);
        raw("</th><td>");
        profileName();
        raw("</td></tr>\n<tr><th>");
        say(text::type);
        raw("</th><td>");
        out_ += std::to_string(in_.type);
        raw(" &ndash; ");
        // The guard keeps a number that is no profile type from being turned into an unrelated
        // message; the number and the dash are then printed without a name.
        if (section::isProfileType(in_.type)) say(text::firstTypeName + in_.type - 1);
        raw(" (");
        raw(section::familyName(section::familyOf(in_.type)));
        raw(")</td></tr>\n</table>\n");
    }

    void picture() {
        heading(2, text::sectionTitle);
        raw("<div class=\"side\">\n");
        // The drawing is optional. When none comes back, the figure is left out and the table of
        // dimensions stands alone in the same box.
        const std::optional<std::string> svg = svgSection({in_.type, in_.dimensions, in_.record.properties, in_.name});
        if (svg) {
            // The document's own element, without its XML declaration.
            const std::size_t start = svg->find("<svg");
            // An XML declaration is not allowed in the middle of an HTML page, so only the text
            // from the svg tag on is taken over. If no such tag is found, the figure is skipped.
            if (start != std::string::npos) {
                raw("<figure class=\"section\" aria-label=\"");
                say(text::picture);
                raw("\">\n");
                raw(std::string_view(*svg).substr(start));
                raw("</figure>\n");
            }
        }
        tableHead({message(text::dimension), message(text::value)});
        const section::Family family = section::familyOf(in_.type);
        for (const Dimension d : section::screenOrder(family)) {
            // The throat is held back from the loop because it gets its own last row, labelled
            // with the letter a and a message instead of the screen label. That row is printed for
            // a throat of zero as well.
            if (d == Dimension::Throat) continue;
            raw("<tr><td>");
            escaped(section::screenLabel(d));
            raw("</td><td class=\"n\">");
            raw(amount(in_.dimensions.get(d), Quantity::Length));
            raw("</td></tr>\n");
        }
        const double throat = in_.dimensions.get(Dimension::Throat);
        raw("<tr><td>a &ndash; ");
        say(text::weldThroat);
        raw("</td><td class=\"n\">");
        raw(amount(throat, Quantity::Length));
        raw("</td></tr>\n</table>\n</div>\n");
    }

    void steel() {
        const classify::Steel& s = check().steel;
        heading(2, text::steelTitle);
        tableHead({"", message(text::value), message(text::source)});
        // Marks a value the user entered instead of one taken from a standard. It stands in the
        // source column for given strengths and for each partial factor whose typed flag is set.
        const std::string typedLine = message(text::typed);
        // Without a grade the strengths were given directly, so there is no name and no product
        // standard to cite, and the row shows a dash.
        if (s.grade) {
            const classify::GradeRow& g = classify::gradeRow(*s.grade);
            std::string standard;
            appendEscaped(standard, g.productStandard);
            quantityRow(message(text::grade), std::string(g.name), standard);
        } else {
            quantityRow(message(text::grade), "&ndash;", message(text::givenStrengths) + ", " + typedLine);
        }
        std::string plate = message(text::thickestPlate) + " ";
        appendEscaped(plate, section::screenLabel(s.governingPlate));
        plate += " = " + amount(s.governingThickness, Quantity::Length);
        // With a grade, the strengths are traced to the table and to the plate whose thickness was
        // decisive. With typed strengths the plate is still named, but no table is claimed as the
        // source.
        const std::string strengthSource = s.grade ? "EN 1993-1-1 Table 3.1, " + plate : typedLine + "; " + plate;
        quantityRow("f<sub>y</sub>", amount(s.fy, Quantity::Stress), message(text::fy) + ", " + strengthSource);
        quantityRow("f<sub>u</sub>", amount(s.fu, Quantity::Stress), message(text::fu) + ", " + strengthSource);
        if (s.highStrength()) quantityRow("", "", message(text::highStrength));
        quantityRow("&beta;<sub>w</sub>", number(s.betaW),
                    message(text::betaW) + ", " + (s.grade ? std::string("EN 1993-1-8 Table 4.1") : typedLine));
        quantityRow("E", amount(s.E, Quantity::Stress), message(text::E) + ", EN 1993-1-1 3.2.6");
        quantityRow("G", amount(s.G, Quantity::Stress), message(text::G) + ", EN 1993-1-1 3.2.6");
        // Decides for each partial factor by itself, so a report can show a typed gamma M0 beside
        // a recommended gamma M1. The clause is cited only for a value that was not typed.
        const auto factorSource = [&](bool typed, std::string_view clause) {
            return typed ? typedLine : message(text::recommended) + ", " + std::string(clause);
        };
        quantityRow("&gamma;<sub>M0</sub>", number(s.factors.gammaM0),
                    message(text::gammaM0) + ", " + factorSource(in_.typed.gammaM0, "EN 1993-1-1 6.1 NOTE 2B"));
        quantityRow("&gamma;<sub>M1</sub>", number(s.factors.gammaM1),
                    message(text::gammaM1) + ", " + factorSource(in_.typed.gammaM1, "EN 1993-1-1 6.1 NOTE 2B"));
        quantityRow("&gamma;<sub>M2</sub>", number(s.factors.gammaM2),
                    message(text::gammaM2) + ", " + factorSource(in_.typed.gammaM2, "EN 1993-1-8 Table 2.1"));
        quantityRow("&eta;", number(s.eta), message(text::eta) + ", EN 1993-1-5 5.1 NOTE 2");
        quantityRow("&epsilon;", number(s.epsilon()), "&radic;(235 / f<sub>y</sub>)");
        raw("</table>\n");
    }

    void actions() {
        const classify::Actions& a = check().actions;
        heading(2, text::actionsTitle);
        tableHead({"", message(text::value), ""});
        quantityRow("N<sub>Ed</sub>", amount(a.NEd, Quantity::Force), message(text::NEd));
        quantityRow("M<sub>u,Ed</sub>", amount(a.MuEd, Quantity::Moment), message(text::MuEd));
        quantityRow("M<sub>v,Ed</sub>", amount(a.MvEd, Quantity::Moment), message(text::MvEd));
        quantityRow("V<sub>Ed</sub>", amount(a.VEd, Quantity::Force), message(text::VEd));
        const classify::CheckOptions& o = check().options;
        // A spacing of zero or less means no stiffeners: the value is then a dash, and the note
        // says so in words, so that no one reads a length of 0 mm.
        quantityRow("a", o.stiffenerSpacing > 0 ? amount(o.stiffenerSpacing, Quantity::Length) : "&ndash;",
                    message(text::stiffeners) + (o.stiffenerSpacing > 0 ? "" : ": " + message(text::noStiffeners)));
        quantityRow("", "",
                    message(text::endPosts) + ": " + message(o.rigidEndPost ? text::rigid : text::nonRigid) +
                        " (EN 1993-1-5 Table 5.1)");
        raw("</table>\n");
        heading(3, text::signConvention);
        raw("<figure class=\"signs\">\n");
        appendSignFigure(out_);
        raw("<figcaption>+N<sub>Ed</sub>: ");
        say(text::NEd);
        raw("; +M<sub>u,Ed</sub>: ");
        say(text::MuEd);
        raw("; +M<sub>v,Ed</sub>: ");
        say(text::MvEd);
        raw("; V<sub>Ed</sub>: ");
        say(text::VEd);
        raw(".</figcaption>\n</figure>\n");
    }

    void properties() {
        const section::SectionProperties& p = in_.record.properties;
        const section::MemberConstants& m = in_.memberConstants;
        heading(2, text::propertiesTitle);
        tableHead({"", message(text::value), ""});
        const auto row = [&](std::string_view symbol, double value, Quantity quantity, int meaning) {
            quantityRow(symbol, amount(value, quantity), message(meaning));
        };
        row("A", p[Property::A], Quantity::Area, text::area);
        row("I<sub>u</sub>", p[Property::Iu], Quantity::SecondMoment, text::Iu);
        row("I<sub>v</sub>", p[Property::Iv], Quantity::SecondMoment, text::Iv);
        row("W<sub>el,u</sub>", p[Property::Wu], Quantity::Modulus, text::Wu);
        row("W<sub>el,v</sub>", p[Property::Wv], Quantity::Modulus, text::Wv);
        row("W<sub>pl,x</sub>", p[Property::Wplx], Quantity::Modulus, text::Wplx);
        row("W<sub>pl,y</sub>", p[Property::Wply], Quantity::Modulus, text::Wply);
        // This and the next row carry the same symbol for two separately obtained torsion
        // constants, one from the section record and one from the member constants. Only their
        // notes tell them apart, so the two messages must stay distinct.
        row("I<sub>t</sub>", p[Property::It], Quantity::SecondMoment, text::It);
        row("I<sub>t</sub>", m.torsionConstant, Quantity::SecondMoment, text::ItThin);
        // The warping constant is in mm to the sixth, for which printedUnit() has no case, so the
        // unit is appended by hand and the value is printed undivided.
        quantityRow("I<sub>w</sub>", number(m.warpingConstant) + "&nbsp;mm<sup>6</sup>", message(text::Iw));
        row("u<sub>0</sub>", m.shearCentreU, Quantity::Length, text::u0);
        row("v<sub>0</sub>", m.shearCentreV, Quantity::Length, text::v0);
        raw("</table>\n");
    }

    // "N, compression: class 2", "Mu, negative moment: class 4".
    void actionHeading(const ActionClass& c) {
        // Shared by classes() and effectiveSections(), so that an action is headed alike in both.
        // The sign of side chooses the wording: for N a negative side is tension, for the moments
        // it is a negative moment.
        raw("<h3>");
        say(text::firstActionName + static_cast<int>(c.action));
        raw(" &ndash; ");
        if (c.action == Action::N) {
            if (c.side < 0) {
                // Tension has no class, so the heading is closed here and the method returns
                // before the class is written; without the closing tag the rest of the page would
                // fall into the heading.
                say(text::tensionNoClass);
                raw("</h3>\n");
                return;
            }
            say(text::compression);
        } else {
            say(c.side > 0 ? text::positiveMoment : text::negativeMoment);
        }
        raw(": ");
        if (c.classified) {
            say(text::sectionClass);
            raw(" ");
            out_ += std::to_string(c.sectionClass);
        } else {
            say(text::noClass);
        }
        raw("</h3>\n");
    }

    std::string partName(std::uint8_t part) const {
        // The index has a meaning only within the profile's family, so the same number can name
        // different parts in two profiles. An index beyond the family's list is printed as a
        // number rather than read out of range.
        const std::span<const std::string_view> names = classify::partNames(section::familyOf(in_.type));
        if (part >= names.size()) return std::to_string(part);
        for (const PartText& t : partTexts)
            if (t.name == names[part]) return message(t.message);
        std::string s;
        appendEscaped(s, names[part]);
        return s;
    }

    // No finite c/t can exceed an infinite limit, so there is no number to compare with, and the
    // cell shows a dash.
    std::string limitText(double limit) const { return std::isinf(limit) ? "&ndash;" : number(limit); }

    void classes() {
        heading(2, text::classesTitle);
        raw("<p>&epsilon; = &radic;(235 / f<sub>y</sub>) = ");
        raw(number(check().steel.epsilon()));
        raw("</p>\n");
        for (const Action action : classify::actions) {
            const ActionClass& c = check().of(action);
            actionHeading(c);
            // The heading is already written at this point, so an action without a class is still
            // listed, but gets no table.
            if (!c.classified) continue;
            widthTable(c.all());
            if (c.angle.applies) angleLimits(c.angle);
        }
        const classify::CombinedClass& combined = check().combined;
        // The combined class counts only when the check used it and it has widths to show;
        // otherwise neither its heading nor an empty table is printed.
        if (combined.applies && combined.count > 0) {
            raw("<h3>");
            say(text::combinedAction);
            raw(": ");
            say(text::sectionClass);
            raw(" ");
            out_ += std::to_string(combined.sectionClass);
            raw("</h3>\n");
            widthTable(combined.all());
        }
    }

    // Each width's c/t against its limits, and its class.
    void widthTable(std::span<const classify::WidthClass> widths) {
        const std::string limit = message(text::limitOfClass) + " ";
        raw("<table class=\"narrow\">\n<tr><th>");
        say(text::part);
        raw("</th><th>c</th><th>t</th><th>c/t</th><th>");
        say(text::stress);
        raw("</th><th>&alpha;</th><th>&psi;</th><th>k<sub>&sigma;</sub></th><th>");
        // The limit word is built once and repeated with the class numbers 1 to 3. The columns
        // must keep the order of the cells written in the loop below, where l1, l2 and l3 follow k
        // sigma.
        raw(limit + "1</th><th>" + limit + "2</th><th>" + limit + "3</th><th>");
        say(text::classWord);
        raw("</th></tr>\n");
        for (const classify::WidthClass& w : widths) {
            raw("<tr><td>");
            raw(partName(w.part));
            raw("</td><td class=\"n\">");
            raw(amount(w.c, Quantity::Length));
            raw("</td><td class=\"n\">");
            raw(amount(w.t, Quantity::Length));
            raw("</td><td class=\"n\">");
            raw(number(w.ratio()));
            raw("</td><td>");
            say(text::firstStress + static_cast<int>(w.stress));
            raw("</td><td class=\"n\">");
            raw(number(w.alpha));
            raw("</td><td class=\"n\">");
            raw(number(w.psi));
            raw("</td><td class=\"n\">");
            // A buckling factor that is not positive is treated as not given and shown as a dash
            // instead of a zero.
            raw(w.kSigma > 0 ? number(w.kSigma) : "&ndash;");
            for (const double l : {w.limits.l1, w.limits.l2, w.limits.l3}) {
                raw("</td><td class=\"n\">");
                raw(limitText(l));
            }
            raw("</td><td class=\"n\">");
            out_ += std::to_string(w.widthClass);
            raw("</td></tr>\n");
        }
        raw("</table>\n");
    }

    void angleLimits(const classify::AngleLimits& a) {
        raw("<p>");
        say(text::angleSheet3);
        raw(": h = ");
        raw(amount(a.h, Quantity::Length));
        raw(", b = ");
        raw(amount(a.b, Quantity::Length));
        raw(", t = ");
        raw(amount(a.t, Quantity::Length));
        raw("; h/t = ");
        raw(number(a.hOverT));
        // Each comparison sign is chosen from the numbers beside it, so the printed line is true
        // by itself. The verdict at the end is taken from the check and is not derived again here.
        raw(a.hOverT <= a.hLimit ? " &le; " : " &gt; ");
        raw("15&epsilon; = ");
        raw(number(a.hLimit));
        raw("; (b + h)/(2t) = ");
        raw(number(a.meanOverT));
        raw(a.meanOverT <= a.meanLimit ? " &le; " : " &gt; ");
        // Even this constant goes through number(), so that it reads 11,5 where the report uses a
        // decimal comma.
        raw(number(11.5) + "&epsilon; = ");
        raw(number(a.meanLimit));
        raw(" &ndash; ");
        say(a.passes ? text::passes : text::fails);
        raw("</p>\n");
    }

    void effectiveSections() {
        bool any = false;
        for (const Action action : classify::actions) {
            const ActionClass& c = check().of(action);
            // Effective widths belong to class 4 alone; the other classes use the full section and
            // are passed over.
            if (!c.classified || c.sectionClass != 4) continue;
            // The chapter heading waits for the first class 4 action. A profile without one
            // therefore shows no heading over an empty chapter, and one with several shows it
            // once.
            if (!any) heading(2, text::effectiveTitle);
            any = true;
            actionHeading(c);
            const classify::EffectiveSection& e = c.effective;
            // The list of reductions can be empty, and the table is then left out; the effective
            // area and the values after it are printed all the same.
            if (e.count > 0) {
                raw("<table class=\"narrow\">\n<tr><th>");
                say(text::part);
                raw("</th><th>");
                say(text::width);
                raw("</th><th>&psi;</th><th>k<sub>&sigma;</sub></th><th>&lambda;&#772;<sub>p</sub></th>"
                    "<th>&rho;</th><th>");
                say(text::widthLost);
                raw(" ");
                say(text::from);
                raw("</th><th>");
                say(text::to);
                raw("</th><th>");
                say(text::widthLost);
                raw("</th></tr>\n");
                for (std::size_t i = 0; i < e.count; ++i) {
                    const classify::Reduction& r = e.reductions[i];
                    raw("<tr><td>");
                    raw(partName(r.part));
                    raw("</td><td class=\"n\">");
                    // The stored index counts from 0 and the report from 1, so index 0 is shown as
                    // width 1.
                    out_ += std::to_string(r.width + 1);
                    // These four are plain ratios and go through number(); the three in the next
                    // loop are lengths and go through amount(), which adds the unit. The order of
                    // both lists is the order of the column heads above.
                    for (const double v : {r.psi, r.kSigma, r.lambdaP, r.rho}) {
                        raw("</td><td class=\"n\">");
                        raw(number(v));
                    }
                    for (const double v : {r.lostFrom, r.lostTo, r.lost()}) {
                        raw("</td><td class=\"n\">");
                        raw(amount(v, Quantity::Length));
                    }
                    raw("</td></tr>\n");
                }
                raw("</table>\n");
            }
            raw("<table>\n");
            quantityRow("A<sub>eff</sub>", amount(c.Aeff, Quantity::Area), message(text::Aeff));
            // Under axial force the loss of width moves the centroid, so the shifts in x and y are
            // shown. Under a moment the effective modulus takes their place.
            if (action == Action::N) {
                quantityRow("e<sub>N,x</sub>", amount(c.eNx, Quantity::Length), message(text::eN));
                quantityRow("e<sub>N,y</sub>", amount(c.eNy, Quantity::Length), message(text::eN));
            } else {
                quantityRow("W<sub>eff</sub>", amount(c.Weff, Quantity::Modulus), message(text::Weff));
            }
            raw("</table>\n");
        }
    }

    std::string rowTitle(const CheckRow& row) const {
        for (const TitleText& t : titleTexts)
            if (t.title == row.title) return message(t.message);
        std::string s;
        appendEscaped(s, row.title);
        return s;
    }

    std::string rowName(const CheckRow& row) const {
        // Id and title are both escaped already, so the joined text is HTML, for example Nb_v, a
        // dash and the title of flexural buckling about v.
        std::string s;
        appendEscaped(s, row.id);
        return s + " &ndash; " + rowTitle(row);
    }

    // The member checks ran when the check holds their rows (EN 1993-1-1 6.3);
    // a member they refuse has none, and member buckling is then not checked.
    bool memberChecked() const {
        for (const CheckRow& row : check().allRows())
            if (row.clause.starts_with("EN 1993-1-1 6.3")) return true;
        return false;
    }

    // Compares addresses, not contents, so the row must be a reference into the check's own rows;
    // a copy would never be recognised. If there is no governing row the pointer is null and no
    // row matches.
    bool isGoverning(const CheckRow& row) const { return &row == check().governingRow(); }

    std::string verdict(const CheckRow& row) const {
        return utilisationText(row.utilisation, decimal_) + " &ndash; " +
               message(row.passes() ? text::passes : text::fails);
    }

    void checks() {
        heading(2, text::checksTitle);
        // A refused check has no results to show, so the reason takes their place, and the return
        // skips both the table and the details. The following sections of this part are still
        // written.
        if (!check().checked()) {
            raw("<p>");
            say(text::notChecked);
            raw(": ");
            escaped(check().refusalReason());
            raw("</p>\n");
            return;
        }
        // First the rows side by side, then each with its formula and numbers.
        tableHead({"", message(text::clause), message(text::resistance), message(text::designValue),
                   message(text::utilisation)});
        // Rows are taken by reference here and in the loop below, since isGoverning() depends on
        // their addresses.
        for (const CheckRow& row : check().allRows()) {
            raw(isGoverning(row) ? "<tr class=\"governing\"><td>" : "<tr><td>");
            raw(rowName(row));
            if (isGoverning(row)) raw(" (" + message(text::governing) + ")");
            raw("</td><td>");
            escaped(row.clause);
            raw("</td><td class=\"n\">");
            raw(amount(row.resistance, row.quantity));
            raw("</td><td class=\"n\">");
            raw(amount(row.action, row.quantity));
            raw("</td><td class=\"n\">");
            raw(verdict(row));
            raw("</td></tr>\n");
        }
        raw("</table>\n");
        for (const CheckRow& row : check().allRows()) checkDetail(row);
    }

    // "gamma_M0 = 1", "class = 4", "end posts: non-rigid".
    std::string termText(const classify::Term& term) const {
        // This term is a yes or no stored as a number, so it is put into words before the table is
        // searched; any value other than zero means rigid.
        if (term.name == "rigid_end_post")
            return message(text::endPosts) + ": " + message(term.value != 0 ? text::rigid : text::nonRigid);
        std::string symbol;
        for (const TermSymbol& t : termSymbols) {
            if (t.name != term.name) continue;
            // Words come first and the symbol after a blank: two fillets read as the message, then
            // n = 2. For class there is no symbol, so no blank is added and the word itself stands
            // before the equals sign.
            if (t.message != 0) symbol = message(t.message) + (t.html.empty() ? "" : " ");
            symbol += t.html;
            // A unit in the table replaces the one the quantity would give: the value is printed
            // undivided and the search ends here.
            if (!t.unit.empty()) return symbol + " = " + number(term.value) + "&nbsp;" + std::string(t.unit);
        }
        // An unknown name, or an entry that has neither words nor a symbol, is printed by its own
        // name, escaped because it did not come from the tables.
        if (symbol.empty()) appendEscaped(symbol, term.name);
        return symbol + " = " + amount(term.value, term.quantity);
    }

    void checkDetail(const CheckRow& row) {
        const bool governing = isGoverning(row);
        raw(governing ? "<div class=\"check governing\">\n<h3>" : "<div class=\"check\">\n<h3>");
        raw(rowName(row));
        if (governing) raw(" (" + message(text::governing) + ")");
        raw("</h3>\n<table>\n");
        std::string clause;
        appendEscaped(clause, row.clause);
        labelRow(message(text::clause), clause);
        const FormulaText* f = formulaOf(row);
        // Words and symbols share one cell, the words first. The symbols are already HTML and are
        // taken over unescaped, as message() has escaped the words.
        labelRow(message(text::formula),
                 f ? message(f->words) + "<br>" + std::string(f->symbols) : message(text::noFormula));
        std::string inputs;
        for (const classify::Term& term : row.inputs()) {
            // The separator is put before each term except the first, so a row without inputs
            // gives an empty cell and no list ends in a semicolon.
            if (!inputs.empty()) inputs += "; ";
            inputs += termText(term);
        }
        labelRow(message(text::numbersIn), inputs);
        labelRow(message(text::resistance), amount(row.resistance, row.quantity));
        labelRow(message(text::designValue), amount(row.action, row.quantity));
        labelRow(message(text::utilisation), verdict(row));
        raw("</table>\n</div>\n");
    }

    std::string fixity(member::EndFixity f) const {
        // Free is shown with the factor 1 and fixed with 0.5, the latter through number() so that
        // it follows the report's decimal sign.
        return message(f == member::EndFixity::Free ? text::free : text::fixed) +
               (f == member::EndFixity::Free ? " (1)" : " (" + number(0.5) + ")");
    }

    void memberSection(const member::MemberCheck& m) {
        raw("<div class=\"check\">\n");
        heading(2, text::memberTitle);
        const member::MemberInput& i = m.input;
        tableHead({"", message(text::value), ""});
        quantityRow("L", amount(i.length, Quantity::Length), message(text::length));
        quantityRow("k<sub>u</sub>", number(i.kU), message(text::kU));
        quantityRow("k<sub>v</sub>", number(i.kV), message(text::kV));
        quantityRow("k<sub>t</sub>", number(i.kT), message(text::kT));
        // The two end conditions are choices and not numbers, so the value cell stays empty and
        // the note carries the words and the factor together.
        quantityRow("k<sub>LT</sub>", "", message(text::lateralBending) + ": " + fixity(i.lateralBending));
        quantityRow("k<sub>w</sub>", "", message(text::warping) + ": " + fixity(i.warping));
        std::string shape = message(text::firstShape + static_cast<int>(i.loading.shape));
        // The ratio of the end moments is printed only for the linear diagram; for the other
        // shapes it would suggest a number that does not describe them.
        if (i.loading.shape == member::MomentShape::Linear) shape += ", &psi; = " + number(i.loading.endMomentRatio);
        quantityRow("M<sub>u,Ed</sub>", "", message(text::diagram) + ": " + shape);
        // The height is taken from the result of the lateral-torsional check, while the input
        // supplies only the position in words. Both are shown so that the sign of the height can
        // be judged against the position.
        quantityRow("z<sub>g</sub>", amount(m.lateralTorsional.loadHeight, Quantity::Length),
                    message(text::loadsAt) + " " + message(text::firstLoadPosition + static_cast<int>(i.loadAt)));
        const auto curveRow = [&](std::string_view symbol, bool checked, member::BucklingCurve c,
                                  std::string_view notChecked) {
            std::string note = message(text::curve) + " ";
            appendEscaped(note, member::curveName(c));
            // The curve noted above is discarded when the check was not made, so that no curve is
            // quoted for it. The reason is added only if there is one; the rows about u and v pass
            // none and show the bare words.
            if (!checked) {
                note = message(text::notCheckedWord);
                if (!notChecked.empty()) appendEscaped(note.append(": "), notChecked);
            }
            quantityRow(symbol, "", note);
        };
        curveRow("N<sub>b,u</sub>", m.aboutU.checked, m.aboutU.curve, {});
        curveRow("N<sub>b,v</sub>", m.aboutV.checked, m.aboutV.curve, {});
        curveRow("N<sub>b,T</sub>", m.torsional.checked, m.torsional.curve, m.torsional.notChecked);
        curveRow("M<sub>b</sub>", m.lateralTorsional.checked, m.lateralTorsional.curve, m.lateralTorsional.notChecked);
        if (m.lateralTorsional.checked)
            quantityRow("n", std::to_string(m.lateralTorsional.elements), message(text::elements));
        raw("</table>\n</div>\n");
    }

    void result() {
        raw("<div class=\"check\">\n");
        heading(2, text::resultTitle);
        raw("<p class=\"verdict\">");
        say(check().passes ? text::sectionPasses : text::sectionFails);
        raw("</p>\n");
        // Without a governing row there is no largest utilisation to name, so the verdict stands
        // alone.
        if (const CheckRow* g = check().governingRow()) {
            raw("<table>\n");
            labelRow(message(text::largest), "<b>" + utilisationText(g->utilisation, decimal_) + "</b>");
            labelRow(message(text::governingCheck), "<b>" + rowName(*g) + "</b>");
            raw("</table>\n");
        }
        raw("</div>\n");
    }

    void notChecked() {
        heading(2, text::notCheckedTitle);
        raw("<ul>\n");
        const auto item = [&](int n) {
            raw("<li>");
            say(n);
            raw("</li>\n");
        };
        // Member buckling and the welds are listed only when this report did not cover them. The
        // three items between them are written unconditionally, so whoever adds one of those
        // checks has to make its line conditional here.
        if (!memberChecked()) item(text::memberBuckling);
        item(text::patchLoading);
        item(text::serviceability);
        item(text::shearParallel);
        if (!check().weldsChecked) item(text::noWelds);
        raw("</ul>\n");
    }

    void choices() {
        heading(2, text::choicesTitle);
        raw("<ul>\n");
        const auto item = [&](const classify::StatedChoice& choice) {
            raw("<li>");
            // Zero means that no message was found, which is why no entry of choiceTexts may use
            // message 0. In that case the choice's own text is printed.
            int n = 0;
            for (const ChoiceText& t : choiceTexts)
                if (t.key == choice.key) n = t.message;
            if (n != 0)
                say(n);
            else
                escaped(choice.text);
            raw("</li>\n");
        };
        for (const classify::StatedChoice& choice : classify::statedChoices) item(choice);
        // The member choices are added whenever a member check was handed in, after those of the
        // section check.
        if (in_.member)
            for (const classify::StatedChoice& choice : member::memberChoices) item(choice);
        raw("</ul>\n");
    }

    void about() {
        heading(2, text::aboutTitle);
        raw("<table>\n<tr><th>");
        say(text::program);
        raw("</th><td>");
        // Version, command line and date are supplied by the caller and escaped. The date is not
        // read from a clock here, so the caller decides what it says.
        escaped(in_.version);
        raw("</td></tr>\n<tr><th>");
        say(text::commandLine);
        raw("</th><td><code>");
        escaped(in_.commandLine);
        raw("</code></td></tr>\n<tr><th>");
        say(text::date);
        raw("</th><td>");
        escaped(in_.date);
        raw("</td></tr>\n</table>\n");
    }
};

// The digits of a value rounded to four significant ones, and its decimal
// exponent: value = d.ddd * 10^exponent.
struct Rounded {
    bool negative = false;
    // Characters, not values: for 5971.4 they are '5', '9', '7' and '1', with the exponent 3.
    std::array<char, 4> digits{};
    int exponent = 0;
};

// Expects a finite value, since the text of an infinity has no digits at the places read below;
// fourSignificantDigits() sorts those out first. The exponent is read after the rounding, so a
// carry is already in it: 9999.6 becomes 1.000e+04, with the digits 1000 and the exponent 4.
Rounded rounded(double value) {
    std::array<char, 32> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, 3);
    const std::string_view s(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    Rounded r;
    std::size_t i = 0;
    if (s[i] == '-') {
        r.negative = true;
        ++i;
    }
    // Index i + 1 is the decimal point and is left out. The sign, if present, has already moved i
    // on by one.
    r.digits = {s[i], s[i + 2], s[i + 3], s[i + 4]};  // "d.ddd"
    const std::string_view exponent = s.substr(s.find('e') + 1);
    // from_chars accepts a minus sign but no plus sign, so the plus that a scientific exponent
    // carries has to be skipped, or the exponent would stay 0.
    std::from_chars(exponent.data() + (exponent[0] == '+' ? 1 : 0), exponent.data() + exponent.size(), r.exponent);
    return r;
}

}  // namespace

// Returns HTML, not plain text, because a value that is not finite gives a dash entity and a large
// or small one a superscript. It must be written without further escaping.
std::string fourSignificantDigits(double value, char decimalSeparator) {
    if (!std::isfinite(value)) return "&ndash;";
    // Below any magnitude a check works in (N, mm and their products) lies
    // only the rounding of a computed zero, such as a symmetric section's
    // axis angle of 1e-15 rad.
    if (std::fabs(value) < 1e-12) return "0";
    const Rounded r = rounded(value);
    std::string integer, fraction;
    std::string out = r.negative ? "-" : "";
    // Values that round to between 0.0001 and just under a million are written out, the rest as a
    // power of ten: 614933 reads 614900, while 614933000 reads 6.149 times 10 to the 8th.
    if (r.exponent >= -4 && r.exponent < 6) {
        // Positional: the digits around the decimal point, padded with zeros.
        for (int place = std::max(r.exponent, 0); place >= std::min(r.exponent - 3, 0); --place) {
            // Place 0 is the units digit, and negative places follow the decimal point. For
            // 0.04295 the exponent is -2: places 0 and -1 give k = -2 and -1 and so become zeros,
            // and places -2 to -5 take the digits 4, 2, 9 and 5. For 614933 the places 1 and 0
            // give k = 4 and 5, beyond the digits, and become zeros as well.
            const int k = r.exponent - place;  // index into the digits
            const char digit = k >= 0 && k < 4 ? r.digits[static_cast<std::size_t>(k)] : '0';
            (place >= 0 ? integer : fraction) += digit;
        }
    } else {
        // Only the fraction loses trailing zeros afterwards, so 3.160e6 reads 3.16 times 10 to the
        // 6th, and a fraction of zeros alone disappears together with its separator.
        integer = r.digits[0];
        fraction.assign(r.digits.begin() + 1, r.digits.end());
    }
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    out += integer;
    if (!fraction.empty()) out.append(1, decimalSeparator).append(fraction);
    // The same bounds as above must be used here: if the two tests differed, a number could lose
    // its power of ten or have it added to digits already written out.
    if (r.exponent < -4 || r.exponent >= 6) out += "&middot;10<sup>" + std::to_string(r.exponent) + "</sup>";
    return out;
}

std::string utilisationText(double utilisation, char decimalSeparator) {
    if (!std::isfinite(utilisation)) return "&ndash;";
    // Thousandths, rounded up; a product that misses a whole number only by
    // the rounding of the division stays that number, and a utilisation
    // above 1 reads at least 1.001, since it fails.
    double thousandths = std::ceil(utilisation * 1000 * (1 - 1e-12));
    // The same small factor can pull a value barely above 1 back to 1000 thousandths. It would
    // then read 1.000 beside a verdict of failure, so it is lifted to 1001.
    if (utilisation > 1 && thousandths <= 1000) thousandths = 1001;
    // Rounding up a small negative value, for example -0.4, gives a negative zero. That compares
    // equal to zero, and the assignment replaces it with the positive one.
    if (thousandths == 0) thousandths = 0;  // no "-0.000"
    std::array<char, 40> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.3f", thousandths / 1000);
    std::string s = buffer.data();
    for (char& c : s)
        if (c == '.') c = decimalSeparator;
    return s;
}

// The Report exists only for this call, so its reference to the input cannot outlive the caller's
// object, and write() runs just once on it.
std::string calculationReport(const ReportInput& input) { return Report(input).write(); }

}  // namespace lomi::output

#include "catalogue/criteria_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/search_criteria.h"
#include "catalogue/tests/screen_fixture.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/text_screen.h"
#include "graphics/screen_services/units.h"

namespace lomi::catalogue::testing {
namespace {

using services::testing::fromCp437;

// The 24 number fields by number: 2 r + column for the bounds of rows 0 to
// 10, then Lu and Lv.
constexpr int luField = 22, lvField = 23;

// Returns a reference, so one function both sets and reads a field, and a const criteria gives a
// const reference. Lu and Lv are caught first because 22 / 2 = 11 lies past the last bound row.
// Field 7, for example, is odd and 7 / 2 = 3, which makes it the upper bound of row 3.
template <typename Criteria>  // SearchCriteria, const or not
auto& fieldValue(Criteria& c, int field) {
    if (field == luField) return c.bucklingLengthU;
    if (field == lvField) return c.bucklingLengthV;
    return (field % 2 == 0 ? c.lower : c.upper)[static_cast<std::size_t>(field / 2)];
}

// Screen position of a field: work-area row 4 + r and column 24 or 44.
int screenRow(int row) { return row + 4 + 5; }
// Field positions are turned into screen positions: row 0, column 0 is at screen row 9, column 25,
// and the name field in row 13, column 1 is at row 22, column 45.
int screenColumn(int column) { return (column == 0 ? 24 : 44) + 1; }

class CriteriaEditor : public CatalogueScreenTest {
protected:
    // Runs the editor command on the text screen in this unit.
    void edit(const std::string& keys, int unit = 0) {
        startPc(keys);
        ASSERT_TRUE(services::setUpTextScreen());
        platform::pc().setWrap(false);  // as the main screen leaves it
        ASSERT_TRUE(services::loadResidentTexts());
        services::assignGraphicsRoles(services::colours(), 16, false);  // as the graphics probe at the start does
        services::setCurrentUnit(unit);
        EXPECT_EQ(editSearchCriteria(), 0);
    }
    // The last row of the work area, without the blanks around its text.
    std::u32string statusLine(int snapshot) const {
        std::u32string line = snapshots().at(static_cast<std::size_t>(snapshot)).text(24, 2, 77);
        line.erase(0,
                   line.find_first_not_of(U' ') == std::u32string::npos ? line.size() : line.find_first_not_of(U' '));
        line.erase(line.find_last_not_of(U' ') + 1);
        return line;
    }
    std::u32string shownField(int snapshot, int row, int column, int width = 11) const {
        return snapshots().at(static_cast<std::size_t>(snapshot)).text(screenRow(row), screenColumn(column), width);
    }
};

// In the keys, each quoted character counts as one key step, like a named key.
struct Typing {
    std::string name;
    int unit;
    std::string keys;
    std::vector<std::pair<int, double>> expected;  // fields that are not 0 afterwards
    std::vector<int> beeps = {};                   // the key steps typed before each beep
};

class TypingInFields : public CriteriaEditor, public ::testing::WithParamInterface<Typing> {};

TEST_P(TypingInFields, StoresTheValuesInMillimetreUnits) {
    const Typing& t = GetParam();
    edit(t.keys, t.unit);
    SearchCriteria expected;
    // All the other fields stay at their defaults and are compared too, so a value that lands in a
    // wrong field fails the case. DOUBLE_EQ leaves room for the rounding of the unit conversion.
    for (const auto& [field, value] : t.expected) fieldValue(expected, field) = value;
    for (int field = 0; field <= lvField; ++field)
        EXPECT_DOUBLE_EQ(fieldValue(searchCriteria(), field), fieldValue(expected, field)) << "field " << field;
    EXPECT_EQ(beeps(), t.beeps);
}

INSTANTIATE_TEST_SUITE_P(
    CriteriaEditor, TypingInFields,
    ::testing::Values(
        Typing{"AreaInMillimetres", 0, "\"1500\" Esc", {{0, 1500}}},
        Typing{"AreaInCentimetres", 1, "\"15\" Esc", {{0, 1500}}},
        Typing{"SecondMomentInCentimetres", 1, "Down \"2\" Esc", {{2, 20000}}},
        Typing{"ModulusInDecimetres", 2, "Down Down Down Down \"3\" Esc", {{8, 3e6}}},
        Typing{"HeightInMetres", 3, "Down Down Down Down Down Down Down \"0.3\" Esc", {{14, 300}}},
        Typing{"WeightIsNotScaled", 1, "Down Down Down Down Down Down \"500\" Esc", {{12, 500}}},
        Typing{"BucklingLengthInMetres", 3, "Up Up Up \"3\" Esc", {{luField, 3000}}},
        // Numbers read as in the dimension editor; what is not wholly a number,
        // or beyond any bound, beeps and stays in the field until it is
        // corrected, or until Esc gives the field its value from before.
        Typing{"DecimalCommaAndExponent", 0, "\"2,5e4\" Esc", {{0, 25000}}},
        Typing{"PointAndCapitalExponent", 0, "\"2.5E4\" Esc", {{0, 25000}}},
        Typing{"ExponentWithoutDigitsIsRefused", 0, "\"1e\" Enter Backspace \"3\" Esc", {{0, 13}}, {3}},
        Typing{
            "LettersAreRefusedUntilCleared", 0, "\"abc\" Enter Backspace Backspace Backspace \"4\" Esc", {{0, 4}}, {4}},
        Typing{"FortranExponentIsRefused", 0, "\"1.5D3\" Enter Backspace Backspace \"E3\" Esc", {{0, 1500}}, {6}},
        Typing{"RefusedFieldKeepsTheRow", 0, "\"12x\" Down Backspace Down \"7\" Esc", {{0, 12}, {2, 7}}, {4}},
        Typing{"BeyondADoubleIsRefused", 0, "\"1e400\" Tab Backspace Backspace \"5\" Esc", {{0, 1e45}}, {6}},
        Typing{"EscAfterARefusalGivesBackTheValueBefore", 0, "\"5\" Up Down \"abc\" Esc", {{0, 5}}},
        Typing{"EscAfterARefusalInAnEmptyFieldLeavesItEmpty", 0, "\"1e400\" Esc", {}},
        // Each character beyond a full field beeps and is told (the exponent
        // form is asked for); the eleven that fit stand.
        Typing{"OverLongNumberKeepsWhatFits",
               0,
               "\"12345678901234567\" Esc",
               {{0, 12345678901}},
               {12, 13, 14, 15, 16, 17}},
        Typing{"NegativeBecomesNothing", 0, "\"-5\" Esc", {}, {3}},
        Typing{"EnterAndDownGoToTheNextRow", 0, "\"5\" Enter \"6\" Down \"7\" Esc", {{0, 5}, {2, 6}, {4, 7}}},
        Typing{"UpFromTheFirstRowWrapsToTheName", 0, "Up Up \"7\" Esc", {{lvField, 7}}},
        Typing{"DownFromTheNameWrapsToTheFirstRow", 0, "Up Down \"7\" Esc", {{0, 7}}},
        Typing{"TabTakesTheOtherBound", 0, "Tab \"7\" Tab \"8\" Esc", {{1, 7}, {0, 8}}},
        Typing{"ColumnStaysWhenMoving", 0, "Tab Down \"7\" Esc", {{3, 7}}},
        Typing{"TabOnALengthRowKeepsItsField", 0, "Up Up Tab \"7\" Esc", {{lvField, 7}}},
        Typing{"TabOnALengthRowTurnsTheColumnAbove", 0, "Up Up Tab Up Up \"7\" Esc", {{21, 7}}},
        Typing{"ReplaceStateLeavesTheFieldAlone", 0, "\"4\" Up Down Left Backspace Esc", {{0, 4}}}),
    [](const auto& info) { return info.param.name; });

// Values are in millimetre units, because these cases run in unit 0 and nothing is scaled.
struct Preset {
    std::string name;
    std::string keys;
    double before;  // the lower bound of A
    double after;
};

class EditingInPlace : public CriteriaEditor, public ::testing::WithParamInterface<Preset> {};

// The field shows " 1.5000E+03"; the right arrow enters it at its second cell.
TEST_P(EditingInPlace, ChangesTheShownText) {
    const Preset& p = GetParam();
    searchCriteria().lowerBound(CriterionRow::A) = p.before;
    edit(p.keys);
    EXPECT_DOUBLE_EQ(searchCriteria().lowerBound(CriterionRow::A), p.after);
}

// Typing overwrites the cell under the cursor. Right then "2" turns " 1.5000E+03" into "
// 2.5000E+03", 2500. Three Rights put the cursor after the point, so Backspace leaves "
// 15000E+03", 1.5e7. In the first cell "4" gives "41.5000E+03", 41500, while "-" gives a negative
// number, stored as 0. Eleven Rights stop at the last cell: "1" makes the exponent +01, 15, and
// the "2" is dropped. A blank typed before any arrow key replaces the whole text.
INSTANTIATE_TEST_SUITE_P(
    CriteriaEditor, EditingInPlace,
    ::testing::Values(Preset{"OverwriteTheFirstDigit", "Right \"2\" Esc", 1500, 2500},
                      Preset{"BackspaceDeletesThePoint", "Right Right Right Backspace Esc", 1500, 1.5e7},
                      Preset{"BackspaceOnTheFirstCellDoesNothing", "Right Left Left Backspace \"-\" Esc", 1500, 0},
                      Preset{"LeftStopsAtTheFirstCell", "Right Left Left \"4\" Esc", 1500, 41500},
                      Preset{"TypingStopsAfterTheLastCell",
                             "Right Right Right Right Right Right Right Right Right Right Right "
                             "\"12\" Esc",
                             1500, 15},
                      Preset{"BlankFirstClearsTheField", "\" \" Esc", 1500, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(CriteriaEditor, ShowsStoredValuesInTheUnitAndTheEditedFieldInItsColours) {
    searchCriteria().lowerBound(CriterionRow::Iu) = 1.0e8;
    searchCriteria().namePrefix = "HEB";
    edit("Esc", 1);
    ASSERT_EQ(snapshots().size(), 1u);
    // 1.0e8 mm4 divided by 10^4 gives 1.0e4 cm4. The upper bound, which is 0, is shown blank.
    EXPECT_EQ(shownField(0, 1, 0), U" 1.0000E+04");
    EXPECT_EQ(shownField(0, 1, 1), std::u32string(11, U' '));
    EXPECT_EQ(shownField(0, 13, 1, 20), U"HEB" + std::u32string(17, U' '));

    const Snapshot& s = snapshots()[0];
    const std::u32string title = fromCp437(services::residentText(30));
    // centredColumn counts from 0 and the snapshot from 1, hence the + 1.
    EXPECT_EQ(s.text(6, services::centredColumn(static_cast<int>(title.size())) + 1, static_cast<int>(title.size())),
              title);
    // The heading and the labels of the bounds end inside the work area.
    for (int text = 15; text <= 26; ++text) {
        const std::u32string label = fromCp437(services::residentText(text));
        const int length = static_cast<int>(label.size());
        const int last = services::centredColumn(length) + length;  // screen column
        EXPECT_LE(last, 78) << "text " << text;
        // Texts 16 to 26 stand on screen rows 9 to 19, beside bound rows 0 to 10, with text 15 as
        // the heading above. Only the last ten characters are compared, so a label must have at
        // least ten: substr would throw on a shorter one.
        EXPECT_EQ(s.text(text - 15 + 8, last - 9, 10), label.substr(label.size() - 10)) << "text " << text;
    }
    const services::ColourScheme& scheme = services::colours();
    EXPECT_EQ(s.colours(screenRow(0), screenColumn(0)).background, scheme.criteriaEditBackground);
    EXPECT_EQ(s.colours(screenRow(1), screenColumn(0)).background, scheme.criteriaFieldBackground);
    // The last of the name field's 20 cells must be coloured too, though the name fills only
    // three.
    EXPECT_EQ(s.colours(screenRow(13), screenColumn(1) + 19).background, scheme.criteriaFieldBackground);
}

TEST_F(CriteriaEditor, ShowsAFieldThatReadsAsNothingBlankAndBeepsForANegativeOne) {
    edit("\"x\" Backspace Enter \"-5\" Up Esc");
    // One key a step: x, Backspace, Enter, -, 5, Up, Esc.
    EXPECT_EQ(beeps(), std::vector<int>{6}) << "one beep, on the Up that leaves the negative field";
    // Snapshot 3 follows the Enter that leaves the emptied field; snapshot 6 follows the Up,
    // before Esc, so the negative number is already gone from the screen.
    EXPECT_EQ(shownField(3, 0, 0), std::u32string(11, U' '));
    EXPECT_EQ(shownField(6, 1, 0), std::u32string(11, U' '));
}

// A refused field stays as typed, in the edit colours, the cursor where it
// was, and the status line says why until the text is edited.
TEST_F(CriteriaEditor, ARefusedFieldIsKeptForCorrectionAndSaysWhy) {
    edit("\"1,5x\" Enter Backspace Enter Esc");
    EXPECT_EQ(beeps(), std::vector<int>{5});
    const Snapshot& refused = snapshots().at(5);
    EXPECT_EQ(shownField(5, 0, 0), U"1,5x       ");
    EXPECT_EQ(refused.colours(screenRow(0), screenColumn(0)).background, services::colours().criteriaEditBackground);
    EXPECT_EQ(statusLine(5), fromCp437(services::readMessage(335)));
    EXPECT_EQ(statusLine(6), U"");
    EXPECT_EQ(shownField(7, 0, 0), U" 1.5000E+00");
    EXPECT_DOUBLE_EQ(searchCriteria().lowerBound(CriterionRow::A), 1.5);
}

// The twelfth digit of 1E11 is not taken: the status line says so at once,
// and the field is left with what it shows, the line cleared.
TEST_F(CriteriaEditor, AFullFieldSaysAtOnceThatTheExponentFormIsNeeded) {
    edit("\"100000000000\" Enter Esc");
    EXPECT_EQ(statusLine(11), U"");
    EXPECT_EQ(statusLine(12), fromCp437(services::readMessage(337)));
    EXPECT_EQ(statusLine(13), U"");
    EXPECT_EQ(beeps(), std::vector<int>{12});
}

TEST_F(CriteriaEditor, ANumberTooLargeSaysSo) {
    edit("\"1e400\" Down Esc");
    EXPECT_EQ(statusLine(6), fromCp437(services::readMessage(336)));
    EXPECT_EQ(searchCriteria().lowerBound(CriterionRow::A), 0);
}

TEST_F(CriteriaEditor, LeavingAtOnceKeepsEveryValueExactly) {
    SearchCriteria& c = searchCriteria();
    // Each value has more digits than the five a field shows, so storing a field again from its
    // text would change it.
    for (int field = 0; field <= lvField; ++field) fieldValue(c, field) = 1234.567 * (field + 1);
    c.namePrefix = "IPE";
    // c refers to the object the editor works on, so the comparison needs a copy.
    const SearchCriteria before = c;
    edit("Esc", 4);  // inches: dividing and multiplying back would not give every value again
    for (int field = 0; field <= lvField; ++field)
        EXPECT_EQ(fieldValue(c, field), fieldValue(before, field)) << "field " << field;
    EXPECT_EQ(c.namePrefix, "IPE");
    // Every bound is set here, and slenderness goes before the others as the key.
    EXPECT_EQ(c.primaryKey, keySlenderness);
}

struct NameCase {
    std::string name;
    std::string keys;
    std::string before;
    std::string after;
};

class NamePrefix : public CriteriaEditor, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NamePrefix, IsStoredWithoutTrailingBlanks) {
    const NameCase& n = GetParam();
    searchCriteria().namePrefix = n.before;
    edit(n.keys);
    EXPECT_EQ(searchCriteria().namePrefix, n.after);
}

// Up from row 0 reaches the name. Typing at once replaces the old prefix, so three blanks over
// "IPE" leave it empty; after three Rights the cursor stands behind "IPE" and "A" is added. Of 22
// letters typed, the last two find no room.
INSTANTIATE_TEST_SUITE_P(CriteriaEditor, NamePrefix,
                         ::testing::Values(NameCase{"TrailingBlanksRemoved", "Up \"HE  \" Esc", "", "HE"},
                                           NameCase{"BlanksOnlyGiveNoPrefix", "Up \"   \" Esc", "IPE", ""},
                                           NameCase{"InnerBlanksKept", "Up \"HE B\" Enter Esc", "", "HE B"},
                                           NameCase{"LeftUntouched", "Up Down Esc", "IPE 200", "IPE 200"},
                                           NameCase{"EditedInPlace", "Up Right Right Right \"A\" Esc", "IPE", "IPEA"},
                                           NameCase{"TwentyCharactersAtMost", "Up \"ABCDEFGHIJKLMNOPQRSTUV\" Esc", "",
                                                    "ABCDEFGHIJKLMNOPQRST"}),
                         [](const auto& info) { return info.param.name; });

struct KeyCase {
    std::string name;
    int keyBefore;
    std::string keys;
    int keyAfter;
};

class PrimaryKey : public CriteriaEditor, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PrimaryKey, IsChosenWhenTheEditorIsLeft) {
    const KeyCase& k = GetParam();
    searchCriteria().primaryKey = k.keyBefore;
    edit(k.keys);
    EXPECT_EQ(searchCriteria().primaryKey, k.keyAfter);
}

// Rows by Down presses from row 0: A 0, Iu 1, Iv 2, It 3, Wu 4, Wv 5, p 6,
// H 7, Sl 8, Sp 9, slenderness 10, Lu 11.
std::string downs(int n) {
    std::string keys;
    // The blank after each Down lets the next key be joined on directly.
    for (int k = 0; k < n; ++k) keys += "Down ";
    return keys;
}

// Two Downs and Tab set the upper bound of Iv, row 2, which gives key 3. With both A and
// slenderness bounded, slenderness wins although A comes first. Lu is no bound, and a bound
// cleared with a blank counts as none, so in both cases the key stays as it was.
INSTANTIATE_TEST_SUITE_P(CriteriaEditor, PrimaryKey,
                         ::testing::Values(KeyCase{"NoBoundKeepsThePreviousKey", 7, "Esc", 7},
                                           KeyCase{"UpperBoundCountsToo", 0, downs(2) + "Tab \"1\" Esc", 3},
                                           KeyCase{"SlendernessFirst", 0, "\"1\" " + downs(10) + "Tab \"1\" Esc",
                                                   keySlenderness},
                                           KeyCase{"BucklingLengthDoesNotCount", 4, downs(11) + "\"3000\" Esc", 4},
                                           KeyCase{"ClearedBoundKeepsThePreviousKey", 9, downs(6) + "\" \" Esc", 9}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lomi::catalogue::testing

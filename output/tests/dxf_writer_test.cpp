// The writer's constructs line by line, against the lines they must give.
#include "output/dxf_writer.h"

#include <gtest/gtest.h>

#include <functional>

#include "output/tests/dxf_test_support.h"

namespace lomi::output {
namespace {

using testing::RecordingStream;
using testing::splitLines;

// Runs the DXF writer's calls against a stream that keeps the lines it is given, and compares
// these with the exact lines expected. The single constructs sit in a table: each entry holds a
// callable that drives a fresh writer and the lines it must give, joined by newlines. Dimension
// texts have a table of their own, where the end of the output is compared and the entities before
// it are counted. Plain tests after them cover placed texts, the tables section, a long value and
// a stream that fails part way.
struct ConstructCase {
    const char* name;
    std::function<void(DxfWriter&)> write;
    const char* lines;  // '\n' between lines; "" for nothing
};

// The smallest text that gets written. Cases change single fields of it, so the groups in their
// expected lines that go beyond the basic ones come from those changes.
DxfText minimalText() {
    DxfText text;
    text.insertion = {1, 2, 0};
    text.layer = "MAIN";
    text.height = 2.5;
    text.text = "abc";
    return text;
}

// DXF goes in pairs of lines, a group code right-aligned in three columns and then its value. The
// padding of the values is compared too: flags such as group 70 in the header take three columns,
// and reals have four decimals and an exponent, so 150 reads 1.5000E+02.
const ConstructCase constructCases[] = {
    {"SectionAndHeader", [](DxfWriter& w) { w.writeHeader(0, 1); },
     "  0\nSECTION\n  2\nHEADER\n  9\n$FLATLAND\n 70\n  0\n  9\n$FILLMODE\n 70\n  1\n  0\nENDSEC"},
    {"BlockTypeIsText",
     [](DxfWriter& w) {
         w.beginBlock("SECTION", {1, -2, 0});
         w.endBlock();
     },
     "  0\nBLOCK\n  2\nSECTION\n 70\n  0\n 10\n1.0000E+00\n 20\n-2.0000E+00\n 30\n0.0000E+00\n  0\nENDBLK"},
    {"LineWithoutColourOrLinetype",
     [](DxfWriter& w) {
         // The z of 9 at both ends must not show up: a line gets groups 10, 20, 11 and 21 and no
         // 30 or 31. Colour 0 and an empty linetype leave out groups 62 and 6.
         w.writeLine({0, 0, 9}, {150, -2, 9}, "PLAN", 0, "");
     },
     "  0\nLINE\n  8\nPLAN\n 10\n0.0000E+00\n 20\n0.0000E+00\n 11\n1.5000E+02\n 21\n-2.0000E+00"},
    {"LineColourInFourColumns",
     [](DxfWriter& w) {
         w.writeLine({0, 0, 0}, {1, 1, 0}, "VIEW", 5, "HIDDEN");
     },
     "  0\nLINE\n  8\nVIEW\n 62\n   5\n  6\nHIDDEN\n 10\n0.0000E+00\n 20\n0.0000E+00\n 11\n1.0000E+00\n 21\n"
     "1.0000E+00"},
    {"TraceCornersInArgumentOrder",
     [](DxfWriter& w) {
         // Corner n, counted from 0, takes the codes 10 + n, 20 + n and 30 + n. The numbers 1 to 9
         // tell the first three corners apart, so a swap among them fails; the fourth repeats the
         // third, which makes a triangle, and is still written.
         w.writeTrace({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {7, 8, 9}, "SECTION", 5);
     },
     "  0\nTRACE\n  8\nSECTION\n 62\n   5\n 10\n1.0000E+00\n 20\n2.0000E+00\n 30\n3.0000E+00\n 11\n4.0000E+00\n"
     " 21\n5.0000E+00\n 31\n6.0000E+00\n 12\n7.0000E+00\n 22\n8.0000E+00\n 32\n9.0000E+00\n 13\n7.0000E+00\n"
     " 23\n8.0000E+00\n 33\n9.0000E+00"},
    {"MinimalTextHasOnlyItsBasicGroups", [](DxfWriter& w) { w.writeText(minimalText()); },
     "  0\nTEXT\n  8\nMAIN\n 10\n1.0000E+00\n 20\n2.0000E+00\n 30\n0.0000E+00\n 40\n2.5000E+00\n  1\nabc"},
    {"StandardStyleIsNotWritten",
     [](DxfWriter& w) {
         DxfText text = minimalText();
         text.style = "STANDARD";
         w.writeText(text);
     },
     "  0\nTEXT\n  8\nMAIN\n 10\n1.0000E+00\n 20\n2.0000E+00\n 30\n0.0000E+00\n 40\n2.5000E+00\n  1\nabc"},
    {"AbsentTextWritesNothing",
     [](DxfWriter& w) {
         DxfText text = minimalText();
         // The text "abc" stays set, so it is the flag that suppresses the entity, not an empty
         // string.
         text.hasText = false;
         w.writeText(text);
     },
     ""},
    {"CentredTextWithEveryGroup",
     [](DxfWriter& w) {
         DxfText text = minimalText();
         text.colour = 4;
         // The rotation goes in as radians and comes out in group 50 as 90 degrees, while the
         // oblique angle of 15 is in degrees already and reaches group 51 unchanged.
         text.rotation = 1.570796326794895;
         text.widthFactor = 0.5;
         text.obliqueAngle = 15;
         text.style = "standard";  // only the exact name "STANDARD" is left out
         text.generationFlags = 2;
         text.justification = 1;
         text.alignment = {3, 4, 0};
         w.writeText(text);
     },
     "  0\nTEXT\n  8\nMAIN\n 62\n   4\n 10\n1.0000E+00\n 20\n2.0000E+00\n 30\n0.0000E+00\n 40\n2.5000E+00\n  1\nabc\n"
     " 50\n9.0000E+01\n 41\n5.0000E-01\n 51\n1.5000E+01\n  7\nstandard\n 71\n  2\n 72\n  1\n 11\n3.0000E+00\n"
     " 21\n4.0000E+00\n 31\n0.0000E+00"},
    {"RectangleFromItsFirstCorner",
     [](DxfWriter& w) {
         // The colour comes before the layer here, the other way round from writeLine. The sides
         // run (0,1), (2,1), (2,3), (0,3) and back, each starting where the one before ended.
         w.writeRectangle({0, 1, 0}, {2, 3, 0}, 0, "MAIN", "");
     },
     "  0\nLINE\n  8\nMAIN\n 10\n0.0000E+00\n 20\n1.0000E+00\n 11\n2.0000E+00\n 21\n1.0000E+00\n"
     "  0\nLINE\n  8\nMAIN\n 10\n2.0000E+00\n 20\n1.0000E+00\n 11\n2.0000E+00\n 21\n3.0000E+00\n"
     "  0\nLINE\n  8\nMAIN\n 10\n2.0000E+00\n 20\n3.0000E+00\n 11\n0.0000E+00\n 21\n3.0000E+00\n"
     "  0\nLINE\n  8\nMAIN\n 10\n0.0000E+00\n 20\n3.0000E+00\n 11\n0.0000E+00\n 21\n1.0000E+00"},
    {"DimensionWithCoincidingPointsWritesNothing",
     [](DxfWriter& w) {
         w.writeDimension({5, 5, 0}, {5, 5, 0}, 2, "QUOTE", 4, "CONTINUOUS", 0);
     },
     ""},
    // The line, a tick across each end (length h; the quarter turn written
    // to 16 digits leaves 1.6E-15 of cosine), a 45-degree stroke at
    // each end (length sqrt(2) h / 2), and no text for the value 0.
    {"DimensionOfValueZeroHasNoText",
     [](DxfWriter& w) {
         // With h = 2 the tick at P1 runs from y = 1 to y = -1 and the stroke from (0.5, 0.5) to
         // (-0.5, -0.5). The tiny x of 1.6155E-15 is part of the expected text, so a more exact
         // quarter turn in the writer would fail this case. At x = 10 it vanishes in the rounding.
         w.writeDimension({0, 0, 0}, {10, 0, 0}, 2, "QUOTE", 4, "", 0);
     },
     "  0\nLINE\n  8\nQUOTE\n 62\n   4\n 10\n0.0000E+00\n 20\n0.0000E+00\n 11\n1.0000E+01\n 21\n0.0000E+00\n"
     "  0\nLINE\n  8\nQUOTE\n 62\n   4\n 10\n1.6155E-15\n 20\n1.0000E+00\n 11\n1.6155E-15\n 21\n-1.0000E+00\n"
     "  0\nLINE\n  8\nQUOTE\n 62\n   4\n 10\n1.0000E+01\n 20\n1.0000E+00\n 11\n1.0000E+01\n 21\n-1.0000E+00\n"
     "  0\nLINE\n  8\nQUOTE\n 62\n   4\n 10\n5.0000E-01\n 20\n5.0000E-01\n 11\n-5.0000E-01\n 21\n-5.0000E-01\n"
     "  0\nLINE\n  8\nQUOTE\n 62\n   4\n 10\n1.0500E+01\n 20\n5.0000E-01\n 11\n9.5000E+00\n 21\n-5.0000E-01"},
};

class Constructs : public ::testing::TestWithParam<ConstructCase> {};

TEST_P(Constructs, WriteTheirLines) {
    RecordingStream stream;
    DxfWriter writer(stream);
    GetParam().write(writer);
    EXPECT_EQ(stream.lines, splitLines(GetParam().lines));
}

// The case names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(DxfWriter, Constructs, ::testing::ValuesIn(constructCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The text of a dimension stands on the left of P1 -> P2, its width
// estimated as n characters of h * 5/7, rotated with the line.
struct DimensionTextCase {
    const char* name;
    DxfPoint p1, p2;
    double value;
    const char* textLines;  // the TEXT entity that ends the dimension
};

// For h = 2 a character counts 10/7 wide. "-12.5" has five, 7.1429 in all, so the text starts at 5
// - 3.5714 = 1.4286, with the middle of the line, 5, in group 11. "150" has three and starts at 5
// - 2.1429 = 2.8571 along the upward line, whose left side is negative x, hence -0.4.
const DimensionTextCase dimensionTextCases[] = {
    {"NegativeValueOnTheLeft",
     {0, 0, 0},
     {10, 0, 0},
     -12.5,
     "  0\nTEXT\n  8\nQUOTE\n 62\n   4\n 10\n1.4286E+00\n 20\n4.0000E-01\n 30\n0.0000E+00\n 40\n2.0000E+00\n"
     "  1\n-12.5\n 41\n7.1429E-01\n  7\nMONOTXT\n 72\n  1\n 11\n5.0000E+00\n 21\n4.0000E-01\n 31\n0.0000E+00"},
    {"VerticalUpwardsTurnedByNinetyDegrees",
     {0, 0, 0},
     {0, 10, 0},
     150,
     "  0\nTEXT\n  8\nQUOTE\n 62\n   4\n 10\n-4.0000E-01\n 20\n2.8571E+00\n 30\n0.0000E+00\n 40\n2.0000E+00\n"
     "  1\n150\n 50\n9.0000E+01\n 41\n7.1429E-01\n  7\nMONOTXT\n 72\n  1\n 11\n-4.0000E-01\n 21\n5.0000E+00\n"
     " 31\n0.0000E+00"},
};

class DimensionTexts : public ::testing::TestWithParam<DimensionTextCase> {};

TEST_P(DimensionTexts, StandLeftOfTheLine) {
    RecordingStream stream;
    DxfWriter writer(stream);
    writer.writeDimension(GetParam().p1, GetParam().p2, 2, "QUOTE", 4, "CONTINUOUS", GetParam().value);
    const std::vector<std::string> expected = splitLines(GetParam().textLines);
    // Must hold before the next check, which steps back from the end by the expected length and
    // would otherwise leave the vector.
    ASSERT_GT(stream.lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(stream.lines.end() - static_cast<long>(expected.size()), stream.lines.end()),
              expected);
    // A line entity with a colour takes 14 lines, and the linetype adds the two of group 6.
    EXPECT_EQ(stream.lines.size() - expected.size(), 5u * 16u) << "five lines with colour and linetype before";
}

INSTANTIATE_TEST_SUITE_P(DxfWriter, DimensionTexts, ::testing::ValuesIn(dimensionTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The template gives layer, height, width and colour; the call gives the string and its anchor.
TEST(DxfWriter, PlacedTexts) {
    DxfText templateText;
    templateText.layer = "MAIN";
    templateText.height = 2;
    templateText.widthFactor = 0.5;
    templateText.colour = 5;
    {
        RecordingStream stream;
        DxfWriter(stream).writePlacedText(" \t  ", {1, 1, 0}, templateText);
        EXPECT_TRUE(stream.lines.empty()) << "a text of blanks writes nothing";
    }
    {
        RecordingStream stream;
        DxfWriter(stream).writePlacedText("ab  ", {1, 7, 0}, templateText);
        EXPECT_EQ(stream.lines, splitLines("  0\nTEXT\n  8\nMAIN\n 62\n   5\n 10\n1.0000E+00\n 20\n7.0000E+00\n 30\n"
                                           "0.0000E+00\n 40\n2.0000E+00\n  1\nab\n 41\n5.0000E-01"));
    }
    {
        // Centred: moved left by half of 4 characters of 2 * 0.5, aligned on the anchor.
        templateText.justification = 1;
        // Group 10 gets 10 - 4 / 2 = 8 while group 11 keeps the anchor's 10. The template stays
        // centred from here on, so a left-aligned case has to come before this block.
        RecordingStream stream;
        DxfWriter(stream).writePlacedText("abcd", {10, 7, 0}, templateText);
        EXPECT_EQ(stream.lines,
                  splitLines("  0\nTEXT\n  8\nMAIN\n 62\n   5\n 10\n8.0000E+00\n 20\n7.0000E+00\n 30\n0.0000E+00\n"
                             " 40\n2.0000E+00\n  1\nabcd\n 41\n5.0000E-01\n 72\n  1\n 11\n1.0000E+01\n 21\n"
                             "7.0000E+00\n 31\n0.0000E+00"));
    }
}

TEST(DxfWriter, TablesInTheirOrderWithEmptyBigFont) {
    RecordingStream stream;
    // The layers are passed first, but the linetypes must be written first, since a layer refers
    // to its linetype by name. Group 73 is the number of dash lengths, 2, and group 40 is the
    // pattern length as passed, 4, not a sum of the dashes. The empty big font still takes a line
    // after code 4, or the pairs would slip by one.
    DxfWriter(stream).writeTables({{"0", 5, 0, "CONTINUOUS"}}, {{"HIDDEN", "_ _ _ _", 65, 4, {2.5, -2.5}}},
                                  {{"MONOTXT", 64, "MONOTXT"}});
    EXPECT_EQ(stream.lines,
              splitLines("  0\nSECTION\n  2\nTABLES\n"
                         "  0\nTABLE\n  2\nLTYPE\n 70\n    1\n  0\nLTYPE\n  2\nHIDDEN\n 70\n  0\n  3\n_ _ _ _\n"
                         " 72\n   65\n 73\n    2\n 40\n4.0000E+00\n 49\n2.5000E+00\n 49\n-2.5000E+00\n  0\nENDTAB\n"
                         "  0\nTABLE\n  2\nLAYER\n 70\n    1\n  0\nLAYER\n  2\n0\n 70\n  0\n 62\n  5\n  6\n"
                         "CONTINUOUS\n  0\nENDTAB\n"
                         "  0\nTABLE\n  2\nSTYLE\n 70\n    1\n  0\nSTYLE\n  2\nMONOTXT\n 70\n   64\n 40\n0.0000E+00\n"
                         " 41\n7.1429E-01\n 50\n0.0000E+00\n 71\n  0\n 42\n0.0000E+00\n  3\nMONOTXT\n  4\n\n"
                         "  0\nENDTAB\n  0\nENDSEC"));
}

TEST(DxfWriter, LongValuesAreWrittenWhole) {
    RecordingStream stream;
    const std::string name(200, 'x');
    DxfWriter(stream).beginSection(name);
    // Code 0, SECTION, code 2 and the name: four lines, checked before the fourth is indexed.
    ASSERT_EQ(stream.lines.size(), 4u);
    EXPECT_EQ(stream.lines[3], name);
}

// A line that cannot be written ends the drawing there: the writer writes
// nothing after it, says so, and leaves the stream to its caller.
TEST(DxfWriter, AFailedLineStopsTheWritingAndIsReported) {
    // The stream takes three lines, so the header breaks off after the code 2 and its value HEADER
    // is already lost.
    RecordingStream stream(3);
    DxfWriter writer(stream);
    EXPECT_FALSE(writer.failed());
    writer.writeHeader(0, 1);
    EXPECT_TRUE(writer.failed());
    writer.writeEndOfFile();
    EXPECT_EQ(stream.lines, splitLines("  0\nSECTION\n  2"));
    EXPECT_EQ(stream.closes, 0);
}

}  // namespace
}  // namespace lomi::output

// Lengths as a user types them, with what the dimension editor and the
// calculator make of each: the two apply the same checks, so one table
// drives the tests of both. Every row is typed as the web thickness T of a
// type-2 T section (the editor offers B 150, F 15, H 100; the calculator
// gets the same) or, where `weld` is set, as its weld leg.
#pragma once

namespace lomi::test_support {

struct TypedLength {
    const char* name;
    const char* typed;
    bool weld;
    // Accepted: the millimetres stored. Refused: the editor's message and
    // what the calculator's error says.
    double accepted;
    int editorMessage;
    const char* calculatorSays;
};

inline constexpr double refused = -1;
inline constexpr const char* notANumber = "is not a finite number";
inline constexpr const char* outsideTheRange = "is outside 0.001 mm to 1000000 mm (message 2)";

inline constexpr TypedLength typedLengths[] = {
    {"PointDecimal", "1.5", false, 1.5, 0, nullptr},
    {"CommaDecimal", "1,5", false, 1.5, 0, nullptr},
    {"SmallestLength", "0.001", false, 0.001, 0, nullptr},
    {"BeyondAnyDouble", "1e400", false, refused, 2, notANumber},
    {"BelowAnyDouble", "-1e400", false, refused, 2, notANumber},
    {"BeyondSinglePrecision", "4e30", false, refused, 2, outsideTheRange},
    {"TwoKilometres", "2e6", false, refused, 2, outsideTheRange},
    {"TenthOfAMicron", "1e-4", false, refused, 2, outsideTheRange},
    {"NotANumber", "nan", false, refused, 3, notANumber},  // the editor takes no letters: an empty field is 0
    {"Infinity", "inf", false, refused, 3, notANumber},
    {"HugeWeld", "1e300", true, refused, 2, outsideTheRange},
    {"TinyWeld", "1e-5", true, refused, 2, outsideTheRange},
};

}  // namespace lomi::test_support

// Profile vocabulary shared by the whole program: types and families, the
// dimensions of each family, the 27 section properties, the 130-byte profile
// record, the plate-and-weld outline, the current-profile store and the
// memory of the last dimensions of every family.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace lomi::section {

// Status codes returned by the computations (0 is success).
inline constexpr int statusOk = 0;
inline constexpr int statusNoMemory = 1;
inline constexpr int statusNoShearCentre = 3;
inline constexpr int statusDegenerateSection = 6;  // the section analysis found no area or no extent
inline constexpr int statusNotFinite = 7;          // a property is no finite single-precision number

// ---------------------------------------------------------------------------
// Types and families

// A profile type, 1 to 9: 1-3 angle and T, 4-6 I and channel, 7-9 box.
using ProfileType = std::uint8_t;

enum class Family : std::uint8_t { P2, P3, P4 };

inline constexpr bool isProfileType(int type) { return type >= 1 && type <= 9; }

// The family of a valid profile type.
inline constexpr Family familyOf(ProfileType type) {
    return type <= 3 ? Family::P2 : (type <= 6 ? Family::P3 : Family::P4);
}

// "P2", "P3" or "P4".
std::string_view familyName(Family family);

// ---------------------------------------------------------------------------
// Dimensions

// The dimensions under their one-letter labels; Throat is the weld throat a
// (shown and entered as the weld leg "sl" = sqrt(2) * a).
enum class Dimension : std::uint8_t { H, T, L, B, F, C, S, W, X, Z, Throat };

inline constexpr std::size_t maxDimensionCount = 11;

// Number of dimensions a family stores: 6, 9 or 11.
std::size_t dimensionCount(Family family);

// The family's dimensions in storage order (editors, memory, catalogue).
std::span<const Dimension> storageOrder(Family family);

// The family's dimensions in the order screens and the listing show them.
std::span<const Dimension> screenOrder(Family family);

// Storage position of a dimension in the family, or -1 if it has none.
// Inline with its table: the computations and the checks ask it for every
// dimension they read.
inline constexpr std::array<std::array<std::int8_t, maxDimensionCount>, 3> storagePositions{{
    //  H  T   L  B  F   C   S  W   X   Z  a
    {{0, 1, -1, 2, 3, -1, -1, 4, -1, -1, 5}},
    {{0, 1, -1, 2, 3, 4, 5, 6, 7, -1, 8}},
    {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
}};
constexpr int storagePosition(Family family, Dimension dimension) {
    return storagePositions[static_cast<std::size_t>(family)][static_cast<std::size_t>(dimension)];
}

// Screen label: "H", "T", ... and "sl" for the weld.
std::string_view screenLabel(Dimension dimension);

// Column header of the catalogue files ("H", "h", "hh", "B", "b", ..., "sg").
std::string_view catalogueColumn(Dimension dimension);

// The dimensions of one profile in millimetres, held in the family's storage
// order. Reading a dimension the family does not have gives 0.
struct DimensionSet {
    Family family = Family::P2;
    std::array<double, maxDimensionCount> values{};

    double get(Dimension dimension) const {
        const int position = storagePosition(family, dimension);
        return position < 0 ? 0.0 : values[static_cast<std::size_t>(position)];
    }
    void set(Dimension dimension, double value) {  // asserts the family has it
        const int position = storagePosition(family, dimension);
        assert(position >= 0 && "the family has no such dimension");
        if (position >= 0) values[static_cast<std::size_t>(position)] = value;
    }
    bool has(Dimension dimension) const { return storagePosition(family, dimension) >= 0; }
};

DimensionSet makeDimensionSet(Family family);

// The dimensions under their letters, for formulas that read several of them;
// a dimension the family does not have reads 0, `throat` is the weld throat a.
struct DimensionLetters {
    double H = 0, T = 0, L = 0, B = 0, F = 0, C = 0, S = 0, W = 0, X = 0, Z = 0, throat = 0;
};

DimensionLetters lettersOf(const DimensionSet& dimensions);

// The same letters, each rounded to single precision (carried in double).
DimensionLetters singleLettersOf(const DimensionSet& dimensions);

// Thinnest plate of the profile: min(T, F) for P2, min(T, F, S) for P3,
// min(F, T, S, L) for P4.
double smallestPlateThickness(const DimensionSet& dimensions);

// 0.7 * thinnest plate / sqrt(2): a weld leg of 0.7 times the thinnest plate.
double defaultWeldThroat(const DimensionSet& dimensions);

// Largest absolute dimension of the profile times 1e-9: comparisons between
// typed values and values derived from them allow this much so that binary
// rounding cannot decide them.
double comparisonTolerance(const DimensionSet& dimensions);

// ---------------------------------------------------------------------------
// Section properties

// The 27 properties in their fixed order (catalogue, index files).
enum class Property : std::uint8_t {
    A,
    Ix,
    Iy,
    Ixy,
    Wu,
    Wv,
    ix,
    iy,
    Wplx,
    Wply,
    It,
    alpha,
    p,
    H,
    Iu,
    Iv,
    iu,
    iv,
    xcT,
    ycT,
    XcT,
    YcT,
    Xg,
    Yg,
    Ob,
    Sl,
    Sp
};

inline constexpr std::size_t propertyCount = 27;

// Name of a property as screens and files show it ("A" ... "Sp").
std::string_view propertyName(Property property);
std::string_view propertyName(std::size_t index);

// Single-precision values; computations work in double precision and round
// each value when storing it.
struct SectionProperties {
    std::array<float, propertyCount> values{};

    float& operator[](Property property) { return values[static_cast<std::size_t>(property)]; }
    float operator[](Property property) const { return values[static_cast<std::size_t>(property)]; }
    void store(Property property, double value) { (*this)[property] = static_cast<float>(value); }
};

// ---------------------------------------------------------------------------
// Profile record: 130 bytes, little-endian, also the head of every catalogue
// record. Offset 0: name (20 bytes, NUL padded, no terminator when full);
// 20: type; 21: reserved; 22 + 4 i: property i as IEEE single.

inline constexpr std::size_t recordSize = 130;
inline constexpr std::size_t nameLength = 20;

struct ProfileRecord {
    std::array<char, nameLength> name{};
    ProfileType type = 0;
    std::uint8_t reserved = 0;
    SectionProperties properties;
};

// The name up to its first NUL, never past 20 characters.
std::string_view recordName(const ProfileRecord& record);

// Sets the name, cut to 20 characters and padded with NUL.
void setRecordName(ProfileRecord& record, std::string_view name);

void encodeRecord(const ProfileRecord& record, std::span<std::uint8_t, recordSize> bytes);

enum class RecordStatus { Ok, TooShort, BadType };

// Decodes the first 130 bytes; on failure `record` is left unchanged.
[[nodiscard]] RecordStatus decodeRecord(std::span<const std::uint8_t> bytes, ProfileRecord& record);

// ---------------------------------------------------------------------------
// Outline: the plates and fillet welds the analysis integrates.

// Axis-parallel rectangle; corners counter-clockwise from the bottom-left one.
struct Plate {
    std::array<double, 4> x{};
    std::array<double, 4> y{};
};

// Right isosceles triangle: corners 0 and 2 end the legs, corner 1 is the
// right angle. An absent weld has all six values 0.
struct FilletWeld {
    std::array<double, 3> x{};
    std::array<double, 3> y{};
};

inline constexpr std::size_t maxPlates = 4;
inline constexpr std::size_t maxWelds = 4;

// Room for the largest family (four plates, four welds) so that building an
// outline never allocates.
struct SectionOutline {
    std::uint16_t plateCount = 0;
    std::uint16_t weldCount = 0;
    std::array<Plate, maxPlates> plates{};
    std::array<FilletWeld, maxWelds> welds{};
    std::uint16_t complete = 0;  // 1 once the family has built it
};

inline Plate makePlate(double left, double bottom, double right, double top) {
    return Plate{{left, right, right, left}, {bottom, bottom, top, top}};
}

// A weld from its corners (x0, y0), (x1, y1), (x2, y2).
inline FilletWeld makeWeld(double x0, double y0, double x1, double y1, double x2, double y2) {
    return FilletWeld{{x0, x1, x2}, {y0, y1, y2}};
}

// ---------------------------------------------------------------------------
// Current-profile store

class ProfileStore {
public:
    // Drops the current profile and makes room for one new one, which becomes
    // current. Returns false when memory runs out; the store is then empty.
    [[nodiscard]] bool replace();

    bool hasProfile() const { return currentIndex_ != 0; }
    std::uint16_t count() const { return count_; }
    std::uint16_t currentIndex() const { return currentIndex_; }
    ProfileType currentType() const { return currentType_; }
    void setCurrentType(ProfileType type) { currentType_ = type; }

    // The current record and outline; only while hasProfile().
    ProfileRecord& record();
    const ProfileRecord& record() const;
    SectionOutline& outline();
    const SectionOutline& outline() const;

private:
    std::uint16_t count_ = 0;
    std::unique_ptr<SectionOutline[]> outlines_;
    std::unique_ptr<ProfileRecord[]> records_;
    std::uint16_t currentIndex_ = 0;
    ProfileType currentType_ = 0;
};

// ---------------------------------------------------------------------------
// Last dimensions of every family, for the whole run.

class DimensionMemory {
public:
    DimensionMemory();  // the start values

    static DimensionSet startValues(Family family);

    const DimensionSet& get(Family family) const;
    void set(const DimensionSet& dimensions);  // into the entry of its family

    // Rewrites the two other families so that they describe the same section
    // in their own terms, each with the default weld of its new values.
    void seedFrom(Family family);

private:
    std::array<DimensionSet, 3> entries_;
};

// The seeding rule alone: `target`'s description of the section `source`.
DimensionSet seedFamily(const DimensionSet& source, Family target);

}  // namespace lomi::section

/*
 * Holds the per-family dimension tables, turns profile records into 130 bytes and back, and keeps
 * the current profile and the last dimensions used. The storage and screen tables here and the
 * position table in the header describe the same families, so a change to one order has to be made
 * in both places. A profile becomes current through ProfileStore::replace, after which record()
 * and outline() may be used. DimensionMemory keeps one entry per family and relies on seedFamily
 * to carry a section over from one family to the others.
 */
#include "section/profile.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <new>

#include "codec/byte_codec.h"

namespace lomi::section {

namespace {

using D = Dimension;

// Entry i names the dimension held in DimensionSet::values[i], so these three lists must be the
// inverse of storagePositions. For P2, W stands at index 4 here and its table entry is 4.
constexpr std::array<Dimension, 6> p2Storage{D::H, D::T, D::B, D::F, D::W, D::Throat};
constexpr std::array<Dimension, 9> p3Storage{D::H, D::T, D::B, D::F, D::C, D::S, D::W, D::X, D::Throat};
constexpr std::array<Dimension, 11> p4Storage{D::H, D::T, D::L, D::B, D::F, D::C, D::S, D::W, D::X, D::Z, D::Throat};

constexpr std::array<Dimension, 6> p2Screen{D::B, D::F, D::H, D::T, D::W, D::Throat};
constexpr std::array<Dimension, 9> p3Screen{D::B, D::F, D::C, D::S, D::H, D::T, D::W, D::X, D::Throat};
constexpr std::array<Dimension, 11> p4Screen{D::B, D::F, D::C, D::S, D::H, D::T, D::L, D::W, D::X, D::Z, D::Throat};

// Indexed by the enumerator's value, as are the catalogue columns below: a new or moved Dimension
// shifts both lists.
constexpr std::array<std::string_view, 11> screenLabels{"H", "T", "L", "B", "F", "C", "S", "W", "X", "Z", "sl"};
constexpr std::array<std::string_view, 11> catalogueColumns{"H", "h", "hh", "B", "b", "C", "c", "o1", "o2", "o3", "sg"};

// In the order of the Property enumerators, which is also the order of the values in a record.
constexpr std::array<std::string_view, propertyCount> propertyNames{
    "A",  "Ix", "Iy", "Ixy", "Wu",  "Wv",  "ix",  "iy",  "Wplx", "Wply", "It", "alpha", "p", "H",
    "Iu", "Iv", "iu", "iv",  "xcT", "ycT", "XcT", "YcT", "Xg",   "Yg",   "Ob", "Sl",    "Sp"};

std::size_t familyIndex(Family family) { return static_cast<std::size_t>(family); }

// Offsets of the record's fields.
constexpr std::size_t typeOffset = nameLength;
constexpr std::size_t reservedOffset = typeOffset + 1;
constexpr std::size_t propertiesOffset = reservedOffset + 1;
static_assert(propertiesOffset + 4 * propertyCount == recordSize);

// A NaN passes through unchanged, because its comparison with 0 is false.
double atLeastZero(double value) { return value < 0.0 ? 0.0 : value; }

// The letters from `value(dimension)`.
template <typename Value>
DimensionLetters lettersFrom(Value value) {
    // The values fill DimensionLetters by position, so this order must follow its members; a swap
    // would still compile.
    return {value(D::H), value(D::T), value(D::L), value(D::B), value(D::F),     value(D::C),
            value(D::S), value(D::W), value(D::X), value(D::Z), value(D::Throat)};
}

}  // namespace

std::string_view familyName(Family family) {
    switch (family) {
        case Family::P2: return "P2";
        case Family::P3: return "P3";
        case Family::P4: return "P4";
    }
    return "";
}

std::size_t dimensionCount(Family family) { return storageOrder(family).size(); }

std::span<const Dimension> storageOrder(Family family) {
    switch (family) {
        case Family::P2: return p2Storage;
        case Family::P3: return p3Storage;
        case Family::P4: return p4Storage;
    }
    return {};
}

std::span<const Dimension> screenOrder(Family family) {
    switch (family) {
        case Family::P2: return p2Screen;
        case Family::P3: return p3Screen;
        case Family::P4: return p4Screen;
    }
    return {};
}

std::string_view screenLabel(Dimension dimension) { return screenLabels[static_cast<std::size_t>(dimension)]; }

std::string_view catalogueColumn(Dimension dimension) { return catalogueColumns[static_cast<std::size_t>(dimension)]; }

DimensionSet makeDimensionSet(Family family) {
    DimensionSet set;
    set.family = family;
    return set;
}

DimensionLetters lettersOf(const DimensionSet& d) {
    return lettersFrom([&](Dimension dimension) { return d.get(dimension); });
}

// Going through float changes a value such as 0.1 to about 0.1000000015, and the double then
// carries that rounded value on.
DimensionLetters singleLettersOf(const DimensionSet& d) {
    return lettersFrom([&](Dimension dimension) -> double { return static_cast<float>(d.get(dimension)); });
}

// S and L are compared only for families that have them: get() returns 0 for a missing dimension,
// which would make the minimum 0.
double smallestPlateThickness(const DimensionSet& d) {
    double thinnest = std::min(d.get(D::T), d.get(D::F));
    if (d.family != Family::P2) thinnest = std::min(thinnest, d.get(D::S));
    if (d.family == Family::P4) thinnest = std::min(thinnest, d.get(D::L));
    return thinnest;
}

double defaultWeldThroat(const DimensionSet& dimensions) {
    return 0.7 * smallestPlateThickness(dimensions) / std::sqrt(2.0);
}

// Scales with the profile: a largest dimension of 1500 mm gives 1.5e-6 mm. If all dimensions are 0
// the tolerance is 0 as well.
double comparisonTolerance(const DimensionSet& dimensions) {
    double largest = 0.0;
    const std::size_t count = dimensionCount(dimensions.family);
    for (std::size_t i = 0; i < count; ++i) largest = std::max(largest, std::fabs(dimensions.values[i]));
    return 1e-9 * largest;
}

std::string_view propertyName(Property property) { return propertyNames[static_cast<std::size_t>(property)]; }

// An index past the last property gives an empty name; the overload taking a Property does no such
// check.
std::string_view propertyName(std::size_t index) {
    return index < propertyCount ? propertyNames[index] : std::string_view{};
}

// ---------------------------------------------------------------------------

std::string_view recordName(const ProfileRecord& record) {
    // The length test comes first because a full name has no NUL to stop at. The returned view
    // points into the record and lives no longer than it does.
    std::size_t length = 0;
    while (length < nameLength && record.name[length] != '\0') ++length;
    return {record.name.data(), length};
}

// The old name is wiped before the copy, so a shorter name leaves no trailing characters of it.
// For the same reason `name` must not be a view into this record's own name.
void setRecordName(ProfileRecord& record, std::string_view name) {
    record.name.fill('\0');
    std::copy_n(name.begin(), std::min(name.size(), nameLength), record.name.begin());
}

void encodeRecord(const ProfileRecord& record, std::span<std::uint8_t, recordSize> bytes) {
    codec::ByteWriter out(bytes);
    out.text(0, {record.name.data(), nameLength});
    out.u8(typeOffset, record.type);
    out.u8(reservedOffset, record.reserved);
    for (std::size_t i = 0; i < propertyCount; ++i) out.f32(propertiesOffset + 4 * i, record.properties.values[i]);
    assert(out.ok() && "the record's fields lie inside its 130 bytes");
}

// Fields are read into a local record that is assigned only at the end, which keeps the caller's
// record intact on an early return. Property values are taken as they are, without a check that
// they are finite.
RecordStatus decodeRecord(std::span<const std::uint8_t> bytes, ProfileRecord& record) {
    codec::ByteReader in(bytes);
    if (!in.holds(0, recordSize)) return RecordStatus::TooShort;
    ProfileRecord decoded;
    decoded.type = in.u8(typeOffset);
    // familyOf maps 0 to P2 and anything above 6 to P4, so a type outside 1 to 9 has to be stopped
    // here.
    if (!isProfileType(decoded.type)) return RecordStatus::BadType;
    std::ranges::copy(in.text(0, nameLength), decoded.name.begin());
    decoded.reserved = in.u8(reservedOffset);
    for (std::size_t i = 0; i < propertyCount; ++i) decoded.properties.values[i] = in.f32(propertiesOffset + 4 * i);
    assert(in.ok());
    record = decoded;
    return RecordStatus::Ok;
}

// ---------------------------------------------------------------------------

bool ProfileStore::replace() {
    // The old profile is released before the new one is allocated, so the two do not take up
    // memory together, but a failure cannot bring the old one back. References from record() or
    // outline() are invalid after this call. The current type is left as it was.
    outlines_.reset();
    records_.reset();
    count_ = 0;
    currentIndex_ = 0;
    outlines_.reset(new (std::nothrow) SectionOutline[1]);
    records_.reset(new (std::nothrow) ProfileRecord[1]);
    // One allocation may succeed and the other fail; both are dropped so that the store is empty,
    // with count and index still 0.
    if (!outlines_ || !records_) {
        outlines_.reset();
        records_.reset();
        return false;
    }
    count_ = 1;
    // The index counts from 1, since 0 means that there is no profile; the accessors subtract 1.
    currentIndex_ = 1;
    return true;
}

ProfileRecord& ProfileStore::record() {
    assert(hasProfile());
    return records_[currentIndex_ - 1];
}

const ProfileRecord& ProfileStore::record() const {
    assert(hasProfile());
    return records_[currentIndex_ - 1];
}

SectionOutline& ProfileStore::outline() {
    assert(hasProfile());
    return outlines_[currentIndex_ - 1];
}

const SectionOutline& ProfileStore::outline() const {
    assert(hasProfile());
    return outlines_[currentIndex_ - 1];
}

// ---------------------------------------------------------------------------

DimensionSet DimensionMemory::startValues(Family family) {
    DimensionSet set = makeDimensionSet(family);
    switch (family) {
        // Values follow the family's storage order, so the 40 is W and the 7 the throat. The array
        // places left over become 0.
        case Family::P2: set.values = {100, 10, 150, 15, 40, 7}; break;
        case Family::P3: set.values = {100, 10, 120, 12, 150, 15, 30, 60, 7}; break;
        case Family::P4: set.values = {1500, 50, 60, 900, 70, 600, 40, 245, 45, 400, 28}; break;
    }
    return set;
}

// The entries stand in the order of the Family enumerators, because familyIndex is used as the
// position.
DimensionMemory::DimensionMemory()
    : entries_{startValues(Family::P2), startValues(Family::P3), startValues(Family::P4)} {}

const DimensionSet& DimensionMemory::get(Family family) const { return entries_[familyIndex(family)]; }

void DimensionMemory::set(const DimensionSet& dimensions) { entries_[familyIndex(dimensions.family)] = dimensions; }

// Both targets are derived from the same source and not from one another, so the loop's order has
// no effect. The source family's own entry keeps its values, weld included.
void DimensionMemory::seedFrom(Family family) {
    const DimensionSet source = get(family);
    for (Family target : {Family::P2, Family::P3, Family::P4})
        if (target != family) set(seedFamily(source, target));
}

// A section of the same family comes back unchanged with its own weld; any other target gets a new
// default weld.
DimensionSet seedFamily(const DimensionSet& source, Family target) {
    if (target == source.family) return source;
    const double H = source.get(D::H), T = source.get(D::T);
    const double B = source.get(D::B), F = source.get(D::F);
    // A P2 source has one flange: the new bottom flange repeats the top one.
    const bool oneFlange = source.family == Family::P2;
    const double C = oneFlange ? B : source.get(D::C);
    const double S = oneFlange ? F : source.get(D::S);

    DimensionSet seeded = makeDimensionSet(target);
    seeded.set(D::H, H);
    seeded.set(D::T, T);
    seeded.set(D::B, B);
    seeded.set(D::F, F);
    switch (target) {
        // Half of the flange width that the web leaves over: B = 150 and T = 10 give 70. A web
        // thicker than the flange is wide gives 0, not a negative distance.
        case Family::P2: seeded.set(D::W, atLeastZero((B - T) / 2)); break;
        case Family::P3:
            seeded.set(D::C, C);
            seeded.set(D::S, S);
            seeded.set(D::W, atLeastZero((B - T) / 2));
            seeded.set(D::X, atLeastZero((C - T) / 2));
            break;
        case Family::P4:
            // The second web takes the thickness of the first, which is why Z below subtracts 2T.
            seeded.set(D::L, T);
            seeded.set(D::C, C);
            seeded.set(D::S, S);
            seeded.set(D::W, 0.0);
            seeded.set(D::X, 0.0);
            // The narrower flange sets the space between the webs: B = 120, C = 150 and T = 10
            // give 100.
            seeded.set(D::Z, atLeastZero(std::min(B, C) - 2 * T));
            break;
    }
    // Must come last, since the default throat is computed from the thicknesses just set; on a
    // fresh set it would be 0.
    seeded.set(D::Throat, defaultWeldThroat(seeded));
    return seeded;
}

}  // namespace lomi::section

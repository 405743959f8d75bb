/*
 * Pins down the fixed conventions around a profile: the order and labels of its dimensions, the
 * byte layout of its record, the single-profile store and the dimensions remembered for each
 * family. A record is encoded, inspected at known offsets and decoded again. A dimension set
 * placed in DimensionMemory is passed on by seedFrom to the other families, with the same rules
 * also tested directly through seedFamily. Each seeded family gets its weld from
 * defaultWeldThroat, which is tested last.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "section/tests/test_support.h"

namespace lomi::section {
namespace {

using namespace testing;

TEST(ProfileTypes, FamiliesStorageAndScreenOrder) {
    struct Row {
        Family family;
        std::vector<Dimension> storage, screen;
    };
    const Row rows[] = {
        {Family::P2, {D::H, D::T, D::B, D::F, D::W, D::Throat}, {D::B, D::F, D::H, D::T, D::W, D::Throat}},
        {Family::P3,
         {D::H, D::T, D::B, D::F, D::C, D::S, D::W, D::X, D::Throat},
         {D::B, D::F, D::C, D::S, D::H, D::T, D::W, D::X, D::Throat}},
        {Family::P4,
         {D::H, D::T, D::L, D::B, D::F, D::C, D::S, D::W, D::X, D::Z, D::Throat},
         {D::B, D::F, D::C, D::S, D::H, D::T, D::L, D::W, D::X, D::Z, D::Throat}},
    };
    for (const Row& row : rows) {
        const auto storage = storageOrder(row.family);
        EXPECT_EQ(std::vector<Dimension>(storage.begin(), storage.end()), row.storage);
        const auto screen = screenOrder(row.family);
        EXPECT_EQ(std::vector<Dimension>(screen.begin(), screen.end()), row.screen);
        // storagePosition must be the inverse of storageOrder, and it answers -1 for a dimension
        // the family does not have.
        for (std::size_t i = 0; i < row.storage.size(); ++i)
            EXPECT_EQ(storagePosition(row.family, row.storage[i]), static_cast<int>(i));
    }
    EXPECT_EQ(storagePosition(Family::P2, D::C), -1);
    EXPECT_EQ(storagePosition(Family::P3, D::Z), -1);
    for (int type = 1; type <= 9; ++type)
        EXPECT_EQ(familyOf(static_cast<ProfileType>(type)),
                  type <= 3 ? Family::P2 : (type <= 6 ? Family::P3 : Family::P4));
    EXPECT_FALSE(isProfileType(0));
    EXPECT_FALSE(isProfileType(10));
    // These labels differ from the enumerator names, so they cannot be derived from them: the
    // throat appears as sl, L is stored under hh and S under c.
    EXPECT_EQ(screenLabel(D::Throat), "sl");
    EXPECT_EQ(catalogueColumn(D::L), "hh");
    EXPECT_EQ(catalogueColumn(D::S), "c");
    EXPECT_EQ(propertyName(Property::A), "A");
    EXPECT_EQ(propertyName(Property::Wplx), "Wplx");
    EXPECT_EQ(propertyName(std::size_t{26}), "Sp");
}

ProfileRecord sampleRecord() {
    ProfileRecord record;
    // Twenty characters fill the name field completely and leave no room for a terminator, so
    // reading the name back must stop at the field's length.
    setRecordName(record, "HEB 300 welded, S355");  // exactly 20 characters
    record.type = 6;
    record.reserved = 0xA5;
    // Alternating signs and growing magnitudes make the values distinct, so a swapped or shifted
    // field shows up in the round trip. Sp is then set to 1 because its bit pattern is easy to
    // check byte by byte.
    for (std::size_t i = 0; i < propertyCount; ++i)
        record.properties.values[i] = static_cast<float>(std::pow(-1.5, static_cast<double>(i)) / 3);
    record.properties[Property::Sp] = 1.0f;
    return record;
}

TEST(ProfileRecordCodec, LayoutIsLittleEndianAndRoundTrips) {
    const ProfileRecord record = sampleRecord();
    std::array<std::uint8_t, recordSize> bytes{};
    encodeRecord(record, bytes);

    EXPECT_EQ(std::memcmp(bytes.data(), "HEB 300 welded, S355", 20), 0);
    EXPECT_EQ(bytes[20], 6);
    EXPECT_EQ(bytes[21], 0xA5);
    // Sp = 1.0f = 0x3F800000, the last field, at offset 22 + 4 * 26.
    EXPECT_EQ(bytes[126], 0x00);
    EXPECT_EQ(bytes[127], 0x00);
    EXPECT_EQ(bytes[128], 0x80);
    EXPECT_EQ(bytes[129], 0x3F);

    ProfileRecord decoded;
    ASSERT_EQ(decodeRecord(bytes, decoded), RecordStatus::Ok);
    EXPECT_EQ(recordName(decoded), "HEB 300 welded, S355");
    EXPECT_EQ(decoded.type, 6);
    EXPECT_EQ(decoded.reserved, 0xA5);
    // Exact comparison is right here: the codec moves bit patterns and does no arithmetic on them.
    for (std::size_t i = 0; i < propertyCount; ++i)
        EXPECT_EQ(decoded.properties.values[i], record.properties.values[i]) << propertyName(i);
}

TEST(ProfileRecordCodec, NamesAreCutAndPadded) {
    ProfileRecord record;
    setRecordName(record, "a name that is longer than twenty");
    EXPECT_EQ(recordName(record), "a name that is longe");
    // The shorter name is written over the longer one on purpose of the check: byte 19 held the
    // last letter of the cut name, so the rest of the field has to be cleared and not just
    // terminated.
    setRecordName(record, "IPE");
    EXPECT_EQ(recordName(record), "IPE");
    EXPECT_EQ(record.name[3], '\0');
    EXPECT_EQ(record.name[19], '\0');
}

TEST(ProfileRecordCodec, RefusesShortInputAndBadTypeWithoutTouchingTheRecord) {
    std::array<std::uint8_t, recordSize> bytes{};
    encodeRecord(sampleRecord(), bytes);
    ProfileRecord target;
    setRecordName(target, "kept");
    // One byte less than a full record is already too short. The name and type checked at the end
    // show that neither kind of refusal has written to the target.
    EXPECT_EQ(decodeRecord(std::span<const std::uint8_t>(bytes.data(), recordSize - 1), target),
              RecordStatus::TooShort);
    for (std::uint8_t badType : {0, 10, 255}) {
        bytes[20] = badType;
        EXPECT_EQ(decodeRecord(bytes, target), RecordStatus::BadType);
    }
    EXPECT_EQ(recordName(target), "kept");
    EXPECT_EQ(target.type, 0);
}

TEST(ProfileStore, StartsEmptyAndHoldsOneProfileAfterReplace) {
    ProfileStore store;
    EXPECT_FALSE(store.hasProfile());
    EXPECT_EQ(store.count(), 0);
    ASSERT_TRUE(store.replace());
    EXPECT_TRUE(store.hasProfile());
    EXPECT_EQ(store.count(), 1);
    // The index counts from 1, so the only profile is number 1 and not 0.
    EXPECT_EQ(store.currentIndex(), 1);
    // Marks the current record, so that the type of 0 after the second replace proves a fresh
    // record. The count staying at 1 shows that replace does not append.
    store.record().type = 4;
    ASSERT_TRUE(store.replace());  // a new design starts from a fresh record
    EXPECT_EQ(store.record().type, 0);
    EXPECT_EQ(store.count(), 1);
}

TEST(DimensionMemory, StartValues) {
    const DimensionMemory memory;
    EXPECT_EQ(memory.get(Family::P2).get(D::W), 40);
    EXPECT_EQ(memory.get(Family::P3).get(D::X), 60);
    const DimensionSet& p4 = memory.get(Family::P4);
    EXPECT_EQ(p4.get(D::H), 1500);
    EXPECT_EQ(p4.get(D::L), 60);
    EXPECT_EQ(p4.get(D::Z), 400);
    EXPECT_EQ(p4.get(D::Throat), 28);
}

TEST(DimensionMemory, SeedingFromATee) {
    DimensionMemory memory;
    // set takes no family argument, so the set itself must carry it. The call only stores the tee;
    // the other families change when seedFrom runs.
    memory.set(dimensionsOf(2, {{D::H, 200}, {D::T, 10}, {D::B, 150}, {D::F, 12}, {D::Throat, 5}}));
    memory.seedFrom(Family::P2);

    const DimensionSet& p3 = memory.get(Family::P3);
    EXPECT_EQ(p3.get(D::C), 150);
    EXPECT_EQ(p3.get(D::S), 12);
    // The web is centred on both flanges: (150 - 10) / 2 = 70.
    EXPECT_EQ(p3.get(D::W), 70);
    EXPECT_EQ(p3.get(D::X), 70);
    EXPECT_DOUBLE_EQ(p3.get(D::Throat), 0.7 * 10 / std::sqrt(2.0));

    const DimensionSet& p4 = memory.get(Family::P4);
    // The box takes two webs of the tee's thickness, flush with the flange edges: 150 - 2 * 10 =
    // 130 clear width, and no overhang in W and X.
    EXPECT_EQ(p4.get(D::Z), 130);
    EXPECT_EQ(p4.get(D::W), 0);
    EXPECT_EQ(p4.get(D::X), 0);
    EXPECT_EQ(p4.get(D::L), 10);
    EXPECT_EQ(p4.get(D::C), 150);
    EXPECT_EQ(p4.get(D::H), 200);
    // The source keeps its own weld; the seeded families get the default one.
    EXPECT_EQ(memory.get(Family::P2).get(D::Throat), 5);
}

TEST(DimensionMemory, SeedingClampsNegativeResultsAtZero) {
    // Flanges narrower than twice (and even once) the web thickness.
    const DimensionSet narrowI =
        dimensionsOf(6, {{D::H, 100}, {D::T, 12}, {D::B, 10}, {D::F, 3}, {D::C, 18}, {D::S, 4}, {D::W, 0}, {D::X, 0}});
    const DimensionSet box = seedFamily(narrowI, Family::P4);
    EXPECT_EQ(box.get(D::Z), 0);  // min(B, C) - 2T = -14
    EXPECT_EQ(box.get(D::C), 18);
    EXPECT_DOUBLE_EQ(box.get(D::Throat), 0.7 * 3 / std::sqrt(2.0));
    EXPECT_EQ(seedFamily(narrowI, Family::P2).get(D::W), 0);  // (B - T)/2 = -1

    const DimensionSet wideBottom = dimensionsOf(9, {{D::H, 100},
                                                     {D::T, 12},
                                                     {D::L, 8},
                                                     {D::B, 10},
                                                     {D::F, 2},
                                                     {D::C, 40},
                                                     {D::S, 5},
                                                     {D::W, 0},
                                                     {D::X, 0},
                                                     {D::Z, 0}});
    const DimensionSet i = seedFamily(wideBottom, Family::P3);
    // Each offset is clamped by itself: (10 - 12) / 2 = -1 becomes 0, while (40 - 12) / 2 = 14 is
    // kept.
    EXPECT_EQ(i.get(D::W), 0);
    EXPECT_EQ(i.get(D::X), 14);
    EXPECT_DOUBLE_EQ(i.get(D::Throat), 0.7 * 2 / std::sqrt(2.0));  // L is not a P3 plate
}

TEST(DefaultWeld, ThinnestPlateOfTheFamily) {
    // Only plate thicknesses compete for the minimum. The widths and heights left out of these
    // sets do not pull the result to 0.
    EXPECT_DOUBLE_EQ(defaultWeldThroat(dimensionsOf(1, {{D::T, 8}, {D::F, 6}})), 0.7 * 6 / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(defaultWeldThroat(dimensionsOf(6, {{D::T, 8}, {D::F, 9}, {D::S, 5}})), 0.7 * 5 / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(defaultWeldThroat(dimensionsOf(9, {{D::T, 8}, {D::F, 9}, {D::S, 7}, {D::L, 4}})),
                     0.7 * 4 / std::sqrt(2.0));
    // A bottom flange of zero thickness still counts as the thinnest plate, so an open box gets a
    // default throat of 0 and thus no weld.
    EXPECT_EQ(defaultWeldThroat(dimensionsOf(8, {{D::T, 8}, {D::F, 9}, {D::S, 0}})), 0);
}

}  // namespace
}  // namespace lomi::section

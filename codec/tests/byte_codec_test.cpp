#include "codec/byte_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

namespace lomi::codec {
namespace {

TEST(ByteCodec, WritesAndReadsLittleEndianAtExplicitOffsets) {
    std::array<std::uint8_t, 20> buffer{};
    ByteWriter out(buffer);
    out.u16(0, 0x1234);
    out.u32(2, 0xA1B2C3D4u);
    out.f32(6, 1.5f);
    out.f64(10, -2.25);
    out.u8(18, 0xFF);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(buffer[0], 0x34);
    EXPECT_EQ(buffer[1], 0x12);
    EXPECT_EQ(buffer[2], 0xD4);
    EXPECT_EQ(buffer[5], 0xA1);
    EXPECT_EQ((std::array<std::uint8_t, 4>{buffer[6], buffer[7], buffer[8], buffer[9]}),
              (std::array<std::uint8_t, 4>{0x00, 0x00, 0xC0, 0x3F}));  // IEEE 754 1.5f

    ByteReader in(buffer);
    EXPECT_EQ(in.u16(0), 0x1234);
    EXPECT_EQ(in.i16(0), 0x1234);
    EXPECT_EQ(in.u32(2), 0xA1B2C3D4u);
    EXPECT_EQ(in.i32(2), static_cast<std::int32_t>(0xA1B2C3D4u));
    EXPECT_EQ(in.f32(6), 1.5f);
    EXPECT_EQ(in.f64(10), -2.25);
    EXPECT_EQ(in.u8(18), 0xFF);
    EXPECT_TRUE(in.ok());
}

// Single bytes touch only their own byte, the last one included; signed
// values come back with their sign; an empty write at the end is inside.
TEST(ByteCodec, SingleBytesAndSignedValuesUpToTheLastByte) {
    std::array<std::uint8_t, 8> buffer{};
    ByteWriter out(buffer);
    out.i32(1, -123456789);
    out.i16(5, -2);
    out.u8(0, 0x5A);
    out.u8(7, 0xA5);
    out.bytes(8, {});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 8>{0x5A, 0xEB, 0x32, 0xA4, 0xF8, 0xFE, 0xFF, 0xA5}));

    ByteReader in(buffer);
    EXPECT_EQ(in.i32(1), -123456789);
    EXPECT_EQ(in.i16(5), -2);
    EXPECT_EQ(in.u8(7), 0xA5);
    EXPECT_TRUE(in.ok());
}

// Every read or write that would leave the bytes fails, including offsets so
// large that offset + length wraps round.
TEST(ByteCodec, ReadsAndWritesPastTheEndFailAndTouchNothing) {
    std::array<std::uint8_t, 8> buffer{1, 2, 3, 4, 5, 6, 7, 8};
    const std::size_t huge = std::numeric_limits<std::size_t>::max();
    {
        ByteReader in(buffer);
        EXPECT_EQ(in.u32(4), 0x08070605u);
        EXPECT_TRUE(in.ok());
        EXPECT_EQ(in.u32(5), 0u);
        EXPECT_FALSE(in.ok());
    }
    for (std::size_t offset : {std::size_t{7}, std::size_t{9}, huge, huge - 1}) {
        ByteReader in(buffer);
        in.u16(offset);
        EXPECT_FALSE(in.ok()) << offset;
        ByteReader spans(buffer);
        EXPECT_TRUE(spans.bytes(offset, 2).empty());
        EXPECT_FALSE(spans.ok());
    }
    ByteReader in(buffer);
    EXPECT_EQ(in.bytes(8, 0).size(), 0u);  // an empty piece at the end is inside
    EXPECT_TRUE(in.ok());
    EXPECT_FALSE(in.holds(huge, 2));

    ByteWriter out(buffer);
    out.f64(1, 0.0);
    EXPECT_FALSE(out.ok());
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    ByteWriter text(buffer);
    text.text(6, "abc");
    EXPECT_FALSE(text.ok());
    EXPECT_EQ(buffer[6], 7);
}

}  // namespace
}  // namespace lomi::codec

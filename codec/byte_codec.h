// Little-endian bytes at explicit offsets, bounds-checked: the one way the
// program reads and writes the records of its files (profile records,
// message file, catalogue and index files, font files). A read past the end
// fails instead of reading outside the bytes; the reader remembers the
// failure, so a codec can read a whole record and check once.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace lomi::codec {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    // True while every read so far lay inside the bytes.
    bool ok() const { return ok_; }
    // Whether `length` bytes at `offset` lie inside (without overflow).
    bool holds(std::size_t offset, std::size_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }

    std::uint8_t u8(std::size_t offset) { return static_cast<std::uint8_t>(unsignedAt(offset, 1)); }
    std::uint16_t u16(std::size_t offset) { return static_cast<std::uint16_t>(unsignedAt(offset, 2)); }
    std::uint32_t u32(std::size_t offset) { return static_cast<std::uint32_t>(unsignedAt(offset, 4)); }
    std::int16_t i16(std::size_t offset) { return static_cast<std::int16_t>(u16(offset)); }
    std::int32_t i32(std::size_t offset) { return static_cast<std::int32_t>(u32(offset)); }
    float f32(std::size_t offset) { return std::bit_cast<float>(u32(offset)); }
    double f64(std::size_t offset) { return std::bit_cast<double>(unsignedAt(offset, 8)); }

    // `length` bytes at `offset`; empty (and the reader failed) when they do
    // not lie inside.
    std::span<const std::uint8_t> bytes(std::size_t offset, std::size_t length) {
        if (!holds(offset, length)) {
            ok_ = false;
            return {};
        }
        return bytes_.subspan(offset, length);
    }
    std::string_view text(std::size_t offset, std::size_t length) {
        const auto span = bytes(offset, length);
        return {reinterpret_cast<const char*>(span.data()), span.size()};
    }

private:
    std::uint64_t unsignedAt(std::size_t offset, std::size_t length) {
        if (!holds(offset, length)) {
            ok_ = false;
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = length; i-- > 0;) value = value << 8 | bytes_[offset + i];
        return value;
    }

    std::span<const std::uint8_t> bytes_;
    bool ok_ = true;
};

// Writes into a buffer of fixed size, at explicit offsets; a write past the
// end writes nothing and fails the writer.
class ByteWriter {
public:
    explicit ByteWriter(std::span<std::uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    std::size_t size() const { return bytes_.size(); }

    void u8(std::size_t offset, std::uint8_t value) { unsignedAt(offset, 1, value); }
    void u16(std::size_t offset, std::uint16_t value) { unsignedAt(offset, 2, value); }
    void u32(std::size_t offset, std::uint32_t value) { unsignedAt(offset, 4, value); }
    void i16(std::size_t offset, std::int16_t value) { u16(offset, static_cast<std::uint16_t>(value)); }
    void i32(std::size_t offset, std::int32_t value) { u32(offset, static_cast<std::uint32_t>(value)); }
    void f32(std::size_t offset, float value) { u32(offset, std::bit_cast<std::uint32_t>(value)); }
    void f64(std::size_t offset, double value) { unsignedAt(offset, 8, std::bit_cast<std::uint64_t>(value)); }
    void bytes(std::size_t offset, std::span<const std::uint8_t> value) {
        if (!fits(offset, value.size())) return;
        if (!value.empty()) std::memcpy(bytes_.data() + offset, value.data(), value.size());
    }
    void text(std::size_t offset, std::string_view value) {
        bytes(offset, {reinterpret_cast<const std::uint8_t*>(value.data()), value.size()});
    }

private:
    bool fits(std::size_t offset, std::size_t length) {
        if (offset <= bytes_.size() && length <= bytes_.size() - offset) return true;
        ok_ = false;
        return false;
    }
    void unsignedAt(std::size_t offset, std::size_t length, std::uint64_t value) {
        if (!fits(offset, length)) return;
        for (std::size_t i = 0; i < length; ++i, value >>= 8) bytes_[offset + i] = static_cast<std::uint8_t>(value);
    }

    std::span<std::uint8_t> bytes_;
    bool ok_ = true;
};

}  // namespace lomi::codec

// Writing a whole host file so that no half-written file is ever left under
// its name: the bytes go beside it and are renamed over it once complete.
// Header-only, for the build tools as well as the program.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <system_error>

namespace lomi::platform {

// False (and no file left beside the target) when the bytes cannot be
// written or the rename fails.
[[nodiscard]] inline bool writeFileReplacing(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::filesystem::path part = file;
    part += ".part";
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (!out) return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const bool closed = std::fclose(out) == 0;
    std::error_code error;
    if (written && closed) std::filesystem::rename(part, file, error);
    if (!written || !closed || error) {
        std::filesystem::remove(part, error);
        return false;
    }
    return true;
}

}  // namespace lomi::platform

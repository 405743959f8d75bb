// The one-byte key with which every text of the message file is scrambled.
// Shared by the message compiler and the reader so the two cannot drift apart.
#pragma once

#include <cstdint>

namespace lomi::services {

constexpr std::uint8_t messageKey = 0xA7;

}  // namespace lomi::services

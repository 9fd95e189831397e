// Little-endian numbers in byte buffers, and the four-byte alignment of
// version blocks and ELF tables. Plain C++.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vel {

inline constexpr std::size_t Align4(std::size_t N) {
    return (N + 3) & ~std::size_t{3};
}

inline std::uint16_t Read16(const std::uint8_t* P) {
    return static_cast<std::uint16_t>(P[0] | (P[1] << 8));
}

inline std::uint32_t Read32(const std::uint8_t* P) {
    return static_cast<std::uint32_t>(P[0]) | (static_cast<std::uint32_t>(P[1]) << 8) |
           (static_cast<std::uint32_t>(P[2]) << 16) | (static_cast<std::uint32_t>(P[3]) << 24);
}

inline std::uint64_t Read64(const std::uint8_t* P) {
    return static_cast<std::uint64_t>(Read32(P)) |
           (static_cast<std::uint64_t>(Read32(P + 4)) << 32);
}

} // namespace vel

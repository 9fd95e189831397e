// Where the version block lives on Linux: a section of its own in the
// program's ELF file. Plain C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace vel {

// The ELF section that holds the block.
inline constexpr const char* VersionSectionName = ".velframe.version";

// Reads Size bytes at Offset of a file; false when they are not all there.
using TReadAt = std::function<bool(std::uint64_t Offset, void* Data, std::size_t Size)>;
// The contents of a named section of a 32- or 64-bit little-endian ELF file.
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
FindElfSection(const TReadAt& Read, std::uint64_t FileSize, std::string_view Name);

} // namespace vel

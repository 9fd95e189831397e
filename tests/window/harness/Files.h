// Reading what the program wrote: a whole file, and a value of its INI text.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vel::xharness {

// The bytes of the file at Path; empty when it cannot be read.
[[nodiscard]] std::string ReadFile(const std::filesystem::path& Path);

// The number after "Key=" in Section of an INI text (lines may end in CR LF),
// when the section holds the key.
[[nodiscard]] std::optional<int> IniValue(const std::string& Text, const std::string& Section,
                                          const std::string& Key);

} // namespace vel::xharness

// UTF-8 (the program's text) and UTF-16 code units, without any library:
// version blocks hold UTF-16LE on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vel {

// Appends code point C to Out in UTF-8 (surrogates too, in their three-byte form).
void AppendUtf8(std::string& Out, std::uint32_t C);
// UTF-8 as UTF-16 code units; a malformed byte becomes U+FFFD.
[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view S);
// UTF-16LE text (up to its first NUL) as UTF-8; unpaired surrogates become U+FFFD.
[[nodiscard]] std::string Utf16ToUtf8(const std::uint8_t* Data, std::size_t Size);

} // namespace vel

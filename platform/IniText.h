// The rules of INI text, on a file's contents in memory: reading a value and
// setting one while keeping every other byte (see platform/IniFiles.h for the
// format). Plain C++, no file is touched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vel {

// One value to write: its section, key and text.
struct TIniValue {
    std::string Section;
    std::string Ident;
    std::string Value;
};

// Case-insensitive equality of ASCII names (other bytes compare as they are).
[[nodiscard]] bool SameIniName(const std::string& A, const std::string& B);
// A signed 32-bit decimal integer: an optional "-", then digits; nothing else.
[[nodiscard]] bool ParseIniInteger(const std::string& Text, std::int32_t& Value);
// The contents after setting one value, as WriteString would write them.
[[nodiscard]] std::string IniWithValue(const std::string& Contents, const std::string& Section,
                                       const std::string& Ident, const std::string& Value);
// The contents after setting each value in turn, as that many calls of
// IniWithValue give them, in one pass over the text. Every value must be writable.
[[nodiscard]] std::string IniWithValues(const std::string& Contents,
                                        const std::vector<TIniValue>& Values);
// The value of a key, as ReadString reads it; nothing when the section or key is missing.
[[nodiscard]] std::optional<std::string>
IniValue(const std::string& Contents, const std::string& Section, const std::string& Ident);
// Every key of a section with its value, as ReadSectionValues reads them.
[[nodiscard]] std::vector<std::pair<std::string, std::string>>
IniSectionValues(const std::string& Contents, const std::string& Section);
// Whether a name or value can be written (no line breaks, no "=" in a key...).
[[nodiscard]] bool IniWritable(const std::string& Section, const std::string& Ident,
                               const std::string& Value);

} // namespace vel

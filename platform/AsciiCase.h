// Letters compared without case as the system's names are: only the ASCII
// letters A-Z and a-z fold; every other byte, UTF-8's included, and every
// other UTF-16 unit stays as it is, whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace vel {

[[nodiscard]] constexpr char AsciiUpper(char C) {
    return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C;
}
[[nodiscard]] constexpr char AsciiLower(char C) {
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}
[[nodiscard]] constexpr char16_t AsciiLower(char16_t C) {
    return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C - u'A' + u'a') : C;
}

[[nodiscard]] std::string AsciiUpper(std::string_view S);
[[nodiscard]] std::string AsciiLower(std::string_view S);
[[nodiscard]] bool SameIgnoringAsciiCase(std::string_view A, std::string_view B);
[[nodiscard]] bool StartsIgnoringAsciiCase(std::string_view S, std::string_view Prefix);

} // namespace vel

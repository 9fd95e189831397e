// UTF-8 inside the program, UTF-16 at the Win32 API (the W functions).
#pragma once

#include <string>
#include <string_view>

namespace vel {

// UTF-8 as UTF-16; a malformed byte becomes U+FFFD.
[[nodiscard]] std::wstring Widen(std::string_view Text);
// UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD.
[[nodiscard]] std::string Narrow(std::wstring_view Text);

} // namespace vel

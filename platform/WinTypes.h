// The integer types of the window-system operations. No Qt here.
#pragma once

#include <cstdint>

namespace vel {

using BOOL = std::int32_t;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using SHORT = std::int16_t;
using LONG = std::int32_t;
using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using COLORREF = std::uint32_t;

// Show commands of windows, with the values Windows gives them; beside
// <windows.h>, which makes them macros of the same values, those serve.
#ifndef SW_HIDE
inline constexpr int SW_HIDE = 0;
#endif
#ifndef SW_SHOWNORMAL
inline constexpr int SW_SHOWNORMAL = 1;
#endif
#ifndef SW_SHOWMAXIMIZED
inline constexpr int SW_SHOWMAXIMIZED = 3;
#endif

} // namespace vel

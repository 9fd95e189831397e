/*
 * Converts text between UTF-8 and UTF-16 with the Win32 conversion functions. Each direction makes
 * two calls: one measures the result, and one fills a string of that size. Empty input, or input
 * longer than INT_MAX units, gives an empty string, because the API takes its lengths as int.
 */
#include "platform/win32/Utf.h"

#include <windows.h>

#include <climits>

namespace vel {

// MultiByteToWideChar and WideCharToMultiByte replace what is malformed with
// U+FFFD unless told to fail (MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS).

std::wstring Widen(std::string_view Text) {
    if (Text.empty() || Text.size() > static_cast<std::size_t>(INT_MAX)) {
        return {};
    }
    const int size = static_cast<int>(Text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, Text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    // A length of 0 means the conversion failed. The string is then left empty, and the second
    // call is skipped.
    if (length > 0) {
        MultiByteToWideChar(CP_UTF8, 0, Text.data(), size, wide.data(), length);
    }
    return wide;
}

std::string Narrow(std::wstring_view Text) {
    if (Text.empty() || Text.size() > static_cast<std::size_t>(INT_MAX)) {
        return {};
    }
    const int size = static_cast<int>(Text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, Text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    // This mirrors Widen: a failed measurement leaves the result empty.
    if (length > 0) {
        WideCharToMultiByte(CP_UTF8, 0, Text.data(), size, narrow.data(), length, nullptr, nullptr);
    }
    return narrow;
}

} // namespace vel

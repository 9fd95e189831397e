// UTF-8 inside the program, UTF-16 at the Win32 API.
#include "platform/win32/Record.h"

namespace vel {

std::wstring WidenText(const std::string& Text) {
    if (Text.empty()) {
        return {};
    }
    // The first call only measures the UTF-16 length in code units, and the second writes into a
    // string of exactly that length. The empty case returns first, since a length of zero is not a
    // valid input to the conversion.
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), out.data(), n);
    return out;
}

// It works the same way in the other direction: it measures the UTF-8 length in bytes, then
// converts into a string sized to it.
std::string NarrowText(const std::wstring& Text) {
    if (Text.empty()) {
        return {};
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

} // namespace vel

// Shell requests: open an address or a document with the user's default
// program. Requests are fire-and-forget: the program is started detached,
// never through a command shell, and nothing waits for it.
#pragma once

#include "platform/Controls.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vel {

// Greater than 32 when the request was handed on.
using HINSTANCE = std::intptr_t;

// These constants have the values Windows gives them; beside <windows.h>,
// which makes them macros, its macros serve.
#ifndef SE_ERR_FNF
inline constexpr HINSTANCE SE_ERR_FNF = 2;
#endif
#ifndef SE_ERR_NOASSOC
inline constexpr HINSTANCE SE_ERR_NOASSOC = 31;
#endif

// The verb null, "" or "open" (the default action) on File: "mailto:" addresses
// go to the default mail program, anything else to the default opener for it.
// The owner window is not used. The show command cannot reach the started
// program through the desktop's openers, so it is a wish only.
HINSTANCE ShellExecuteA(HWND Wnd, const char* Operation, const char* File, const char* Parameters,
                        const char* Directory, int ShowCmd);
// The desktop has no window record here: null, which every request accepts as its owner.
HWND GetDesktopWindow();

// The program and arguments that serve a request.
struct TShellCommand {
    std::string Program;
    std::vector<std::string> Arguments;
    friend bool operator==(const TShellCommand&, const TShellCommand&) = default;
};
// What a request starts; empty when nothing can serve it (another verb,
// parameters, no file). Available tells whether a program is on the PATH.
[[nodiscard]] std::optional<TShellCommand>
ShellCommandFor(const char* Operation, const char* File, const char* Parameters,
                const std::function<bool(const std::string&)>& Available);

} // namespace vel

// Shell requests through ShellExecuteW: the address or document opened by
// the user's default program, shown as the request asks.
#include "platform/Shell.h"
#include "platform/win32/Record.h"

#include <shellapi.h>

namespace vel {

HINSTANCE ShellExecuteA(HWND Wnd, const char* Operation, const char* File, const char* Parameters,
                        const char* Directory, int ShowCmd) {
    auto wide = [](const char* Text) {
        return Text != nullptr ? std::optional<std::wstring>(Widen(Text)) : std::nullopt;
    };
    const auto operation = wide(Operation);
    const auto file = wide(File);
    const auto parameters = wide(Parameters);
    const auto directory = wide(Directory);
    auto ptr = [](const std::optional<std::wstring>& Text) {
        return Text ? Text->c_str() : nullptr;
    };
    const ::HINSTANCE result = ShellExecuteW(ToWnd(Wnd), ptr(operation), ptr(file), ptr(parameters),
                                             ptr(directory), ShowCmd);
    return reinterpret_cast<HINSTANCE>(result);
}

HWND GetDesktopWindow() {
    return ToHandle(::GetDesktopWindow());
}

} // namespace vel

// Shell requests through ShellExecuteW: the address or document opened by
// the user's default program, shown as the request asks. shell32.dll is
// loaded with the first request.
#include "platform/Shell.h"
#include "platform/win32/Record.h"
#include "platform/win32/SystemDll.h"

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
    static auto* const shellExecute =
        SystemFunction<decltype(::ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    if (shellExecute == nullptr) {
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_DLLNOTFOUND));
    }
    const ::HINSTANCE result = shellExecute(ToWnd(Wnd), ptr(operation), ptr(file), ptr(parameters),
                                            ptr(directory), ShowCmd);
    return reinterpret_cast<HINSTANCE>(result);
}

HWND GetDesktopWindow() {
    return ToHandle(::GetDesktopWindow());
}

} // namespace vel

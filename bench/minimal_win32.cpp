// The smallest Win32 program that shows a window: one plain overlapped window
// with a client area as large as the frame's (555 x 393), and a message loop.
// The Wine benchmark starts it beside velframe.exe. Built with MINIMAL_LAYERED
// the window is layered with a colour key, as the frame is; Wine then draws
// its caption and borders itself.
#include <windows.h>

namespace {

LRESULT CALLBACK WindowProc(HWND Wnd, UINT Message, WPARAM W, LPARAM L) {
    if (Message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(Wnd, Message, W, L);
}

} // namespace

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE, LPSTR, int Show) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = Instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = L"minimal";
    if (RegisterClassW(&windowClass) == 0) {
        return 1;
    }
    constexpr DWORD style = WS_OVERLAPPEDWINDOW;
    RECT outer{0, 0, 555, 393};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
#ifdef MINIMAL_LAYERED
    constexpr DWORD exStyle = WS_EX_LAYERED;
#else
    constexpr DWORD exStyle = 0;
#endif
    HWND window = CreateWindowExW(exStyle, L"minimal", L"minimal", style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                                  nullptr, nullptr, Instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
#ifdef MINIMAL_LAYERED
    SetLayeredWindowAttributes(window, RGB(1, 2, 3), 0, LWA_COLORKEY);
#endif
    ShowWindow(window, Show);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

// The screens: each monitor with its work area, and the virtual desktop.
#include "platform/Screens.h"
#include "platform/win32/Record.h"

#include <optional>

namespace vel {

namespace {

BOOL CALLBACK AddMonitor(HMONITOR Monitor, HDC /*Dc*/, LPRECT /*Rect*/, LPARAM Data) {
    auto& screens = *reinterpret_cast<std::vector<TScreenAreas>*>(Data);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(Monitor, &info)) {
        const RECT& m = info.rcMonitor;
        const RECT& w = info.rcWork;
        const TScreenAreas screen{{m.left, m.top, m.right, m.bottom},
                                  {w.left, w.top, w.right, w.bottom}};
        if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0) {
            screens.insert(screens.begin(), screen);
        } else {
            screens.push_back(screen);
        }
    }
    return TRUE;
}

} // namespace

std::vector<TRect> ScreenWorkAreas() {
    std::vector<TRect> areas;
    for (const TScreenAreas& screen : ScreenAreas()) {
        areas.push_back(screen.Work);
    }
    return areas;
}

std::vector<TScreenAreas> ScreenAreas() {
    std::vector<TScreenAreas> screens;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&screens));
    return screens;
}

namespace {

// Kept from one change of the displays to the next: a form asks for it on
// every change of its bounds, and each of the four metrics costs the window
// system a look at its display settings.
std::optional<TRect> KnownDesktop;

} // namespace

TRect VirtualDesktop() {
    if (!KnownDesktop) {
        const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        KnownDesktop = TRect{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                             top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    }
    return *KnownDesktop;
}

void ForgetVirtualDesktop() {
    KnownDesktop.reset();
}

} // namespace vel

// The screens: each monitor's work area, and the virtual desktop.
#include "platform/Screens.h"
#include "platform/win32/Record.h"

#include <optional>

namespace vel {

namespace {

BOOL CALLBACK AddMonitor(HMONITOR Monitor, HDC /*Dc*/, LPRECT /*Rect*/, LPARAM Data) {
    auto& areas = *reinterpret_cast<std::vector<TRect>*>(Data);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(Monitor, &info)) {
        const RECT& r = info.rcWork;
        const TRect area{r.left, r.top, r.right, r.bottom};
        if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0) {
            areas.insert(areas.begin(), area);
        } else {
            areas.push_back(area);
        }
    }
    return TRUE;
}

} // namespace

std::vector<TRect> ScreenWorkAreas() {
    std::vector<TRect> areas;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&areas));
    return areas;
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

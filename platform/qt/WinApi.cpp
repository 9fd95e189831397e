#include "platform/WinApi.h"

#include "platform/TestHooks.h"
#include "platform/qt/Widgets.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace vel {

// ---- modules ----------------------------------------------------------------

struct TModuleRecord {
    std::string Name;
    std::map<std::string, FARPROC> Exports;
    bool Loadable = true;
    std::map<std::string, bool> Hidden;
    int Loads = 0; // outstanding loads
    int TotalLoads = 0;
    int TotalFrees = 0;
};

namespace {

std::string Lower(std::string S) {
    std::transform(S.begin(), S.end(), S.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return S;
}

// The modules this program uses, and what it looks up in them.
std::vector<TModuleRecord>& Modules() {
    static std::vector<TModuleRecord> modules = [] {
        std::vector<TModuleRecord> m(1);
        m[0].Name = "user32.dll";
        m[0].Exports["SetLayeredWindowAttributes"] =
            reinterpret_cast<FARPROC>(&SetLayeredWindowAttributes);
        return m;
    }();
    return modules;
}

TModuleRecord* FindModule(const std::string& Name) {
    const std::string key = Lower(Name);
    for (auto& m : Modules()) {
        if (m.Name == key) {
            return &m;
        }
    }
    return nullptr;
}

} // namespace

HMODULE LoadLibraryA(const char* LibFileName) {
    TModuleRecord* m = LibFileName != nullptr ? FindModule(LibFileName) : nullptr;
    if (m == nullptr || !m->Loadable) {
        return nullptr;
    }
    ++m->Loads;
    ++m->TotalLoads;
    return m;
}

FARPROC GetProcAddress(HMODULE Module, const char* ProcName) {
    if (Module == nullptr || Module->Loads <= 0 || ProcName == nullptr) {
        return nullptr;
    }
    const auto it = Module->Exports.find(ProcName);
    if (it == Module->Exports.end() || Module->Hidden[ProcName]) {
        return nullptr;
    }
    return it->second;
}

BOOL FreeLibrary(HMODULE Module) {
    if (Module == nullptr || Module->Loads <= 0) {
        return FALSE;
    }
    --Module->Loads;
    ++Module->TotalFrees;
    return TRUE;
}

void testhooks::SetModuleLoadable(const std::string& Module, bool Loadable) {
    if (TModuleRecord* m = FindModule(Module)) {
        m->Loadable = Loadable;
    }
}

void testhooks::SetExportAvailable(const std::string& Module, const std::string& Proc,
                                   bool Available) {
    if (TModuleRecord* m = FindModule(Module)) {
        m->Hidden[Proc] = !Available;
    }
}

int testhooks::ModuleLoadCount(const std::string& Module) {
    const TModuleRecord* m = FindModule(Module);
    return m != nullptr ? m->TotalLoads : 0;
}

int testhooks::ModuleFreeCount(const std::string& Module) {
    const TModuleRecord* m = FindModule(Module);
    return m != nullptr ? m->TotalFrees : 0;
}

void testhooks::ResetModules() {
    for (auto& m : Modules()) {
        m.Loadable = true;
        m.Hidden.clear();
        m.Loads = m.TotalLoads = m.TotalFrees = 0;
    }
}

// ---- window styles and the colour key ---------------------------------------

LONG GetWindowLongA(HWND Wnd, int Index) {
    if (Wnd == nullptr || Index != GWL_EXSTYLE) {
        return 0;
    }
    return Wnd->ExStyle;
}

LONG SetWindowLongA(HWND Wnd, int Index, LONG NewLong) {
    if (Wnd == nullptr || Index != GWL_EXSTYLE) {
        return 0;
    }
    const LONG old = Wnd->ExStyle;
    Wnd->ExStyle = NewLong;
    if ((old & WS_EX_LAYERED) != 0 && (NewLong & WS_EX_LAYERED) == 0) {
        // A window that stops being layered loses its colour key.
        Wnd->ColorKeyed = false;
        Wnd->InvalidateShape();
    }
    return old;
}

BOOL SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, BYTE Alpha, DWORD Flags) {
    if (Wnd == nullptr || !Wnd->IsForm || (Wnd->ExStyle & WS_EX_LAYERED) == 0) {
        return FALSE;
    }
    Wnd->AlphaBlendValue = Alpha;
    Wnd->ColorKeyed = (Flags & LWA_COLORKEY) != 0;
    Wnd->ColorKey = Key & 0xFFFFFFU;
    Wnd->InvalidateShape();
    return TRUE;
}

// ---- the window's shape -----------------------------------------------------

void ApplyWindowShape(QWidget* Window, const QRegion* Region) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        // No X server (tests on the offscreen platform): Qt keeps the mask.
        Window->setMask(Region != nullptr ? *Region : QRegion());
        return;
    }
    xcb_connection_t* c = x11->connection();
    // The window's current native window: QWidget::winId() can lag behind a replaced one.
    const auto window = static_cast<xcb_window_t>(
        Window->windowHandle() != nullptr ? Window->windowHandle()->winId() : Window->winId());
    if (Region == nullptr) {
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_NONE);
    } else {
        std::vector<xcb_rectangle_t> rects;
        rects.reserve(static_cast<std::size_t>(Region->rectCount()));
        for (const QRect& r : *Region) {
            rects.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                             static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
        }
        // An empty list leaves nothing drawn and nothing taking input.
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                             XCB_CLIP_ORDERING_YX_BANDED, window, 0, 0,
                             static_cast<uint32_t>(rects.size()), rects.data());
    }
    // Qt does not flush this request itself; an idle frame would never send it.
    xcb_flush(c);
}

} // namespace vel

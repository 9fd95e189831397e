#include "platform/WinApi.h"

#include "platform/TestHooks.h"
#include "platform/qt/ColorKey.h"
#include "platform/qt/x11/ServerLook.h"
#include "platform/qt/Widgets.h"
#include "platform/qt/x11/X11.h"
#include "platform/qt/wayland/Wayland.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <list>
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
        return false;
    }
    --Module->Loads;
    ++Module->TotalFrees;
    return true;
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
    if (Wnd == nullptr || !Wnd->IsForm() || (Wnd->ExStyle & WS_EX_LAYERED) == 0) {
        return false;
    }
    Wnd->AlphaBlendValue = Alpha;
    Wnd->ColorKeyed = (Flags & LWA_COLORKEY) != 0;
    Wnd->ColorKey = Key & 0xFFFFFFU;
    Wnd->InvalidateShape();
    return true;
}

// ---- mouse buttons and window placement -------------------------------------

SHORT GetKeyState(int VirtKey) {
    Qt::MouseButton button = Qt::NoButton;
    switch (VirtKey) {
    case VK_LBUTTON:
        button = Qt::LeftButton;
        break;
    case VK_RBUTTON:
        button = Qt::RightButton;
        break;
    case VK_MBUTTON:
        button = Qt::MiddleButton;
        break;
    default:
        return 0;
    }
    // The high bit set: down.
    return (CurrentMouseButtons & button) != 0 ? static_cast<SHORT>(-128) : SHORT{0};
}

BOOL GetWindowPlacement(HWND Wnd, WINDOWPLACEMENT* Placement) {
    if (Wnd == nullptr || Wnd->IsForm() || Placement == nullptr ||
        Placement->length != sizeof(WINDOWPLACEMENT)) {
        return false;
    }
    Placement->flags = 0;
    Placement->showCmd = static_cast<UINT>(Wnd->Visible ? SW_SHOWNORMAL : SW_HIDE);
    Placement->ptMinPosition = {-1, -1};
    Placement->ptMaxPosition = {-1, -1};
    Placement->rcNormalPosition = Wnd->Control->BoundsRect();
    return true;
}

BOOL SetWindowPlacement(HWND Wnd, const WINDOWPLACEMENT* Placement) {
    if (Wnd == nullptr || Wnd->IsForm() || Placement == nullptr ||
        Placement->length != sizeof(WINDOWPLACEMENT)) {
        return false;
    }
    const TRect& r = Placement->rcNormalPosition;
    Wnd->Control->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    Wnd->Control->SetVisible(Placement->showCmd != static_cast<UINT>(SW_HIDE));
    return true;
}

// ---- the window's shape -----------------------------------------------------

namespace {

std::vector<xcb_rectangle_t> XRectangles(const QRegion& Region) {
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(static_cast<std::size_t>(Region.rectCount()));
    for (const QRect& r : Region) {
        rects.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                         static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
    }
    return rects;
}

void SetShape(xcb_connection_t* C, xcb_window_t Window, xcb_shape_op_t Op, const QRegion& Region) {
    const std::vector<xcb_rectangle_t> rects = XRectangles(Region);
    xcb_shape_rectangles(C, Op, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, Window, 0, 0,
                         static_cast<uint32_t>(rects.size()), rects.data());
}

// Unmapped windows of the server that hold shapes while one is being built:
// the shape in the making, a caption cut to its control, and the glyphs of
// the captions in use. A shape is then built by the server from these with
// a few small requests, whatever the size of the captions, and given to the
// window in one step.
class ShapeWorkshop {
public:
    explicit ShapeWorkshop(xcb_connection_t* C) : FC(C) {
        FWork = NewWindow();
        FCut = NewWindow();
    }

    void ShapeToGlyphs(xcb_window_t Window, const CaptionMask& Mask, QPoint Offset, bool Add) {
        Combine(Add ? XCB_SHAPE_SO_UNION : XCB_SHAPE_SO_SET, Window, GlyphWindow(Mask), Offset);
    }

    void Apply(xcb_window_t Window, const ShapePlan& Plan) {
        SetShape(FC, FWork, XCB_SHAPE_SO_SET, Plan.StartFull ? QRegion(Plan.Client) : QRegion());
        for (const ShapeStep& step : Plan.Steps) {
            const xcb_shape_op_t op = step.Painted ? XCB_SHAPE_SO_UNION : XCB_SHAPE_SO_SUBTRACT;
            if (!step.IsCaption) {
                SetShape(FC, FWork, op, step.Area);
                continue;
            }
            const xcb_window_t glyphs = GlyphWindow(step.Mask);
            const QRect bounds = step.Mask.Glyphs.boundingRect().translated(step.Offset);
            if (step.Clip.contains(bounds)) {
                Combine(op, FWork, glyphs, step.Offset);
            } else {
                SetShape(FC, FCut, XCB_SHAPE_SO_SET, QRegion(step.Clip));
                Combine(XCB_SHAPE_SO_INTERSECT, FCut, glyphs, step.Offset);
                Combine(op, FWork, FCut, QPoint());
            }
        }
        Combine(XCB_SHAPE_SO_SET, Window, FWork, QPoint());
    }

private:
    xcb_window_t NewWindow() {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(FC)).data;
        const xcb_window_t w = xcb_generate_id(FC);
        const uint32_t overrideRedirect = 1;
        xcb_create_window(FC, XCB_COPY_FROM_PARENT, w, screen->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        return w;
    }

    void Combine(xcb_shape_op_t Op, xcb_window_t Dest, xcb_window_t Source, QPoint Offset) {
        xcb_shape_combine(FC, Op, XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_BOUNDING, Dest,
                          static_cast<int16_t>(Offset.x()), static_cast<int16_t>(Offset.y()),
                          Source);
    }

    // The window that holds a caption's glyphs, made when first needed; the
    // least recently used go when more are kept than the caption cache holds.
    xcb_window_t GlyphWindow(const CaptionMask& Mask) {
        for (auto it = FGlyphs.begin(); it != FGlyphs.end(); ++it) {
            if (it->first == Mask.Id) {
                FGlyphs.splice(FGlyphs.begin(), FGlyphs, it);
                return it->second;
            }
        }
        const xcb_window_t w = NewWindow();
        SetShape(FC, w, XCB_SHAPE_SO_SET, Mask.Glyphs);
        FGlyphs.emplace_front(Mask.Id, w);
        constexpr std::size_t Capacity = 8;
        if (FGlyphs.size() > Capacity) {
            xcb_destroy_window(FC, FGlyphs.back().second);
            FGlyphs.pop_back();
        }
        return w;
    }

    xcb_connection_t* FC;
    xcb_window_t FWork = 0;
    xcb_window_t FCut = 0;
    std::list<std::pair<std::uint64_t, xcb_window_t>> FGlyphs;
};

} // namespace

namespace {

// The connection lives as long as the application.
ShapeWorkshop& Workshop(xcb_connection_t* C) {
    static ShapeWorkshop workshop(C);
    return workshop;
}

} // namespace

void ApplyWindowShapePlan(QWidget* Window, const ShapePlan& Plan) {
    xcb_connection_t* c = XConnection();
    if (c == nullptr) {
        const QRegion region = RegionOfPlan(Plan);
        ApplyWindowShape(Window, &region);
        return;
    }
    Workshop(c).Apply(static_cast<xcb_window_t>(Window->winId()), Plan);
    xcb_flush(c);
}

void ShapeToGlyphs(std::uint32_t Window, const CaptionMask& Mask, QPoint Offset, bool Add) {
    if (xcb_connection_t* c = XConnection()) {
        Workshop(c).ShapeToGlyphs(Window, Mask, Offset, Add);
    }
}

void ApplyWindowShape(QWidget* Window, const QRegion* Region) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (OnWayland()) {
        SetWaylandInputRegion(Window, Region);
        return;
    }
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

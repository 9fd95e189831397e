/*
 * Reports the first map of a top-level window with a given title, with the size and bounding shape
 * it had when mapped. The constructor watches the root's substructure; WaitFirstMap then reads
 * events, asks each new top-level window for its shape changes, and re-reads its shape after each
 * one, so that a matching map returns the last reading taken before it. Drain throws away pending
 * events and the list of windows that were already mapped when created; call it before the action
 * whose map is to be judged. HasHole then judges whether that shape leaves part of the window
 * bare.
 */
#include "harness/MapWatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <poll.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace vel::xharness {

namespace {

std::string TitleOf(Display* D, Window W) {
    // _NET_WM_NAME comes first and WM_NAME after; the first one that is set and not empty is the
    // title.
    for (const Atom property : {XInternAtom(D, "_NET_WM_NAME", False), XA_WM_NAME}) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(D, W, property, 0, 1024, False, AnyPropertyType, &type, &format,
                               &count, &after, &data) == Success &&
            data != nullptr) {
            // count items of format bits each give the byte length: for 8-bit text, count bytes.
            std::string title(reinterpret_cast<char*>(data),
                              count * static_cast<unsigned>(format) / 8);
            XFree(data);
            if (!title.empty()) {
                return title;
            }
        }
    }
    return {};
}

// A change of W's bounding shape waits in the queue: looked for, not taken.
bool ShapeChangeQueued(Display* D, Window W, int ShapeEventBase) {
    // The predicate always answers False, so XCheckIfEvent takes nothing off the queue; Look
    // carries the window and event type in and Found carries a match out.
    struct Look {
        Window W;
        int Type;
        bool Found;
    } look{W, ShapeEventBase + ShapeNotify, false};
    XEvent ignored;
    (void)XCheckIfEvent(
        D, &ignored,
        [](Display*, XEvent* E, XPointer Arg) -> Bool {
            auto* l = reinterpret_cast<Look*>(Arg);
            const auto* s = reinterpret_cast<XShapeEvent*>(E);
            if (E->type == l->Type && s->window == l->W && s->kind == ShapeBounding) {
                l->Found = true;
            }
            return False;
        },
        reinterpret_cast<XPointer>(&look));
    return look.Found;
}

} // namespace

bool HasHole(const FirstMap& Map) {
    // For example, rectangles covering 5600 of a 100×80 window's 8000 pixels leave a hole; an
    // empty shape or one that covers the whole window does not.
    long long area = 0; // a shape's rectangles do not overlap
    for (const Rect& r : Map.Shape) {
        area += static_cast<long long>(r.W) * r.H;
    }
    return Map.Shaped && area > 0 && area < static_cast<long long>(Map.Width) * Map.Height;
}

MapWatch::MapWatch(const std::string& DisplayName) {
    FDisplay = XOpenDisplay(DisplayName.c_str());
    if (FDisplay == nullptr) {
        throw std::runtime_error("cannot connect to the X server on " + DisplayName);
    }
    int errorBase = 0;
    // The shape event base is needed to recognise ShapeNotify among the events.
    if (!XShapeQueryExtension(FDisplay, &FShapeEventBase, &errorBase)) {
        throw std::runtime_error("the X server has no SHAPE extension");
    }
    // Substructure events on the root bring CreateNotify and MapNotify for every top-level window.
    XSelectInput(FDisplay, DefaultRootWindow(FDisplay), SubstructureNotifyMask);
    // The selection is in force at the server before the constructor returns.
    XSync(FDisplay, False);
}

MapWatch::~MapWatch() {
    XCloseDisplay(FDisplay);
}

void MapWatch::Drain() {
    // The sync first brings in every event the server has made so far, so none of them is left
    // over to be taken for a later one.
    XSync(FDisplay, False);
    while (XPending(FDisplay) > 0) {
        XEvent e;
        XNextEvent(FDisplay, &e);
    }
    FLate.clear();
}

namespace {

// The window's size and bounding shape as the server holds them now.
FirstMap ReadShape(Display* D, Window W) {
    FirstMap now;
    now.Window = W;
    Window ignored = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    // Where the window has already gone, its size stays 0×0.
    if (XGetGeometry(D, W, &ignored, &x, &y, &w, &h, &border, &depth) != 0) {
        now.Width = static_cast<int>(w);
        now.Height = static_cast<int>(h);
    }
    Bool bounding = False, clip = False;
    int bx = 0, by = 0, cx = 0, cy = 0;
    unsigned bw = 0, bh = 0, cw = 0, ch = 0;
    now.Shaped =
        XShapeQueryExtents(D, W, &bounding, &bx, &by, &bw, &bh, &clip, &cx, &cy, &cw, &ch) != 0 &&
        bounding != False;
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(D, W, ShapeBounding, &count, &ordering);
    for (int i = 0; i < count; ++i) {
        now.Shape.push_back({rects[i].x, rects[i].y, rects[i].width, rects[i].height});
    }
    if (rects != nullptr) {
        XFree(rects);
    }
    return now;
}

} // namespace

std::optional<FirstMap> MapWatch::WaitFirstMap(const std::string& Title,
                                               std::chrono::milliseconds Timeout) {
    using Clock = std::chrono::steady_clock;
    Display* d = FDisplay;
    const Window root = DefaultRootWindow(d);
    const auto deadline = Clock::now() + Timeout;
    // The shape of each top-level window as read after its last shape change
    // so far; Exact while no later change had come by the time of the read.
    // A shape stays what it was read as until its next change, so at a map
    // the last reading before it is the shape the map showed, when exact.
    std::map<Window, FirstMap> shapes;
    // Windows in FLate were mapped before they could be watched, so they are never Watched; a
    // reading is Exact only while no further bounding change waits in the queue, since the
    // server's shape may then already be later than the map.
    const auto read = [&](Window W) {
        FirstMap now = ReadShape(d, W);
        now.Watched = std::find(FLate.begin(), FLate.end(), W) == FLate.end();
        now.Exact = now.Watched && !ShapeChangeQueued(d, W, FShapeEventBase);
        shapes[W] = now;
    };
    while (Clock::now() < deadline) {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            const auto seen = Clock::now();
            if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
                // Every shape change from here on comes as an event; a window
                // already mapped when this was asked cannot be judged.
                const Window w = e.xcreatewindow.window;
                // Shape events are asked for before the first reading, so a change after that
                // reading always arrives as an event.
                XShapeSelectInput(d, w, ShapeNotifyMask);
                XWindowAttributes a;
                if (XGetWindowAttributes(d, w, &a) != 0 && a.map_state != IsUnmapped) {
                    FLate.push_back(w);
                }
                read(w);
                shapes[w].Created = seen;
                continue;
            }
            if (e.type == FShapeEventBase + ShapeNotify &&
                reinterpret_cast<const XShapeEvent&>(e).kind == ShapeBounding) {
                const Window w = reinterpret_cast<const XShapeEvent&>(e).window;
                if (const auto it = shapes.find(w); it != shapes.end()) {
                    // Reading again replaces the record, so the creation time is kept and put
                    // back.
                    const auto created = it->second.Created;
                    read(w);
                    shapes[w].Created = created;
                }
                continue;
            }
            // Only maps reported to the root's substructure selection count; the title is read
            // when the map event is handled, not when the window was created.
            if (e.type != MapNotify || e.xmap.event != root || TitleOf(d, e.xmap.window) != Title) {
                continue;
            }
            const auto it = shapes.find(e.xmap.window);
            // A window whose creation was not seen is read now, after its map: not Watched, not
            // Exact, and created when its map was seen.
            FirstMap map = it != shapes.end() ? it->second : ReadShape(d, e.xmap.window);
            map.Watched = it != shapes.end() && it->second.Watched;
            map.Exact = map.Watched && it->second.Exact;
            map.Seen = seen;
            if (it == shapes.end()) {
                map.Created = seen;
            }
            return map;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        // At least one millisecond, because a zero timeout returns at once and a negative one
        // waits for ever.
        poll(&p, 1, static_cast<int>(std::max<long>(left.count(), 1)));
    }
    // No window with that title mapped before the deadline.
    return std::nullopt;
}

} // namespace vel::xharness

#include "platform/qt/X11.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

namespace vel {

namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

std::map<std::string, xcb_atom_t>& AtomCache() {
    static std::map<std::string, xcb_atom_t> cache;
    return cache;
}

xcb_atom_t Atom(xcb_connection_t* C, const char* Name) {
    auto& cache = AtomCache();
    const auto it = cache.find(Name);
    if (it != cache.end()) {
        return it->second;
    }
    xcb_atom_t atom = XCB_ATOM_NONE;
    const auto cookie = xcb_intern_atom(C, 0, static_cast<std::uint16_t>(std::strlen(Name)), Name);
    if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(C, cookie, nullptr)) {
        atom = reply->atom;
        std::free(reply);
        cache[Name] = atom;
    }
    return atom;
}

// Asks for several names at once and caches their atoms.
void InternAll(xcb_connection_t* C, std::initializer_list<const char*> Names) {
    std::vector<std::pair<const char*, xcb_intern_atom_cookie_t>> pending;
    for (const char* name : Names) {
        if (AtomCache().count(name) == 0) {
            pending.emplace_back(
                name, xcb_intern_atom(C, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
        }
    }
    for (const auto& [name, cookie] : pending) {
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(C, cookie, nullptr)) {
            AtomCache()[name] = reply->atom;
            std::free(reply);
        }
    }
}

xcb_window_t RootOf(xcb_connection_t* C, xcb_window_t Window) {
    xcb_window_t root = XCB_WINDOW_NONE;
    if (xcb_query_tree_reply_t* reply =
            xcb_query_tree_reply(C, xcb_query_tree(C, Window), nullptr)) {
        root = reply->root;
        std::free(reply);
    }
    return root;
}

// A client message to the root window, as the window manager expects requests.
void SendToRoot(xcb_connection_t* C, xcb_window_t Root, xcb_window_t Window, xcb_atom_t Type,
                std::uint32_t D0, std::uint32_t D1, std::uint32_t D2, std::uint32_t D3) {
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = Window;
    event.type = Type;
    event.data.data32[0] = D0;
    event.data.data32[1] = D1;
    event.data.data32[2] = D2;
    event.data.data32[3] = D3;
    xcb_send_event(C, 0, Root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(C);
}

bool RootSupports(xcb_connection_t* C, xcb_window_t Root, xcb_atom_t Wanted) {
    const auto cookie =
        xcb_get_property(C, 0, Root, Atom(C, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(C, cookie, nullptr);
    if (reply == nullptr) {
        return false;
    }
    bool found = false;
    if (reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int n = xcb_get_property_value_length(reply) / 4;
        found = std::find(atoms, atoms + n, Wanted) != atoms + n;
    }
    std::free(reply);
    return found;
}

std::optional<QMargins> ReadFrameExtents(xcb_connection_t* C, xcb_window_t Window) {
    const auto cookie =
        xcb_get_property(C, 0, Window, Atom(C, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(C, cookie, nullptr);
    if (reply == nullptr) {
        return std::nullopt;
    }
    std::optional<QMargins> out;
    if (reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // Left, right, top, bottom; a frame wider than a screen is not one.
        if (std::all_of(v, v + 4, [](std::uint32_t x) { return x < 0x8000; })) {
            out = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                           static_cast<int>(v[3]));
        }
    }
    std::free(reply);
    return out;
}

} // namespace

void SetNetWmState(QWidget* Window, bool On, const char* State) {
    xcb_connection_t* c = Connection();
    if (c == nullptr) {
        return;
    }
    const auto window = static_cast<xcb_window_t>(Window->winId());
    const xcb_window_t root = RootOf(c, window);
    if (root == XCB_WINDOW_NONE) {
        return;
    }
    // 1 adds, 0 removes; the last value says the request comes from an application.
    SendToRoot(c, root, window, Atom(c, "_NET_WM_STATE"), On ? 1 : 0, Atom(c, State), 0, 1);
}

std::optional<QMargins> RequestFrameExtents(QWidget* Window, std::chrono::milliseconds Deadline) {
    xcb_connection_t* c = Connection();
    if (c == nullptr) {
        return std::nullopt;
    }
    const auto window = static_cast<xcb_window_t>(Window->winId());
    // One round trip for all the names and the root, not one each.
    InternAll(c, {"_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"});
    const xcb_window_t root = RootOf(c, window);
    const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (root == XCB_WINDOW_NONE || !RootSupports(c, root, request)) {
        return std::nullopt; // no window manager, or one that puts no frame before mapping
    }
    if (auto known = ReadFrameExtents(c, window)) {
        return known;
    }
    SendToRoot(c, root, window, request, 0, 0, 0, 0);
    // Qt reads the connection's events on its own; poll the property instead.
    const auto end = std::chrono::steady_clock::now() + Deadline;
    while (true) {
        if (auto extents = ReadFrameExtents(c, window)) {
            return extents;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

} // namespace vel

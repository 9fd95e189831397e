/*
 * Sends requests to the X window manager about a form's window. XConnection takes Qt's XCB
 * connection, or null when there is no Qt GUI application or it does not run on X11, and
 * SetNetWmState then does nothing. XAtom keeps each interned atom in a process-wide cache.
 * SetNetWmState asks the server for the window's root and posts a _NET_WM_STATE client message to
 * it.
 */
#include "platform/qt/X11.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <xcb/xcb.h>

namespace vel {

xcb_connection_t* XConnection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

namespace {

std::map<std::string, xcb_atom_t>& AtomCache() {
    static std::map<std::string, xcb_atom_t> cache;
    return cache;
}

} // namespace

xcb_atom_t XAtom(xcb_connection_t* C, const char* Name) {
    auto& cache = AtomCache();
    const auto it = cache.find(Name);
    if (it != cache.end()) {
        return it->second;
    }
    xcb_atom_t atom = XCB_ATOM_NONE;
    // only_if_exists is 0, so the server creates the atom when no such name exists yet.
    const auto cookie = xcb_intern_atom(C, 0, static_cast<std::uint16_t>(std::strlen(Name)), Name);
    if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(C, cookie, nullptr)) {
        atom = reply->atom;
        std::free(reply);
        // Only a successful reply is cached: after a failed one the caller gets XCB_ATOM_NONE and
        // the next call asks the server again.
        cache[Name] = atom;
    }
    return atom;
}

namespace {

// Blocks for one round trip, and returns XCB_WINDOW_NONE when the query gets no reply.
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
    // The substructure masks route the event to the client that redirects the root's substructure,
    // the window manager.
    xcb_send_event(C, 0, Root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Flushes so the request goes to the server now, not with whatever request comes next.
    xcb_flush(C);
}

} // namespace

void SetNetWmState(QWidget* Window, bool On, const char* State) {
    xcb_connection_t* c = XConnection();
    if (c == nullptr) {
        return;
    }
    // winId() creates a native window for the widget if it has none yet.
    const auto window = static_cast<xcb_window_t>(Window->winId());
    const xcb_window_t root = RootOf(c, window);
    if (root == XCB_WINDOW_NONE) {
        return;
    }
    // 1 adds, 0 removes; the last value says the request comes from an application.
    SendToRoot(c, root, window, XAtom(c, "_NET_WM_STATE"), On ? 1 : 0, XAtom(c, State), 0, 1);
}

} // namespace vel

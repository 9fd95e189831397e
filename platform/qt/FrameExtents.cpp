// The window manager's frame around a form's window: title bar and borders.
#include "platform/qt/Widgets.h"
#include "platform/qt/X11.h"
#include "platform/qt/wayland/Wayland.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include <xcb/xcb.h>

namespace vel {

namespace {

// _NET_FRAME_EXTENTS: left, right, top, bottom, set by the window manager.
std::optional<QMargins> ReadExtents(xcb_connection_t* C, xcb_window_t Window) {
    static const xcb_atom_t extents = XAtom(C, "_NET_FRAME_EXTENTS");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        C, xcb_get_property(C, 0, Window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<QMargins> margins;
    if (reply != nullptr && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 &&
        xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        margins = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                           static_cast<int>(v[3]));
    }
    free(reply);
    return margins;
}

bool WindowManagerSupports(xcb_connection_t* C, xcb_window_t Root, const char* Name) {
    const xcb_atom_t wanted = XAtom(C, Name);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        C, xcb_get_property(C, 0, Root, XAtom(C, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 1024),
        nullptr);
    bool found = false;
    if (reply != nullptr && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count && !found; ++i) {
            found = atoms[i] == wanted;
        }
    }
    free(reply);
    return found;
}

} // namespace

QMargins FrameMargins(const QWidget* Window) {
    if (OnWayland()) {
        // The decorations Qt draws on Wayland come only with the window's first
        // configuration, after the layout has set its bounds, and the window's
        // place is never known: the form's bounds are those of its client area,
        // so that a layout comes back from the file as it went in.
        return {};
    }
    if ((Window->windowFlags() & Qt::FramelessWindowHint) != 0) {
        // None, whatever the window manager or Qt still say from before it lost its frame.
        return {};
    }
    xcb_connection_t* c = XConnection();
    if (c != nullptr && Window->testAttribute(Qt::WA_WState_Created)) {
        if (const auto m = ReadExtents(c, static_cast<xcb_window_t>(Window->winId()))) {
            return *m;
        }
    }
    const QRect f = Window->frameGeometry();
    const QRect g = Window->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

void RequestFrameExtents(QWidget* Window) {
    xcb_connection_t* c = XConnection();
    if (c == nullptr || Window->isVisible()) {
        return;
    }
    const auto window = static_cast<xcb_window_t>(Window->winId());
    if (ReadExtents(c, window)) {
        return;
    }
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (geometry == nullptr) {
        return;
    }
    const xcb_window_t root = geometry->root;
    free(geometry);
    if (!WindowManagerSupports(c, root, "_NET_REQUEST_FRAME_EXTENTS")) {
        return; // no window manager, or one that cannot tell in advance
    }
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = XAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);
    // The answer is a property on the window; a window manager that does not
    // give it soon leaves the frame unknown until the window is mapped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (!ReadExtents(c, window) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace vel

// The window manager's frame around a form's window: title bar and borders.
#include "platform/qt/x11/X11.h"

#include "platform/qt/SessionEnd.h"
#include "platform/qt/Widgets.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <thread>

#include <xcb/xcb.h>

namespace vel {

namespace {

xcb_get_property_cookie_t AskExtents(xcb_connection_t* C, xcb_window_t Window) {
    static const xcb_atom_t extents = XAtom(C, "_NET_FRAME_EXTENTS");
    return xcb_get_property(C, 0, Window, extents, XCB_ATOM_CARDINAL, 0, 4);
}

// _NET_FRAME_EXTENTS: left, right, top, bottom, set by the window manager.
std::optional<QMargins> ExtentsOf(xcb_connection_t* C, xcb_get_property_cookie_t Cookie) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(C, Cookie, nullptr);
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

// The frame extents of the windows asked about, as last read from the
// server, so that the many questions of the form's bounds while it is being
// set up cost one round trip rather than one each. An entry is read again
// after the window manager changes the property (Qt asks the server for
// property notices on every top-level window), and forgotten when the window
// goes. Without the display the last answer is all there is.
class KnownExtents : public QAbstractNativeEventFilter {
public:
    static KnownExtents& Instance() {
        static KnownExtents known;
        return known;
    }

    std::optional<QMargins> Get(xcb_connection_t* C, xcb_window_t Window) {
        const auto it = FKnown.find(Window);
        if (it != FKnown.end() && !it->second.Stale) {
            return it->second.Extents;
        }
        return Store(Window, ExtentsOf(C, AskExtents(C, Window)));
    }

    // The last answer the server gave, however old.
    std::optional<QMargins> Held(xcb_window_t Window) const {
        const auto it = FKnown.find(Window);
        return it != FKnown.end() ? it->second.Extents : std::nullopt;
    }

    std::optional<QMargins> Store(xcb_window_t Window, std::optional<QMargins> Extents) {
        if (!FInstalled) {
            QCoreApplication::instance()->installNativeEventFilter(this);
            FInstalled = true;
        }
        FKnown[Window] = {Extents, false};
        return Extents;
    }

    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr* /*Result*/) override {
        if (Type != "xcb_generic_event_t" || FKnown.empty()) {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(Message);
        switch (event->response_type & 0x7F) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (xcb_connection_t* c = XConnection();
                c != nullptr && notify->atom == XAtom(c, "_NET_FRAME_EXTENTS")) {
                if (const auto it = FKnown.find(notify->window); it != FKnown.end()) {
                    it->second.Stale = true;
                }
            }
            break;
        }
        case XCB_DESTROY_NOTIFY:
            FKnown.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct Known {
        std::optional<QMargins> Extents;
        bool Stale = false; // changed since: to be read again
    };
    std::map<xcb_window_t, Known> FKnown;
    bool FInstalled = false;
};

// Asks the server, and remembers the answer.
std::optional<QMargins> ReadExtents(xcb_connection_t* C, xcb_window_t Window) {
    return KnownExtents::Instance().Store(Window, ExtentsOf(C, AskExtents(C, Window)));
}

xcb_get_property_cookie_t AskSupported(xcb_connection_t* C, xcb_window_t Root) {
    return xcb_get_property(C, 0, Root, XAtom(C, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 1024);
}

bool Supports(xcb_connection_t* C, xcb_get_property_cookie_t Cookie, const char* Name) {
    const xcb_atom_t wanted = XAtom(C, Name);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(C, Cookie, nullptr);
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

// The root window that holds a window: the screen's root when the server
// has one screen, as is usual, or else the server's answer.
xcb_window_t RootOf(xcb_connection_t* C, xcb_window_t Window) {
    const xcb_setup_t* setup = xcb_get_setup(C);
    if (xcb_setup_roots_length(setup) == 1) {
        return xcb_setup_roots_iterator(setup).data->root;
    }
    xcb_window_t root = XCB_WINDOW_NONE;
    if (xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(C, xcb_get_geometry(C, Window), nullptr)) {
        root = geometry->root;
        free(geometry);
    }
    return root;
}

} // namespace

QMargins X11FrameMargins(const QWidget* Window) {
    if ((Window->windowFlags() & Qt::FramelessWindowHint) != 0) {
        // None, whatever the window manager or Qt still say from before it lost its frame.
        return {};
    }
    if (DisplayLost()) {
        // Neither the server nor Qt (which would ask it) can be asked.
        if (!Window->testAttribute(Qt::WA_WState_Created)) {
            return {};
        }
        return KnownExtents::Instance()
            .Held(static_cast<xcb_window_t>(Window->internalWinId()))
            .value_or(QMargins());
    }
    xcb_connection_t* c = XConnection();
    if (c != nullptr && Window->testAttribute(Qt::WA_WState_Created)) {
        if (const auto m =
                KnownExtents::Instance().Get(c, static_cast<xcb_window_t>(Window->winId()))) {
            return *m;
        }
    }
    return QtFrameMargins(Window);
}

void RequestX11FrameExtents(QWidget* Window) {
    xcb_connection_t* c = XConnection();
    if (c == nullptr || Window->isVisible()) {
        return;
    }
    const auto window = static_cast<xcb_window_t>(Window->winId());
    // Both questions in one round trip to the server.
    const xcb_window_t root = RootOf(c, window);
    const xcb_get_property_cookie_t extents = AskExtents(c, window);
    const xcb_get_property_cookie_t supported = AskSupported(c, root);
    const bool known = KnownExtents::Instance().Store(window, ExtentsOf(c, extents)).has_value();
    if (!Supports(c, supported, "_NET_REQUEST_FRAME_EXTENTS") || known) {
        return; // known already, or no window manager, or one that cannot tell in advance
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

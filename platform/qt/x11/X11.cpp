#include "platform/qt/x11/X11.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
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

// The atoms the program uses, asked for all together the first time any is
// wanted: one round trip to the server rather than one for each.
void InternProgramAtoms(xcb_connection_t* C, std::map<std::string, xcb_atom_t>& Cache) {
    static constexpr const char* Names[] = {
        "_NET_FRAME_EXTENTS", "_NET_SUPPORTED",  "_NET_REQUEST_FRAME_EXTENTS",
        "_NET_WM_STATE",      "_COMPTON_SHADOW", "_NET_WM_WINDOW_OPACITY"};
    xcb_intern_atom_cookie_t cookies[std::size(Names)];
    for (std::size_t i = 0; i < std::size(Names); ++i) {
        cookies[i] =
            xcb_intern_atom(C, 0, static_cast<std::uint16_t>(std::strlen(Names[i])), Names[i]);
    }
    for (std::size_t i = 0; i < std::size(Names); ++i) {
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(C, cookies[i], nullptr)) {
            Cache[Names[i]] = reply->atom;
            std::free(reply);
        }
    }
}

} // namespace

xcb_atom_t XAtom(xcb_connection_t* C, const char* Name) {
    auto& cache = AtomCache();
    if (cache.empty()) {
        InternProgramAtoms(C, cache);
    }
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

namespace {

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

} // namespace

void SetNetWmState(QWidget* Window, bool On, const char* State) {
    xcb_connection_t* c = XConnection();
    if (c == nullptr) {
        return;
    }
    const auto window = static_cast<xcb_window_t>(Window->winId());
    const xcb_window_t root = RootOf(c, window);
    if (root == XCB_WINDOW_NONE) {
        return;
    }
    // 1 adds, 0 removes; the last value says the request comes from an application.
    SendToRoot(c, root, window, XAtom(c, "_NET_WM_STATE"), On ? 1 : 0, XAtom(c, State), 0, 1);
}

namespace {

void SetCardinal(xcb_connection_t* C, xcb_window_t Window, const char* Property, bool On,
                 std::uint32_t Value) {
    const xcb_atom_t atom = XAtom(C, Property);
    if (On) {
        xcb_change_property(C, XCB_PROP_MODE_REPLACE, Window, atom, XCB_ATOM_CARDINAL, 32, 1,
                            &Value);
    } else {
        xcb_delete_property(C, Window, atom);
    }
}

// The root's child that holds Window: the window manager's frame around it,
// or the window itself when nothing frames it.
xcb_window_t TopLevelOf(xcb_connection_t* C, xcb_window_t Window) {
    xcb_window_t w = Window;
    for (;;) {
        xcb_query_tree_reply_t* reply = xcb_query_tree_reply(C, xcb_query_tree(C, w), nullptr);
        if (reply == nullptr) {
            return w;
        }
        const xcb_window_t parent = reply->parent;
        const xcb_window_t root = reply->root;
        std::free(reply);
        if (parent == root || parent == XCB_WINDOW_NONE) {
            return w;
        }
        w = parent;
    }
}

// Compositors read the shadow switch from the root's child, which under a
// window manager is its frame; the frame changes whenever the window manager
// takes the window in anew. A window not shown yet is in no frame.
void MarkNoShadow(xcb_connection_t* C, xcb_window_t Window, bool On, bool Shown) {
    SetCardinal(C, Window, "_COMPTON_SHADOW", On, 0);
    const xcb_window_t top = Shown ? TopLevelOf(C, Window) : Window;
    if (top != Window) {
        SetCardinal(C, top, "_COMPTON_SHADOW", On, 0);
    }
}

// The windows drawn exactly, followed into the frames a window manager puts
// them in.
class ExactWindows : public QAbstractNativeEventFilter {
public:
    static ExactWindows& Instance() {
        static ExactWindows windows;
        return windows;
    }

    void Set(xcb_window_t Window, bool On) {
        if (!FInstalled) {
            QCoreApplication::instance()->installNativeEventFilter(this);
            FInstalled = true;
        }
        if (On) {
            FWindows.insert(Window);
        } else {
            FWindows.erase(Window);
        }
    }

    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr* /*Result*/) override {
        if (Type != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(Message);
        if ((event->response_type & 0x7F) != XCB_REPARENT_NOTIFY) {
            return false;
        }
        const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        if (FWindows.count(reparent->window) != 0) {
            if (xcb_connection_t* c = XConnection()) {
                MarkNoShadow(c, reparent->window, true, true);
                xcb_flush(c);
            }
        }
        return false;
    }

private:
    std::set<xcb_window_t> FWindows;
    bool FInstalled = false;
};

} // namespace

void SetDrawnExactly(QWidget* Window, bool On) {
    xcb_connection_t* c = XConnection();
    if (c == nullptr) {
        return;
    }
    // The current native window: QWidget::winId() can lag behind a replaced one.
    const auto window = static_cast<xcb_window_t>(
        Window->windowHandle() != nullptr ? Window->windowHandle()->winId() : Window->winId());
    // Full opacity, focused or not; window managers copy it to their frame.
    SetCardinal(c, window, "_NET_WM_WINDOW_OPACITY", On, 0xFFFFFFFFU);
    // No shadow, as compton and picom read it.
    // A frame put around it later is marked when the window manager reparents it.
    MarkNoShadow(c, window, On, Window->isVisible());
    ExactWindows::Instance().Set(window, On);
    xcb_flush(c);
}

} // namespace vel

/*
 * A private X server for window tests and a single Xlib connection to it. The constructor either
 * starts Xvfb or connects to a named display, paints the root, and may start openbox and wait
 * until it manages the screen. All later work goes through FDisplay: screen grabs with XGetImage,
 * input faked with XTest, and window lookups through properties, attributes and the SHAPE
 * extension. Each input call syncs before it returns, so the server has handled the event by then.
 * Errors are ignored process-wide, so a request on a window that has gone shows up as the call's
 * failure value. InputCatcher puts a full-screen input-only window on the same connection to
 * collect button presses.
 */
#include "harness/XServer.h"

#include "harness/Wait.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace vel::xharness {

namespace {

// Windows of the program under test come and go at any moment; a request on
// one that has just gone must not end the test (Xlib's default handler exits).
int IgnoreErrors(Display* /*Dpy*/, XErrorEvent* /*Event*/) {
    // Returning 0 drops the error; the Xlib call that failed then reports failure through its own
    // result, which the callers below check (for example a zero from XGetWindowAttributes).
    return 0;
}

// mkdtemp replaces the trailing XXXXXX in place and creates the folder, so the changed pattern is
// the folder's path.
std::filesystem::path MakeTempFolder(const char* Prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / Prefix).string() + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    return pattern;
}

std::string Lower(std::string S) {
    // The cast to unsigned char keeps bytes above 127, such as UTF-8 in a class name, from
    // reaching std::tolower as negative values.
    std::transform(S.begin(), S.end(), S.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return S;
}

// A property's raw value; empty when the window or the property is missing.
struct PropertyValue {
    // For a missing property, XGetWindowProperty succeeds with type None, format 0 and no data, so
    // both lists stay empty.
    Atom Type = None;
    int Format = 0;
    std::vector<unsigned char> Bytes; // 8-bit items as they are
    std::vector<long> Longs;          // 32-bit items (Xlib hands them out as long)
};

PropertyValue ReadProperty(Display* Dpy, Window W, Atom Property) {
    PropertyValue v;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Asks for the whole value from offset 0 without deleting it, whatever its type; AtomList and
    // Cardinals check the type themselves.
    if (XGetWindowProperty(Dpy, W, Property, 0, 1 << 20, False, AnyPropertyType, &v.Type, &v.Format,
                           &count, &after, &data) != Success) {
        return {};
    }
    if (data != nullptr) {
        if (v.Format == 8) {
            v.Bytes.assign(data, data + count);
        } else if (v.Format == 32) {
            // At format 32, Xlib hands out an array of long, even where long is 64 bits wide, so
            // count items are read at sizeof(long) each.
            const auto* longs = reinterpret_cast<const long*>(data);
            v.Longs.assign(longs, longs + count);
        }
        XFree(data);
    }
    return v;
}

} // namespace

// X geometry form: {10, 20, 300, 200} gives "300x200+10+20".
std::string ToString(const Rect& R) {
    return std::to_string(R.W) + "x" + std::to_string(R.H) + "+" + std::to_string(R.X) + "+" +
           std::to_string(R.Y);
}

// ---- start and stop ---------------------------------------------------------

XServer::XServer(const XServerOptions& Options) : FOptions(Options) {
    // Set before the first connection: the handler is per process, so it covers every display this
    // process opens.
    XSetErrorHandler(IgnoreErrors);
    FFolder = MakeTempFolder("velframe-x-");
    // A constructor that throws runs no destructor, so Shutdown is called here to remove the
    // folder and stop any Xvfb or openbox already started.
    try {
        if (FOptions.Display.empty()) {
            StartXvfb();
        } else {
            // An existing display: the options take the real screen's size in place of the
            // requested one.
            Connect(FOptions.Display);
            FOptions.Width = DisplayWidth(FDisplay, DefaultScreen(FDisplay));
            FOptions.Height = DisplayHeight(FDisplay, DefaultScreen(FDisplay));
        }
        PaintRoot(FOptions.RootColor);
        if (FOptions.WindowManager) {
            StartWindowManager();
        }
    } catch (...) {
        Shutdown();
        throw;
    }
}

XServer::~XServer() {
    Shutdown();
}

// SIGKILL without SIGTERM, then a wait that reaps Xvfb. FXvfb stays set, but its Process already
// holds an exit code, so its later Stop finds it not running and returns at once.
void XServer::Kill() {
    if (FDisplay != nullptr) {
        XCloseDisplay(FDisplay);
        FDisplay = nullptr;
    }
    if (FXvfb) {
        kill(FXvfb->Pid(), SIGKILL);
        (void)FXvfb->WaitExit(DefaultDeadline);
    }
}

// The connection is closed first, then openbox, which is a client of Xvfb, and then Xvfb; each
// reset runs Process's destructor, which stops and reaps the process.
void XServer::Shutdown() {
    if (FDisplay != nullptr) {
        XCloseDisplay(FDisplay);
        FDisplay = nullptr;
    }
    FWindowManager.reset();
    FXvfb.reset();
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
}

void XServer::StartXvfb() {
    // Xvfb picks a free display and writes its number to the pipe; -noreset
    // keeps the root's colour when the last client goes.
    int fds[2];
    // Both ends are close-on-exec, so no other child inherits them; the Process for Xvfb clears
    // the flag on fds[1] in that child only, through KeepFd.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const std::string screen =
        std::to_string(FOptions.Width) + "x" + std::to_string(FOptions.Height) + "x24";
    FXvfb = std::make_unique<Process>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset",
                                 "-nolisten", "tcp", "-screen", "0", screen},
        CurrentEnvironment(), (FFolder / "Xvfb.log").string(), fds[1]);
    // Without this close, the pipe's only writer would be Xvfb, so a dead Xvfb would be seen at
    // once as a hang-up instead of being waited out until the deadline.
    close(fds[1]);

    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + DefaultDeadline;
    // One byte at a time until the newline: "1\n" gives the display ":1". Each poll waits only for
    // the time left before the deadline.
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        // poll gives 0 on timeout and a negative value on error; both end the read, as does the
        // end of the file.
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char c = 0;
        if (read(fds[0], &c, 1) != 1) {
            break;
        }
        number += c;
    }
    close(fds[0]);
    // A number with no newline counts as a failed start, just like no number at all.
    if (number.empty() || number.back() != '\n') {
        throw std::runtime_error("Xvfb did not start (see " + (FFolder / "Xvfb.log").string() +
                                 ")");
    }
    number.pop_back();
    Connect(":" + number);
}

// The name is kept before opening the display, so the error message and openbox's DISPLAY use it.
// Every input method needs XTEST.
void XServer::Connect(const std::string& Name) {
    FDisplayName = Name;
    FDisplay = XOpenDisplay(FDisplayName.c_str());
    if (FDisplay == nullptr) {
        throw std::runtime_error("cannot connect to the X server on " + FDisplayName);
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(FDisplay, &event, &error, &major, &minor)) {
        throw std::runtime_error("the X server has no XTEST extension");
    }
}

void XServer::StartWindowManager() {
    Environment env = WithVariable(CurrentEnvironment(), "DISPLAY", FDisplayName);
    FWindowManager = std::make_unique<Process>(std::vector<std::string>{"openbox", "--sm-disable"},
                                               env, (FFolder / "openbox.log").string());
    // A window manager announces itself by a check window that names itself.
    const Atom check = Intern("_NET_SUPPORTING_WM_CHECK");
    // The root's property must name a window whose own property names that same window. A root
    // property left by an earlier manager points to a window that has gone, reads empty, and the
    // wait goes on.
    const bool managing = WaitFor([&] {
        const PropertyValue root = ReadProperty(FDisplay, Root(), check);
        if (root.Longs.size() != 1) {
            return false;
        }
        const auto w = static_cast<Window>(root.Longs[0]);
        const PropertyValue self = ReadProperty(FDisplay, w, check);
        return self.Longs.size() == 1 && static_cast<Window>(self.Longs[0]) == w;
    });
    if (!managing) {
        throw std::runtime_error("openbox did not start (see " +
                                 (FFolder / "openbox.log").string() + ")");
    }
    // Painted again once openbox manages the screen, with the colour kept by the first PaintRoot.
    PaintRoot(FRootColor);
}

Window XServer::Root() const {
    return DefaultRootWindow(FDisplay);
}

void XServer::PaintRoot(Rgb Color) {
    FRootColor = Color;
    XSetWindowBackground(FDisplay, Root(), Color); // 24-bit TrueColor: the pixel is the colour
    XClearWindow(FDisplay, Root());
    // The sync makes the clear reach the server before PaintRoot returns, so a Grab that follows
    // sees the colour.
    Sync();
}

void XServer::Sync() const {
    XSync(FDisplay, False);
}

// ---- the screen -------------------------------------------------------------

Image XServer::Grab(const Rect& Area) const {
    Image image;
    // The area is clipped to the screen: {-10, 5, 50, 20} on a 640-wide screen becomes {0, 5, 40,
    // 20}, so the returned Area can differ from the one asked for.
    const int x0 = std::max(Area.X, 0);
    const int y0 = std::max(Area.Y, 0);
    const int x1 = std::min(Area.X + Area.W, Width());
    const int y1 = std::min(Area.Y + Area.H, Height());
    image.Area = {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    // An area wholly off screen gives an empty image with no request made.
    if (image.Area.W == 0 || image.Area.H == 0) {
        return image;
    }
    XImage* x = XGetImage(FDisplay, Root(), x0, y0, static_cast<unsigned>(image.Area.W),
                          static_cast<unsigned>(image.Area.H), AllPlanes, ZPixmap);
    // A failed XGetImage has its error ignored; the zeroed size marks the image as empty.
    if (x == nullptr) {
        image.Area.W = image.Area.H = 0;
        return image;
    }
    image.Pixels.resize(static_cast<std::size_t>(image.Area.W) * image.Area.H);
    for (int y = 0; y < image.Area.H; ++y) {
        for (int xx = 0; xx < image.Area.W; ++xx) {
            // Row-major storage. Masking to the low 24 bits leaves 0xRRGGBB at depth 24.
            image.Pixels[(static_cast<std::size_t>(y) * image.Area.W) + xx] =
                static_cast<Rgb>(XGetPixel(x, xx, y) & 0xFFFFFF);
        }
    }
    XDestroyImage(x);
    return image;
}

Rgb XServer::PixelAt(int X, int Y) const {
    const Image image = Grab({X, Y, 1, 1});
    // A point off screen reads as 0, the same value as black.
    return image.Pixels.empty() ? 0 : image.Pixels[0];
}

// ---- input ------------------------------------------------------------------

void XServer::MovePointer(int X, int Y) {
    // Screen -1 means the screen the pointer is on; the sync has the server move the pointer
    // before this returns.
    XTestFakeMotionEvent(FDisplay, -1, X, Y, CurrentTime);
    Sync();
}

void XServer::Press(unsigned Button) {
    XTestFakeButtonEvent(FDisplay, Button, True, CurrentTime);
    Sync();
}

void XServer::Release(unsigned Button) {
    XTestFakeButtonEvent(FDisplay, Button, False, CurrentTime);
    Sync();
}

void XServer::Click(int X, int Y, unsigned Button) {
    MovePointer(X, Y);
    Press(Button);
    Release(Button);
}

void XServer::Drag(Point From, Point To, unsigned Button, int Steps) {
    MovePointer(From.X, From.Y);
    Press(Button);
    // Steps is at least 1, so there is no division by zero. Moves are linear with integer
    // division: from (10, 10) to (50, 10) in 4 steps goes through x = 20, 30, 40 and 50, and the
    // last step lands exactly on To.
    Steps = std::max(Steps, 1);
    for (int i = 1; i <= Steps; ++i) {
        MovePointer(From.X + (To.X - From.X) * i / Steps, From.Y + (To.Y - From.Y) * i / Steps);
    }
    Release(Button);
}

namespace {

// Takes keysym names such as "Down" or "Right"; it throws when the server's keymap has no key for
// the name, so a keycode of 0 is never sent.
KeyCode KeyCodeOf(Display* Dpy, const char* KeysymName) {
    const KeySym sym = XStringToKeysym(KeysymName);
    const KeyCode code = sym != NoSymbol ? XKeysymToKeycode(Dpy, sym) : 0;
    if (code == 0) {
        throw std::runtime_error(std::string("no key for ") + KeysymName);
    }
    return code;
}

} // namespace

void XServer::Key(const char* KeysymName) {
    KeyDown(KeysymName);
    KeyUp(KeysymName);
}

void XServer::KeyDown(const char* KeysymName) {
    XTestFakeKeyEvent(FDisplay, KeyCodeOf(FDisplay, KeysymName), True, CurrentTime);
    Sync();
}

void XServer::KeyUp(const char* KeysymName) {
    XTestFakeKeyEvent(FDisplay, KeyCodeOf(FDisplay, KeysymName), False, CurrentTime);
    Sync();
}

namespace {

// Where the pointer is on the root, and the root's child that holds it.
struct PointerQuery {
    Point At;
    Window Child = 0;
};

PointerQuery QueryPointer(Display* Dpy, Window Root) {
    Window root = 0;
    Window child = 0;
    int rx = 0;
    int ry = 0;
    int wx = 0;
    int wy = 0;
    unsigned mask = 0;
    // The child is the root's child window that holds the pointer, or None when the pointer is
    // over the bare root.
    XQueryPointer(Dpy, Root, &root, &child, &rx, &ry, &wx, &wy, &mask);
    return {{rx, ry}, child};
}

} // namespace

Point XServer::PointerPosition() const {
    return QueryPointer(FDisplay, Root()).At;
}

// An override-redirect input-only cover over the whole screen is mapped and then destroyed. The
// window under the pointer sees the pointer leave and come back without any motion, and the two
// syncs make both crossings happen before this returns.
void XServer::ReenterPointer() {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window cover = XCreateWindow(FDisplay, Root(), 0, 0, static_cast<unsigned>(Width()),
                                       static_cast<unsigned>(Height()), 0, CopyFromParent,
                                       InputOnly, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapRaised(FDisplay, cover);
    Sync();
    XDestroyWindow(FDisplay, cover);
    Sync();
}

// Probes by trying to grab: AlreadyGrabbed means another client holds the pointer. A grab that
// succeeds is released at once, and any other result counts as not grabbed.
bool XServer::PointerGrabbed() const {
    const int result = XGrabPointer(FDisplay, Root(), False, 0, GrabModeAsync, GrabModeAsync, None,
                                    None, CurrentTime);
    if (result == GrabSuccess) {
        XUngrabPointer(FDisplay, CurrentTime);
        Sync();
    }
    return result == AlreadyGrabbed;
}

Window XServer::WindowUnderPointer() const {
    return QueryPointer(FDisplay, Root()).Child;
}

Window XServer::FocusWindow() const {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(FDisplay, &focus, &revert);
    // PointerRoot (keys go to the window under the pointer) is no window either.
    return focus == PointerRoot ? None : focus;
}

// Walks up from the focus window to the root, so W counts as focused when it holds the focus
// itself or one of its descendants does. A window that has gone makes XQueryTree fail, and the
// answer is false.
bool XServer::HasFocus(Window W) const {
    const Window root = Root();
    for (Window w = FocusWindow(); w != None && w != root;) {
        if (w == W) {
            return true;
        }
        Window r = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(FDisplay, w, &r, &parent, &children, &count) == 0) {
            return false;
        }
        if (children != nullptr) {
            XFree(children);
        }
        w = parent;
    }
    return false;
}

// ---- windows ----------------------------------------------------------------

Atom XServer::Intern(const char* Name) const {
    // only_if_exists is False, so the atom is created when it does not exist yet.
    return XInternAtom(FDisplay, Name, False);
}

namespace {

std::vector<Window> Children(Display* Dpy, Window W) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> out;
    // A window that has gone makes XQueryTree fail and gives an empty list.
    if (XQueryTree(Dpy, W, &root, &parent, &children, &count) != 0 && children != nullptr) {
        out.assign(children, children + count);
        XFree(children);
    }
    return out;
}

} // namespace

std::vector<Window> XServer::TopLevels() const {
    return Children(FDisplay, Root());
}

// A window with a WM_CLASS is a client, and its children are not searched; any other window is
// searched through its children. Reversing and then popping from the back visits windows in the
// root's stacking order, bottom first, each one's descendants before its next sibling: root [A, B]
// with a client C inside A gives C, then B.
std::vector<Window> XServer::Clients() const {
    std::vector<Window> out;
    const Atom wmClass = XA_WM_CLASS;
    // Depth first, lowest first: a window manager puts each client a level or
    // two below the root.
    std::vector<Window> pending = TopLevels();
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        const Window w = pending.back();
        pending.pop_back();
        if (!ReadProperty(FDisplay, w, wmClass).Bytes.empty()) {
            out.push_back(w);
            continue;
        }
        std::vector<Window> children = Children(FDisplay, w);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return out;
}

// The first client in Clients' order whose class matches, ignoring case, on either the instance or
// the class part, whose title matches exactly, and, when Pid is given, whose _NET_WM_PID matches.
// A window with no _NET_WM_PID still matches.
Window XServer::FindClient(const std::string& Class, const std::string& Title, pid_t Pid) const {
    const std::string wanted = Lower(Class);
    for (const Window w : Clients()) {
        const std::string cls = Lower(WmClass(w));
        const auto slash = cls.find('/');
        // WmClass always contains a '/': "velframe/Velframe" is compared as "velframe" and
        // "velframe" against the lowered Class.
        if (cls.substr(0, slash) != wanted && cls.substr(slash + 1) != wanted) {
            continue;
        }
        if (this->Title(w) != Title) {
            continue;
        }
        if (Pid != 0) {
            const std::vector<long> pid = Cardinals(w, "_NET_WM_PID");
            if (!pid.empty() && pid[0] != Pid) {
                continue;
            }
        }
        return w;
    }
    return 0;
}

std::string XServer::Title(Window W) const {
    // _NET_WM_NAME first, then WM_NAME when it is missing; the bytes are returned as they are,
    // with no conversion between encodings.
    PropertyValue v = ReadProperty(FDisplay, W, Intern("_NET_WM_NAME"));
    if (v.Bytes.empty()) {
        v = ReadProperty(FDisplay, W, XA_WM_NAME);
    }
    return {v.Bytes.begin(), v.Bytes.end()};
}

// A value with no NUL is taken whole as the instance ("abc" gives "abc/"), and a missing property
// gives "/".
std::string XServer::WmClass(Window W) const {
    const PropertyValue v = ReadProperty(FDisplay, W, XA_WM_CLASS);
    std::string s(v.Bytes.begin(), v.Bytes.end());
    // "instance\0class\0"
    const auto nul = s.find('\0');
    if (nul == std::string::npos) {
        return s + "/";
    }
    std::string cls = s.substr(nul + 1);
    if (!cls.empty() && cls.back() == '\0') {
        cls.pop_back();
    }
    return s.substr(0, nul) + "/" + cls;
}

bool XServer::Exists(Window W) const {
    XWindowAttributes a;
    return W != 0 && XGetWindowAttributes(FDisplay, W, &a) != 0;
}

// IsViewable holds only when the window and all its ancestors are mapped, so a client inside an
// unmapped frame is not mapped.
bool XServer::IsMapped(Window W) const {
    XWindowAttributes a;
    return W != 0 && XGetWindowAttributes(FDisplay, W, &a) != 0 && a.map_state == IsViewable;
}

bool XServer::IsOverrideRedirect(Window W) const {
    XWindowAttributes a;
    return W != 0 && XGetWindowAttributes(FDisplay, W, &a) != 0 && a.override_redirect;
}

// The bounding flag is true only when the window has a bounding shape set on it; an unshaped
// window or a failed query gives false.
bool XServer::IsShaped(Window W) const {
    Bool bounding = False;
    Bool clip = False;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    unsigned w = 0;
    unsigned h = 0;
    unsigned cw = 0;
    unsigned ch = 0;
    if (W == 0 ||
        !XShapeQueryExtents(FDisplay, W, &bounding, &x, &y, &w, &h, &clip, &cx, &cy, &cw, &ch)) {
        return false;
    }
    return bounding;
}

std::vector<Rect> XServer::ShapeRects(Window W) const {
    int count = 0;
    int ordering = 0;
    std::vector<Rect> out;
    // Rectangles are relative to the window's origin; a failed request gives an empty list.
    XRectangle* rects = XShapeGetRectangles(FDisplay, W, ShapeBounding, &count, &ordering);
    if (rects != nullptr) {
        for (int i = 0; i < count; ++i) {
            out.push_back({rects[i].x, rects[i].y, rects[i].width, rects[i].height});
        }
        XFree(rects);
    }
    return out;
}

// The position is translated to the root, so a client reparented into a window manager's frame
// still reports where it is on screen. The size is the window's own, without its border.
std::optional<Rect> XServer::Geometry(Window W) const {
    XWindowAttributes a;
    if (W == 0 || XGetWindowAttributes(FDisplay, W, &a) == 0) {
        return std::nullopt;
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(FDisplay, W, Root(), 0, 0, &x, &y, &child)) {
        return std::nullopt;
    }
    return Rect{x, y, a.width, a.height};
}

// Atoms are 32-bit items, so they are read from Longs. A property of any other type, or a missing
// one, gives an empty list.
std::vector<Atom> XServer::AtomList(Window W, const char* Property) const {
    const PropertyValue v = ReadProperty(FDisplay, W, Intern(Property));
    if (v.Type != XA_ATOM) {
        return {};
    }
    return {v.Longs.begin(), v.Longs.end()};
}

bool XServer::HasAtom(Window W, const char* Property, const char* AtomName) const {
    const std::vector<Atom> atoms = AtomList(W, Property);
    return std::find(atoms.begin(), atoms.end(), Intern(AtomName)) != atoms.end();
}

// For example _NET_WM_PID, a single CARDINAL, which FindClient compares with the process id.
std::vector<long> XServer::Cardinals(Window W, const char* Property) const {
    const PropertyValue v = ReadProperty(FDisplay, W, Intern(Property));
    if (v.Type != XA_CARDINAL) {
        return {};
    }
    return v.Longs;
}

void XServer::RequestResize(Window W, int Width, int Height) const {
    XResizeWindow(FDisplay, W, static_cast<unsigned>(Width), static_cast<unsigned>(Height));
    Sync();
}

// Empty when the window has no WM_NORMAL_HINTS or they carry no PMaxSize; X is the maximum width
// and Y the maximum height.
std::optional<Point> XServer::MaxSizeHint(Window W) const {
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(FDisplay, W, &hints, &supplied) == 0 || (hints.flags & PMaxSize) == 0) {
        return std::nullopt;
    }
    return Point{hints.max_width, hints.max_height};
}

// The WM_DELETE_WINDOW message a window manager sends for a close. With an empty event mask,
// XSendEvent delivers it to the client that created W.
void XServer::SendDeleteWindow(Window W) const {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = W;
    e.xclient.message_type = Intern("WM_PROTOCOLS");
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(Intern("WM_DELETE_WINDOW"));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(FDisplay, W, False, NoEventMask, &e);
    Sync();
}

// ---- the input catcher ------------------------------------------------------

InputCatcher::InputCatcher(XServer& Server) : FServer(Server) {
    // Mapped last, it covers the whole screen above the windows already there, so it takes the
    // clicks. Its ButtonPress events queue on the Server's own connection, and the catcher keeps a
    // reference to Server, which must outlive it.
    Display* dpy = Server.Dpy();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True; // no window manager moves or frames it
    attributes.event_mask = ButtonPressMask;
    FWindow = XCreateWindow(dpy, Server.Root(), 0, 0, static_cast<unsigned>(Server.Width()),
                            static_cast<unsigned>(Server.Height()), 0, CopyFromParent, InputOnly,
                            CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    XMapWindow(dpy, FWindow);
    Server.Sync();
}

InputCatcher::~InputCatcher() {
    XDestroyWindow(FServer.Dpy(), FWindow);
    FServer.Sync();
}

std::vector<InputCatcher::Press> InputCatcher::TakePresses() {
    std::vector<Press> out;
    // The sync brings in the presses the server has already handled. Only ButtonPress events on
    // this window are taken, and any other queued event stays where it is.
    FServer.Sync();
    XEvent e;
    while (XCheckTypedWindowEvent(FServer.Dpy(), FWindow, ButtonPress, &e)) {
        out.push_back({{e.xbutton.x_root, e.xbutton.y_root}, e.xbutton.button});
    }
    return out;
}

std::optional<InputCatcher::Press> InputCatcher::WaitPress(std::chrono::milliseconds Timeout) {
    std::optional<Press> press;
    WaitFor(
        [&] {
            XEvent e;
            // Each check syncs first, so presses made since the last check have reached the queue.
            XSync(FServer.Dpy(), False);
            if (XCheckTypedWindowEvent(FServer.Dpy(), FWindow, ButtonPress, &e)) {
                press = Press{{e.xbutton.x_root, e.xbutton.y_root}, e.xbutton.button};
            }
            return press.has_value();
        },
        Timeout);
    return press;
}

} // namespace vel::xharness

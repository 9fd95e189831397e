// A private X server for window tests: Xvfb started on a free display, its
// root painted a known colour, optionally openbox managing windows; and what
// a test does with it: read pixels, drive the pointer and keyboard through
// XTest, find windows and read their properties.
#pragma once

#include "harness/Process.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace vel::xharness {

// X ids, without Xlib's macros in every test that includes this header.
using XWindow = unsigned long;
using XAtom = unsigned long;
using XDisplay = _XDisplay;

// Pointer buttons.
inline constexpr unsigned LeftButton = 1;
inline constexpr unsigned MiddleButton = 2;
inline constexpr unsigned RightButton = 3;

struct Point {
    int X = 0;
    int Y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int X = 0;
    int Y = 0;
    int W = 0;
    int H = 0;
    [[nodiscard]] bool Contains(int PX, int PY) const {
        return PX >= X && PX < X + W && PY >= Y && PY < Y + H;
    }
    [[nodiscard]] Rect Translated(int DX, int DY) const { return {X + DX, Y + DY, W, H}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

std::string ToString(const Rect& R);

// Colours are 0xRRGGBB.
using Rgb = std::uint32_t;

// The pixels of an area of the screen, in root coordinates.
struct Image {
    Rect Area;
    std::vector<Rgb> Pixels; // row by row
    [[nodiscard]] Rgb At(int X, int Y) const {
        return Pixels[static_cast<std::size_t>((Y - Area.Y) * Area.W + (X - Area.X))];
    }
};

// The pixels of an image that fail a check: how many, and the first of them.
struct PixelMismatch {
    int Count = 0;
    std::string First;
    [[nodiscard]] std::string Describe() const {
        return std::to_string(Count) + " pixels differ; first: " + First;
    }
};

// Checks every pixel of Screen: Check(X, Y, Colour) names the part of the
// picture that the pixel is wrong for, or returns null when it is right.
template <class CheckFn> PixelMismatch CheckPixels(const Image& Screen, CheckFn Check) {
    PixelMismatch m;
    for (int y = Screen.Area.Y; y < Screen.Area.Y + Screen.Area.H; ++y) {
        for (int x = Screen.Area.X; x < Screen.Area.X + Screen.Area.W; ++x) {
            const Rgb got = Screen.At(x, y);
            const char* part = Check(x, y, got);
            if (part != nullptr && m.Count++ == 0) {
                char text[160];
                std::snprintf(text, sizeof text, "(%d, %d) on the %s is %06X", x, y, part,
                              static_cast<unsigned>(got));
                m.First = text;
            }
        }
    }
    return m;
}

struct XServerOptions {
    int Width = 1024;
    int Height = 768;
    Rgb RootColor = 0x2E8B57;   // a colour the program never paints
    bool WindowManager = false; // start openbox and wait until it manages windows
    // When set, connect to this running display instead of starting Xvfb (its
    // screen size is then the display's own); nothing is started or stopped.
    std::string Display;
};

class XServer {
public:
    explicit XServer(const XServerOptions& Options = {});
    // Closes the connection, then ends openbox and Xvfb.
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    [[nodiscard]] const std::string& DisplayName() const { return FDisplayName; }
    // Kills Xvfb at once, as a crash or the end of the session does; the
    // test's own connection is closed first, and nothing more may be asked.
    void Kill();
    [[nodiscard]] XDisplay* Dpy() const { return FDisplay; }
    [[nodiscard]] XWindow Root() const;
    [[nodiscard]] int Width() const { return FOptions.Width; }
    [[nodiscard]] int Height() const { return FOptions.Height; }
    [[nodiscard]] Rgb RootColor() const { return FRootColor; }
    void PaintRoot(Rgb Color);
    // Waits until the server has handled every request sent so far.
    void Sync() const;

    // ---- the screen
    // The area clipped to the screen.
    [[nodiscard]] Image Grab(const Rect& Area) const;
    [[nodiscard]] Rgb PixelAt(int X, int Y) const;

    // ---- input (XTest); every call returns once the server has taken it
    void MovePointer(int X, int Y);
    void Press(unsigned Button);
    void Release(unsigned Button);
    void Click(int X, int Y, unsigned Button = LeftButton);
    // Presses at From, moves in Steps even steps to To, releases there.
    void Drag(Point From, Point To, unsigned Button = LeftButton, int Steps = 10);
    // Presses and releases a key given by its keysym name ("Escape", "a").
    void Key(const char* KeysymName);
    // Holds a key (a modifier: "Shift_L", "Control_L") down, or lets it go.
    void KeyDown(const char* KeysymName);
    void KeyUp(const char* KeysymName);
    [[nodiscard]] Point PointerPosition() const;
    // Brings the pointer into the window beneath it from outside, where it
    // stays: for a moment a window of the test's own covers the screen, then
    // goes, so the window beneath is told the pointer left and came back, at
    // its place.
    void ReenterPointer();
    // The root's child that the server holds the pointer to be in: the one
    // that gets a press there.
    [[nodiscard]] XWindow WindowUnderPointer() const;
    // Another client holds the pointer grabbed (a window manager moving a
    // window, an open popup menu): a click now goes to that client.
    [[nodiscard]] bool PointerGrabbed() const;
    // The window that holds the keyboard focus (XGetInputFocus): a key sent
    // now goes to it; 0 when the focus is on no window.
    [[nodiscard]] XWindow FocusWindow() const;
    // The focus is on W or a window inside it: a key sent now reaches W.
    [[nodiscard]] bool HasFocus(XWindow W) const;

    // ---- windows
    [[nodiscard]] XAtom Intern(const char* Name) const;
    // The root's children, lowest first.
    [[nodiscard]] std::vector<XWindow> TopLevels() const;
    // Client windows (those with WM_CLASS) anywhere under the root, lowest first;
    // under a window manager they are inside its frames.
    [[nodiscard]] std::vector<XWindow> Clients() const;
    // The first client whose WM_CLASS instance or class equals Class (ignoring
    // case) and whose title is Title; Pid, when given, must match _NET_WM_PID.
    [[nodiscard]] XWindow FindClient(const std::string& Class, const std::string& Title,
                                     pid_t Pid = 0) const;
    [[nodiscard]] std::string Title(XWindow W) const;   // _NET_WM_NAME, else WM_NAME
    [[nodiscard]] std::string WmClass(XWindow W) const; // "instance/class"
    [[nodiscard]] bool Exists(XWindow W) const;
    // Mapped, and so are all its ancestors.
    [[nodiscard]] bool IsMapped(XWindow W) const;
    [[nodiscard]] bool IsOverrideRedirect(XWindow W) const;
    // True when the window has a bounding shape of its own.
    [[nodiscard]] bool IsShaped(XWindow W) const;
    // The rectangles of the window's bounding shape, in its own coordinates.
    [[nodiscard]] std::vector<Rect> ShapeRects(XWindow W) const;
    // The window's own area (inside any window-manager frame) in root coordinates.
    [[nodiscard]] std::optional<Rect> Geometry(XWindow W) const;
    [[nodiscard]] std::vector<XAtom> AtomList(XWindow W, const char* Property) const;
    [[nodiscard]] bool HasAtom(XWindow W, const char* Property, const char* AtomName) const;
    [[nodiscard]] std::vector<long> Cardinals(XWindow W, const char* Property) const;
    // Asks the window to close, as a window manager's close box does.
    void SendDeleteWindow(XWindow W) const;
    // Asks for the window to be resized, as a tool or the user's own request
    // through another program would; the window manager decides.
    void RequestResize(XWindow W, int Width, int Height) const;
    // The largest size the window asks to be given (WM_NORMAL_HINTS), if any.
    [[nodiscard]] std::optional<Point> MaxSizeHint(XWindow W) const;

private:
    void StartXvfb();
    void Connect(const std::string& Name);
    void StartWindowManager();
    void Shutdown();
    XServerOptions FOptions;
    Rgb FRootColor = 0;
    std::filesystem::path FFolder;
    std::unique_ptr<Process> FXvfb;
    std::unique_ptr<Process> FWindowManager;
    std::string FDisplayName;
    XDisplay* FDisplay = nullptr;
};

// An invisible window covering the screen that records the button presses it
// gets: mapped before the program under test, it lies beneath it, so a press
// that passes through the program's window lands here.
class InputCatcher {
public:
    explicit InputCatcher(XServer& Server);
    ~InputCatcher();
    InputCatcher(const InputCatcher&) = delete;
    InputCatcher& operator=(const InputCatcher&) = delete;

    [[nodiscard]] XWindow Id() const { return FWindow; }
    struct Press {
        Point At; // root coordinates
        unsigned Button;
    };
    // The presses received so far, oldest first; they are removed.
    std::vector<Press> TakePresses();
    // Waits for the next press.
    std::optional<Press> WaitPress(std::chrono::milliseconds Timeout);

private:
    XServer& FServer;
    XWindow FWindow = 0;
};

} // namespace vel::xharness

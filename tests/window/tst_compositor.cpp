// Under an X compositor that casts drop shadows and fades and dims unfocused
// windows (picom, set up as its sample configuration sets it up), the frame
// still looks as it does without one: the hole shows exactly what lies beneath
// it and the frame stays black, focused or not.
#include "harness/Velframe.h"

#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fstream>
#include <memory>

using namespace vel::xharness;

namespace {

constexpr Rgb Black = 0x000000;
// A bright colour, so that a shadow or a translucent frame over it shows.
constexpr Rgb Beneath = 0xE0C040;

// Shadows, translucent and dimmed unfocused windows, translucent window
// manager frames; no fading, so that the screen settles at once.
const char* const PicomSettings = R"(backend = "xrender";
vsync = false;
shadow = true;
shadow-radius = 12;
shadow-offset-x = -15;
shadow-offset-y = -15;
shadow-opacity = 0.75;
inactive-opacity = 0.8;
inactive-opacity-override = false;
inactive-dim = 0.3;
frame-opacity = 0.7;
fading = false;
mark-wmwin-focused = true;
mark-ovredir-focused = true;
detect-client-opacity = true;
use-damage = false;
)";

// A window of one colour over the whole screen, beneath the frame. The
// compositor draws it like any window, which it does not do for the root's
// background colour.
class Backdrop {
public:
    Backdrop(XServer& Server, Rgb Color) : FServer(Server) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True; // no window manager moves or frames it
        attributes.background_pixel = Color; // 24-bit TrueColor: the pixel is the colour
        FWindow =
            XCreateWindow(Server.Dpy(), Server.Root(), 0, 0, static_cast<unsigned>(Server.Width()),
                          static_cast<unsigned>(Server.Height()), 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapWindow(Server.Dpy(), FWindow);
        Lower();
    }
    ~Backdrop() {
        XDestroyWindow(FServer.Dpy(), FWindow);
        FServer.Sync();
    }
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    // Puts it beneath every other window again: the window manager stacks
    // only the windows it manages.
    void Lower() {
        XLowerWindow(FServer.Dpy(), FWindow);
        FServer.Sync();
    }

private:
    XServer& FServer;
    Window FWindow = 0;
};

// A small managed window in the screen's bottom-right corner; the window
// manager gives it the focus when it is mapped.
class OtherWindow {
public:
    explicit OtherWindow(XServer& Server) : FServer(Server) {
        Display* dpy = Server.Dpy();
        FWindow = XCreateSimpleWindow(dpy, Server.Root(), Server.Width() - 120,
                                      Server.Height() - 120, 100, 100, 0, 0, 0xFFFFFF);
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = Server.Width() - 120;
        hints.y = Server.Height() - 120;
        hints.width = hints.height = 100;
        XSetWMNormalHints(dpy, FWindow, &hints);
        XClassHint klass{const_cast<char*>("other"), const_cast<char*>("Other")};
        XSetClassHint(dpy, FWindow, &klass);
        XStoreName(dpy, FWindow, "other");
        XMapWindow(dpy, FWindow);
        Server.Sync();
    }
    ~OtherWindow() {
        XDestroyWindow(FServer.Dpy(), FWindow);
        FServer.Sync();
    }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;

    [[nodiscard]] XWindow Id() const { return FWindow; }

private:
    XServer& FServer;
    Window FWindow = 0;
};

bool InAny(const std::vector<Rect>& Rects, int X, int Y) {
    for (const Rect& r : Rects) {
        if (r.Contains(X, Y)) {
            return true;
        }
    }
    return false;
}

} // namespace

class TestCompositor : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> Server;
    std::unique_ptr<Backdrop> Under;
    std::unique_ptr<Process> Picom;
    std::unique_ptr<Velframe> Program;
    std::filesystem::path PicomFolder;

    [[nodiscard]] bool Compositing() const {
        return XGetSelectionOwner(Server->Dpy(), Server->Intern("_NET_WM_CM_S0")) != None;
    }

    // The window manager's active window.
    [[nodiscard]] XWindow ActiveWindow() const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        XWindow active = 0;
        if (XGetWindowProperty(Server->Dpy(), Server->Root(), Server->Intern("_NET_ACTIVE_WINDOW"),
                               0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                               &data) == Success &&
            type == XA_WINDOW && format == 32 && count == 1) {
            active = *reinterpret_cast<unsigned long*>(data);
        }
        if (data != nullptr) {
            XFree(data);
        }
        return active;
    }

    // The frame's client area as the screen shows it: black where the
    // frame's shape is, the colour beneath everywhere else (the hole).
    [[nodiscard]] PixelMismatch CompareFrame(XWindow Frame) const {
        const std::optional<Rect> client = Server->Geometry(Frame);
        if (!client) {
            return {1, "the frame has gone"};
        }
        std::vector<Rect> shape = Server->ShapeRects(Frame);
        for (Rect& r : shape) {
            r = r.Translated(client->X, client->Y);
        }
        return CheckPixels(Server->Grab(*client), [&](int X, int Y, Rgb Got) -> const char* {
            if (InAny(shape, X, Y)) {
                return Got == Black ? nullptr : "frame";
            }
            return Got == Beneath ? nullptr : "hole";
        });
    }

    void ExpectExactFrame(XWindow Frame, const char* When) {
        PixelMismatch last;
        const bool exact = WaitFor([&] {
            last = CompareFrame(Frame);
            return last.Count == 0;
        });
        QVERIFY2(exact, (std::string(When) + ": " + last.Describe()).c_str());
    }

private slots:
    void initTestCase() {
        XServerOptions options;
        options.WindowManager = true;
        Server = std::make_unique<XServer>(options);
        Under = std::make_unique<Backdrop>(*Server, Beneath);
        std::string folder =
            (std::filesystem::temp_directory_path() / "velframe-picom-").string() + "XXXXXX";
        QVERIFY(mkdtemp(folder.data()) != nullptr);
        PicomFolder = folder;
        std::ofstream(PicomFolder / "picom.conf") << PicomSettings;
        Picom = std::make_unique<Process>(
            std::vector<std::string>{"picom", "--config", (PicomFolder / "picom.conf").string()},
            WithVariable(CurrentEnvironment(), "DISPLAY", Server->DisplayName()),
            (PicomFolder / "picom.log").string());
        QVERIFY2(WaitFor([&] { return Compositing() || !Picom->Running(); }) && Compositing(),
                 "picom did not start compositing");
    }

    void cleanupTestCase() {
        Program.reset();
        Picom.reset();
        Under.reset();
        Server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(PicomFolder, ignored);
    }

    void holeShowsWhatIsBeneathFocusedOrNot() {
        Server->MovePointer(Server->Width() - 5, 5); // away from the frame
        Program = std::make_unique<Velframe>(VELFRAME_BINARY, Server.get());
        const XWindow frame = Program->WaitForFrame();
        QVERIFY2(frame != 0, ("the frame never showed; output:\n" + Program->Output()).c_str());
        Under->Lower();
        QVERIFY(WaitFor([&] { return ActiveWindow() == frame; }));
        ExpectExactFrame(frame, "focused");
        if (QTest::currentTestFailed()) {
            return;
        }

        const OtherWindow other(*Server);
        Under->Lower();
        QVERIFY(WaitFor([&] { return ActiveWindow() == other.Id(); }));
        ExpectExactFrame(frame, "unfocused");
        if (QTest::currentTestFailed()) {
            return;
        }

        Server->SendDeleteWindow(frame);
        QCOMPARE(Program->WaitExit(), std::optional<int>(0));
    }
};

QTEST_GUILESS_MAIN(TestCompositor)
#include "tst_compositor.moc"

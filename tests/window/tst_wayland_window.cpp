// The frame as a native Wayland client, on real compositors nested in the
// test's Xvfb, over a native Wayland mpv showing one flat colour: the hole
// shows mpv and passes it the clicks, the black frame around the hole keeps
// them (to the pixel: the input region sits where the frame is drawn, not a
// title bar's height away), a right-click opens the menu, the adjusting look
// turns the frame see-through and back, and the program ends with exit code 0
// and its settings written.
#include "harness/Compositor.h"
#include "harness/MenuKeys.h"
#include "harness/Velframe.h"

#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace vel::xharness;

Q_DECLARE_METATYPE(CompositorKind)

namespace {

constexpr Rgb Black = 0x000000;
constexpr Rgb Navy = 0x000080;
// mpv's picture: a flat colour, a little changed by its conversion to YUV and back.
constexpr Rgb Pattern = 0x3060C0;

bool Near(Rgb A, Rgb B, int Tolerance = 16) {
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((A >> shift) & 0xFFU);
        const int b = static_cast<int>((B >> shift) & 0xFFU);
        if (std::abs(a - b) > Tolerance) {
            return false;
        }
    }
    return true;
}

bool Light(Rgb C) {
    return ((C >> 16) & 0xFFU) > 200 && ((C >> 8) & 0xFFU) > 200 && (C & 0xFFU) > 200;
}

// The smallest rectangle holding every pixel of Area that passes Test.
template <class Test>
std::optional<Rect> BoundsOf(const Image& Screen, const Rect& Area, Test Pass) {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = Area.Y; y < Area.Y + Area.H; ++y) {
        for (int x = Area.X; x < Area.X + Area.W; ++x) {
            if (Pass(x, y, Screen.At(x, y))) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (left > right) {
        return std::nullopt;
    }
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

int CountOf(const Image& Screen, bool (*Pass)(Rgb)) {
    return static_cast<int>(std::count_if(Screen.Pixels.begin(), Screen.Pixels.end(), Pass));
}

// The frame as the screen shows it: its black client area, and the hole's
// see-through interior inside it showing mpv.
struct SeenFrame {
    Rect Client;
    Rect Interior;
};

// The smallest rectangle holding every run of at least 40 black pixels in a
// row: the frame's client area, without the black glyphs of a title bar.
std::optional<Rect> BlackArea(const Image& Screen) {
    std::optional<Rect> area;
    const Rect& all = Screen.Area;
    for (int y = all.Y; y < all.Y + all.H; ++y) {
        for (int x = all.X; x < all.X + all.W;) {
            int end = x;
            while (end < all.X + all.W && Screen.At(end, y) == Black) {
                ++end;
            }
            if (end - x >= 40) {
                const Rect run{x, y, end - x, 1};
                area = !area ? run
                             : Rect{std::min(area->X, x), std::min(area->Y, y),
                                    std::max(area->X + area->W, end) - std::min(area->X, x),
                                    y + 1 - std::min(area->Y, y)};
            }
            x = std::max(end, x + 1);
        }
    }
    return area;
}

std::optional<SeenFrame> FindFrame(const XServer& Server) {
    const Image screen = Server.Grab({0, 0, Server.Width(), Server.Height()});
    const auto client = BlackArea(screen);
    if (!client || client->W < 100 || client->H < 100) {
        return std::nullopt;
    }
    const auto interior =
        BoundsOf(screen, *client, [](int, int, Rgb C) { return Near(C, Pattern); });
    if (!interior) {
        return std::nullopt;
    }
    return SeenFrame{*client, *interior};
}

// The pixels of an area that are not mpv's colour.
PixelMismatch NotPattern(const XServer& Server, const Rect& Area) {
    return CheckPixels(Server.Grab(Area),
                       [](int, int, Rgb C) { return Near(C, Pattern) ? nullptr : "hole"; });
}

// mpv's picture fills the screen, but for a pointer that a nested compositor
// may draw: not its first, smaller window on the compositor's background.
bool CoversScreen(const XServer& Server) {
    const Image screen = Server.Grab({0, 0, Server.Width(), Server.Height()});
    const auto shown = std::count_if(screen.Pixels.begin(), screen.Pixels.end(),
                                     [](Rgb C) { return Near(C, Pattern); });
    return static_cast<std::size_t>(shown) + 2000 >= screen.Pixels.size();
}

// Why the rows of Kind do not run here; empty when they do.
QString Unavailable(CompositorKind Kind) {
    if (!Installed(Kind)) {
        return QString("%1 is not installed (scripts/install-deps.sh --test)").arg(NameOf(Kind));
    }
    return {};
}

// mutter 48 gives the hole's top-left corner pixel to the frame, though the
// frame's input region leaves it out. Measured (WAYLAND_DEBUG=client, Qt 6.8):
// a 600x450 client at 212,173 on the screen with a hole at 300,251, 378x210;
// Qt's decorations there are 3 pixels wide and 30 high above, so the surface
// is 606x483 with its origin at 209,143, and the hole is 91,108 378x210 in
// its coordinates. The region sent is add(0,0,606,108), add(0,108,91,210),
// add(469,108,137,210), add(0,318,606,165): its gap is exactly 91,108
// 378x210, and the pixel diagonally inside the corner does reach the player.
// A region worked out the same way gives the corner to the player on mutter
// 43, KWin 6.3, sway 1.10, labwc 0.8 and weston 14.
bool KeepsHoleCorner(CompositorKind Kind) {
    return Kind == CompositorKind::Mutter && ReleaseOf(Kind) >= Release{48, 0};
}

// sway before 1.9 hands the pointer to the floating window whose box holds
// it, whatever that window's input region: in the hole the frame is told the
// pointer left, and mpv is never told it came, so the click reaches no one.
// The frame's region is the same exact one that the other compositors honour.
bool MissesHoleClicks(CompositorKind Kind) {
    return Kind == CompositorKind::Sway && ReleaseOf(Kind) < Release{1, 9};
}

// Qt draws the frame's decorations itself: the compositor draws none.
bool QtDecorates(CompositorKind Kind) {
    return Kind == CompositorKind::Weston || Kind == CompositorKind::Mutter;
}

// mpv on the compositor covering the screen, a left click pausing or resuming
// it and counted in its contrast; asked over its IPC socket. On sway a full
// screen window hides the floating ones, and the only tiled window fills the
// screen anyway.
class Player {
public:
    Player(const NestedCompositor& Compositor, CompositorKind Kind,
           const std::filesystem::path& Folder)
        : FSocket(Folder / "mpv.sock") {
        const std::filesystem::path input = Folder / "input.conf";
        std::ofstream(input) << "MBTN_LEFT cycle pause; add contrast 1\n";
        FProcess = std::make_unique<Process>(
            std::vector<std::string>{
                "mpv", "--vo=wlshm", "--no-osc", "--no-audio",
                Kind == CompositorKind::Sway ? "--no-fs" : "--fs", "--no-input-default-bindings",
                "--input-conf=" + input.string(), "--input-ipc-server=" + FSocket.string(),
                "av://lavfi:color=c=0x3060C0:size=320x240:rate=5"},
            Compositor.ClientEnvironment(), (Folder / "mpv.log").string());
    }

    [[nodiscard]] Process& Proc() { return *FProcess; }

    // A property's value as mpv's JSON gives it ("true", "3"); empty when mpv does not answer.
    std::string Get(const std::string& Property) const {
        return Ask(R"({"command":["get_property",")" + Property + R"("]})");
    }
    // A number's value ("3", or "3.000000" since mpv 0.38); NaN when mpv does not answer.
    double Number(const std::string& Property) const {
        const std::string text = Get(Property);
        return text.empty() ? std::nan("") : std::strtod(text.c_str(), nullptr);
    }
    void Quit() const { (void)Ask(R"({"command":["quit"]})"); }

private:
    std::string Ask(const std::string& Command) const {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, FSocket.c_str(), sizeof address.sun_path - 1);
        std::string answer;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            const std::string line = Command + "\n";
            if (write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
                char buffer[512];
                while (answer.find('\n') == std::string::npos) {
                    const ssize_t n = read(fd, buffer, sizeof buffer);
                    if (n <= 0) {
                        break;
                    }
                    answer.append(buffer, static_cast<std::size_t>(n));
                }
            }
        }
        close(fd);
        const std::size_t data = answer.find("\"data\":");
        if (data == std::string::npos) {
            return {};
        }
        const std::size_t start = data + 7;
        return answer.substr(start, answer.find_first_of(",}", start) - start);
    }

    std::filesystem::path FSocket;
    std::unique_ptr<Process> FProcess;
};

std::string ReadFile(const std::filesystem::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of an INI section, from its header's line end to the next header.
std::string SectionOf(const std::string& Text, const std::string& Name) {
    const std::size_t header = Text.find("[" + Name + "]");
    if (header == std::string::npos) {
        return {};
    }
    const std::size_t start = Text.find('\n', header);
    const std::size_t end = Text.find("\n[", start);
    return Text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
}

int LightPixels(const XServer& Server) {
    return CountOf(Server.Grab({0, 0, Server.Width(), Server.Height()}), Light);
}

// Moves the pointer to To as a hand does: from where it is, in small steps,
// each a motion of its own. A compositor decides which surface has the pointer
// from the motions it sees. Measured on mutter 43: a pointer that comes from
// the surface beneath onto the top row of one of the rectangles of the input
// region of a surface above (here the row just below the hole) stays with the
// surface beneath until it moves on by one more row; a jump from the player,
// where the last pointer change left it, meets that, a hand coming over the
// black frame does not.
void Glide(XServer& Server, Point To) {
    constexpr int Step = 4;
    const Point from = Server.PointerPosition();
    const int steps = std::max({std::abs(To.X - from.X), std::abs(To.Y - from.Y), 1}) / Step + 1;
    for (int i = 1; i <= steps; ++i) {
        Server.MovePointer(from.X + (To.X - from.X) * i / steps,
                           from.Y + (To.Y - from.Y) * i / steps);
    }
}

void GlideAndClick(XServer& Server, Point At, unsigned Button = LeftButton) {
    Glide(Server, At);
    Server.Click(At.X, At.Y, Button);
}

// In a client's requests as WAYLAND_DEBUG prints them: the last input region
// set on a surface when no commit of that surface follows it (the compositor
// keeps the region it had), else empty.
std::string UncommittedInputRegion(const std::string& Requests) {
    const std::string setRegion = ".set_input_region(";
    const std::size_t at = Requests.rfind(setRegion);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t name = Requests.find_last_of(' ', at) + 1;
    const std::string surface = Requests.substr(name, at - name);
    if (Requests.find("-> " + surface + ".commit()", at) != std::string::npos) {
        return {};
    }
    const std::size_t end = Requests.find('\n', at);
    return "no commit follows " + Requests.substr(name, end - name);
}

// Items of the popup menu, by caption.
constexpr const char* OrderTop = "常に前面表示";
constexpr const char* FullScreen = "全画面フレーム";
constexpr const char* NormalScreen = "通常フレーム";
constexpr const char* BorderLess = "縁なしフレーム";
constexpr const char* Exit = "終了(&X)";

// Opens the menu with a right-click at At and chooses an item by keyboard.
// Empty when done, else the step that failed. Right after a mode change the
// frame may not yet be the active window (seen here: mutter makes it active a
// moment later, weston leaves it inactive); the first click still opens the
// menu. Once in a CI run mutter showed no menu for it, not seen again in some
// 60 runs here, cause not found: that fails the test, with no second click.
QString Choose(XServer& Server, Point At, const char* Item) {
    const int before = LightPixels(Server);
    Server.Click(At.X, At.Y, RightButton);
    if (!WaitFor([&] { return LightPixels(Server) > before + 2000; })) {
        return QString("no menu after a right-click at %1,%2").arg(At.X).arg(At.Y);
    }
    if (!WalkMenuTo(Server, Item)) {
        return QString("no menu item \"%1\"").arg(QString::fromUtf8(Item));
    }
    Server.Key("Return");
    // A point inside the menu, which opens beside the pointer, shows the frame again.
    if (!WaitFor([&] { return !Light(Server.PixelAt(At.X + 70, At.Y + 65)); })) {
        return "the menu is still there after Return";
    }
    return {};
}

} // namespace

class TestWaylandWindow : public QObject {
    Q_OBJECT

private slots:
    void frameOnCompositor_data() {
        QTest::addColumn<CompositorKind>("kind");
        QTest::newRow("weston") << CompositorKind::Weston;
        QTest::newRow("mutter") << CompositorKind::Mutter;
        QTest::newRow("kwin") << CompositorKind::KWin;
        QTest::newRow("sway") << CompositorKind::Sway;
        QTest::newRow("labwc") << CompositorKind::Labwc;
    }

    void frameOnCompositor() {
        QFETCH(CompositorKind, kind);
        if (const QString why = Unavailable(kind); !why.isEmpty()) {
            QSKIP(qPrintable(why));
        }
        XServer server;
        NestedCompositor compositor(server, kind);
        QVERIFY2(compositor.Ready(), compositor.Output().c_str());
        Player player(compositor, kind, compositor.RuntimeFolder());
        QVERIFY2(WaitFor([&] { return CoversScreen(server); }), "mpv shows no picture");

        // The layout's place is kept in the file although a Wayland client cannot
        // use it; its size is used.
        Velframe program(VELFRAME_BINARY, nullptr,
                         {.Settings = "[Position]\nLeft=123\nTop=77\nWidth=600\nHeight=450\n",
                          .Variables = compositor.ClientVariables()});
        std::optional<SeenFrame> frame;
        QVERIFY2(WaitFor([&] {
                     frame = FindFrame(server);
                     return frame && frame->Interior.W > 100 && frame->Interior.H > 100 &&
                            NotPattern(server, frame->Interior).Count == 0;
                 }),
                 program.Output().c_str());
        const Rect client = frame->Client;
        const Rect hole = frame->Interior;

        // The hole shows mpv: every pixel of it, and none of the black around it.
        QVERIFY2(NotPattern(server, hole).Count == 0, NotPattern(server, hole).Describe().c_str());
        const Rect ring{hole.X - 1, hole.Y - 1, hole.W + 2, hole.H + 2};
        const PixelMismatch edge = CheckPixels(server.Grab(ring), [&](int X, int Y, Rgb C) {
            return hole.Contains(X, Y) || C == Black ? nullptr : "frame around the hole";
        });
        QVERIFY2(edge.Count == 0, edge.Describe().c_str());

        // The adjusting look: over the title strip (20 pixels above the interior)
        // the frame turns see-through and the strips navy; off the strips, black again.
        const Point blackCorner{client.X + 4, client.Y + 4};
        const Point titleStrip{hole.X + hole.W / 2, hole.Y - 13};
        server.MovePointer(titleStrip.X, titleStrip.Y);
        QVERIFY2(WaitFor([&] {
                     return Near(server.PixelAt(blackCorner.X, blackCorner.Y), Pattern) &&
                            server.PixelAt(hole.X - 3, hole.Y + hole.H / 2) == Navy;
                 }),
                 "no adjusting look");
        server.MovePointer(client.X + client.W - 10, client.Y + client.H - 10);
        QVERIFY2(WaitFor([&] {
                     return server.PixelAt(blackCorner.X, blackCorner.Y) == Black &&
                            server.PixelAt(hole.X - 3, hole.Y + hole.H / 2) == Black;
                 }),
                 "the black does not come back");

        // A right-click on the black frame opens the menu; Escape closes it.
        const Point black{client.X + 30, client.Y + client.H - 30};
        const int lightBefore =
            CountOf(server.Grab({0, 0, server.Width(), server.Height()}), Light);
        server.Click(black.X, black.Y, RightButton);
        QVERIFY2(WaitFor([&] {
                     return CountOf(server.Grab({0, 0, server.Width(), server.Height()}), Light) >
                            lightBefore + 2000;
                 }),
                 "no menu");
        server.Key("Escape");
        QVERIFY(WaitFor([&] {
            return CountOf(server.Grab({0, 0, server.Width(), server.Height()}), Light) <=
                   lightBefore + 100;
        }));

        // Clicks one pixel outside the interior, on each side, stay with the
        // frame; one on the interior's corner pixel reaches mpv. mpv takes its
        // clicks in order, so when it has the last one it has every earlier one.
        // Each click starts from the black frame in its normal look (a click on
        // a strip brings the adjusting look, whose input region leaves the
        // frame's background to what lies beneath).
        // The pointer glides there from the black, as a user's does.
        QCOMPARE(player.Number("contrast"), 0.0);
        const Point strip{hole.X - 3, hole.Y + hole.H / 4};
        for (const Point p :
             {Point{hole.X - 1, hole.Y + hole.H / 2}, Point{hole.X + hole.W, hole.Y + hole.H / 2},
              Point{hole.X + hole.W / 2, hole.Y - 1},
              Point{hole.X + hole.W / 2, hole.Y + hole.H}}) {
            GlideAndClick(server, p);
            QVERIFY2(WaitFor([&] { return server.PixelAt(strip.X, strip.Y) == Navy; }),
                     ("the frame did not get the click at " + std::to_string(p.X) + "," +
                      std::to_string(p.Y) + "; mpv's clicks: " + player.Get("contrast"))
                         .c_str());
            Glide(server, black);
            QVERIFY(WaitFor([&] {
                return server.PixelAt(strip.X, strip.Y) == Black &&
                       server.PixelAt(blackCorner.X, blackCorner.Y) == Black;
            }));
        }
        GlideAndClick(server, {hole.X, hole.Y});
        const bool missesHole = MissesHoleClicks(kind);
        if (missesHole) {
            QEXPECT_FAIL("sway",
                         "sway before 1.9 gives a point in a floating window's box to no "
                         "other window",
                         Continue);
        }
        const bool keepsCorner = KeepsHoleCorner(kind);
        if (keepsCorner) {
            QEXPECT_FAIL("mutter", "mutter 48 gives the hole's top-left corner pixel to the frame",
                         Continue);
        }
        QVERIFY(WaitFor([&] { return player.Get("pause") == "true"; },
                        missesHole || keepsCorner ? 3s : DefaultDeadline));
        if (keepsCorner) {
            // The pixel diagonally inside it reaches mpv, as its first click.
            GlideAndClick(server, {hole.X + 1, hole.Y + 1});
            QVERIFY(WaitFor([&] { return player.Get("pause") == "true"; }));
        }
        if (missesHole) {
            // Beside the frame's box mpv takes the click, and it is the first
            // one it counts: none of the frame's clicks, nor the hole's, reached it.
            GlideAndClick(server, {client.X / 2, client.Y + client.H / 2});
            QVERIFY(WaitFor([&] { return player.Get("pause") == "true"; }));
        }
        QCOMPARE(player.Number("contrast"), 1.0);

        // mpv, now active, may lie over the frame: with it gone, the close box
        // of the decorations Qt draws (at the title bar's right end) closes the
        // frame, or, where the compositor decorates, the menu's exit; the
        // program ends.
        player.Quit();
        QCOMPARE(player.Proc().WaitExit(DefaultDeadline), std::optional<int>(0));
        QVERIFY(WaitFor([&] { return server.PixelAt(black.X, black.Y) == Black; }));
        if (QtDecorates(kind)) {
            GlideAndClick(server, {client.X + client.W - 15, client.Y - 15});
        } else {
            QCOMPARE(Choose(server, black, Exit), QString());
        }
        QVERIFY2(program.WaitExit() == std::optional<int>(0), program.Output().c_str());
        const std::string settings = ReadFile(program.SettingsPath());
        QVERIFY2(settings.find("[PanelHole]") != std::string::npos, settings.c_str());
        const std::string position = SectionOf(settings, "Position");
        QVERIFY2(position.find("\nLeft=123\n") != std::string::npos, settings.c_str());
        QVERIFY2(position.find("\nTop=77\n") != std::string::npos, settings.c_str());
        // The size is applied and comes back unchanged.
        QVERIFY2(position.find("\nWidth=600\n") != std::string::npos, settings.c_str());
        QVERIFY2(position.find("\nHeight=450\n") != std::string::npos, settings.c_str());
    }

    // A click that went through the hole to the player leaves the black
    // frame its clicks: the pointer crosses a strip into the hole and clicks
    // the player there, and later passes over a strip again on its way to the
    // black, so that the adjusting look (whose input region leaves the frame's
    // background to what lies beneath) comes and goes each time; then one
    // right-click on the black opens the menu. The surface's last new input
    // region is committed, as the compositor takes it only with a commit.
    void blackKeepsClicksAfterHole_data() {
        QTest::addColumn<CompositorKind>("kind");
        QTest::newRow("weston") << CompositorKind::Weston;
        QTest::newRow("mutter") << CompositorKind::Mutter;
        QTest::newRow("kwin") << CompositorKind::KWin;
        QTest::newRow("sway") << CompositorKind::Sway;
        QTest::newRow("labwc") << CompositorKind::Labwc;
    }

    void blackKeepsClicksAfterHole() {
        QFETCH(CompositorKind, kind);
        if (const QString why = Unavailable(kind); !why.isEmpty()) {
            QSKIP(qPrintable(why));
        }
        XServer server;
        NestedCompositor compositor(server, kind);
        QVERIFY2(compositor.Ready(), compositor.Output().c_str());
        Player player(compositor, kind, compositor.RuntimeFolder());
        QVERIFY2(WaitFor([&] { return CoversScreen(server); }), "mpv shows no picture");
        // The client's requests, as libwayland prints them.
        auto variables = compositor.ClientVariables();
        variables.emplace_back("WAYLAND_DEBUG", "client");
        Velframe program(
            VELFRAME_BINARY, nullptr,
            {.Settings = "[Position]\nWidth=600\nHeight=450\n", .Variables = variables});
        std::optional<SeenFrame> frame;
        QVERIFY2(WaitFor([&] {
                     frame = FindFrame(server);
                     return frame && frame->Interior.W > 100 && frame->Interior.H > 100 &&
                            NotPattern(server, frame->Interior).Count == 0;
                 }),
                 compositor.Output().c_str());
        const Rect client = frame->Client;
        const Rect hole = frame->Interior;
        const Point black{client.X + 30, client.Y + client.H - 30};
        const Point blackCorner{client.X + 4, client.Y + 4};
        // The pointer goes onto the left strip; the strip is read away from it.
        const Point strip{hole.X - 3, hole.Y + hole.H / 2};
        const Point stripSeen{hole.X - 3, hole.Y + hole.H / 4};
        // KWin's desktop is black: the strips tell the looks apart.
        const auto adjusting = [&] { return server.PixelAt(stripSeen.X, stripSeen.Y) == Navy; };
        const auto blackLook = [&] {
            return server.PixelAt(stripSeen.X, stripSeen.Y) == Black &&
                   server.PixelAt(blackCorner.X, blackCorner.Y) == Black;
        };

        Glide(server, black);
        Glide(server, strip);
        QVERIFY2(WaitFor(adjusting), "no adjusting look");
        GlideAndClick(server, {hole.X + 12, hole.Y + hole.H / 2});
        // See MissesHoleClicks: older sway gives the click to no one.
        const bool missesHole = MissesHoleClicks(kind);
        if (missesHole) {
            QEXPECT_FAIL("sway",
                         "sway before 1.9 gives a point in a floating window's box to no "
                         "other window",
                         Continue);
        }
        QVERIFY(WaitFor([&] { return player.Get("pause") == "true"; },
                        missesHole ? 3s : DefaultDeadline));
        // mpv, now active, may lie over the frame: the desktop takes its place
        // beneath it.
        player.Quit();
        QCOMPARE(player.Proc().WaitExit(DefaultDeadline), std::optional<int>(0));
        QVERIFY2(WaitFor(blackLook), "the black does not come back after the click in the hole");

        Glide(server, strip);
        QVERIFY2(WaitFor(adjusting), "no adjusting look");
        Glide(server, black);
        QVERIFY2(WaitFor(blackLook), "the black does not come back");
        // Light pixels below the title bar, which may turn lighter when the
        // click makes the frame active: the menu opens beside the pointer.
        const Rect below{0, client.Y, server.Width(), server.Height() - client.Y};
        const auto lightBelow = [&] { return CountOf(server.Grab(below), Light); };
        const int before = lightBelow();
        server.Click(black.X, black.Y, RightButton);
        QVERIFY2(WaitFor([&] { return lightBelow() > before + 2000; }),
                 "no menu for a right-click on the black frame");
        server.Key("Escape");
        QVERIFY2(WaitFor([&] { return lightBelow() <= before + 100; }),
                 "the menu is still there after Escape");

        const std::string requests = program.Output();
        QVERIFY2(UncommittedInputRegion(requests).empty(),
                 UncommittedInputRegion(requests).c_str());
    }

    // The mode commands: the frame stays a running, see-through client
    // through full screen, normal frame (decorations around a maximised
    // window: Qt's where the compositor draws none) and borderless; stay on
    // top brings the information box, and the exit ends the program. Not on
    // sway: it maximises no floating window, and a full screen one hides the
    // player.
    void modes_data() {
        QTest::addColumn<CompositorKind>("kind");
        QTest::newRow("weston") << CompositorKind::Weston;
        QTest::newRow("mutter") << CompositorKind::Mutter;
        QTest::newRow("kwin") << CompositorKind::KWin;
        // Not labwc 0.8: after the full screen command (maximise, then no
        // border) it keeps drawing its 26 pixel title bar over the top of the
        // screen and keeps the frame 1024x742 at 0,26 on a 1024x768 screen,
        // though the frame destroyed its zxdg_toplevel_decoration_v1, which
        // asks for no server-side decorations from the next commit on.
    }

    void modes() {
        QFETCH(CompositorKind, kind);
        if (const QString why = Unavailable(kind); !why.isEmpty()) {
            QSKIP(qPrintable(why));
        }
        // Weston 14 (Debian 13): in two whole runs of the test command in a row
        // the first right-click on the freshly shown frame opened no menu (at
        // 388,112, the frame's client area at 385,109), while it passed in five
        // runs of this test alone; not explained yet. Weston 10's pointer, which
        // started misplaced, gave the same sign.
        if (kind == CompositorKind::Weston && ReleaseOf(kind) >= Release{14, 0}) {
            QSKIP("weston 14: the first right-click on a new frame opened no menu in the "
                  "test command's runs; not explained yet");
        }
        XServer server;
        NestedCompositor compositor(server, kind);
        QVERIFY2(compositor.Ready(), compositor.Output().c_str());
        Player player(compositor, kind, compositor.RuntimeFolder());
        QVERIFY2(WaitFor([&] { return CoversScreen(server); }), "mpv shows no picture");
        Velframe program(VELFRAME_BINARY, nullptr,
                         {.Settings = std::nullopt, .Variables = compositor.ClientVariables()});
        std::optional<SeenFrame> frame;
        const auto shown = [&](bool WholeScreen) {
            return WaitFor([&] {
                frame = FindFrame(server);
                const bool whole =
                    frame && frame->Client == Rect{0, 0, server.Width(), server.Height()};
                return frame && frame->Interior.W > 100 && whole == WholeScreen;
            });
        };
        QVERIFY2(shown(false), program.Output().c_str());

        const int before = LightPixels(server);
        QCOMPARE(Choose(server, {frame->Client.X + 3, frame->Client.Y + 3}, OrderTop), QString());
        QVERIFY2(WaitFor([&] { return LightPixels(server) > before + 20000; }),
                 "no information box");
        server.Key("Return");
        QVERIFY(WaitFor([&] { return LightPixels(server) < before + 2000; }));

        QCOMPARE(Choose(server, {frame->Client.X + 3, frame->Client.Y + 3}, FullScreen), QString());
        QVERIFY2(shown(true), program.Output().c_str());
        QCOMPARE(Choose(server, {3, 3}, NormalScreen), QString());
        QVERIFY2(shown(false), program.Output().c_str());
        QCOMPARE(Choose(server, {frame->Client.X + 3, frame->Client.Y + 3}, BorderLess), QString());
        QVERIFY2(shown(true), program.Output().c_str());
        QCOMPARE(Choose(server, {3, 3}, Exit), QString());
        QVERIFY2(program.WaitExit() == std::optional<int>(0), program.Output().c_str());
    }
};

QTEST_GUILESS_MAIN(TestWaylandWindow)
#include "tst_wayland_window.moc"

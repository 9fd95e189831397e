// The popup menu's mode commands, web page, version and exit under a real
// window manager (openbox): after each command the window manager's view of
// the frame (state, frame extents, geometry) and the hole, which must still
// show the root and pass clicks through.
#include "harness/MenuKeys.h"
#include "harness/Velframe.h"
#include "platform/Version.h"

#include <QImage>
#include <QtTest>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

using namespace vel::xharness;

namespace {

constexpr Rgb Black = 0x000000;

// Items of the popup menu, by caption.
constexpr const char* OrderTop = "常に前面表示";
constexpr const char* FullScreen = "全画面フレーム";
constexpr const char* NormalScreen = "通常フレーム";
constexpr const char* BorderLess = "縁なしフレーム";
constexpr const char* Version = "バージョン情報";
constexpr const char* WebPage = "最新Web確認";
constexpr const char* FitVideo = "動画に合わせる";
constexpr const char* Exit = "終了(&X)";

// Texts by their place in the about box's client area ("left,top").
using PlacedTexts = std::map<std::string, std::string>;

// What the about box's version labels show, by their designed places, for
// the version description that the build puts into the program file: the
// values of the string table of its first translation.
PlacedTexts ExpectedVersionLabels() {
    std::ifstream in(VELFRAME_VERSION_DESCRIPTION, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    const auto description = vel::ParseVersionDescription(text.str(), &error);
    if (!description || !description->Translations || description->Translations->empty()) {
        qFatal("%s: %s", VELFRAME_VERSION_DESCRIPTION, error.c_str());
    }
    const vel::DWORD first = description->Translations->front();
    char key[9];
    std::snprintf(key, sizeof key, "%04X%04X", static_cast<unsigned>(first & 0xFFFF),
                  static_cast<unsigned>(first >> 16));
    std::map<std::string, std::string> values;
    for (const vel::TVersionStringTable& table : description->Tables) {
        if (table.Key == key) {
            values.insert(table.Values.begin(), table.Values.end());
        }
    }
    return {{"72,8", values["ProductName"]},
            {"72,28", "Version " + values["ProductVersion"]},
            {"72,42", "FileVersion " + values["FileVersion"]},
            {"72,58", "Copyright(c)\u3000" + values["CompanyName"]},
            {"8,176", values["Comments"]}};
}

// The reader's lines, "left,top<TAB>text".
PlacedTexts ParsePlacedTexts(const std::string& Output) {
    PlacedTexts out;
    std::istringstream lines(Output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            out[line.substr(0, tab)] = line.substr(tab + 1);
        }
    }
    return out;
}

struct Extents {
    long Left = 0, Right = 0, Top = 0, Bottom = 0;
    [[nodiscard]] bool Empty() const { return Left == 0 && Right == 0 && Top == 0 && Bottom == 0; }
};

} // namespace

class TestModesWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> Server;
    std::unique_ptr<InputCatcher> Catcher;
    std::unique_ptr<Velframe> Program;
    XWindow Frame = 0;
    Rect Hole; // in the frame's client coordinates; no mode command moves it

    // The frame around the client area. Wine draws the title bar and borders
    // of a layered window itself, inside its X window, and the window manager
    // draws none: there they are what lies between the two.
    std::optional<Extents> FrameExtents() const {
        if (UnderWine()) {
            const std::optional<Rect> o = Server->Geometry(Frame);
            const std::optional<Rect> c = Program->ClientArea();
            if (!o || !c) {
                return std::nullopt;
            }
            return Extents{c->X - o->X, o->X + o->W - c->X - c->W, c->Y - o->Y,
                           o->Y + o->H - c->Y - c->H};
        }
        const std::vector<long> v = Server->Cardinals(Frame, "_NET_FRAME_EXTENTS");
        if (v.size() != 4) {
            return std::nullopt;
        }
        return Extents{v[0], v[1], v[2], v[3]};
    }
    // The frame has no border, or has a title bar: neither while its client
    // area cannot be found (under Wine, while the frame is being repainted).
    bool Borderless() const {
        const std::optional<Extents> e = FrameExtents();
        return e && e->Empty();
    }
    bool Bordered() const {
        const std::optional<Extents> e = FrameExtents();
        return e && e->Top > 0;
    }
    bool State(const char* Atom) const { return Server->HasAtom(Frame, "_NET_WM_STATE", Atom); }
    bool Maximised() const {
        if (UnderWine()) {
            // Wine keeps the state of a window whose frame it draws itself to
            // itself: a maximised frame covers the screen.
            const Rect o = Server->Geometry(Frame).value_or(Rect{});
            return o.X <= 0 && o.Y <= 0 && o.X + o.W >= Server->Width() &&
                   o.Y + o.H >= Server->Height();
        }
        return State("_NET_WM_STATE_MAXIMIZED_VERT") && State("_NET_WM_STATE_MAXIMIZED_HORZ");
    }
    // Wine draws the about box's title bar and borders itself, inside its X
    // window: its client area, the box's designed size, lies in the middle
    // of the bottom and side borders, which are as wide as each other.
    Extents WineBoxFrame(XWindow Box) const {
        const Rect g = Server->Geometry(Box).value_or(Rect{});
        const long side = (g.W - 298) / 2;
        return {side, side, g.H - 219 - side, side};
    }
    // The about box's client area.
    Rect BoxClient(XWindow Box) const {
        const Rect g = Server->Geometry(Box).value_or(Rect{});
        if (!UnderWine()) {
            return g;
        }
        const Extents e = WineBoxFrame(Box);
        return {g.X + int(e.Left), g.Y + int(e.Top), g.W - int(e.Left + e.Right),
                g.H - int(e.Top + e.Bottom)};
    }
    // The height of the box's title bar.
    long TitleHeight(XWindow Box) const {
        if (UnderWine()) {
            return WineBoxFrame(Box).Top;
        }
        const std::vector<long> e = Server->Cardinals(Box, "_NET_FRAME_EXTENTS");
        return e.size() == 4 ? e[2] : 0;
    }
    Rect Client() const { return Program->ClientArea().value_or(Rect{}); }

    // The box is seen on the screen: most of its area is not the frame's
    // black (a box beneath the frame shows only the frame there).
    bool BoxSeen(const Rect& Area) const {
        const Image shot = Server->Grab(Area);
        const auto black = std::count(shot.Pixels.begin(), shot.Pixels.end(), Black);
        return !shot.Pixels.empty() && black * 2 < static_cast<long>(shot.Pixels.size());
    }

    // Opens the menu on the frame, beside the hole, and chooses an item by keyboard.
    bool Choose(const char* Item) {
        const Rect c = Client();
        // One click: the frame takes input at once, also right after a modal
        // box has closed (inputRightAfterModalBox).
        Server->Click(c.X + 3, c.Y + 3, RightButton);
        if (!WaitFor([&] { return !Program->ShownPopups().empty(); })) {
            qWarning("no menu for a right click on the frame at %d,%d", c.X + 3, c.Y + 3);
            return false;
        }
        if (!WalkMenuTo(*Server, Item)) {
            qWarning("no menu item \"%s\"", Item);
            return false;
        }
        Server->Key("Return");
        return WaitFor([&] { return Program->ShownPopups().empty(); });
    }

    // The hole where it was in the client area: its interior shows the root,
    // its strips are black (so they are drawn, and take their own clicks), and
    // a click in the interior reaches the window beneath. Empty when all
    // holds, else what failed.
    std::string HoleProblem() {
        const Rect c = Client();
        const Rect hole = Hole.Translated(c.X, c.Y);
        const Rect in{hole.X + 5, hole.Y + 20, hole.W - 10, hole.H - 25};
        const Rect area{in.X - 5, in.Y - 5, in.W + 10, in.H + 10};
        auto pixelsRight = [&] {
            const Image shot = Server->Grab(area);
            for (int y = area.Y; y < area.Y + area.H; ++y) {
                for (int x = area.X; x < area.X + area.W; ++x) {
                    const Rgb want = in.Contains(x, y) ? Server->RootColor() : Black;
                    if (shot.At(x, y) != want) {
                        return false;
                    }
                }
            }
            return true;
        };
        if (!WaitFor(pixelsRight)) {
            return "the hole at " + ToString(hole) + " does not show the root";
        }
        // Only the interior is clicked: a click on the frame starts the window
        // manager's own handling (focus, raise, a pointer grab for a possible
        // drag), which can swallow a click that follows it at once.
        Catcher->TakePresses();
        const Point inside{in.X + in.W / 2, in.Y + in.H / 2};
        Server->Click(inside.X, inside.Y);
        const auto press = Catcher->WaitPress(DefaultDeadline);
        if (!press || !(press->At == inside)) {
            return "a click in the interior did not pass through";
        }
        return {};
    }

    void Start(const VelframeOptions& Options = {}) {
        Program = std::make_unique<Velframe>(VELFRAME_BINARY, Server.get(), Options);
        Frame = Program->WaitForFrame();
        QVERIFY2(Frame != 0, ("the frame never showed; output:\n" + Program->Output()).c_str());
        QVERIFY(WaitFor([&] { return FrameExtents().has_value(); }));
        // openbox stacks its frames beneath windows it does not manage: put
        // the catcher back at the bottom, beneath the frame.
        XLowerWindow(Server->Dpy(), Catcher->Id());
        Server->Sync();
    }

private slots:
    void initTestCase() {
        XServerOptions options;
        options.WindowManager = true;
        Server = std::make_unique<XServer>(options);
        Catcher = std::make_unique<InputCatcher>(*Server);
    }
    void cleanupTestCase() {
        Catcher.reset();
        Server.reset();
    }
    void init() {
        Start();
        // The hole's default place comes from the frame's outer size, the
        // window manager's frame included, known before the window was mapped.
        const Extents e = *FrameExtents();
        QVERIFY(!e.Empty());
        const Rect c = Client();
        const int w = c.W + static_cast<int>(e.Left + e.Right);
        const int h = c.H + static_cast<int>(e.Top + e.Bottom);
        Hole = {w * 15 / 100, h * 15 / 100, w * 70 / 100, h * 60 / 100};
        const std::string problem = HoleProblem();
        QVERIFY2(problem.empty(), problem.c_str());
    }
    void cleanup() {
        if (Program) {
            // Nothing a command did may have ended the program or replaced its window.
            QVERIFY(Program->Proc().Running());
            QCOMPARE(Server->FindClient(FrameClass, FrameTitle, Program->Pid()), Frame);
        }
        Program.reset();
    }

    void fullScreenThenNormal() {
        QVERIFY(Choose(FullScreen));
        QVERIFY(WaitFor([&] { return Maximised() && Borderless(); }));
        QVERIFY(WaitFor([&] {
            return Client() == (Rect{0, 0, Server->Width(), Server->Height()});
        }));
        QVERIFY(Server->IsMapped(Frame));
        std::string problem = HoleProblem();
        QVERIFY2(problem.empty(), problem.c_str());

        if (UnderWine()) {
            QSKIP("Wine takes a frame that covers the screen for a full-screen one, and once "
                  "its first popup menu has closed, Wine's own input-only window stays over "
                  "the screen and takes every click that follows: no second menu can open");
        }
        // Again: nothing changes.
        QVERIFY(Choose(FullScreen));
        QVERIFY(Maximised());
        QVERIFY(Borderless());

        // The border comes back; the frame stays maximised.
        QVERIFY(Choose(NormalScreen));
        QVERIFY(WaitFor([&] { return Bordered(); }));
        QVERIFY(Maximised());
        QVERIFY(WaitFor([&] {
            const Extents e = *FrameExtents();
            return Client().W + e.Left + e.Right == Server->Width() && Client().Y == e.Top;
        }));
        problem = HoleProblem();
        QVERIFY2(problem.empty(), problem.c_str());
    }

    void borderlessKeepsState() {
        const Rect before = Client();
        QVERIFY(Choose(BorderLess));
        // The border goes first and the size follows (Wine hands the new
        // style to the window manager before the window's new rectangle).
        WaitFor([&] { return Borderless() && Client().W == before.W && Client().H == before.H; });
        QVERIFY(Borderless());
        QCOMPARE(Client().W, before.W);
        QCOMPARE(Client().H, before.H);
        QVERIFY(!Maximised());
        QVERIFY(Server->IsMapped(Frame));
        std::string problem = HoleProblem();
        QVERIFY2(problem.empty(), problem.c_str());

        QVERIFY(Choose(NormalScreen));
        WaitFor([&] { return Bordered() && Client().W == before.W && Client().H == before.H; });
        QVERIFY(Bordered());
        QCOMPARE(Client().W, before.W);
        QCOMPARE(Client().H, before.H);
        QVERIFY(!Maximised());
        problem = HoleProblem();
        QVERIFY2(problem.empty(), problem.c_str());
    }

    void orderTopToggles() {
        const Rect before = Client();
        QVERIFY(!State("_NET_WM_STATE_ABOVE"));
        QVERIFY(Choose(OrderTop));
        QVERIFY(WaitFor([&] { return State("_NET_WM_STATE_ABOVE"); }));
        QCOMPARE(Client(), before);
        std::string problem = HoleProblem();
        QVERIFY2(problem.empty(), problem.c_str());
        QVERIFY(Choose(OrderTop));
        QVERIFY(WaitFor([&] { return !State("_NET_WM_STATE_ABOVE"); }));
        QCOMPARE(Client(), before);
        problem = HoleProblem();
        QVERIFY2(problem.empty(), problem.c_str());
    }

    // A layout that puts the frame on top leaves the mark clear: the first
    // command keeps it on top (and sets the mark), the second takes it off.
    void orderTopAfterLayoutOnTop() {
        Program.reset();
        VelframeOptions options;
        options.Settings = "[Window]\nAlign=0\nFormStyle=3\nWindowState=0\nBorderStyle=2\n";
        Start(options);
        QVERIFY(WaitFor([&] { return State("_NET_WM_STATE_ABOVE"); }));
        QVERIFY(Choose(OrderTop));
        // The next command must take the frame off the top: only then is the
        // state known to have stayed after this one.
        QVERIFY(State("_NET_WM_STATE_ABOVE"));
        QVERIFY(Choose(OrderTop));
        QVERIFY(WaitFor([&] { return !State("_NET_WM_STATE_ABOVE"); }));
        QVERIFY(Choose(OrderTop));
        QVERIFY(WaitFor([&] { return State("_NET_WM_STATE_ABOVE"); }));
    }

    // The about box is modal: the frame stays see-through and click-through
    // but takes no input of its own until the box is closed.
    void versionIsModal() {
        QVERIFY(Choose(Version));
        XWindow box = 0;
        QVERIFY(WaitFor([&] {
            box = Server->FindClient(FrameClass, "バージョン情報", Program->Pid());
            return box != 0 && Server->IsMapped(box);
        }));
        const Rect boxArea = BoxClient(box);
        if (!UnderWine()) {
            // Under Wine the designed size is how the client area is found (the
            // reader of the box's windows checks it there).
            QCOMPARE(boxArea.W, 298);
            QCOMPARE(boxArea.H, 219);
        }
        // The hole still shows and passes clicks where the box does not cover it.
        const Rect c = Client();
        const Rect in{c.X + Hole.X + 5, c.Y + Hole.Y + 20, Hole.W - 10, Hole.H - 25};
        Point free{in.X + 1, in.Y + 1};
        QVERIFY(!boxArea.Contains(free.X, free.Y));
        QVERIFY(WaitFor([&] { return Server->PixelAt(free.X, free.Y) == Server->RootColor(); }));
        Catcher->TakePresses();
        Server->Click(free.X, free.Y);
        const auto press = Catcher->WaitPress(DefaultDeadline);
        QVERIFY(press && press->At == free);
        // A right click on the frame opens no menu: a click on OK right after
        // it still reaches the box (an open menu would take it) and closes it.
        Server->Click(c.X + 3, c.Y + 3, RightButton);
        Server->Click(boxArea.X + 216 + 32, boxArea.Y + 26 + 11);
        QVERIFY(WaitFor([&] { return !Server->IsMapped(box); }));
        QVERIFY(Program->ShownPopups().empty());
        // The frame takes its input again.
        QVERIFY2(Choose(OrderTop), Program->Output().c_str());
        QVERIFY(WaitFor([&] { return State("_NET_WM_STATE_ABOVE"); }));
    }

    // The frame takes input the moment a modal box has gone from the screen,
    // as a user who clicks at once expects: the first right click opens the
    // menu, with no second try.
    void inputRightAfterModalBox_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("closeBy");
        QTest::newRow("about box, OK")
            << QByteArray(Version) << QStringLiteral("バージョン情報") << QStringLiteral("OK");
        QTest::newRow("about box, Escape")
            << QByteArray(Version) << QStringLiteral("バージョン情報") << QStringLiteral("Escape");
        // Nothing moves beneath the frame: the fit ends with an error box.
        QTest::newRow("error box, Return")
            << QByteArray(FitVideo) << QStringLiteral("エラー") << QStringLiteral("Return");
    }
    void inputRightAfterModalBox() {
        QFETCH(QByteArray, item);
        QFETCH(QString, title);
        QFETCH(QString, closeBy);
        QVERIFY(Choose(item.constData()));
        XWindow box = 0;
        QVERIFY(WaitFor([&] {
            box = Server->FindClient(FrameClass, title.toStdString(), Program->Pid());
            return box != 0 && Server->IsMapped(box);
        }));
        if (closeBy == "OK") {
            const Rect area = BoxClient(box);
            Server->Click(area.X + 216 + 32, area.Y + 26 + 11);
        } else {
            // A key reaches the box once the box has the keyboard.
            QVERIFY(WaitFor([&] { return Server->HasFocus(box); }));
            Server->Key(closeBy.toLatin1().constData());
        }
        QVERIFY(WaitFor([&] { return !Server->IsMapped(box); }));
        const Rect c = Client();
        Server->Click(c.X + 3, c.Y + 3, RightButton);
        QVERIFY2(WaitFor([&] { return !Program->ShownPopups().empty(); }),
                 ("no menu for the first right click after the box closed; output:\n" +
                  Program->Output())
                     .c_str());
        Server->Key("Escape");
        QVERIFY(WaitFor([&] { return Program->ShownPopups().empty(); }));
    }

    // Centred on its first show; after the user has moved it, it opens where
    // it was left.
    void aboutBoxKeepsItsPlace() {
        auto openBox = [&] {
            XWindow box = 0;
            const bool shown =
                Choose(Version) && WaitFor([&] {
                    box = Server->FindClient(FrameClass, "バージョン情報", Program->Pid());
                    return box != 0 && Server->IsMapped(box) &&
                           !Server->Cardinals(box, "_NET_FRAME_EXTENTS").empty();
                });
            return shown ? box : XWindow{0};
        };
        XWindow box = openBox();
        QVERIFY(box != 0);
        const Rect first = BoxClient(box);
        const int dx = first.X + first.W / 2 - Server->Width() / 2;
        const int dy = first.Y + first.H / 2 - Server->Height() / 2;
        QVERIFY2(std::abs(dx) <= 30 && std::abs(dy) <= 30, ToString(first).c_str());
        // Dragged by its title bar, which the window manager moves: the
        // program takes no part in it. On a loaded machine a drag now and
        // then left the box where it was (seen in about half the runs of
        // this test after the tests before it, on X11 and under Wine). On
        // X11 openbox held the pointer from the press on its title bar on,
        // moving was allowed (the box's _NET_WM_ALLOWED_ACTIONS), the
        // program's own input log (QT_LOGGING_RULES=qt.qpa.input.events=true)
        // showed no press from that drag, and the box did not move. Under
        // Wine, whose caption hands the move to openbox (_NET_WM_MOVERESIZE),
        // openbox still held the pointer after the release, its move begun
        // after the button was up, and the next press ended it. Then the
        // drag is made again from wherever the box is, with a note.
        const long titleHeight = TitleHeight(box);
        QVERIFY(titleHeight > 0);
        const Rect moved = first.Translated(-150, -100);
        for (int attempt = 0; attempt < 5 && BoxClient(box) != moved; ++attempt) {
            const Rect now = BoxClient(box);
            if (attempt > 0) {
                qWarning("the window manager did not move the box by drag %d: it is at %s, the "
                         "pointer %s",
                         attempt, ToString(now).c_str(),
                         Server->PointerGrabbed() ? "still held" : "free");
            }
            const Point grip{now.X + 40, now.Y - static_cast<int>(titleHeight) / 2};
            Server->Drag(grip, {grip.X + moved.X - now.X, grip.Y + moved.Y - now.Y});
            WaitFor([&] { return BoxClient(box) == moved; }, std::chrono::seconds(2));
        }
        QCOMPARE(BoxClient(box), moved);
        // The window manager holds the pointer until it has seen the drag end.
        QVERIFY(WaitFor([&] { return !Server->PointerGrabbed(); }));
        Server->Click(moved.X + 216 + 32, moved.Y + 26 + 11); // OK
        QVERIFY(WaitFor([&] { return !Server->IsMapped(box); }));
        box = openBox();
        QVERIFY(box != 0);
        QVERIFY(WaitFor([&] { return BoxClient(box) == moved; }));
        Server->Click(moved.X + 216 + 32, moved.Y + 26 + 11);
        QVERIFY(WaitFor([&] { return !Server->IsMapped(box); }));
    }

    // The labels show the program file's own version block. Under Wine they
    // are real windows, and another Windows program reads their texts from
    // the Wine server as any program on Windows would.
    void aboutBoxShowsVersionBlock() {
        if (!UnderWine()) {
            QSKIP("the Linux build's labels are Qt widgets, not X windows, so no other "
                  "program can read them; the unit test of the version block checks them "
                  "against this program file's ELF section");
        }
        const char* reader = std::getenv("VELFRAME_WINE_READ_TEXTS");
        QVERIFY2(reader != nullptr && std::filesystem::exists(reader),
                 "VELFRAME_WINE_READ_TEXTS names no reader of window texts");
        const PlacedTexts expected = ExpectedVersionLabels();
        QVERIFY(Choose(Version));
        XWindow box = 0;
        QVERIFY(WaitFor([&] {
            box = Server->FindClient(FrameClass, "バージョン情報", Program->Pid());
            return box != 0 && Server->IsMapped(box);
        }));
        // The labels are filled before the box is shown: once the reader
        // finds the box and its five labels, their texts are final.
        PlacedTexts shown;
        std::string output;
        const bool found = WaitFor([&] {
            const Velframe::Run run = Program->RunBeside(reader);
            output = run.Output;
            shown = ParsePlacedTexts(run.Output);
            const auto listed = [&](const auto& Label) { return shown.contains(Label.first); };
            return run.ExitCode == 0 && std::all_of(expected.begin(), expected.end(), listed);
        });
        QVERIFY2(found, ("the reader did not list the labels; it printed:\n" + output).c_str());
        for (const auto& [place, text] : expected) {
            QVERIFY2(!text.empty(), place.c_str());
            std::string why = "the label at ";
            why.append(place).append(" shows \"").append(shown[place]).append("\", not \"");
            why.append(text).append("\"; the reader printed:\n").append(output);
            QVERIFY2(shown[place] == text, why.c_str());
        }
        // The box's designed client size, as the program itself sees it: the
        // box's border is set after its size and goes around it.
        QCOMPARE(QString::fromStdString(shown["client"]), QString("298,219"));
        Server->Click(BoxClient(box).X + 216 + 32, BoxClient(box).Y + 26 + 11); // OK
        QVERIFY(WaitFor([&] { return !Server->IsMapped(box); }));
    }

    // A frame that stays on top keeps every box it opens above it: the box is
    // seen whole, its OK button included, and Escape closes it.
    void boxesOpenAboveFrameOnTop_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("title");
        QTest::newRow("about box") << QByteArray(Version) << QStringLiteral("バージョン情報");
        // Nothing moves beneath the frame: the fit ends with an error box.
        QTest::newRow("error box") << QByteArray(FitVideo) << QStringLiteral("エラー");
    }
    void boxesOpenAboveFrameOnTop() {
        QFETCH(QByteArray, item);
        QFETCH(QString, title);
        // The frame covers the middle of the screen, where the boxes open, with
        // its black: the hole is small and far from there.
        Program.reset();
        VelframeOptions options;
        options.Settings = "[Position]\nTop=0\nLeft=0\nHeight=700\nWidth=1000\n"
                           "[PanelHole]\nTop=10\nLeft=10\nHeight=60\nWidth=60\n";
        Start(options);
        QVERIFY(Choose(OrderTop));
        QVERIFY(WaitFor([&] { return State("_NET_WM_STATE_ABOVE"); }));
        QVERIFY(Choose(item.constData()));
        XWindow box = 0;
        QVERIFY(WaitFor([&] {
            box = Server->FindClient(FrameClass, title.toStdString(), Program->Pid());
            return box != 0 && Server->IsMapped(box);
        }));
        const Rect area = item == Version ? BoxClient(box) : Server->Geometry(box).value_or(Rect{});
        const Rect frame = Client();
        QVERIFY2(
            frame.Contains(area.X, area.Y) &&
                frame.Contains(area.X + area.W - 1, area.Y + area.H - 1),
            ("the box " + ToString(area) + " is not over the frame " + ToString(frame)).c_str());
        QVERIFY2(WaitFor([&] { return BoxSeen(area); }),
                 ("the box " + ToString(area) + " is beneath the frame").c_str());
        if (item == Version) {
            const Rect ok{area.X + 216, area.Y + 26, 65, 23};
            QVERIFY2(BoxSeen(ok), "the OK button is beneath the frame");
        }
        Server->Key("Escape");
        QVERIFY2(WaitFor([&] { return !Server->IsMapped(box); }), "Escape left the box open");
        // The frame stays on top and takes its input again.
        QVERIFY(State("_NET_WM_STATE_ABOVE"));
        QVERIFY(Choose(OrderTop));
        QVERIFY(WaitFor([&] { return !State("_NET_WM_STATE_ABOVE"); }));
    }

    // The frame shows the program's own icon: Wine hands the X server the
    // icons the window gives (its own, else its class's) as _NET_WM_ICON, the
    // big one and the small one, pixel for pixel as drawn in data/icons/. The
    // program file holds the icon at every size Windows shows it at.
    void frameShowsTheProgramIcon() {
        if (!UnderWine()) {
            QSKIP("the Windows program's icon; the Linux build's icon is installed with its "
                  "desktop entry");
        }
        const char* reader = std::getenv("VELFRAME_WINE_READ_TEXTS");
        QVERIFY2(reader != nullptr && std::filesystem::exists(reader),
                 "VELFRAME_WINE_READ_TEXTS names no reader of windows");
        const std::string facts = Program->RunBeside(reader, {"frame"}).Output;
        QVERIFY2(facts.find("groupicon\t16,16 20,20 24,24 32,32 40,40 48,48 64,64 256,256") !=
                     std::string::npos,
                 facts.c_str());
        // _NET_WM_ICON: width, height, then that many ARGB pixels, again and again.
        std::map<int, std::vector<long>> shown;
        QVERIFY(WaitFor([&] {
            const std::vector<long> v = Server->Cardinals(Frame, "_NET_WM_ICON");
            shown.clear();
            for (std::size_t at = 0; at + 2 <= v.size();) {
                const std::size_t count = static_cast<std::size_t>(v[at] * v[at + 1]);
                if (v[at] != v[at + 1] || at + 2 + count > v.size()) {
                    break;
                }
                shown[int(v[at])].assign(v.begin() + long(at) + 2,
                                         v.begin() + long(at + 2 + count));
                at += 2 + count;
            }
            return shown.contains(16) && shown.contains(32);
        }));
        for (const int size : {16, 32}) {
            const QString file = QStringLiteral(VELFRAME_ICONS_DIR "/%1x%1/velframe.png").arg(size);
            const QImage drawn = QImage(file).convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(drawn.width(), size);
            int differing = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const auto want = static_cast<unsigned long>(drawn.pixel(x, y));
                    const auto got =
                        static_cast<unsigned long>(shown[size][y * size + x]) & 0xFFFFFFFFUL;
                    // A fully transparent pixel has no colour to compare.
                    const bool same = (want >> 24) == 0 ? (got >> 24) == 0 : want == got;
                    differing += same ? 0 : 1;
                }
            }
            QVERIFY2(differing == 0,
                     (std::to_string(differing) + " of the " + std::to_string(size * size) +
                      " pixels of the " + std::to_string(size) + "-pixel icon differ")
                         .c_str());
        }
    }

    void webPageOpensBrowser() {
        Program.reset();
        QTemporaryDir dir;
        const QString log = dir.filePath("log");
        {
            QFile opener(dir.filePath("xdg-open"));
            QVERIFY(opener.open(QIODevice::WriteOnly));
            opener.write("#!/bin/sh\nprintf '%s|%s\\n' \"${0##*/}\" \"$*\" > \"$FAKE_LOG.tmp\"\n"
                         "mv \"$FAKE_LOG.tmp\" \"$FAKE_LOG\"\n");
            opener.close();
            QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        }
        VelframeOptions options;
        options.Variables = {
            {"PATH", dir.path().toStdString() + ":" + qgetenv("PATH").toStdString()},
            {"FAKE_LOG", log.toStdString()}};
        Start(options);
        QVERIFY(Choose(WebPage));
        QVERIFY(WaitFor([&] { return QFile::exists(log); }));
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("xdg-open|http"));
        const std::string problem = HoleProblem();
        QVERIFY2(problem.empty(), problem.c_str());
    }

    void exitEndsWithZero() {
        QVERIFY(Choose(Exit));
        const std::optional<int> code = Program->WaitExit();
        QVERIFY2(code && *code == 0, Program->Output().c_str());
        QVERIFY(!Server->Exists(Frame));
        Program.reset();
    }
};

QTEST_GUILESS_MAIN(TestModesWindow)
#include "tst_modes_window.moc"

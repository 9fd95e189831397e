// The screens change while the frame is up, with no window manager to move
// it: a frame that no screen shows any more comes onto the primary screen,
// one still partly on a screen stays where it is.
#include "harness/Files.h"
#include "harness/Velframe.h"

#include <QtTest>

#include <fstream>
#include <memory>

using namespace vel::xharness;

class TestScreensWindow : public QObject {
    Q_OBJECT

    // Runs xrandr on the server; true when it succeeded.
    static bool Xrandr(const XServer& Server, const std::vector<std::string>& Arguments) {
        std::vector<std::string> argv{"xrandr"};
        argv.insert(argv.end(), Arguments.begin(), Arguments.end());
        Process xrandr(argv, WithVariable(CurrentEnvironment(), "DISPLAY", Server.DisplayName()));
        return xrandr.WaitExit(DefaultDeadline) == std::optional<int>(0);
    }

private slots:
    void frameComesBackOntoScreen_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("on the part that goes") << 2500 << QPoint(0, 0);
        QTest::newRow("across the new edge") << 1800 << QPoint(1800, 100);
    }
    void frameComesBackOntoScreen() {
        QFETCH(int, left);
        QFETCH(QPoint, expected);
        // One wide screen that becomes half as wide, as when a monitor is
        // unplugged from a desktop that spanned two.
        XServerOptions serverOptions;
        serverOptions.Width = 3840;
        serverOptions.Height = 1080;
        XServer server(serverOptions);
        VelframeOptions options;
        options.Settings =
            "[Position]\nTop=100\nLeft=" + std::to_string(left) + "\nHeight=300\nWidth=400\n";
        Velframe program(VELFRAME_BINARY, &server, options);
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, program.Output().c_str());
        QCOMPARE(server.Geometry(frame).value_or(Rect{}), (Rect{left, 100, 400, 300}));

        QVERIFY(Xrandr(server, {"--newmode", "1920x1080", "148.50", "1920", "2008", "2052", "2200",
                                "1080", "1084", "1089", "1125"}));
        QVERIFY(Xrandr(server, {"--addmode", "screen", "1920x1080"}));
        QVERIFY(Xrandr(server, {"--output", "screen", "--mode", "1920x1080", "--fb", "1920x1080"}));

        const Rect wanted{expected.x(), expected.y(), 400, 300};
        Rect now;
        QVERIFY2(WaitFor([&] {
                     now = server.Geometry(frame).value_or(Rect{});
                     return now == wanted;
                 }),
                 ("the frame is at " + ToString(now)).c_str());
        // What the program took the screens to be shows in what it saves:
        // leaving comes after the change in its queue.
        server.SendDeleteWindow(frame);
        QCOMPARE(program.WaitExit(), std::optional<int>(0));
        QCOMPARE(IniValue(ReadFile(program.SettingsPath()), "Position", "Left"),
                 std::optional<int>(expected.x()));
        QCOMPARE(IniValue(ReadFile(program.SettingsPath()), "Position", "Top"),
                 std::optional<int>(expected.y()));
    }
};

QTEST_GUILESS_MAIN(TestScreensWindow)
#include "tst_screens_window.moc"

// The window system the program runs on: X11 whenever there is an X
// display (XWayland under Wayland); without one it says why and ends with
// exit code 0.
#include "harness/Velframe.h"

#include <QtTest>

#include <memory>

using namespace vel::xharness;

class TestSession : public QObject {
    Q_OBJECT

private slots:
    // A Wayland session with no X display whose compositor cannot be reached
    // (or whose Qt has no Wayland plugin): the reason goes to stderr.
    void waylandWithoutXWayland() {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        Velframe program(VELFRAME_BINARY, nullptr,
                         {.Settings = std::nullopt,
                          .Variables = {{"WAYLAND_DISPLAY", "velframe-test-no-such-socket"},
                                        {"XDG_RUNTIME_DIR", runtime.path().toStdString()}}});
        QCOMPARE(program.WaitExit(), std::optional<int>(0));
        const std::string output = program.Output();
        QVERIFY2(output.find("needs the X11 window system") != std::string::npos, output.c_str());
        QVERIFY2(output.find("XWayland") != std::string::npos, output.c_str());
        QVERIFY(!std::filesystem::exists(program.SettingsPath()));
    }

    // A desktop that asks Qt programs for Wayland still gets the frame on X11.
    void waylandAskedButXDisplayThere() {
        XServer server;
        Velframe program(
            VELFRAME_BINARY, &server,
            {.Settings = std::nullopt,
             .Variables = {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}}});
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, program.Output().c_str());
        server.SendDeleteWindow(frame);
        QCOMPARE(program.WaitExit(), std::optional<int>(0));
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"

// The rules of running as a Wayland client: which window system a session
// gets, where the input region lies on a surface with decorations, and what
// the user is told about keeping the frame on top.
#include "platform/qt/Session.h"
#include "platform/qt/wayland/Wayland.h"

#include <QtTest>

using namespace vel;

// Registering the enums lets QTest's data columns and QFETCH carry them; addColumn of an
// unregistered type does not compile.
Q_DECLARE_METATYPE(TSessionChoice)
Q_DECLARE_METATYPE(TDesktop)

class TestWayland : public QObject {
    Q_OBJECT

private slots:
    // Each row gives whether X is reachable, whether a Wayland compositor answers, whether Qt's
    // Wayland plugin is present, and the session expected. In these rows Wayland wins only when
    // both compositor and plugin are there, even without X; X11 is chosen whenever X is reachable
    // otherwise; and Console when neither works, as in "no plugin, no X": false, true, false gives
    // Console.
    void sessionChoice_data() {
        QTest::addColumn<bool>("x");
        QTest::addColumn<bool>("wayland");
        QTest::addColumn<bool>("plugin");
        QTest::addColumn<TSessionChoice>("expected");
        QTest::newRow("Wayland desktop with XWayland")
            << true << true << true << TSessionChoice::Wayland;
        QTest::newRow("Wayland desktop without XWayland")
            << false << true << true << TSessionChoice::Wayland;
        QTest::newRow("no Wayland plugin: XWayland")
            << true << true << false << TSessionChoice::X11;
        QTest::newRow("compositor unreachable: X") << true << false << true << TSessionChoice::X11;
        QTest::newRow("X11 session") << true << false << false << TSessionChoice::X11;
        QTest::newRow("no plugin, no X") << false << true << false << TSessionChoice::Console;
        QTest::newRow("no display at all") << false << false << false << TSessionChoice::Console;
    }
    void sessionChoice() {
        QFETCH(bool, x);
        QFETCH(bool, wayland);
        QFETCH(bool, plugin);
        QFETCH(TSessionChoice, expected);
        QCOMPARE(ChooseSession(x, wayland, plugin), expected);
    }

    // The input region given to the surface: the client's region moved inside
    // the decorations, and the decorations whole.
    void surfaceInputRegion_data() {
        QTest::addColumn<QRegion>("client");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QMargins>("margins");
        QTest::addColumn<QRegion>("expected");
        // A 100×80 client area with a 60×40 hole at 20,30, so the rows show whether the hole keeps
        // its place after the move.
        const QRegion frameWithHole = QRegion(0, 0, 100, 80) - QRegion(20, 30, 60, 40);
        QTest::newRow("no decorations")
            << frameWithHole << QSize(100, 80) << QMargins() << frameWithHole;
        // Margins of 3, 30, 3 and 3 make a surface of 106×113 (100+3+3 by 80+30+3); the hole moves
        // by 3,30 to 23,60, and the borders and title bar take input whole.
        QTest::newRow("title bar and borders")
            << frameWithHole << QSize(100, 80) << QMargins(3, 30, 3, 3)
            << QRegion(0, 0, 106, 113) - QRegion(23, 60, 60, 40);
        // With an empty client region only the decorations take input: the surface less the client
        // area, which sits at 3,30 and is 100×80.
        QTest::newRow("nothing of the client takes the pointer")
            << QRegion() << QSize(100, 80) << QMargins(3, 30, 3, 3)
            << QRegion(0, 0, 106, 113) - QRegion(3, 30, 100, 80);
        // Cut to 100×80 at 3,30, the client's region fills the client area, which with the
        // decorations leaves the whole 106×113 surface.
        QTest::newRow("a region past the client area is cut to it")
            << QRegion(-10, -10, 200, 200) << QSize(100, 80) << QMargins(3, 30, 3, 3)
            << QRegion(0, 0, 106, 113);
    }
    void surfaceInputRegion() {
        QFETCH(QRegion, client);
        QFETCH(QSize, size);
        QFETCH(QMargins, margins);
        QFETCH(QRegion, expected);
        QCOMPARE(SurfaceInputRegion(client, size, margins), expected);
    }

    // Each desktop is told its own way; one the program does not know hears
    // GNOME's and KDE's.
    void stayOnTopAdvice_data() {
        // Each flag says whether the advice should hold GNOME's menu entry, KDE's menu entry or
        // sway's window rule.
        QTest::addColumn<TDesktop>("desktop");
        QTest::addColumn<bool>("gnome");
        QTest::addColumn<bool>("kde");
        QTest::addColumn<bool>("sway");
        QTest::newRow("GNOME") << TDesktop::Gnome << true << false << false;
        QTest::newRow("KDE") << TDesktop::Kde << false << true << false;
        QTest::newRow("sway") << TDesktop::Sway << false << false << true;
        QTest::newRow("other") << TDesktop::Other << true << true << false;
    }
    void stayOnTopAdvice() {
        QFETCH(TDesktop, desktop);
        QFETCH(bool, gnome);
        QFETCH(bool, kde);
        QFETCH(bool, sway);
        const std::string text = StayOnTopAdvice(desktop);
        QCOMPARE(text.find("Always on Top") != std::string::npos, gnome);
        QCOMPARE(text.find("Keep Above Others") != std::string::npos, kde);
        // The same rule the window harness writes into the nested sway's settings.
        QCOMPARE(text.find("for_window [app_id=\"velframe\"] floating enable") != std::string::npos,
                 sway);
        // Whatever the desktop, the advice names Wayland.
        QVERIFY(text.find("Wayland") != std::string::npos);
    }
};

// No GUI application object is made, so these tests need no display server.
QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"

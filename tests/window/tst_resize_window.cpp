// Resizing the frame by hand under a window manager (openbox): however far it
// is shrunk, its client area keeps the smallest size a loaded layout may
// have, and leaving saves that size.
#include "harness/Files.h"
#include "harness/Velframe.h"

#include <QtTest>

#include <fstream>
#include <memory>
#include <sstream>

using namespace vel::xharness;

namespace {

// The smallest client area: the smallest hole with a black band around it as
// thick as the hole's top strip.
constexpr int MinClient = 6 + 2 * 15;

} // namespace

class TestResizeWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> Server;

private slots:
    void initTestCase() {
        XServerOptions options;
        options.WindowManager = true;
        Server = std::make_unique<XServer>(options);
        // The server's first key from XTest brings in a new keyboard map, and
        // openbox takes its bindings in anew when it is told: an Alt + drag
        // right after that did not resize the frame (seen here). The map
        // changes now, long before the first drag.
        Server->Key("Shift_L");
    }
    void cleanupTestCase() { Server.reset(); }

    void shrinksNoSmallerThanMinimum_data() {
        QTest::addColumn<bool>("byHand");
        // openbox's Alt + right-drag from the bottom-right corner to beyond
        // the top-left one.
        QTest::newRow("drag past the opposite corner") << true;
        // Another program asks for a 1 × 1 window, as a tool would.
        QTest::newRow("request for 1 x 1") << false;
    }
    void shrinksNoSmallerThanMinimum() {
        QFETCH(bool, byHand);
        VelframeOptions options;
        // The hole is small and far from the corner that is dragged, which is black.
        options.Settings = "[Position]\nTop=100\nLeft=100\nHeight=300\nWidth=400\n"
                           "[PanelHole]\nTop=10\nLeft=10\nHeight=60\nWidth=60\n";
        Velframe program(VELFRAME_BINARY, Server.get(), options);
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, program.Output().c_str());
        std::vector<long> extents; // left, right, top, bottom
        QVERIFY(WaitFor([&] {
            extents = Server->Cardinals(frame, "_NET_FRAME_EXTENTS");
            return extents.size() == 4;
        }));
        const Rect before = Server->Geometry(frame).value_or(Rect{});
        QVERIFY2(before.W > MinClient && before.H > MinClient, ToString(before).c_str());
        const auto resized = [&](std::chrono::milliseconds Timeout) {
            return WaitFor(
                [&] {
                    const Rect now = Server->Geometry(frame).value_or(Rect{});
                    return now.W < before.W && now.H < before.H;
                },
                Timeout);
        };
        if (byHand) {
            // On a loaded machine openbox now and then let the drag pass
            // without resizing, even after the keyboard map above (seen about
            // one run in three here): openbox held the pointer from the press
            // on, its Alt binding took the press (the program got none: no
            // menu opened), and the frame kept its size at every step of the
            // drag, so the program never had a size to answer. Then the drag
            // is made again, with a note.
            const Point corner{before.X + before.W - 4, before.Y + before.H - 4};
            for (int attempt = 1; attempt <= 3; ++attempt) {
                Server->MovePointer(corner.X, corner.Y);
                Server->KeyDown("Alt_L");
                Server->Drag(corner, {before.X - 60, before.Y - 60}, RightButton, 20);
                Server->KeyUp("Alt_L");
                // openbox holds the pointer until it has seen the drag end.
                QVERIFY(WaitFor([&] { return !Server->PointerGrabbed(); }));
                if (resized(std::chrono::seconds(2))) {
                    break;
                }
                qWarning("openbox did not resize the frame on drag %d: drag again", attempt);
                if (!program.ShownPopups().empty()) {
                    Server->Key("Escape"); // the press reached the frame: its menu
                    QVERIFY(WaitFor([&] { return program.ShownPopups().empty(); }));
                }
            }
        } else {
            Server->RequestResize(frame, 1, 1);
        }
        Rect after;
        QVERIFY2(resized(DefaultDeadline),
                 ("the frame was not resized: " + ToString(*Server->Geometry(frame))).c_str());
        // The window manager settles on one size: the smallest.
        QVERIFY2(WaitFor([&] {
                     after = Server->Geometry(frame).value_or(Rect{});
                     return after.W == MinClient && after.H == MinClient;
                 }),
                 ("the client area is " + ToString(after)).c_str());

        Server->SendDeleteWindow(frame);
        QVERIFY2(program.WaitExit() == std::optional<int>(0), program.Output().c_str());
        // The saved size is the whole window's: the client area and the frame around it.
        QCOMPARE(IniValue(ReadFile(program.SettingsPath()), "Position", "Width"),
                 std::optional<int>(MinClient + static_cast<int>(extents[0] + extents[1])));
        QCOMPARE(IniValue(ReadFile(program.SettingsPath()), "Position", "Height"),
                 std::optional<int>(MinClient + static_cast<int>(extents[2] + extents[3])));
    }
};

QTEST_GUILESS_MAIN(TestResizeWindow)
#include "tst_resize_window.moc"

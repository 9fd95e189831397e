// The frame under a window manager (openbox): the hole is placed by the
// proportions of the frame's outer size, title bar and borders included,
// measured from the top-left of the client area.
#include "harness/Velframe.h"

#include <QtTest>

#include <memory>

using namespace vel::xharness;

class TestFrameManaged : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> Server;

private slots:
    void initTestCase() {
        XServerOptions options;
        options.WindowManager = true;
        Server = std::make_unique<XServer>(options);
    }
    void cleanupTestCase() { Server.reset(); }

    void holePlacedByOuterSize() {
        Velframe program(VELFRAME_BINARY, Server.get());
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, program.Output().c_str());
        std::vector<long> extents; // left, right, top, bottom
        QVERIFY(WaitFor([&] {
            extents = Server->Cardinals(frame, "_NET_FRAME_EXTENTS");
            return extents.size() == 4;
        }));
        // Wine draws the title bar and borders of a layered window itself,
        // inside its X window, and asks the window manager for none.
        const std::optional<Rect> window = Server->Geometry(frame);
        const std::optional<Rect> client = program.ClientArea();
        QVERIFY(window.has_value() && client.has_value());
        if (UnderWine()) {
            QVERIFY2(client->Y > window->Y, "Wine gives the frame a title bar");
        } else {
            QVERIFY2(extents[2] > 0, "openbox gives the frame a title bar");
        }
        const int outerW =
            UnderWine() ? window->W : client->W + static_cast<int>(extents[0] + extents[1]);
        const int outerH =
            UnderWine() ? window->H : client->H + static_cast<int>(extents[2] + extents[3]);
        const Rect hole{client->X + outerW * 15 / 100, client->Y + outerH * 15 / 100,
                        outerW * 70 / 100, outerH * 60 / 100};
        const Rect interior{hole.X + 5, hole.Y + 20, hole.W - 10, hole.H - 25};
        // The see-through pixels of the client area are exactly the interior.
        Rect seen;
        const bool placed = WaitFor([&] {
            const Image image = Server->Grab(*client);
            int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
            int count = 0;
            for (int y = image.Area.Y; y < image.Area.Y + image.Area.H; ++y) {
                for (int x = image.Area.X; x < image.Area.X + image.Area.W; ++x) {
                    if (image.At(x, y) == Server->RootColor()) {
                        x0 = std::min(x0, x);
                        y0 = std::min(y0, y);
                        x1 = std::max(x1, x);
                        y1 = std::max(y1, y);
                        ++count;
                    }
                }
            }
            seen = count == 0 ? Rect{} : Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
            return seen == interior && count == interior.W * interior.H;
        });
        QVERIFY2(placed, ("see-through " + ToString(seen) + ", expected " + ToString(interior) +
                          " (client " + ToString(*client) + ")")
                             .c_str());
    }
};

QTEST_GUILESS_MAIN(TestFrameManaged)
#include "tst_frame_managed.moc"

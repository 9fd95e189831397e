// Reading the screen beneath a form, in-process on a private X server: a
// window over the whole screen shows a pattern in which neighbouring pixels
// differ; every sampled read of the form's client area must give exactly the
// pattern's pixels at the sampled places, and black off the screen.
#include "UnitFrame/UnitFrame.h"
#include "harness/Wait.h"
#include "harness/XServer.h"
#include "platform/ScreenCapture.h"
#include "platform/qt/Record.h"

#include <QApplication>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

using namespace vel;

namespace {

// Points at the private X server that main creates; it is set before any test runs and stays valid
// until main returns.
xharness::XServer* Server = nullptr;

std::uint32_t Pattern(int X, int Y) {
    // Moving one pixel right adds 0x010307 and one pixel down adds 0x0B0501, modulo 2^24, so
    // neighbours always differ. For example, (1, 0) gives 010307, (0, 1) gives 0B0501 and (1, 1)
    // gives 0C0808.
    return (static_cast<std::uint32_t>(X) * 0x010307U + static_cast<std::uint32_t>(Y) * 0x0B0501U) &
           0xFFFFFFU;
}

// A window over the whole screen showing the pattern, above everything mapped before.
void ShowPattern() {
    Display* dpy = Server->Dpy();
    const int w = Server->Width();
    const int h = Server->Height();
    const Window window =
        XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), 0, 0, 0);
    // Override-redirect keeps a window manager from moving or decorating the window. With no
    // background pixmap, the server does not clear the window over the drawn pattern.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixmap = None;
    XChangeWindowAttributes(dpy, window, CWOverrideRedirect | CWBackPixmap, &attributes);
    // Raising puts this window above the form that was mapped and exposed before it.
    XMapRaised(dpy, window);
    // The buffer is four bytes a pixel for 24-bit ZPixmap data padded to 32 bits. It comes from
    // malloc because XDestroyImage frees it along with the image.
    auto* data = static_cast<char*>(std::malloc(static_cast<std::size_t>(w) * h * 4));
    XImage* image = XCreateImage(dpy, DefaultVisual(dpy, DefaultScreen(dpy)), 24, ZPixmap, 0, data,
                                 static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            XPutPixel(image, x, y, Pattern(x, y));
        }
    }
    XPutImage(dpy, window, DefaultGC(dpy, DefaultScreen(dpy)), image, 0, 0, 0, 0,
              static_cast<unsigned>(w), static_cast<unsigned>(h));
    XDestroyImage(image);
    // The pattern must be on the screen before the reader samples it.
    XSync(dpy, False);
}

} // namespace

class TestX11ScreenCapture : public QObject {
    Q_OBJECT

private slots:
    void read_data() {
        QTest::addColumn<QRect>("form"); // the form's client area on the screen
        QTest::addColumn<QRect>("area"); // what is read, in client coordinates
        QTest::addColumn<int>("stepX");
        QTest::addColumn<int>("stepY");
        // The default form; only the last row uses a different one.
        const QRect form(100, 80, 600, 400);
        QTest::newRow("whole client area, every pixel") << form << QRect(0, 0, 600, 400) << 1 << 1;
        QTest::newRow("every fourth pixel") << form << QRect(0, 0, 600, 400) << 4 << 4;
        QTest::newRow("uneven steps and area") << form << QRect(13, 7, 301, 222) << 5 << 3;
        QTest::newRow("a band across an edge, sparse along it")
            << form << QRect(40, 30, 33, 300) << 1 << 16;
        // The lower and right samples lie past the server's width and height and must read as
        // black.
        QTest::newRow("partly off the screen")
            << QRect(800, 600, 400, 300) << QRect(0, 0, 400, 300) << 3 << 2;
    }
    void read() {
        QFETCH(QRect, form);
        QFETCH(QRect, area);
        QFETCH(int, stepX);
        QFETCH(int, stepY);
        Application->CreateForm(FormFrame);
        FormFrame->SetBorderStyle(TFormBorderStyle::bsNone);
        FormFrame->SetBounds(form.x(), form.y(), form.width(), form.height());
        FormFrame->Show();
        QVERIFY(QTest::qWaitForWindowExposed(FormFrame->Record()->Widget));
        ShowPattern();

        // The form keeps itself on the screen: put it where the case wants it.
        const auto window = static_cast<xharness::XWindow>(FormFrame->Record()->Widget->winId());
        // The window is moved directly on the server. WaitFor then polls until the server reports
        // the wanted origin, and that reported origin is what the samples are checked against.
        XMoveWindow(Server->Dpy(), window, form.x(), form.y());
        std::optional<xharness::Rect> client;
        QVERIFY(xharness::WaitFor([&] {
            client = Server->Geometry(window);
            return client && client->X == form.x() && client->Y == form.y();
        }));
        TScreenReader reader(*FormFrame);
        QVERIFY(reader.CanRead());
        std::vector<std::uint32_t> pixels;
        // Right and bottom are exclusive. For example, area (13, 7, 301, 222) becomes {13, 7, 314,
        // 229}.
        const TScreenSampling sampling{
            {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()},
            stepX,
            stepY};
        QVERIFY(reader.Read(sampling, pixels));
        // Integer division drops partial steps. For example, 301 / 5 gives 60 columns and 222 / 3
        // gives 74 rows.
        const int w = area.width() / stepX;
        const int h = area.height() / stepY;
        QCOMPARE(pixels.size(), static_cast<std::size_t>(w) * h);
        int wrong = 0;
        QString first;
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                // Each sample is expected at the middle of its step cell. For example, with step 5
                // at column 0 of the uneven row, x = 100 + 13 + 0 + 2 = 115. With step 1 there is
                // no offset.
                const int x = client->X + area.left() + i * stepX + stepX / 2;
                const int y = client->Y + area.top() + j * stepY + stepY / 2;
                // Only the right and bottom edges are checked, because no case puts the form left
                // of or above the screen.
                const bool onScreen = x < Server->Width() && y < Server->Height();
                const std::uint32_t want = onScreen ? Pattern(x, y) : 0U;
                const std::uint32_t got = pixels[static_cast<std::size_t>(j) * w + i];
                // Every mismatch is counted, but only the first one is described.
                if (got != want && wrong++ == 0) {
                    first = QString("(%1, %2) is %3, not %4")
                                .arg(i)
                                .arg(j)
                                .arg(got, 6, 16, QChar('0'))
                                .arg(want, 6, 16, QChar('0'));
                }
            }
        }
        QVERIFY2(wrong == 0, qPrintable(QString("%1 pixels wrong; first %2; client at (%3, %4)")
                                            .arg(wrong)
                                            .arg(first)
                                            .arg(client->X)
                                            .arg(client->Y)));
        // The form is destroyed so that the next row creates a fresh one.
        Application->DestroyForms();
    }
};

int main(int argc, char** argv) {
    xharness::XServer server;
    Server = &server;
    // The environment must be set before Initialize so that Qt connects through xcb to the private
    // server and not the user's display.
    setenv("DISPLAY", server.DisplayName().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    Application->Initialize();
    TestX11ScreenCapture test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11_screencapture.moc"

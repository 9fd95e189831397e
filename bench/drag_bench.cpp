// The cost of one drag step of the hole on frames of three screen sizes.
//
// Runs in-process on a private Xvfb that the benchmark starts itself, large
// enough for the biggest frame, so that the window shape is really sent to an
// X server. The frame fills the screen without a window manager, in the
// adjusting look (the pointer is over a strip while dragging). Each step is a
// real mouse-move event delivered to the pressed strip; its cost is measured
// up to the moment the new window shape has been computed and handed to the
// X connection:
//   step   handler, new placement, relayout of the strips, caption font
//          update and the window shape;
//   paint  the rest of the event-loop turn: repainting what changed and
//          flushing it to the X server;
//   server a round trip that waits until the X server has applied all of it.
// 1000 applied steps of each kind (move, edge, corner) per size, taken in
// five rounds that visit the sizes in turn so that other processes' load falls
// on all alike. Prints medians and 99th percentiles per kind and size, the
// number of rectangles of the final shape, and the ratio of the largest frame
// to the smallest. Checks that the shape the server built is the painted one.
#include "UnitFrame/UnitFrame.h"
#include "platform/qt/ColorKey.h"
#include "platform/qt/Widgets.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

using namespace vel;
using Clock = std::chrono::steady_clock;

namespace {

pid_t StartXvfb(int Width, int Height) {
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(Width) + "x" + std::to_string(Height) + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen",
               "0", screen.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string display;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        display += c;
    }
    close(fds[0]);
    if (display.empty()) {
        return -1;
    }
    setenv("DISPLAY", (":" + display).c_str(), 1);
    return pid;
}

double Micro(Clock::duration D) {
    return std::chrono::duration<double, std::micro>(D).count();
}

double Percentile(std::vector<double> V, double P) {
    std::sort(V.begin(), V.end());
    const auto i = static_cast<std::size_t>(P * static_cast<double>(V.size() - 1));
    return V[i];
}

void SendMouse(TControl* Strip, QEvent::Type Type, QPoint FramePoint, Qt::MouseButtons Buttons) {
    QWidget* frame = FormFrame->Record()->Widget;
    QWidget* w = Strip->Record()->Widget;
    const QPoint local = w->mapFrom(frame, FramePoint);
    const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(Type, QPointF(local), QPointF(frame->mapToGlobal(FramePoint)), button, Buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The window's shape as the X server has it.
QRegion ServerShape(QWidget* Window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    auto* reply = xcb_shape_get_rectangles_reply(
        c,
        xcb_shape_get_rectangles(c, static_cast<xcb_window_t>(Window->winId()),
                                 XCB_SHAPE_SK_BOUNDING),
        nullptr);
    QRegion region;
    if (reply != nullptr) {
        const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply);
        std::vector<QRect> rects;
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i) {
            rects.emplace_back(r[i].x, r[i].y, r[i].width, r[i].height);
        }
        for (const QRect& rect : rects) {
            region += rect;
        }
        free(reply);
    }
    return region;
}

void RoundTrip() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// The samples of one kind of drag on one frame size, in microseconds.
struct Samples {
    std::vector<double> Step, Paint, Server, Total;
    int Applied = 0;
};

// One drag: Start is where the button goes down, Next(i) where the pointer is
// at step i (both in the frame's client coordinates).
void Drag(TControl* Strip, QPoint Start, const std::function<QPoint(int)>& Next, int First,
          int Steps, Samples* Out) {
    QWidget* frame = FormFrame->Record()->Widget;
    SendMouse(Strip, QEvent::MouseMove, Start, Qt::NoButton); // hover: sets the strip's cursor
    SendMouse(Strip, QEvent::MouseButtonPress, Start, Qt::LeftButton);
    QApplication::processEvents();
    for (int i = First; i < First + Steps; ++i) {
        const TRect before = FormFrame->PanelHole->BoundsRect();
        const auto t0 = Clock::now();
        SendMouse(Strip, QEvent::MouseMove, Next(i), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(frame, FormWidget::ShapeEvent);
        const auto t1 = Clock::now();
        QApplication::processEvents();
        const auto t2 = Clock::now();
        RoundTrip();
        const auto t3 = Clock::now();
        if (Out == nullptr || FormFrame->PanelHole->BoundsRect() == before) {
            continue; // only applied steps count
        }
        ++Out->Applied;
        Out->Step.push_back(Micro(t1 - t0));
        Out->Paint.push_back(Micro(t2 - t1));
        Out->Server.push_back(Micro(t3 - t2));
        Out->Total.push_back(Micro(t3 - t0));
    }
    SendMouse(Strip, QEvent::MouseButtonRelease, Next(First + Steps - 1), Qt::NoButton);
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    // Sizes may be named on the command line, as WIDTHxHEIGHT; the ratio needs the default ones.
    std::vector<QSize> sizes = {{1920, 1080}, {3840, 2160}, {7680, 4320}};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i) {
            int w = 0;
            int h = 0;
            if (std::sscanf(argv[i], "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 7680 &&
                h <= 4320) {
                sizes.emplace_back(w, h);
            }
        }
    }
    const pid_t xvfb = StartXvfb(7680, 4320);
    if (xvfb <= 0) {
        std::fprintf(stderr, "drag_bench: cannot start Xvfb\n");
        return 1;
    }
    Application->Initialize();
    Application->CreateForm(FormFrame);
    FormFrame->SetBorderStyle(TFormBorderStyle::bsNone);

    std::printf("median cost of one applied drag step, microseconds "
                "(step = handler + relayout + caption font + window shape)\n");
    // Rounds of 200 steps of each kind on each size in turn, so that the load
    // of other processes falls on all sizes alike.
    constexpr int Rounds = 5;
    constexpr int StepsPerRound = 200;
    const char* const kindNames[] = {"move", "edge", "corner"};
    std::map<std::pair<int, int>, Samples> samples; // by size index and kind
    std::map<int, int> shapeRects;
    bool shown = false;
    for (int round = 0; round <= Rounds; ++round) {
        for (std::size_t si = 0; si < sizes.size(); ++si) {
            const QSize size = sizes[si];
            FormFrame->SetBounds(0, 0, size.width(), size.height());
            if (!shown) {
                FormFrame->Show();
                shown = true;
            }
            for (int i = 0; i < 50 && FormFrame->ClientWidth() != size.width(); ++i) {
                QApplication::processEvents();
            }
            QApplication::processEvents();
            // A hole of the default proportions, the look that a drag shows.
            const THolePlacement place = DefaultHolePlacement(size.width(), size.height());
            TControl* hole = FormFrame->PanelHole;
            hole->SetBounds(place.Left, place.Top, place.Width, place.Height);
            FormFrame->PanelHoleTopMouseEnter(FormFrame->PanelHoleTop);
            QApplication::processEvents();

            const int x = place.Left + place.Width / 2;
            const int y = place.Top + 7;
            const int bottom = place.Top + place.Height - 3;
            const int right = place.Left + place.Width - 2;
            // Back and forth over 200 pixels, one pixel a step; the edge drags
            // change the hole's height and so the caption's size as they go.
            auto swing = [](int i) { return (i / 200) % 2 == 0 ? i % 200 : 200 - i % 200; };
            struct Kind {
                TControl* Strip;
                QPoint Start;
                std::function<QPoint(int)> Next;
            };
            const Kind kinds[] = {
                {FormFrame->PanelHoleTop,
                 {x, y},
                 [=](int i) { return QPoint(x + swing(i), y + swing(i) / 2); }},
                {FormFrame->PanelHoleBottom,
                 {x, bottom},
                 [=](int i) { return QPoint(x, bottom + swing(i)); }},
                {FormFrame->PanelHoleBottom,
                 {right, bottom},
                 [=](int i) { return QPoint(right + swing(i) / 2, bottom + swing(i)); }},
            };
            for (int k = 0; k < 3; ++k) {
                hole->SetBounds(place.Left, place.Top, place.Width, place.Height);
                QApplication::processEvents();
                // Round 0 warms caches and the server up and is not counted.
                Samples* out = round == 0 ? nullptr : &samples[{static_cast<int>(si), k}];
                Drag(kinds[k].Strip, kinds[k].Start, kinds[k].Next, (round % 2) * 200 + 1,
                     StepsPerRound, out);
                // The shape the server built must be the one the controls paint.
                const QRegion expected = ComputeColorKeyRegion(*FormFrame->Record());
                shapeRects[static_cast<int>(si)] = static_cast<int>(expected.rectCount());
                if (!ServerShape(FormFrame->Record()->Widget).xored(expected).isEmpty()) {
                    std::printf("shape mismatch after %s at %dx%d\n", kindNames[k], size.width(),
                                size.height());
                }
            }
        }
    }

    std::printf("%-6s %-10s %8s %8s %8s %8s %8s %8s %7s\n", "kind", "frame", "step", "step p99",
                "paint", "server", "total", "shape", "applied");
    std::map<std::string, std::map<int, double>> median;
    for (int k = 0; k < 3; ++k) {
        for (std::size_t si = 0; si < sizes.size(); ++si) {
            const Samples& sm = samples[{static_cast<int>(si), k}];
            if (sm.Step.empty()) {
                continue;
            }
            char frameName[32];
            std::snprintf(frameName, sizeof frameName, "%dx%d", sizes[si].width(),
                          sizes[si].height());
            const double step = Percentile(sm.Step, 0.5);
            std::printf("%-6s %-10s %8.1f %8.1f %8.1f %8.1f %8.1f %7dr %7d\n", kindNames[k],
                        frameName, step, Percentile(sm.Step, 0.99), Percentile(sm.Paint, 0.5),
                        Percentile(sm.Server, 0.5), Percentile(sm.Total, 0.5),
                        shapeRects[static_cast<int>(si)], sm.Applied);
            median[kindNames[k]][sizes[si].width()] = step;
        }
    }
    if (median["move"].count(7680) != 0 && median["move"].count(1920) != 0) {
        std::printf("ratio of the step's median, 7680x4320 / 1920x1080:");
        for (const char* k : {"move", "edge", "corner"}) {
            std::printf("  %s %.2f", k, median[k][7680] / median[k][1920]);
        }
        std::printf("\n");
    }

    Application->DestroyForms();
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return 0;
}

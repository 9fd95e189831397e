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
//
// Two series are timed. "Back to back" starts each step as soon as the X
// server has finished the last one. The server's part grows with the screen
// (it repaints what the hole uncovers), so on a large screen the program sits
// idle longer before each step, and a core that has idled longer runs the
// next step's first microseconds slower: that series' ratio between sizes
// measures the machine's idle states as much as the step. "Paced" starts a
// step every --period milliseconds (50 by default, longer than the server's
// slowest step), as a pointer moving at a steady rate would, so every size
// sees the same idle time before each step; its ratio is the step's own.
//
// Under callgrind (bench/run.sh drag-instructions) a single back-to-back
// series of 200 steps of each kind is run, and the instructions of each step
// are dumped on their own, named "<kind> <width>x<height>": instruction
// counts do not depend on the machine's load or idle states at all.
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
#include <thread>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name) static_cast<void>(name)
#endif

#include "StartXvfb.h"

using namespace vel;
using Clock = std::chrono::steady_clock;

namespace {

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
        const int count = xcb_shape_get_rectangles_rectangles_length(reply);
        std::vector<QRect> rects;
        rects.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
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
    int Late = 0; // paced steps that could not start on time
};

// How a series is run.
struct Series {
    const char* Name;
    Clock::duration Period; // zero: back to back
    int Rounds;             // counted rounds, after one that warms up
    int StepsPerRound;
};

// One drag: Start is where the button goes down, Next(i) where the pointer is
// at step i (both in the frame's client coordinates). Under callgrind each
// counted step's instructions are dumped under DumpName.
void Drag(TControl* Strip, QPoint Start, const std::function<QPoint(int)>& Next, int First,
          int Steps, const Series& How, Samples* Out, const std::string& DumpName) {
    QWidget* frame = FormFrame->Record()->Widget;
    SendMouse(Strip, QEvent::MouseMove, Start, Qt::NoButton); // hover: sets the strip's cursor
    SendMouse(Strip, QEvent::MouseButtonPress, Start, Qt::LeftButton);
    QApplication::processEvents();
    const bool counting = Out != nullptr && RUNNING_ON_VALGRIND != 0;
    auto due = Clock::now();
    for (int i = First; i < First + Steps; ++i) {
        if (How.Period != Clock::duration::zero()) {
            due += How.Period;
            if (Clock::now() > due) {
                due = Clock::now();
                if (Out != nullptr) {
                    ++Out->Late;
                }
            }
            std::this_thread::sleep_until(due);
        }
        const TRect before = FormFrame->PanelHole->BoundsRect();
        const auto t0 = Clock::now();
        if (counting) {
            CALLGRIND_TOGGLE_COLLECT;
        }
        SendMouse(Strip, QEvent::MouseMove, Next(i), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(frame, FormWidget::ShapeEvent);
        if (counting) {
            CALLGRIND_TOGGLE_COLLECT;
        }
        const auto t1 = Clock::now();
        const bool applied = FormFrame->PanelHole->BoundsRect() != before;
        if (counting) {
            CALLGRIND_DUMP_STATS_AT(applied ? DumpName.c_str() : "not applied");
        }
        QApplication::processEvents();
        const auto t2 = Clock::now();
        RoundTrip();
        const auto t3 = Clock::now();
        if (Out == nullptr || !applied) {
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

const char* const KindNames[] = {"move", "edge", "corner"};

std::string SizeName(QSize Size) {
    return std::to_string(Size.width()) + "x" + std::to_string(Size.height());
}

// Runs one series over all sizes and prints its table.
void RunSeries(const std::vector<QSize>& Sizes, const Series& How) {
    // Rounds of steps of each kind on each size in turn, so that the load of
    // other processes falls on all sizes alike.
    std::map<std::pair<std::size_t, int>, Samples> samples; // by size index and kind
    std::map<std::size_t, int> shapeRects;
    for (int round = 0; round <= How.Rounds; ++round) {
        for (std::size_t si = 0; si < Sizes.size(); ++si) {
            const QSize size = Sizes[si];
            FormFrame->SetBounds(0, 0, size.width(), size.height());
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
                Samples* out = round == 0 ? nullptr : &samples[{si, k}];
                Drag(kinds[k].Strip, kinds[k].Start, kinds[k].Next, (round % 2) * 200 + 1,
                     How.StepsPerRound, How, out, std::string(KindNames[k]) + " " + SizeName(size));
                // The shape the server built must be the one the controls paint.
                const QRegion expected = ComputeColorKeyRegion(*FormFrame->Record());
                shapeRects[si] = static_cast<int>(expected.rectCount());
                if (!ServerShape(FormFrame->Record()->Widget).xored(expected).isEmpty()) {
                    std::printf("shape mismatch after %s at %s\n", KindNames[k],
                                SizeName(size).c_str());
                }
            }
        }
    }

    std::printf("\n%s\n", How.Name);
    std::printf("%-6s %-10s %8s %8s %8s %8s %8s %8s %7s\n", "kind", "frame", "step", "step p99",
                "paint", "server", "total", "shape", "applied");
    std::map<int, std::map<std::size_t, double>> median; // by kind and size index
    int late = 0;
    for (int k = 0; k < 3; ++k) {
        for (std::size_t si = 0; si < Sizes.size(); ++si) {
            const Samples& sm = samples[{si, k}];
            late += sm.Late;
            if (sm.Step.empty()) {
                continue;
            }
            const double step = Percentile(sm.Step, 0.5);
            std::printf("%-6s %-10s %8.1f %8.1f %8.1f %8.1f %8.1f %7dr %7d\n", KindNames[k],
                        SizeName(Sizes[si]).c_str(), step, Percentile(sm.Step, 0.99),
                        Percentile(sm.Paint, 0.5), Percentile(sm.Server, 0.5),
                        Percentile(sm.Total, 0.5), shapeRects[si], sm.Applied);
            median[k][si] = step;
        }
    }
    if (How.Period != Clock::duration::zero()) {
        std::printf("steps that started late (the previous one outlasted the period): %d\n", late);
    }
    if (Sizes.size() > 1) {
        std::printf("ratio of the step's median, %s / %s:", SizeName(Sizes.back()).c_str(),
                    SizeName(Sizes.front()).c_str());
        for (int k = 0; k < 3; ++k) {
            if (median[k].count(0) != 0 && median[k].count(Sizes.size() - 1) != 0) {
                std::printf("  %s %.2f", KindNames[k], median[k][Sizes.size() - 1] / median[k][0]);
            }
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    // drag_bench [--period MS] [WIDTHxHEIGHT ...]: the sizes default to the
    // three the ratio is taken between; a period of 0 runs only back to back.
    std::vector<QSize> sizes;
    int periodMs = 50;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        int w = 0;
        int h = 0;
        if (arg == "--period" && i + 1 < argc) {
            periodMs = std::max(0, std::atoi(argv[++i]));
        } else if (std::sscanf(argv[i], "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 7680 &&
                   h <= 4320) {
            sizes.emplace_back(w, h);
        } else {
            std::fprintf(stderr, "usage: drag_bench [--period MS] [WIDTHxHEIGHT ...]\n");
            return 2;
        }
    }
    if (sizes.empty()) {
        sizes = {{1920, 1080}, {3840, 2160}, {7680, 4320}};
    }
    const pid_t xvfb = bench::StartXvfb(7680, 4320);
    if (xvfb <= 0) {
        std::fprintf(stderr, "drag_bench: cannot start Xvfb\n");
        return 1;
    }
    Application->Initialize();
    Application->CreateForm(FormFrame);
    FormFrame->SetBorderStyle(TFormBorderStyle::bsNone);
    FormFrame->SetBounds(0, 0, sizes.front().width(), sizes.front().height());
    FormFrame->Show();

    std::printf("median cost of one applied drag step, microseconds "
                "(step = handler + relayout + caption font + window shape)\n");
    if (RUNNING_ON_VALGRIND != 0) {
        // Instructions do not depend on the load: one counted round is enough.
        RunSeries(sizes, {"under callgrind (times are the simulator's)", {}, 1, 200});
    } else {
        RunSeries(sizes, {"back to back", {}, 5, 200});
        if (periodMs > 0) {
            const std::string name = "paced, a step every " + std::to_string(periodMs) + " ms";
            RunSeries(sizes, {name.c_str(), std::chrono::milliseconds(periodMs), 5, 200});
        }
    }

    Application->DestroyForms();
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return 0;
}

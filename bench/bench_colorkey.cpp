// The colour-key shape: median cost of one recomputation of the frame's
// see-through region plus setting it as the window's shape, for frames of
// 1920 × 1080, 3840 × 2160 and 7680 × 4320, in the normal and the adjusting
// look. In-process on the real frame; runs on the display in DISPLAY, whose
// screen must hold the largest frame (bench/run.sh starts a 7680 × 4320 Xvfb).
#include "UnitFrame/UnitFrame.h"
#include "platform/Forms.h"
#include "platform/qt/ColorKey.h"
#include "platform/qt/Widgets.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace vel;
using Clock = std::chrono::steady_clock;

namespace {

// Sorts its own copy and averages the two middle values for an even count, e.g. {4, 1, 3, 2} sorts
// to {1, 2, 3, 4} and gives (2 + 3) / 2 = 2.5; an empty vector gives 0.
double Median(std::vector<double> V) {
    std::sort(V.begin(), V.end());
    const std::size_t n = V.size();
    return n == 0 ? 0 : (n % 2 == 1 ? V[n / 2] : (V[n / 2 - 1] + V[n / 2]) / 2);
}

double Ms(Clock::duration D) {
    return std::chrono::duration<double, std::milli>(D).count();
}

struct Figures {
    double Compute = 0;   // the region alone
    double Update = 0;    // the region and the shape request sent
    double RoundTrip = 0; // ... and the X server done with it
    int Rects = 0;
};

// A request with a reply: once the reply arrives, the server has handled every request sent before
// it, including the shape; the reply is freed unread.
void RoundTrip(xcb_connection_t* C) {
    free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr));
}

// The rectangle count is taken once, before timing, for whatever size and look main and SetLook
// have just set.
Figures Measure(FormWidget* Widget, xcb_connection_t* C) {
    const TWindowRecord& r = *FormFrame->Record();
    Figures f;
    f.Rects = ComputeColorKeyRegion(r).rectCount();
    for (int i = 0; i < 5; ++i) { // warm the caption masks and the server
        Widget->UpdateShape();
        RoundTrip(C);
    }
    std::vector<double> compute, update, trip;
    const auto until = Clock::now() + std::chrono::seconds(2);
    // At most 300 samples; the two-second budget ends the loop early only after the first 20.
    for (int i = 0; i < 300 && (i < 20 || Clock::now() < until); ++i) {
        const auto t0 = Clock::now();
        const QRegion region = ComputeColorKeyRegion(r);
        const auto t1 = Clock::now();
        compute.push_back(Ms(t1 - t0));
        if (region.isEmpty() && f.Rects != 0) {
            std::abort(); // keeps the computation from being optimised away
        }
        // The update span runs from t2 to t3 and the server span from t2 to t4, so the server
        // figure includes the send time; neither includes the compute span measured above.
        const auto t2 = Clock::now();
        Widget->UpdateShape();
        const auto t3 = Clock::now();
        RoundTrip(C);
        const auto t4 = Clock::now();
        update.push_back(Ms(t3 - t2));
        trip.push_back(Ms(t4 - t2));
    }
    f.Compute = Median(compute);
    f.Update = Median(update);
    f.RoundTrip = Median(trip);
    return f;
}

// Handles pending events, then delivers posted ones, so size, colour and caption changes reach the
// widgets before anything is measured.
void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// Both looks set the same five hole strips; the adjusting look also sets captions and scales the
// hole's font to its height (a hole 600 high gets size 120).
void SetLook(bool Adjusting) {
    TPanel* strips[] = {FormFrame->PanelHoleTop, FormFrame->PanelHoleTopA,
                        FormFrame->PanelHoleBottom, FormFrame->PanelHoleLeft,
                        FormFrame->PanelHoleRight};
    FormFrame->SetColor(Adjusting ? HoleColorKey : clBlack);
    for (TPanel* strip : strips) {
        strip->SetColor(Adjusting ? TColor{0x800000} : clBlack);
    }
    FormFrame->PanelHoleTop->SetCaption(Adjusting ? "位置とサイズを設定" : "");
    FormFrame->PanelHole->SetCaption(Adjusting ? "調整中" : "");
    if (Adjusting) {
        FormFrame->PanelHole->Font()->SetSize(FormFrame->PanelHole->Height() / 5);
    } else {
        FormFrame->PanelHole->Font()->SetHeight(-11);
    }
    // Without settling, the next measurement could still see the previous look.
    Settle();
}

} // namespace

int main() {
    const char* display = std::getenv("DISPLAY");
    // Stops with exit code 1 before any application setup when DISPLAY is unset or empty.
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "bench_colorkey: set DISPLAY (bench/run.sh starts an Xvfb)\n");
        return 1;
    }
    Application->Initialize();
    Application->SetTitle("Vel 動画フレーム");
    Application->CreateForm(FormFrame);
    FormFrame->Show();
    Settle();
    // The frame's widget is cast to reach UpdateShape directly, outside the event loop.
    auto* widget = static_cast<FormWidget*>(FormFrame->Record()->Widget.data());
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The X11 interface is needed for the xcb connection used by the round trips; a frame that is
    // not colour-keyed has no region to time.
    if (x11 == nullptr || !FormFrame->Record()->ColorKeyed) {
        std::fprintf(stderr, "bench_colorkey: the frame is not colour-keyed on X11\n");
        return 1;
    }
    xcb_connection_t* c = x11->connection();

    struct Size {
        int W, H;
    };
    const Size sizes[] = {{1920, 1080}, {3840, 2160}, {7680, 4320}};
    Figures figures[3][2];
    for (int s = 0; s < 3; ++s) {
        FormFrame->SetClientWidth(sizes[s].W);
        FormFrame->SetClientHeight(sizes[s].H);
        Settle();
        // If the window system gives the frame another size, for example a screen smaller than
        // 7680 × 4320, the run stops instead of timing the wrong size.
        if (FormFrame->ClientWidth() != sizes[s].W || FormFrame->ClientHeight() != sizes[s].H) {
            std::fprintf(stderr, "bench_colorkey: the frame is %dx%d, not %dx%d\n",
                         FormFrame->ClientWidth(), FormFrame->ClientHeight(), sizes[s].W,
                         sizes[s].H);
            return 1;
        }
        // The hole goes to its default placement for each size, so the three sizes are compared
        // with the same proportions.
        const THolePlacement hole = DefaultHolePlacement(FormFrame->Width(), FormFrame->Height());
        FormFrame->PanelHole->SetTop(hole.Top);
        FormFrame->PanelHole->SetHeight(hole.Height);
        FormFrame->PanelHole->SetLeft(hole.Left);
        FormFrame->PanelHole->SetWidth(hole.Width);
        // Look 0 is the normal look and 1 the adjusting one, matching figures[s][look] and the
        // printed table.
        for (int look = 0; look < 2; ++look) {
            SetLook(look == 1);
            figures[s][look] = Measure(widget, c);
        }
        // Back to the normal look so the next size starts from the same state.
        SetLook(false);
    }

    std::printf(
        "Colour-key shape, median per update (caption glyph masks cached, as in a move):\n");
    std::printf("  %-11s %-9s %6s  %10s  %12s  %14s\n", "frame", "look", "rects", "region",
                "+ shape sent", "+ server done");
    for (int s = 0; s < 3; ++s) {
        for (int look = 0; look < 2; ++look) {
            const Figures& f = figures[s][look];
            std::printf("  %4dx%-6d %-9s %6d  %7.3f ms  %9.3f ms  %11.3f ms\n", sizes[s].W,
                        sizes[s].H, look == 0 ? "normal" : "adjusting", f.Rects, f.Compute,
                        f.Update, f.RoundTrip);
        }
    }
    // The largest frame's median over the smallest's, e.g. 4.0 ms over 1.0 ms prints 4.00 x.
    for (int look = 0; look < 2; ++look) {
        std::printf("  7680x4320 / 1920x1080, %-9s (region + shape sent): %.2f x\n",
                    look == 0 ? "normal" : "adjusting",
                    figures[2][look].Update / figures[0][look].Update);
    }
    // Forms are destroyed here because the application loop is never run.
    Application->DestroyForms();
    return 0;
}

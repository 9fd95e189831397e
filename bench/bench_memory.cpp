// Memory of the shown frame by its size: the real velframe, its size set in
// the settings file beside a copy of it, on a private 7680 x 4320 Xvfb (no
// window manager). For each size: the resident memory once the frame is shown
// and idle, again after one look change (the pointer over the title strip:
// the adjusting look with its caption), and the peak; with the differences to
// the smallest frame.
#include "ProcStatus.h"
#include "harness/Velframe.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace vel::xharness;
using vel::bench::StatusKiB;
using vel::bench::WaitIdle;

namespace {

constexpr Rgb Navy = 0x000080;
constexpr Rgb White = 0xFFFFFF;

struct Size {
    int W = 0;
    int H = 0;
};

struct Figures {
    Size Frame;
    Rect Client;
    double IdleMiB = 0;
    double LookMiB = 0;
    double PeakMiB = 0;
};

double MiB(long KiB) {
    return static_cast<double>(KiB) / 1024.0;
}

// The hole where the frame puts it by default: in proportion to the frame.
Rect HoleIn(int W, int H) {
    return {W * 15 / 100, H * 15 / 100, W * 70 / 100, H * 60 / 100};
}

std::string SettingsFor(Size S) {
    const Rect hole = HoleIn(S.W, S.H);
    auto row = [](const char* Key, int Value) {
        return std::string(Key) + "=" + std::to_string(Value) + "\n";
    };
    return "[Window]\n" + row("Align", 0) + row("FormStyle", 0) + row("WindowState", 0) +
           row("BorderStyle", 2) + "[Position]\n" + row("Top", 0) + row("Left", 0) +
           row("Height", S.H) + row("Width", S.W) + "[PanelHole]\n" + row("Top", hole.Y) +
           row("Left", hole.X) + row("Height", hole.H) + row("Width", hole.W);
}

// Moves the pointer onto the hole's title strip in a few steps (the program
// sees it enter) and waits for the adjusting look there.
bool ShowAdjustingLook(XServer& Server, const Rect& Client) {
    const Rect hole = HoleIn(Client.W, Client.H).Translated(Client.X, Client.Y);
    const Point at{hole.X + hole.W / 2, hole.Y + 7};
    const Point from = Server.PointerPosition();
    for (int i = 1; i <= 4; ++i) {
        Server.MovePointer(from.X + (at.X - from.X) * i / 4, from.Y + (at.Y - from.Y) * i / 4);
    }
    Rgb strip = 0;
    const bool shown = WaitFor([&] {
        strip = Server.PixelAt(at.X, at.Y);
        return strip == Navy || strip == White;
    });
    if (!shown) {
        std::fprintf(stderr, "client %s, at (%d, %d) %06X\n", ToString(Client).c_str(), at.X, at.Y,
                     static_cast<unsigned>(strip));
    }
    return shown;
}

std::optional<Figures> Measure(XServer& Server, Size S) {
    Server.MovePointer(Server.Width() - 1, Server.Height() - 1); // off every frame
    VelframeOptions options;
    options.Settings = SettingsFor(S);
    Velframe program(VELFRAME_BINARY, &Server, options);
    const XWindow frame = program.WaitForFrame();
    if (frame == 0) {
        std::fprintf(stderr, "the %d x %d frame never showed:\n%s\n", S.W, S.H,
                     program.Output().c_str());
        return std::nullopt;
    }
    Figures f;
    f.Frame = S;
    f.Client = Server.Geometry(frame).value_or(Rect{});
    Server.Sync();
    if (!WaitIdle(program.Pid())) {
        std::fprintf(stderr, "the %d x %d frame never went idle\n", S.W, S.H);
        return std::nullopt;
    }
    f.IdleMiB = MiB(StatusKiB(program.Pid(), "VmRSS").value_or(0));
    if (!ShowAdjustingLook(Server, f.Client) || !WaitIdle(program.Pid())) {
        std::fprintf(stderr, "no adjusting look on the %d x %d frame\n", S.W, S.H);
        return std::nullopt;
    }
    f.LookMiB = MiB(StatusKiB(program.Pid(), "VmRSS").value_or(0));
    f.PeakMiB = MiB(StatusKiB(program.Pid(), "VmHWM").value_or(0));
    Server.SendDeleteWindow(frame);
    if (!program.WaitExit()) {
        std::fprintf(stderr, "the %d x %d frame did not exit when closed\n", S.W, S.H);
        return std::nullopt;
    }
    return f;
}

} // namespace

int main() {
    XServerOptions options;
    options.Width = 7680;
    options.Height = 4320;
    XServer server(options);

    const std::vector<Size> sizes{{555, 393}, {1920, 1080}, {3840, 2160}, {7680, 4320}};
    // One start first, not counted: it fills the file and font caches.
    if (!Measure(server, sizes.front())) {
        return 1;
    }
    std::vector<Figures> all;
    for (const Size s : sizes) {
        const std::optional<Figures> f = Measure(server, s);
        if (!f) {
            return 1;
        }
        all.push_back(*f);
    }
    const Figures& base = all.front();
    std::printf("Memory of the shown frame by its size (Xvfb 7680x4320, no window manager;\n"
                "resident = VmRSS once idle, after the adjusting look, peak = VmHWM; MiB):\n");
    std::printf("  %-11s %-11s %8s %8s %8s   %-22s\n", "frame", "client", "idle", "look", "peak",
                "difference to smallest");
    for (const Figures& f : all) {
        char frame[32];
        char client[32];
        std::snprintf(frame, sizeof frame, "%dx%d", f.Frame.W, f.Frame.H);
        std::snprintf(client, sizeof client, "%dx%d", f.Client.W, f.Client.H);
        std::printf("  %-11s %-11s %8.1f %8.1f %8.1f   %+6.1f %+6.1f %+6.1f\n", frame, client,
                    f.IdleMiB, f.LookMiB, f.PeakMiB, f.IdleMiB - base.IdleMiB,
                    f.LookMiB - base.LookMiB, f.PeakMiB - base.PeakMiB);
    }
    return 0;
}

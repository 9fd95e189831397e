// The screen beneath a form on X11: the root window's pixels, subwindows
// included, sampled by the X server's RENDER extension (a scaling transform
// with the nearest-pixel filter) into a small pixmap that is then read whole.
#include "platform/qt/x11/X11.h"

#include "platform/ScreenCapture.h"
#include "platform/qt/WindowSystem.h"

#include <QWindow>

#include <memory>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

namespace vel {

namespace {

// X errors during a read are counted, not fatal.
int GErrors = 0;

int CountError(Display* /*Dpy*/, XErrorEvent* /*Event*/) {
    ++GErrors;
    return 0;
}

class TErrorTrap {
public:
    explicit TErrorTrap(Display* Dpy) : FDpy(Dpy), FOld(XSetErrorHandler(CountError)) {
        GErrors = 0;
    }
    ~TErrorTrap() { XSetErrorHandler(FOld); }
    TErrorTrap(const TErrorTrap&) = delete;
    TErrorTrap& operator=(const TErrorTrap&) = delete;
    // Waits for the server, then tells whether anything failed.
    [[nodiscard]] bool Failed() const {
        XSync(FDpy, False);
        return GErrors != 0;
    }

private:
    Display* FDpy;
    int (*FOld)(Display*, XErrorEvent*);
};

XFixed Fixed(double Value) {
    return XDoubleToFixed(Value);
}

void CopyPixels(XImage* Image, int W, int H, std::vector<std::uint32_t>& Pixels) {
    Pixels.resize(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
    const bool direct = Image->bits_per_pixel == 32 && Image->red_mask == 0xFF0000 &&
                        Image->green_mask == 0xFF00 && Image->blue_mask == 0xFF &&
                        Image->byte_order == LSBFirst;
    for (int y = 0; y < H; ++y) {
        std::uint32_t* out = Pixels.data() + static_cast<std::size_t>(y) * W;
        if (direct) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                Image->data + static_cast<std::ptrdiff_t>(y) * Image->bytes_per_line);
            for (int x = 0; x < W; ++x) {
                out[x] = row[x] & 0xFFFFFFU;
            }
        } else {
            for (int x = 0; x < W; ++x) {
                out[x] = static_cast<std::uint32_t>(XGetPixel(Image, x, y)) & 0xFFFFFFU;
            }
        }
    }
}

class X11ScreenSampler : public ScreenSampler {
public:
    X11ScreenSampler() = default;
    X11ScreenSampler(const X11ScreenSampler&) = delete;
    X11ScreenSampler& operator=(const X11ScreenSampler&) = delete;
    ~X11ScreenSampler() override {
        if (Dpy == nullptr) {
            return;
        }
        if (RootPicture != 0) {
            XRenderFreePicture(Dpy, RootPicture);
        }
        XCloseDisplay(Dpy);
    }

    [[nodiscard]] bool ReadGrid(const TSampleGrid& Grid,
                                std::vector<std::uint32_t>& Pixels) override;

    Display* Dpy = nullptr;
    Window Root = 0;
    int OriginX = 0; // the client area's top left on the root
    int OriginY = 0;
    XRenderPictFormat* Format = nullptr;
    Picture RootPicture = 0;
};

// The form's client area on the root window, and a RENDER picture of the
// root that takes in what its subwindows show.
bool Open(X11ScreenSampler& R, const QWidget* Form) {
    // A connection of its own, open only while the frame reads the screen.
    R.Dpy = XOpenDisplay(nullptr);
    if (R.Dpy == nullptr) {
        return false;
    }
    R.Root = DefaultRootWindow(R.Dpy);
    const auto window = static_cast<Window>(
        Form->windowHandle() != nullptr ? Form->windowHandle()->winId() : Form->winId());
    Window child = 0;
    int events = 0;
    int errors = 0;
    const TErrorTrap trap(R.Dpy);
    if (XRenderQueryExtension(R.Dpy, &events, &errors) == False ||
        XTranslateCoordinates(R.Dpy, window, R.Root, 0, 0, &R.OriginX, &R.OriginY, &child) ==
            False) {
        return false;
    }
    R.Format = XRenderFindVisualFormat(R.Dpy, DefaultVisual(R.Dpy, DefaultScreen(R.Dpy)));
    if (R.Format == nullptr) {
        return false;
    }
    XRenderPictureAttributes attributes{};
    attributes.subwindow_mode = IncludeInferiors;
    R.RootPicture = XRenderCreatePicture(R.Dpy, R.Root, R.Format, CPSubwindowMode, &attributes);
    XRenderSetPictureFilter(R.Dpy, R.RootPicture, FilterNearest, nullptr, 0);
    return !trap.Failed();
}

// Maps the centre of target pixel (i, j) to the centre of the root pixel it samples.
XTransform SamplingTransform(const X11ScreenSampler& R, const TSampleGrid& G) {
    const double x0 = R.OriginX + G.First.X + 0.5 - G.StepX * 0.5;
    const double y0 = R.OriginY + G.First.Y + 0.5 - G.StepY * 0.5;
    return {{{Fixed(G.StepX), 0, Fixed(x0)}, {0, Fixed(G.StepY), Fixed(y0)}, {0, 0, Fixed(1)}}};
}

} // namespace

std::unique_ptr<ScreenSampler> OpenX11Screen(const QWidget* Form) {
    auto sampler = std::make_unique<X11ScreenSampler>();
    if (!Open(*sampler, Form)) {
        return nullptr; // closes what was opened
    }
    return sampler;
}

bool X11ScreenSampler::ReadGrid(const TSampleGrid& Grid, std::vector<std::uint32_t>& Pixels) {
    const int w = Grid.Columns;
    const int h = Grid.Rows;
    Display* dpy = Dpy;
    const TErrorTrap trap(dpy);
    const Pixmap pixmap =
        XCreatePixmap(dpy, Root, static_cast<unsigned>(w), static_cast<unsigned>(h),
                      static_cast<unsigned>(Format->depth));
    const Picture target = XRenderCreatePicture(dpy, pixmap, Format, 0, nullptr);
    XTransform transform = SamplingTransform(*this, Grid);
    XRenderSetPictureTransform(dpy, RootPicture, &transform);
    XRenderComposite(dpy, PictOpSrc, RootPicture, 0, target, 0, 0, 0, 0, 0, 0,
                     static_cast<unsigned>(w), static_cast<unsigned>(h));
    XImage* image = XGetImage(dpy, pixmap, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                              AllPlanes, ZPixmap);
    if (image != nullptr) {
        CopyPixels(image, w, h, Pixels);
        XDestroyImage(image);
    }
    XRenderFreePicture(dpy, target);
    XFreePixmap(dpy, pixmap);
    return image != nullptr && !trap.Failed();
}

} // namespace vel

#include "platform/qt/x11/ServerLook.h"

#include "platform/WinApi.h"

#include "platform/qt/ColorKey.h"
#include "platform/qt/x11/X11.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace vel {

namespace {

bool PanelsOnly(const TWindowRecord& R) {
    return std::all_of(R.Children.begin(), R.Children.end(), [](const TControl* Child) {
        return dynamic_cast<const TPanel*>(Child) != nullptr && PanelsOnly(*Child->Record());
    });
}

// A colour channel (0-255) placed in a visual's mask.
std::uint32_t Channel(unsigned Value, std::uint32_t Mask) {
    if (Mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((Mask >> shift) & 1U) == 0) {
        ++shift;
    }
    int bits = 0;
    while (shift + bits < 32 && ((Mask >> (shift + bits)) & 1U) != 0) {
        ++bits;
    }
    const std::uint32_t scaled = bits >= 8 ? Value << (bits - 8) : Value >> (8 - bits);
    return (scaled << shift) & Mask;
}

const xcb_visualtype_t* RootVisual(xcb_connection_t* C) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
    for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem != 0;
         xcb_depth_next(&depth)) {
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem != 0;
             xcb_visualtype_next(&visual)) {
            if (visual.data->visual_id == screen->root_visual) {
                return visual.data;
            }
        }
    }
    return nullptr;
}

// The pixel of a colour in the screen's visual, which Qt's windows use.
std::uint32_t PixelOf(xcb_connection_t* C, QRgb Color) {
    static const xcb_visualtype_t* visual = RootVisual(C);
    if (visual == nullptr) {
        return Color & 0xFFFFFFU;
    }
    return Channel(static_cast<unsigned>(qRed(Color)), visual->red_mask) |
           Channel(static_cast<unsigned>(qGreen(Color)), visual->green_mask) |
           Channel(static_cast<unsigned>(qBlue(Color)), visual->blue_mask);
}

QRgb RgbOf(TColor Color) {
    return ToQColor(Color).rgb() & 0xFFFFFFU;
}

// Whether a colour is left out of the form's window by its colour key.
bool KeyedOut(const TWindowRecord& Form, QRgb Color) {
    return Form.ColorKeyed && (Form.ExStyle & WS_EX_LAYERED) != 0 && Color == RgbOf(Form.ColorKey);
}

// Whether a pass makes a change that leaves a colour on the screen.
bool InPass(LookPass Pass, bool KeyedOutColor) {
    return Pass == LookPass::All || (Pass == LookPass::Appearing) != KeyedOutColor;
}

// The control's current X window: QWidget::winId() can lag behind a replaced one.
std::uint32_t WindowOf(const QWidget* W) {
    const QWindow* handle = W->windowHandle();
    if (handle != nullptr && handle->handle() != nullptr) {
        return static_cast<std::uint32_t>(handle->winId());
    }
    return static_cast<std::uint32_t>(W->internalWinId());
}

void SetBackground(xcb_connection_t* C, std::uint32_t Window, std::uint32_t Pixel) {
    xcb_change_window_attributes(C, Window, XCB_CW_BACK_PIXEL, &Pixel);
    xcb_clear_area(C, 0, Window, 0, 0, 0, 0); // shows it now
}

// A window for a caption, as large as its control, below the control's other
// children; it takes no input, so the pointer is on the control under it.
std::uint32_t NewCaptionWindow(xcb_connection_t* C, std::uint32_t Parent, QSize Size,
                               std::uint32_t Pixel) {
    const std::uint32_t w = xcb_generate_id(C);
    xcb_create_window(C, XCB_COPY_FROM_PARENT, w, Parent, 0, 0,
                      static_cast<std::uint16_t>(Size.width()),
                      static_cast<std::uint16_t>(Size.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &Pixel);
    xcb_shape_rectangles(C, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, w, 0,
                         0, 0, nullptr);
    const std::uint32_t below = XCB_STACK_MODE_BELOW;
    xcb_configure_window(C, w, XCB_CONFIG_WINDOW_STACK_MODE, &below);
    return w;
}

void HideCaption(xcb_connection_t* C, ServerLookState& S) {
    if (S.CaptionShown) {
        xcb_unmap_window(C, S.CaptionWindow);
        S.CaptionShown = false;
    }
}

// A caption is shown by a window of the font's colour shaped to the glyphs.
// A caption that changes while shown first gets the new glyphs added to the
// old ones, and loses the old ones in the pass that takes things away.
void SyncCaption(xcb_connection_t* C, TWindowRecord& R, const TWindowRecord& Form, LookPass Pass) {
    ServerLookState& s = R.ServerLook;
    const QRgb color = RgbOf(R.Font.Color());
    if (R.IsForm() || R.Caption.empty() || KeyedOut(Form, color)) {
        if (Pass != LookPass::Appearing) {
            HideCaption(C, s);
        }
        return;
    }
    const QWidget* w = R.Widget;
    const CaptionMask& mask = CaptionMaskFor(R.Caption, R.Font);
    const QPoint offset = CaptionOrigin(w->width(), w->height(), mask.Box);
    if (Pass == LookPass::Disappearing) {
        if (s.CaptionShown && !s.CaptionExact) {
            ShapeToGlyphs(s.CaptionWindow, mask, offset, false);
            s.CaptionExact = true;
        }
        return;
    }
    const QSize size(std::max(w->width(), 1), std::max(w->height(), 1));
    const std::uint32_t pixel = PixelOf(C, color);
    if (s.CaptionWindow == 0) {
        s.CaptionWindow = NewCaptionWindow(C, s.Window, size, pixel);
        s.CaptionSize = size;
        s.CaptionPixel = pixel;
    }
    if (s.CaptionSize != size) {
        const std::uint32_t wh[] = {static_cast<std::uint32_t>(size.width()),
                                    static_cast<std::uint32_t>(size.height())};
        xcb_configure_window(C, s.CaptionWindow, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             wh);
        s.CaptionSize = size;
    }
    if (s.CaptionPixel != pixel) {
        SetBackground(C, s.CaptionWindow, pixel);
        s.CaptionPixel = pixel;
    }
    if (!s.CaptionShown || s.CaptionId != mask.Id || s.CaptionOffset != offset) {
        const bool add = s.CaptionShown && Pass == LookPass::Appearing;
        ShapeToGlyphs(s.CaptionWindow, mask, offset, add);
        s.CaptionExact = !add;
        s.CaptionId = mask.Id;
        s.CaptionOffset = offset;
    }
    if (!s.CaptionShown) {
        xcb_map_window(C, s.CaptionWindow);
        s.CaptionShown = true;
    }
}

void SyncControl(xcb_connection_t* C, TWindowRecord& R, const TWindowRecord& Form, LookPass Pass) {
    if (R.Widget == nullptr) {
        return;
    }
    const std::uint32_t window = WindowOf(R.Widget);
    if (window == 0) {
        // No window of its own yet: it shows what lies beneath it.
        for (TControl* child : R.Children) {
            SyncControl(C, *child->Record(), Form, Pass);
        }
        return;
    }
    ServerLookState& s = R.ServerLook;
    if (s.Window != window) {
        s = ServerLookState{}; // a new window: the server knows nothing of it yet
        s.Window = window;
    }
    const QRgb color = RgbOf(R.Color);
    const std::uint32_t pixel = PixelOf(C, color);
    if ((!s.HasBackground || s.Background != pixel) && InPass(Pass, KeyedOut(Form, color))) {
        SetBackground(C, window, pixel);
        s.HasBackground = true;
        s.Background = pixel;
    }
    SyncCaption(C, R, Form, Pass);
    for (TControl* child : R.Children) {
        SyncControl(C, *child->Record(), Form, Pass);
    }
}

// Gives controls windows of their own: all of them, or (OnlyShown) those
// whose look differs from what lies beneath them, which are all that the
// first picture needs. Qt waits for the server after showing each window,
// so the others come once the form is on the screen.
void MakeNative(TWindowRecord& R, const TWindowRecord& Form, QRgb Beneath, bool OnlyShown) {
    for (TControl* child : R.Children) {
        TWindowRecord& c = *child->Record();
        const QRgb color = RgbOf(c.Color);
        const bool differs = !c.Caption.empty() || (!KeyedOut(Form, color) && color != Beneath);
        if (c.Widget != nullptr && (differs || !OnlyShown)) {
            c.Widget->setAttribute(Qt::WA_NativeWindow);
            (void)c.Widget->winId();
        }
        MakeNative(c, Form, differs ? color : Beneath, OnlyShown);
    }
}

void ForgetCaptions(xcb_connection_t* C, TWindowRecord& R) {
    HideCaption(C, R.ServerLook);
    for (TControl* child : R.Children) {
        ForgetCaptions(C, *child->Record());
    }
}

} // namespace

bool ServerCanDraw(const TWindowRecord& Form) {
    return Form.Widget != nullptr && PanelsOnly(Form);
}

void StartServerDrawing(TWindowRecord& Form) {
    QWidget* form = Form.Widget;
    // Qt sends such a window its paint events to draw on its own, which it
    // does not: no pixel buffer of the window's size is ever made.
    form->setAttribute(Qt::WA_PaintOnScreen);
    (void)form->winId();
    MakeNative(Form, Form, RgbOf(Form.Color), true);
    Form.ServerDrawn = true;
    SyncServerLook(Form, LookPass::All);
    TWindowRecord* record = &Form;
    QTimer::singleShot(0, form, [record] {
        if (record->ServerDrawn) {
            MakeNative(*record, *record, RgbOf(record->Color), false);
        }
    });
}

void StopServerDrawing(TWindowRecord& Form) {
    if (xcb_connection_t* c = XConnection()) {
        ForgetCaptions(c, Form);
        xcb_flush(c);
    }
    Form.ServerDrawn = false;
    Form.Widget->setAttribute(Qt::WA_PaintOnScreen, false);
    Form.Widget->update();
}

void SyncServerLook(TWindowRecord& Form, LookPass Pass) {
    xcb_connection_t* c = XConnection();
    if (c == nullptr || !Form.ServerDrawn) {
        return;
    }
    SyncControl(c, Form, Form, Pass);
    xcb_flush(c);
}

} // namespace vel

// The colour-key shape of a form's window on X11: the window's bounding
// shape, which is both what the server draws of it and where it takes the
// pointer, so the hole is see-through and click-through with or without a
// compositor.
#include "platform/qt/x11/X11.h"

#include "platform/qt/ColorKey.h"

#include <QWindow>

#include <list>
#include <vector>

#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace vel {

namespace {

std::vector<xcb_rectangle_t> XRectangles(const QRegion& Region) {
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(static_cast<std::size_t>(Region.rectCount()));
    for (const QRect& r : Region) {
        rects.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                         static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
    }
    return rects;
}

void SetShape(xcb_connection_t* C, xcb_window_t Window, xcb_shape_op_t Op, const QRegion& Region) {
    const std::vector<xcb_rectangle_t> rects = XRectangles(Region);
    xcb_shape_rectangles(C, Op, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, Window, 0, 0,
                         static_cast<uint32_t>(rects.size()), rects.data());
}

// Unmapped windows of the server that hold shapes while one is being built:
// the shape in the making, a caption cut to its control, and the glyphs of
// the captions in use. A shape is then built by the server from these with
// a few small requests, whatever the size of the captions, and given to the
// window in one step.
class ShapeWorkshop {
public:
    explicit ShapeWorkshop(xcb_connection_t* C) : FC(C) {
        FWork = NewWindow();
        FCut = NewWindow();
    }

    void ShapeToGlyphs(xcb_window_t Window, const CaptionMask& Mask, QPoint Offset, bool Add) {
        Combine(Add ? XCB_SHAPE_SO_UNION : XCB_SHAPE_SO_SET, Window, GlyphWindow(Mask), Offset);
    }

    void Apply(xcb_window_t Window, const ShapePlan& Plan) {
        SetShape(FC, FWork, XCB_SHAPE_SO_SET, Plan.StartFull ? QRegion(Plan.Client) : QRegion());
        for (const ShapeStep& step : Plan.Steps) {
            const xcb_shape_op_t op = step.Painted ? XCB_SHAPE_SO_UNION : XCB_SHAPE_SO_SUBTRACT;
            if (!step.IsCaption) {
                SetShape(FC, FWork, op, step.Area);
                continue;
            }
            const xcb_window_t glyphs = GlyphWindow(step.Mask);
            const QRect bounds = step.Mask.Glyphs.boundingRect().translated(step.Offset);
            if (step.Clip.contains(bounds)) {
                Combine(op, FWork, glyphs, step.Offset);
            } else {
                SetShape(FC, FCut, XCB_SHAPE_SO_SET, QRegion(step.Clip));
                Combine(XCB_SHAPE_SO_INTERSECT, FCut, glyphs, step.Offset);
                Combine(op, FWork, FCut, QPoint());
            }
        }
        Combine(XCB_SHAPE_SO_SET, Window, FWork, QPoint());
    }

private:
    xcb_window_t NewWindow() {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(FC)).data;
        const xcb_window_t w = xcb_generate_id(FC);
        const uint32_t overrideRedirect = 1;
        xcb_create_window(FC, XCB_COPY_FROM_PARENT, w, screen->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        return w;
    }

    void Combine(xcb_shape_op_t Op, xcb_window_t Dest, xcb_window_t Source, QPoint Offset) {
        xcb_shape_combine(FC, Op, XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_BOUNDING, Dest,
                          static_cast<int16_t>(Offset.x()), static_cast<int16_t>(Offset.y()),
                          Source);
    }

    // The window that holds a caption's glyphs, made when first needed; the
    // least recently used go when more are kept than the caption cache holds.
    xcb_window_t GlyphWindow(const CaptionMask& Mask) {
        for (auto it = FGlyphs.begin(); it != FGlyphs.end(); ++it) {
            if (it->first == Mask.Id) {
                FGlyphs.splice(FGlyphs.begin(), FGlyphs, it);
                return it->second;
            }
        }
        const xcb_window_t w = NewWindow();
        SetShape(FC, w, XCB_SHAPE_SO_SET, Mask.Glyphs);
        FGlyphs.emplace_front(Mask.Id, w);
        constexpr std::size_t Capacity = 8;
        if (FGlyphs.size() > Capacity) {
            xcb_destroy_window(FC, FGlyphs.back().second);
            FGlyphs.pop_back();
        }
        return w;
    }

    xcb_connection_t* FC;
    xcb_window_t FWork = 0;
    xcb_window_t FCut = 0;
    std::list<std::pair<std::uint64_t, xcb_window_t>> FGlyphs;
};

// The connection lives as long as the application.
ShapeWorkshop& Workshop(xcb_connection_t* C) {
    static ShapeWorkshop workshop(C);
    return workshop;
}

} // namespace

void ApplyX11Shape(QWidget* Window, const ShapePlan& Plan) {
    xcb_connection_t* c = XConnection();
    Workshop(c).Apply(static_cast<xcb_window_t>(Window->winId()), Plan);
    // Qt does not flush these requests itself; an idle frame would never send them.
    xcb_flush(c);
}

void ShapeToGlyphs(std::uint32_t Window, const CaptionMask& Mask, QPoint Offset, bool Add) {
    Workshop(XConnection()).ShapeToGlyphs(Window, Mask, Offset, Add);
}

void RemoveX11Shape(QWidget* Window) {
    xcb_connection_t* c = XConnection();
    // The window's current native window: QWidget::winId() can lag behind a replaced one.
    const auto window = static_cast<xcb_window_t>(
        Window->windowHandle() != nullptr ? Window->windowHandle()->winId() : Window->winId());
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_NONE);
    xcb_flush(c);
}

} // namespace vel

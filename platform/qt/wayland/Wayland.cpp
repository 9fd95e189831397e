#include "platform/qt/wayland/Wayland.h"

#include <QWidget>
#include <QWindow>

namespace vel {

QRegion SurfaceInputRegion(const QRegion& Client, QSize ClientSize, QMargins Decorations) {
    const QRect client(QPoint(Decorations.left(), Decorations.top()), ClientSize);
    QRegion region(client.marginsAdded(Decorations));
    region -= client;
    region += Client.translated(client.topLeft()) & client;
    return region;
}

void SetWaylandInputRegion(QWidget* Window, const QRegion* Region) {
    QWindow* window = Window->windowHandle();
    if (window == nullptr) {
        return;
    }
    QRegion input;
    if (Region != nullptr) {
        // Qt gives the mask to the surface as it is, in the coordinates of the
        // surface, which holds the decorations that Qt draws itself (where the
        // compositor draws none) around the client area.
        input = SurfaceInputRegion(*Region, Window->size(), window->frameMargins());
        if (input.isEmpty()) {
            // An empty mask would give the whole surface the pointer: keep one
            // pixel outside it instead.
            input = QRect(-1, -1, 1, 1);
        }
    }
    const bool changed = window->mask() != input;
    // Set again even when unchanged: a new native window behind the form
    // takes it from here.
    window->setMask(input);
    if (changed) {
        // The compositor takes a new input region with the surface's next
        // commit only, and Qt commits with the frames it paints (some Qt
        // versions also commit when the mask is set, others do not). The look
        // that goes with this region may already be on the screen, painted
        // before the shape was worked out, and then no other commit may come
        // for as long as nothing changes: a frame painted now carries the
        // region, together with the look it belongs to.
        Window->update();
    }
}

void KeepMaximisedSize(QWidget* Window, QMargins Before) {
    // Whatever state Qt reports now: the compositor's word on a maximised
    // state may still be on its way.
    if (Window->windowHandle() == nullptr) {
        return;
    }
    const QMargins after = Window->windowHandle()->frameMargins();
    if (after == Before) {
        return;
    }
    // A maximised window whose size with decorations differs from the one
    // the compositor set is a protocol error; any other keeps its outer size.
    Window->resize(Window->width() + Before.left() + Before.right() - after.left() - after.right(),
                   Window->height() + Before.top() + Before.bottom() - after.top() -
                       after.bottom());
}

} // namespace vel

// The choice of the window system, and the plain one for Qt's platforms
// without a display.
#include "platform/qt/WindowSystem.h"

#include "platform/WindowSystem.h"
#include "platform/qt/ColorKey.h"
#include "platform/qt/Widgets.h"

#include <QGuiApplication>
#include <QString>

namespace vel {

namespace {

// Used when there is no display. Shapes become the widget's mask, frames are what Qt reports, and
// every other request does nothing.
class PlainWindowSystem : public WindowSystem {
public:
    void PrepareForm(QWidget* /*Form*/) override {}
    void SetDrawnExactly(QWidget* /*Window*/, bool /*On*/) override {}

    // Qt keeps the shape as the widget's mask.
    void ApplyShape(QWidget* Window, const ShapePlan& Plan) override {
        Window->setMask(RegionOfPlan(Plan));
    }
    void RemoveShape(QWidget* Window) override { Window->setMask(QRegion()); }
    // The mask is not taken to save painting, so the form still paints everywhere.
    bool ShapeCutsPixels() const override { return false; }

    bool CanDrawForm(const TWindowRecord& /*Form*/) override { return false; }
    void StartDrawingForm(TWindowRecord& /*Form*/) override {}
    void StopDrawingForm(TWindowRecord& /*Form*/) override {}
    void SyncLook(TWindowRecord& /*Form*/, LookPass /*Pass*/) override {}

    QMargins FrameMargins(const QWidget* Window) override {
        // A frameless window has no frame, whatever Qt's geometries say.
        if ((Window->windowFlags() & Qt::FramelessWindowHint) != 0) {
            return {};
        }
        return QtFrameMargins(Window);
    }
    void RequestFrameExtents(QWidget* /*Window*/) override {}
    void DecorationsChanged(QWidget* /*Window*/, QMargins /*Before*/) override {}

    void Place(QWidget* Window, QPoint Position) override { Window->move(Position); }

    void KeepAbove(QWidget* /*Window*/, bool /*On*/) override {}
    void TellHowToStayOnTop() override {}

    // Without a display, the pointer is treated as known everywhere.
    bool KnowsPointerEverywhere() const override { return true; }

    // No screen can be read, so TScreenReader::CanRead is false.
    std::unique_ptr<ScreenSampler> OpenScreen(const QWidget* /*Form*/) override { return nullptr; }

    bool ConnectionBroken(const QString& /*QtMessage*/) override { return false; }
};

// X11 is tried first, then Wayland; each gives null when its platform is not in use.
std::unique_ptr<WindowSystem> ChooseWindowSystemOfPlatform() {
    if (auto x11 = NewX11WindowSystem()) {
        return x11;
    }
    if (auto wayland = NewWaylandWindowSystem()) {
        return wayland;
    }
    return NewPlainWindowSystem();
}

} // namespace

std::unique_ptr<WindowSystem> NewPlainWindowSystem() {
    return std::make_unique<PlainWindowSystem>();
}

WindowSystem& CurrentWindowSystem() {
    // Chosen on the first call and kept until the program ends, so that first call must come after
    // the application object exists.
    static const std::unique_ptr<WindowSystem> current = ChooseWindowSystemOfPlatform();
    return *current;
}

void TellHowToStayOnTop() {
    CurrentWindowSystem().TellHowToStayOnTop();
}

QMargins QtFrameMargins(const QWidget* Window) {
    const QRect f = Window->frameGeometry();
    const QRect g = Window->geometry();
    // Frame 100,50 to 1119,849 around geometry 108,80 to 1111,841 gives margins 8, 30, 8 and 8.
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

} // namespace vel

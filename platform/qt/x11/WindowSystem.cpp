// The X11 window system: the colour key is the window's shape, the window
// manager is asked by the EWMH's messages and properties, and the X server
// draws a form of plain panels by itself.
#include "platform/qt/WindowSystem.h"

#include "platform/qt/x11/ServerLook.h"
#include "platform/qt/x11/X11.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace vel {

namespace {

class X11WindowSystem : public WindowSystem {
public:
    void PrepareForm(QWidget* /*Form*/) override {}
    void SetDrawnExactly(QWidget* Window, bool On) override { vel::SetDrawnExactly(Window, On); }

    void ApplyShape(QWidget* Window, const ShapePlan& Plan) override {
        ApplyX11Shape(Window, Plan);
    }
    void RemoveShape(QWidget* Window) override { RemoveX11Shape(Window); }
    bool ShapeCutsPixels() const override { return true; }

    bool CanDrawForm(const TWindowRecord& Form) override { return ServerCanDraw(Form); }
    void StartDrawingForm(TWindowRecord& Form) override { StartServerDrawing(Form); }
    void StopDrawingForm(TWindowRecord& Form) override { StopServerDrawing(Form); }
    void SyncLook(TWindowRecord& Form, LookPass Pass) override { SyncServerLook(Form, Pass); }

    QMargins FrameMargins(const QWidget* Window) override { return X11FrameMargins(Window); }
    void RequestFrameExtents(QWidget* Window) override { RequestX11FrameExtents(Window); }
    void DecorationsChanged(QWidget* /*Window*/, QMargins /*Before*/) override {}

    void Place(QWidget* Window, QPoint Position) override { Window->move(Position); }

    void KeepAbove(QWidget* Window, bool On) override {
        // The window manager owns the state of a mapped window: ask it.
        SetNetWmState(Window, On, "_NET_WM_STATE_ABOVE");
    }
    void TellHowToStayOnTop() override {} // the window manager keeps it on top when asked

    bool KnowsPointerEverywhere() const override { return true; }

    std::unique_ptr<ScreenSampler> OpenScreen(const QWidget* Form) override {
        return OpenX11Screen(Form);
    }

    // Qt's X11 platform ends the process (exit(1)) the next time it looks at
    // a failed connection. Asking the connection for its state sends nothing
    // to the server.
    bool ConnectionBroken(const QString& /*QtMessage*/) override {
        xcb_connection_t* c = XConnection();
        return c != nullptr && xcb_connection_has_error(c) != 0;
    }
};

} // namespace

// Qt's X11 platform gives up the whole process (an abort) when it cannot
// connect, so the connection is tried first.
bool X11ServerAnswers() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return answers;
}

std::unique_ptr<WindowSystem> NewX11WindowSystem() {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || XConnection() == nullptr) {
        return nullptr;
    }
    return std::make_unique<X11WindowSystem>();
}

} // namespace vel

// The Wayland window system, a window of the xdg-shell (Qt's Wayland
// platform): the colour key is the surface's input region and transparent
// pixels; the compositor alone places windows and keeps them on top.
#include "platform/qt/WindowSystem.h"

#include "platform/qt/ColorKey.h"
#include "platform/qt/wayland/Wayland.h"

#include <QFile>
#include <QGuiApplication>
#include <QString>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vel {

namespace {

class WaylandWindowSystem : public WindowSystem {
public:
    // A window whose transparent pixels show what lies beneath.
    void PrepareForm(QWidget* Form) override { Form->setAttribute(Qt::WA_TranslucentBackground); }
    void SetDrawnExactly(QWidget* /*Window*/, bool /*On*/) override {}

    void ApplyShape(QWidget* Window, const ShapePlan& Plan) override {
        const QRegion region = RegionOfPlan(Plan);
        SetWaylandInputRegion(Window, &region);
    }
    void RemoveShape(QWidget* Window) override { SetWaylandInputRegion(Window, nullptr); }
    bool ShapeCutsPixels() const override { return false; }

    bool CanDrawForm(const TWindowRecord& /*Form*/) override { return false; }
    void StartDrawingForm(TWindowRecord& /*Form*/) override {}
    void StopDrawingForm(TWindowRecord& /*Form*/) override {}
    void SyncLook(TWindowRecord& /*Form*/, LookPass /*Pass*/) override {}

    // The decorations Qt draws on Wayland come only with the window's first
    // configuration, after the layout has set its bounds, and the window's
    // place is never known: the form's bounds are those of its client area,
    // so that a layout comes back from the file as it went in.
    QMargins FrameMargins(const QWidget* /*Window*/) override { return {}; }
    void RequestFrameExtents(QWidget* /*Window*/) override {}
    void DecorationsChanged(QWidget* Window, QMargins Before) override {
        KeepMaximisedSize(Window, Before);
    }

    // The compositor places the window; Qt keeps the position asked for.
    void Place(QWidget* Window, QPoint Position) override { Window->move(Position); }

    void KeepAbove(QWidget* /*Window*/, bool /*On*/) override {}
    void TellHowToStayOnTop() override { TellHowToStayOnTopOnWayland(); }

    // The compositor tells a surface of the pointer whenever its input region
    // or the popups change, and tells the program nothing of where the
    // pointer is elsewhere.
    bool KnowsPointerEverywhere() const override { return false; }

    std::unique_ptr<ScreenSampler> OpenScreen(const QWidget* /*Form*/) override { return nullptr; }

    // Qt's Wayland platform keeps its connection to itself, and says why just
    // before it ends the process (from its event thread): "The Wayland
    // connection broke…" or "The Wayland connection experienced a fatal
    // error…". A compositor that has just died may still take a connection
    // for a moment, so its socket tells nothing.
    bool ConnectionBroken(const QString& QtMessage) override {
        return QtMessage.startsWith(QLatin1String("The Wayland connection "));
    }
};

} // namespace

// The compositor's socket named by WAYLAND_DISPLAY takes a connection: a
// socket file left behind by a compositor that has gone would make Qt give up
// the whole process.
bool WaylandCompositorAnswers() {
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    QString path = name;
    if (!name.startsWith('/')) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) {
            return false;
        }
        path = runtime + '/' + name;
    }
    const QByteArray file = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (file.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, file.constData(), static_cast<std::size_t>(file.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool answers =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answers;
}

std::unique_ptr<WindowSystem> NewWaylandWindowSystem() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return nullptr;
    }
    return std::make_unique<WaylandWindowSystem>();
}

} // namespace vel

#include "platform/qt/Session.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <xcb/xcb.h>

namespace vel {

namespace {

const char* const NoUsableWayland =
    "Vel 動画フレーム cannot use this Wayland session: the compositor named by "
    "WAYLAND_DISPLAY does not answer, or Qt's Wayland platform (package qt6-wayland) "
    "is not installed. Without it the program needs the X11 window system, and there "
    "is no X display (DISPLAY is not set). Install qt6-wayland, or turn on XWayland "
    "in the desktop's settings, and start Vel 動画フレーム again.";
const char* const NoDisplay = "No X display: set DISPLAY to run Vel 動画フレーム.";

bool IsSet(const char* Name) {
    return !qEnvironmentVariableIsEmpty(Name);
}

// The compositor's socket named by WAYLAND_DISPLAY takes a connection: a
// socket file left behind by a compositor that has gone would make Qt give up
// the whole process.
bool WaylandSocketAnswers() {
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

// An X server answers at DISPLAY. Qt's X11 platform gives up the whole
// process (an abort) when it cannot connect, so the connection is tried first.
bool XServerAnswers() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return answers;
}

// Without an X server there is nothing to show: say so and end.
void RequireXServer() {
    if (!XServerAnswers()) {
        std::fprintf(stderr,
                     "No X server answers at DISPLAY=%s: start Vel 動画フレーム in a running "
                     "X session, or set DISPLAY to one.\n",
                     qgetenv("DISPLAY").constData());
        std::exit(0);
    }
}

// Qt gives up the whole process when a platform plugin it is told to use is
// missing, so the plugin is looked for first.
bool WaylandPluginInstalled() {
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
    return !platforms.entryList({"libqwayland*.so"}, QDir::Files).isEmpty();
}

} // namespace

TSessionChoice ChooseSession(bool HasXDisplay, bool HasWaylandDisplay,
                             bool WaylandPluginInstalled) {
    if (HasWaylandDisplay && WaylandPluginInstalled) {
        return TSessionChoice::Wayland;
    }
    return HasXDisplay ? TSessionChoice::X11 : TSessionChoice::Console;
}

void ChooseWindowSystem() {
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (!chosen.isEmpty() && !chosen.contains("wayland")) {
        if (chosen.startsWith("xcb")) {
            RequireXServer();
        }
        return; // xcb, or a platform for tests
    }
    const bool wayland = IsSet("WAYLAND_DISPLAY");
    switch (ChooseSession(IsSet("DISPLAY"), wayland && WaylandSocketAnswers(),
                          wayland && WaylandPluginInstalled())) {
    case TSessionChoice::Wayland:
        qputenv("QT_QPA_PLATFORM", "wayland");
        return;
    case TSessionChoice::X11:
        RequireXServer();
        qputenv("QT_QPA_PLATFORM", "xcb");
        return;
    case TSessionChoice::Console:
        std::fprintf(stderr, "%s\n", wayland ? NoUsableWayland : NoDisplay);
        std::exit(0);
    }
}

} // namespace vel

#include "platform/qt/Session.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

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

// The compositor's socket named by WAYLAND_DISPLAY exists.
bool WaylandSocketExists() {
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    QString path = name;
    if (!name.startsWith('/')) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) {
            return false;
        }
        path = runtime + '/' + name;
    }
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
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
        return; // xcb, or a platform for tests
    }
    const bool wayland = IsSet("WAYLAND_DISPLAY");
    switch (ChooseSession(IsSet("DISPLAY"), wayland && WaylandSocketExists(),
                          wayland && WaylandPluginInstalled())) {
    case TSessionChoice::Wayland:
        qputenv("QT_QPA_PLATFORM", "wayland");
        return;
    case TSessionChoice::X11:
        qputenv("QT_QPA_PLATFORM", "xcb");
        return;
    case TSessionChoice::Console:
        std::fprintf(stderr, "%s\n", wayland ? NoUsableWayland : NoDisplay);
        std::exit(0);
    }
}

} // namespace vel

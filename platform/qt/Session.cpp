#include "platform/qt/Session.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace vel {

namespace {

const char* const NoX11OnWayland =
    "Vel 動画フレーム needs the X11 window system: on Wayland it cannot place its "
    "window, keep it on top or let clicks through its hole. This Wayland session "
    "has no X display (DISPLAY is not set). Turn on XWayland in the desktop's "
    "settings, or log in to an X11 session, and start Vel 動画フレーム again.";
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
    if (HasXDisplay) {
        return TSessionChoice::X11;
    }
    return HasWaylandDisplay && WaylandPluginInstalled ? TSessionChoice::WaylandBox
                                                       : TSessionChoice::Console;
}

void ChooseWindowSystem() {
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (!chosen.isEmpty() && !chosen.contains("wayland")) {
        return; // xcb, or a platform for tests
    }
    const bool wayland = IsSet("WAYLAND_DISPLAY");
    switch (ChooseSession(IsSet("DISPLAY"), wayland && WaylandSocketExists(),
                          wayland && WaylandPluginInstalled())) {
    case TSessionChoice::X11:
        qputenv("QT_QPA_PLATFORM", "xcb");
        return;
    case TSessionChoice::WaylandBox: {
        std::fprintf(stderr, "%s\n", NoX11OnWayland);
        qputenv("QT_QPA_PLATFORM", "wayland");
        static int argc = 1;
        static char name[] = "velframe";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // lives until the process ends
        MessageDlg(NoX11OnWayland, TMsgDlgType::mtError, mbOK, 0);
        std::exit(0);
    }
    case TSessionChoice::Console:
        std::fprintf(stderr, "%s\n", wayland ? NoX11OnWayland : NoDisplay);
        std::exit(0);
    }
}

} // namespace vel

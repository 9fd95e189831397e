/*
 * Picks Qt's platform before the application object exists. Wayland is chosen when the compositor
 * answers and Qt's Wayland plugin is installed. Otherwise X11 is chosen if DISPLAY is set, and any
 * other case prints why the program cannot run and exits. A platform already named in
 * QT_QPA_PLATFORM is kept unless it names Wayland; only xcb is checked for a live X server.
 */
#include "platform/qt/Session.h"

#include "platform/qt/WindowSystem.h"

#include <QDir>
#include <QLibraryInfo>

#include <cstdio>
#include <cstdlib>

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

// Without an X server there is nothing to show: say so and end.
void RequireXServer() {
    if (!X11ServerAnswers()) {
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
    // Wayland needs both a compositor that answers and the plugin. WAYLAND_DISPLAY and DISPLAY
    // both set but no plugin gives X11.
    if (HasWaylandDisplay && WaylandPluginInstalled) {
        return TSessionChoice::Wayland;
    }
    return HasXDisplay ? TSessionChoice::X11 : TSessionChoice::Console;
}

void ChooseWindowSystem() {
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    // A requested Wayland platform still goes through the checks below, so an unusable one is
    // replaced by xcb or ends in the console message.
    if (!chosen.isEmpty() && !chosen.contains("wayland")) {
        if (chosen.startsWith("xcb")) {
            RequireXServer();
        }
        return; // xcb, or a platform for tests
    }
    const bool wayland = IsSet("WAYLAND_DISPLAY");
    // The compositor is probed and the plugin looked for only when WAYLAND_DISPLAY is set.
    switch (ChooseSession(IsSet("DISPLAY"), wayland && WaylandCompositorAnswers(),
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

#include "platform/qt/SessionEnd.h"

#include "platform/Forms.h"
#include "platform/qt/WindowSystem.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace vel {

namespace {

bool Quitting = false;
std::atomic<bool> Lost = false;

// The signal handler only writes the signal's number into this pipe; the
// event loop reads it and quits.
int SignalPipe[2] = {-1, -1};

extern "C" void OnEndSignal(int Signal) {
    const int saved = errno;
    const auto number = static_cast<unsigned char>(Signal);
    // A full pipe already holds a quit.
    [[maybe_unused]] const ssize_t written = write(SignalPipe[1], &number, 1);
    errno = saved;
}

void WatchSignals() {
    if (pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("Vel 動画フレーム: the signals that end the session cannot be watched");
        return;
    }
    auto* notifier =
        new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        unsigned char drained[64];
        while (read(SignalPipe[0], drained, sizeof drained) > 0) {
        }
        RequestQuit();
    });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        sigaction(signal, &action, nullptr);
    }
}

// The display is gone and Qt is about to end the process (it says so first):
// the forms' destroy handlers run now, from what the program holds, and the
// process ends at once, its window-system objects left as they are.
void EndWithoutDisplay() {
    static bool ending = false;
    if (ending) {
        return;
    }
    ending = true;
    Application->EndSession();
    std::fflush(nullptr);
    std::_Exit(0);
}

QtMessageHandler QtHandler = nullptr;

// Qt says that the display's connection broke, then ends the process: on X11
// from the main thread with exit(1), whose static destructors would pull the
// program's own objects from under the handlers; on Wayland with _exit(1),
// which would save nothing. Its warning is the last moment to save.
void OnQtMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    if (QtHandler != nullptr) {
        QtHandler(Type, Context, Message);
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (Type == QtDebugMsg || Type == QtInfoMsg || app == nullptr) {
        return;
    }
    if (!Lost) {
        // Qt is about to end the process because its connection to the
        // display failed.
        if (!CurrentWindowSystem().ConnectionBroken(Message)) {
            return;
        }
        Lost = true;
    }
    if (QThread::currentThread() == app->thread()) {
        EndWithoutDisplay();
        return;
    }
    // Qt's Wayland platform says so from its event thread, then ends the
    // process from there. The forms belong to the main thread: it runs
    // their handlers and ends the process first, while this thread waits
    // (a main thread that does not come to it within five seconds leaves the
    // end to Qt).
    QMetaObject::invokeMethod(app, &EndWithoutDisplay, Qt::QueuedConnection);
    for (int waited = 0; waited < 500; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

void WatchSessionEnd() {
    WatchSignals();
    QtHandler = qInstallMessageHandler(OnQtMessage);
}

bool QuitRequested() {
    return Quitting;
}

void RequestQuit() {
    Quitting = true;
    // Every running event loop ends, the modal ones included; one that
    // starts after this ends at once.
    QCoreApplication::exit(0);
}

bool DisplayLost() {
    return Lost;
}

} // namespace vel

// The window system the program runs on: X11 whenever there is an X
// display (XWayland under Wayland); without one it says why and ends with
// exit code 0.
#include "harness/Velframe.h"

#include <QtTest>

#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace vel::xharness;

namespace {

// A Unix socket file that nothing listens at, as a compositor that has
// gone leaves behind.
bool LeaveSocket(const QString& Path) {
    const QByteArray file = QFile::encodeName(Path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (file.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, file.constData(), static_cast<std::size_t>(file.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) {
        close(fd);
    }
    return bound;
}

} // namespace

class TestSession : public QObject {
    Q_OBJECT

private slots:
    // A Wayland session with no X display whose compositor cannot be reached
    // (no socket, or a socket left behind that no compositor listens at) or
    // whose Qt has no Wayland plugin: the reason goes to stderr.
    void waylandWithoutXWayland_data() {
        QTest::addColumn<bool>("leftSocket");
        QTest::newRow("no socket") << false;
        QTest::newRow("socket that refuses") << true;
    }

    void waylandWithoutXWayland() {
        QFETCH(bool, leftSocket);
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const std::string socketName = "velframe-test-socket";
        if (leftSocket) {
            QVERIFY(LeaveSocket(runtime.filePath(QString::fromStdString(socketName))));
        }
        Velframe program(VELFRAME_BINARY, nullptr,
                         {.Settings = std::nullopt,
                          .Variables = {{"WAYLAND_DISPLAY", socketName},
                                        {"XDG_RUNTIME_DIR", runtime.path().toStdString()}}});
        QCOMPARE(program.WaitExit(), std::optional<int>(0));
        const std::string output = program.Output();
        QVERIFY2(output.find("needs the X11 window system") != std::string::npos, output.c_str());
        QVERIFY2(output.find("XWayland") != std::string::npos, output.c_str());
        QVERIFY(!std::filesystem::exists(program.SettingsPath()));
    }

    // A desktop that asks Qt programs for Wayland still gets the frame on X11.
    void waylandAskedButXDisplayThere() {
        XServer server;
        Velframe program(
            VELFRAME_BINARY, &server,
            {.Settings = std::nullopt,
             .Variables = {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}}});
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, program.Output().c_str());
        server.SendDeleteWindow(frame);
        QCOMPARE(program.WaitExit(), std::optional<int>(0));
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"

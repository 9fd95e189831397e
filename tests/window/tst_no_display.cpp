// Started where no X display can be opened, the program says so and exits with 0.
#include "harness/Velframe.h"

#include <QtTest>

#include <filesystem>
#include <string>

using namespace vel::xharness;

namespace {

// A display number that no X server here listens at.
std::string UnusedDisplay() {
    // Counts up from 5000 with no upper bound and takes the first number that has neither a socket
    // nor a lock file, so no server here can be answering at it.
    for (int n = 5000;; ++n) {
        const std::string number = std::to_string(n);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + number) &&
            !std::filesystem::exists("/tmp/.X" + number + "-lock")) {
            return ":" + number;
        }
    }
}

} // namespace

class TestNoDisplay : public QObject {
    Q_OBJECT

private slots:
    void exitsWithZeroAndSaysWhy_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("message");
        const auto row = [](const char* Name, const QString& Display, const QString& Platform,
                            const QString& Message) {
            QTest::newRow(Name) << Display << Platform << Message;
        };
        // Picked once, so a row's DISPLAY value and the text expected in its output name the same
        // number.
        const QString unused = QString::fromStdString(UnusedDisplay());
        row("DISPLAY not set", "", "", "DISPLAY");
        row("no server at DISPLAY", unused, "", "DISPLAY=" + unused);
        // Same unused display, but with the X11 platform plugin named outright rather than left
        // for Qt to choose.
        row("no server, X11 asked for", unused, "xcb", "DISPLAY=" + unused);
        row("DISPLAY not a display", "no-such-host", "", "DISPLAY=no-such-host");
    }

    void exitsWithZeroAndSaysWhy() {
        QFETCH(QString, display);
        QFETCH(QString, platform);
        QFETCH(QString, message);
        // No harness server is passed, so the program sees only the DISPLAY and QT_QPA_PLATFORM
        // given by the row.
        Velframe program(VELFRAME_BINARY, nullptr,
                         {.Settings = std::nullopt,
                          .Variables = {{"DISPLAY", display.toStdString()},
                                        {"QT_QPA_PLATFORM", platform.toStdString()}}});
        const std::optional<int> code = program.WaitExit();
        // An empty result means the program did not exit; checking it first keeps the dereferences
        // below valid.
        QVERIFY2(code.has_value(), "still running with no display");
        const std::string output = program.Output();
        QVERIFY2(*code == 0,
                 ("exit code " + std::to_string(*code) + "; output:\n" + output).c_str());
        // The row's message only has to appear somewhere in the output.
        QVERIFY2(output.find(message.toStdString()) != std::string::npos, output.c_str());
        // No settings file appears: nothing was shown, so nothing is saved.
        QVERIFY(!std::filesystem::exists(program.SettingsPath()));
    }
};

// A GUI-less main, so the test itself needs no display to run.
QTEST_GUILESS_MAIN(TestNoDisplay)
#include "tst_no_display.moc"

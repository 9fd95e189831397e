// Started where there is no X display, the program says so and exits with 0.
#include "harness/Velframe.h"

#include <QtTest>

using namespace vel::xharness;

class TestNoDisplay : public QObject {
    Q_OBJECT

private slots:
    void exitsWithZeroAndSaysWhy() {
        Velframe program(VELFRAME_BINARY, nullptr);
        const std::optional<int> code = program.WaitExit();
        QVERIFY2(code.has_value(), "still running with no display");
        const std::string output = program.Output();
        QVERIFY2(*code == 0,
                 ("exit code " + std::to_string(*code) + "; output:\n" + output).c_str());
        QVERIFY2(output.find("DISPLAY") != std::string::npos, output.c_str());
        // No settings file appears: nothing was shown, so nothing is saved.
        QVERIFY(!std::filesystem::exists(program.SettingsPath()));
    }
};

QTEST_GUILESS_MAIN(TestNoDisplay)
#include "tst_no_display.moc"

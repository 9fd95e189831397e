// Shell requests: which program gets which arguments, checked with fake
// openers first on PATH instead of a real browser or mail program.
#include "ProgramSettings.h"
#include "UnitFrame/UnitFrame.h"
#include "UnitFrameAboutBox/UnitFrameAboutBox.h"
#include "platform/Shell.h"

#include <QtTest>

#include <sys/stat.h>

using namespace vel;

namespace {

// Writes its own name and arguments, NUL-separated and closed by "END", to
// $FAKE_OPENER_LOG, then waits until the test writes a line to $FAKE_OPENER_HOLD.
// Only shell built-ins, so that it runs with PATH holding nothing else.
const char* const FakeOpener = R"(#!/bin/sh
out="${0##*/}"
for a in "$@"; do out="$out|$a"; done
printf '%s\nEND\n' "$out" > "$FAKE_OPENER_LOG"
if [ -n "$FAKE_OPENER_HOLD" ]; then read line < "$FAKE_OPENER_HOLD"; fi
)";

// The END line marks a finished write, so a partly written log reads as empty and the caller keeps
// polling.
QString ReadLog(const QString& Path) {
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString text = QString::fromUtf8(f.readAll());
    return text.endsWith(QStringLiteral("\nEND\n")) ? text.chopped(5) : QString();
}

} // namespace

// Each case puts fake openers in a private bin folder placed first on PATH, and PATH is restored
// after every case.
class TestShell : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    // PATH as found at start: init prepends the bin folder to it, and cleanup restores it.
    QByteArray FPath;

    QString LogPath() const { return FDir.filePath(QStringLiteral("log")); }

    // The same script is written under each name. The log records the name from $0, so one script
    // serves as either opener. Only the owner may run it.
    void InstallOpeners(const QStringList& Names) {
        for (const QString& name : Names) {
            QFile f(FDir.filePath(QStringLiteral("bin/") + name));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(FakeOpener);
            f.close();
            QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
    }

    // The request the fake opener received: "program|arg|arg…"; empty when none came.
    QString WaitRequest() {
        // The opener runs as a separate process, so the log is polled every 5 ms for up to 20 s.
        // The log is then removed so a later request cannot be mistaken for this one.
        QDeadlineTimer deadline(20000);
        QString got;
        while ((got = ReadLog(LogPath())).isEmpty() && !deadline.hasExpired()) {
            QTest::qWait(5);
        }
        QFile::remove(LogPath());
        return got;
    }

private slots:
    void initTestCase() {
        QVERIFY(FDir.isValid());
        QVERIFY(QDir(FDir.path()).mkdir(QStringLiteral("bin")));
        FPath = qgetenv("PATH");
        // The log path is the same for the whole run, so it is set once and inherited by every
        // opener started.
        qputenv("FAKE_OPENER_LOG", LogPath().toUtf8());
    }
    void init() {
        QFile::remove(LogPath());
        // Openers left by the last case are removed so each case installs only the ones it needs.
        // A missing xdg-email is what lets a case test the fallback.
        for (const char* name : {"xdg-open", "xdg-email"}) {
            QFile::remove(FDir.filePath(QStringLiteral("bin/") + QLatin1String(name)));
        }
        qputenv("PATH", FDir.filePath(QStringLiteral("bin")).toUtf8() + ":" + FPath);
        // Only doesNotWait sets the hold pipe; clearing it keeps other cases' openers from
        // blocking.
        qunsetenv("FAKE_OPENER_HOLD");
        Application->CreateForm(FormFrame);
        Application->CreateForm(FormFrameAboutBox);
    }
    void cleanup() {
        Application->DestroyForms();
        qputenv("PATH", FPath);
    }

    void commandFor_data() {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<bool>("mailProgram");
        QTest::addColumn<QStringList>("command"); // empty: refused
        const QString url = QStringLiteral("https://vel-soft.example/a?b=1&c=2");
        QTest::newRow("open a web page")
            << "open" << url << "" << true << QStringList{"xdg-open", url};
        QTest::newRow("verb in capitals")
            << "OPEN" << url << "" << true << QStringList{"xdg-open", url};
        // "(null)" is a marker that commandFor turns into a null verb pointer.
        QTest::newRow("default verb")
            << "(null)" << url << "" << true << QStringList{"xdg-open", url};
        QTest::newRow("mailto to the mail program")
            << "(null)"
            << "mailto:a@b.example?subject=x"
            << "" << true << QStringList{"xdg-email", "mailto:a@b.example?subject=x"};
        QTest::newRow("MAILTO scheme in capitals")
            << "(null)"
            << "MAILTO:a@b.example"
            << "" << true << QStringList{"xdg-email", "MAILTO:a@b.example"};
        // When the lookup reports no xdg-email, a mailto address goes to xdg-open instead.
        QTest::newRow("mailto without a mail program")
            << "(null)"
            << "mailto:a@b.example"
            << "" << false << QStringList{"xdg-open", "mailto:a@b.example"};
        // A command comes only from opening a non-empty file with no parameters. Any other verb,
        // any parameters or an empty file gives none.
        QTest::newRow("another verb") << "print" << url << "" << true << QStringList{};
        QTest::newRow("parameters") << "open" << url << "-x" << true << QStringList{};
        QTest::newRow("no file") << "open"
                                 << ""
                                 << "" << true << QStringList{};
    }
    void commandFor() {
        QFETCH(QString, verb);
        QFETCH(QString, file);
        QFETCH(QString, parameters);
        QFETCH(bool, mailProgram);
        QFETCH(QStringList, command);
        const std::string v = verb.toStdString();
        const std::string f = file.toStdString();
        const std::string p = parameters.toStdString();
        // The lambda stands in for the program lookup: it reports xdg-email as present only when
        // the row says so, and every other program as present.
        const auto got = ShellCommandFor(verb == "(null)" ? nullptr : v.c_str(), f.c_str(),
                                         p.c_str(), [&](const std::string& Program) {
                                             return Program == "xdg-email" ? mailProgram : true;
                                         });
        QStringList list;
        // A refused request gives no result, so the list stays empty and matches the empty
        // expected command.
        if (got) {
            list << QString::fromStdString(got->Program);
            for (const auto& a : got->Arguments) {
                list << QString::fromStdString(a);
            }
        }
        QCOMPARE(list, command);
    }

    // The menu's web page command and the about box's buttons, through the real start.
    void requests() {
        // Both openers come first on PATH, so the requests reach them rather than any real
        // program.
        InstallOpeners({"xdg-open", "xdg-email"});
        FormFrame->PPM_URL->Click();
        QCOMPARE(WaitRequest(), QStringLiteral("xdg-open|") + QString::fromUtf8(WebPageAddress));
        FormFrameAboutBox->ButtonURL->Click();
        QCOMPARE(WaitRequest(), QStringLiteral("xdg-open|") + QString::fromUtf8(WebPageAddress));
        FormFrameAboutBox->ButtonMail->Click();
        // "Vel動画フレーム", its UTF-8 bytes percent-encoded.
        QCOMPARE(WaitRequest(),
                 QStringLiteral("xdg-email|mailto:") + QString::fromUtf8(SupportMailAddress) +
                     "?subject=Vel%E5%8B%95%E7%94%BB%E3%83%95%E3%83%AC%E3%83%BC%E3%83%A0");
        // Neither button closes the dialog's modal run.
        QCOMPARE(FormFrameAboutBox->ModalResult, mrNone);
    }

    void mailWithoutMailProgram() {
        InstallOpeners({"xdg-open"});
        // With PATH holding only the private bin folder, xdg-email cannot be found anywhere, so
        // the mail address falls back to xdg-open. The script needs only shell built-ins to run
        // there.
        qputenv("PATH", FDir.filePath(QStringLiteral("bin")).toUtf8());
        FormFrameAboutBox->ButtonMail->Click();
        QVERIFY(WaitRequest().startsWith(QStringLiteral("xdg-open|mailto:")));
    }

    // The address is one argument, never read by a shell.
    void noShell() {
        InstallOpeners({"xdg-open"});
        const QString marker = FDir.filePath(QStringLiteral("pwned"));
        // The address holds a separator, command substitution, backticks and quotes. If a shell
        // parsed it, a touch would create the marker file.
        const std::string url = ("https://x.example/?a=1;touch " + marker + "&b=$(touch " + marker +
                                 ")`touch " + marker + "` 'q\" two words")
                                    .toStdString();
        // A result above 32 counts as a started request.
        QVERIFY(ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED) >
                32);
        // The whole string arrives as a single argument, so the log shows it unchanged after one
        // separator.
        QCOMPARE(WaitRequest(), QStringLiteral("xdg-open|") + QString::fromStdString(url));
        QVERIFY(!QFile::exists(marker));
    }

    // The request returns while the opener is still running.
    void doesNotWait() {
        InstallOpeners({"xdg-open"});
        const QByteArray hold = FDir.filePath(QStringLiteral("hold")).toUtf8();
        // The named pipe blocks the opener's read until a line is written, keeping the opener
        // running after ShellExecuteA has returned.
        QCOMPARE(mkfifo(hold.constData(), 0600), 0);
        qputenv("FAKE_OPENER_HOLD", hold);
        QVERIFY(ShellExecuteA(nullptr, "open", "https://x.example/", nullptr, nullptr,
                              SW_SHOWMAXIMIZED) > 32);
        // The opener now blocks on the pipe until the test releases it.
        QCOMPARE(WaitRequest(), QStringLiteral("xdg-open|https://x.example/"));
        QFile fifo(QString::fromUtf8(hold));
        // Opening the pipe for writing meets the opener's pending read, and the line written lets
        // the script finish instead of lingering after the case.
        QVERIFY(fifo.open(QIODevice::WriteOnly));
        fifo.write("go\n");
        fifo.close();
        QFile::remove(QString::fromUtf8(hold));
    }

    void noOpener() {
        // PATH now holds only a bin folder with no openers in it, so nothing can be started.
        qputenv("PATH", FDir.filePath(QStringLiteral("bin")).toUtf8());
        // Nothing to start: the request fails quietly and the program goes on.
        QVERIFY(ShellExecuteA(nullptr, "open", "https://x.example/", nullptr, nullptr,
                              SW_SHOWMAXIMIZED) <= 32);
        // The menu command must return normally even though the start fails.
        FormFrame->PPM_URL->Click();
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"

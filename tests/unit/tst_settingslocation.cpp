// Where the settings file lives: beside the program when its folder can be
// written, else in the user's configuration folder.
#include "UnitFrame/SettingsLocation.h"
#include "platform/Folders.h"
#include "platform/posix/ConfigFolder.h"

#include <QtTest>

#include <functional>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vel;

namespace {

// Runs Check as an unprivileged user: in a child that drops root to
// nobody when the test runs as root (root passes every permission check).
bool AsUnprivileged(const std::function<bool()>& Check) {
    // Without root, the current process already faces ordinary permission checks, so Check runs in
    // place and its result is returned directly.
    if (geteuid() != 0) {
        return Check();
    }
    // Root is dropped only in a forked child, so the test process keeps its privileges for later
    // cases. The parent learns the outcome only through the child's exit status.
    const pid_t pid = fork();
    if (pid == 0) {
        // Supplementary groups are cleared and the group is set before setuid, because after
        // setuid the child can no longer change either. If any step fails, the child reports
        // failure without running Check.
        const bool dropped = setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
        prctl(PR_SET_DUMPABLE, 1); // keeps /proc/self/exe readable
        // _exit skips atexit handlers and static destructors, so the test framework's cleanup runs
        // only in the parent. Exit code 0 means both the drop and Check succeeded.
        _exit(dropped && Check() ? 0 : 1);
    }
    // A failed fork (pid -1), a wait error or a child killed by a signal all give false, so a
    // check that could not run never passes.
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace

class TestSettingsLocation : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the executable, whether its folder is writable, XDG_CONFIG_HOME, HOME and the
    // expected file. For example, the read-only row with an empty XDG_CONFIG_HOME and HOME /home/u
    // appends .config, giving /home/u/.config/velframe/velframe.ini.
    void rule_data() {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("xdg");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("ini");
        const QString exe = "/opt/vel/velframe";
        QTest::newRow("writable folder: beside the program") << exe << true << "/home/u/.cfg"
                                                             << "/home/u"
                                                             << "/opt/vel/velframe.ini";
        QTest::newRow("writable folder, no environment")
            << "/home/u/ポータブル/velframe" << true << ""
            << ""
            << "/home/u/ポータブル/velframe.ini";
        QTest::newRow("read-only folder with XDG_CONFIG_HOME")
            << "/usr/bin/velframe" << false << "/home/u/.cfg"
            << "/home/u"
            << "/home/u/.cfg/velframe/velframe.ini";
        QTest::newRow("read-only folder without XDG_CONFIG_HOME")
            << "/usr/bin/velframe" << false << ""
            << "/home/u"
            << "/home/u/.config/velframe/velframe.ini";
        QTest::newRow("relative XDG_CONFIG_HOME is ignored")
            << "/usr/bin/velframe" << false << "cfg"
            << "/home/u"
            << "/home/u/.config/velframe/velframe.ini";
        QTest::newRow("trailing separators") << "/usr/bin/velframe" << false << "/home/u/.cfg//"
                                             << "/home/u"
                                             << "/home/u/.cfg/velframe/velframe.ini";
        QTest::newRow("home is the root") << "/usr/bin/velframe" << false << ""
                                          << "/"
                                          << "/.config/velframe/velframe.ini";
        // Under the configuration folder, both the folder and the file keep the name velframe even
        // though the executable here is called vf.
        QTest::newRow("renamed program keeps velframe.ini") << "/usr/bin/vf" << false << "/c"
                                                            << "/home/u"
                                                            << "/c/velframe/velframe.ini";
        // When neither variable gives an absolute folder, the file goes beside the program even
        // though that folder is not writable.
        QTest::newRow("nowhere else: beside the program") << "/usr/bin/velframe" << false << ""
                                                          << ""
                                                          << "/usr/bin/velframe.ini";
        QTest::newRow("relative HOME: beside the program") << "/usr/bin/velframe" << false << ""
                                                           << "home"
                                                           << "/usr/bin/velframe.ini";
    }
    void rule() {
        QFETCH(QString, exe);
        QFETCH(bool, writable);
        QFETCH(QString, xdg);
        QFETCH(QString, home);
        QFETCH(QString, ini);
        // The folder is worked out from the strings passed in, so the rule is tested without
        // reading the real environment or touching the file system.
        const std::string folder = XdgSettingsFolder(xdg.toStdString(), home.toStdString());
        QCOMPARE(QString::fromStdString(ChooseSettingsFile(exe.toStdString(), writable, folder)),
                 ini);
    }

    void directoryWritable() {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const std::string base = tmp.path().toStdString();
        const std::string open = base + "/open", shut = base + "/shut", file = base + "/file";
        // chmod follows mkdir because mkdir's mode is reduced by the umask, and open must be
        // writable by everyone for the unprivileged check.
        QVERIFY(mkdir(open.c_str(), 0777) == 0 && chmod(open.c_str(), 0777) == 0);
        // Mode 0555 shows only for an unprivileged user, since root passes every permission check.
        QVERIFY(mkdir(shut.c_str(), 0555) == 0);
        QVERIFY(QFile(QString::fromStdString(file)).open(QIODevice::WriteOnly));
        QVERIFY(chmod(base.c_str(), 0755) == 0); // the unprivileged user may look in
        QVERIFY(DirectoryWritable(open));
        // A trailing slash must give the same answer as the bare path.
        QVERIFY(DirectoryWritable(open + "/"));
        QVERIFY(!DirectoryWritable(base + "/missing"));
        // A regular file counts as not writable here even though it can be written, because it is
        // not a directory.
        QVERIFY(!DirectoryWritable(file));
        QVERIFY(AsUnprivileged([&] { return DirectoryWritable(open); }));
        QVERIFY(AsUnprivileged([&] { return !DirectoryWritable(shut); }));
    }

    void forceDirectories() {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const std::string base = tmp.path().toStdString();
        const std::string deep = base + "/a/b/velframe/";
        // Every missing level is created, down to the velframe folder, and the trailing slash is
        // accepted.
        QVERIFY(ForceDirectories(deep));
        QVERIFY(DirectoryWritable(deep));
        struct stat st {};
        QVERIFY(stat((base + "/a").c_str(), &st) == 0);
        // New folders are private to their owner, as checked on the first level created.
        QCOMPARE(st.st_mode & 0777, 0700U);
        QVERIFY(ForceDirectories(deep)); // already there
        QVERIFY(QFile(QString::fromStdString(base + "/f")).open(QIODevice::WriteOnly));
        // A path that runs through a regular file cannot be created, and an empty path is refused.
        QVERIFY(!ForceDirectories(base + "/f/sub"));
        QVERIFY(!ForceDirectories(""));
    }

    // The running program in a folder it cannot write: its settings go to
    // the configuration folder, which is made when the settings are written.
    void readOnlyProgramFolder() {
        if (geteuid() != 0) {
            QSKIP("needs root, to run as a user who cannot write the test program's folder");
        }
        // The test binary's own folder stands for the program folder that the dropped user cannot
        // write.
        const std::string exeDir = QCoreApplication::applicationDirPath().toStdString();
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // The temporary folder is opened to everyone so that the dropped user can create config
        // inside it.
        QVERIFY(chmod(tmp.path().toLocal8Bit().constData(), 0777) == 0);
        const std::string config = tmp.path().toStdString() + "/config";
        QVERIFY(AsUnprivileged([&] {
            // The case proves nothing if this user can write the program folder, so it reports
            // failure then.
            if (DirectoryWritable(exeDir)) {
                return false;
            }
            // A HOME that does not exist still yields the path, so the choice rests on the
            // variables alone, not on what exists on disk.
            setenv("HOME", "/nonexistent", 1);
            unsetenv("XDG_CONFIG_HOME");
            if (ProgramSettingsFile() != "/nonexistent/.config/velframe/velframe.ini") {
                return false;
            }
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            const std::string ini = ProgramSettingsFile();
            if (ini != config + "/velframe/velframe.ini") {
                return false;
            }
            // The folder is made only here, when settings are about to be written. The check that
            // follows confirms that velframe now exists and can be written.
            PrepareSettingsFolder(ini);
            return DirectoryWritable(config + "/velframe");
        }));
    }
};

QTEST_GUILESS_MAIN(TestSettingsLocation)
#include "tst_settingslocation.moc"

// The INI file class on POSIX: file modes and links, what is no settings
// file, writes that fail whole for an unprivileged user or on a full disk,
// batches, and writers killed half-way. Reading and writing in place are
// tested without Qt in tests/portable/test_inifile.cpp, on Linux and Windows.
#include "platform/IniFiles.h"
#include "platform/SysUtils.h"

#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vel;

namespace {

QByteArray ReadAll(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString& Path, const QByteArray& Data) {
    QFile f(Path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(Data), Data.size());
}

// What a write error says.
QString WriteError(const QString& Path) {
    return Path + QStringLiteral(" に書き込めません");
}

// The files in a folder, hidden ones included (a left temporary file shows here).
QStringList FilesIn(const QString& Folder) {
    return QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The value the helper writes in its round I.
QByteArray LoopValue(long I) {
    return QByteArray::number(static_cast<qlonglong>(I)) + ':' +
           QByteArray(static_cast<int>(I % 97) * 331, 'x');
}

constexpr uid_t Nobody = 65534;

ino_t Inode(const QString& Path) {
    struct stat st {};
    return stat(Path.toLocal8Bit().constData(), &st) == 0 ? st.st_ino : 0;
}

// Random INI text made of few names, so that sections and keys meet again.
std::string RandomIni(QRandomGenerator& Random) {
    static const char* const Pieces[] = {
        "[Cfg]",      "[cfg]",        "[Window",     " [ Window ] ",      "Count=1",
        "count = 2 ", "FileName1=/a", "Align=\"x\"", ";Count=9",          "",
        "  ",         "garbage",      "=5",          "\xEF\xBB\xBF[Cfg]", "Top=1\r",
        "[Other]",    "k=v"};
    static const char* const Endings[] = {"\n", "\r\n", "\r", ""};
    std::string text;
    const int lines = Random.bounded(0, 9);
    for (int i = 0; i < lines; ++i) {
        text += Pieces[Random.bounded(int(std::size(Pieces)))];
        text += Endings[Random.bounded(i + 1 == lines ? 4 : 2)];
    }
    return text;
}

TIniValue RandomValue(QRandomGenerator& Random) {
    static const char* const Sections[] = {"Cfg", "CFG", "Window", "Other", "New", "new"};
    static const char* const Keys[] = {"Count", "COUNT", "FileName1", "Align", "Top", "k", "Z"};
    static const char* const Values[] = {"1", "", " a ", "\"q\"", "/l/wide.vhl", "-5"};
    return {Sections[Random.bounded(int(std::size(Sections)))],
            Keys[Random.bounded(int(std::size(Keys)))],
            Values[Random.bounded(int(std::size(Values)))]};
}

} // namespace

class TestIni : public QObject {
    Q_OBJECT

    QString path(const QTemporaryDir& Dir) const { return Dir.filePath("velframe.ini"); }

private slots:
    // What root may write but the program leaves alone, and what a write keeps.
    void fileKeepsModeAndLinks() {
        QTemporaryDir dir;
        WriteAll(path(dir), "[Window]\nAlign=1\n");
        QCOMPARE(chmod(path(dir).toLocal8Bit().constData(), 0640), 0);
        const QString link = dir.filePath("link.ini");
        QVERIFY(QFile::link(path(dir), link));
        TIniFile(link.toStdString()).WriteInteger("Window", "Align", 2);
        struct stat st {};
        QCOMPARE(stat(path(dir).toLocal8Bit().constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t{0640});
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadAll(path(dir)), QByteArray("[Window]\nAlign=2\n"));

        // A new file gets the usual mode for the umask.
        const mode_t old = umask(027);
        TIniFile(dir.filePath("new.ini").toStdString()).WriteInteger("Window", "Align", 0);
        umask(old);
        QCOMPARE(stat(dir.filePath("new.ini").toLocal8Bit().constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t{0640});
    }

    // What is no settings file reads as missing and is never written: a pipe
    // (which would block), a file larger than any settings file (a video chosen by mistake).
    void notSettingsFiles() {
        QTemporaryDir dir;
        const QString pipe = dir.filePath("pipe.vhl");
        QCOMPARE(mkfifo(pipe.toLocal8Bit().constData(), 0666), 0);
        const QString big = dir.filePath("movie.vhl");
        WriteAll(big, "[Window]\nAlign=3\n");
        QVERIFY(QFile::resize(big, MaxIniFileSize + 1));
        for (const QString& path : {pipe, big}) {
            TIniFile ini(path.toStdString());
            QCOMPARE(ini.ReadInteger("Window", "Align", -1), -1);
            QVERIFY(ini.ReadSectionValues("Window").empty());
            try {
                ini.WriteInteger("Window", "Align", 1);
                QFAIL("no error");
            } catch (const Exception& e) {
                QCOMPARE(QString::fromStdString(e.Message), WriteError(path));
            }
        }
        QCOMPARE(QFileInfo(big).size(), MaxIniFileSize + 1);
        QVERIFY(QFileInfo(pipe).isFile() == false && QFileInfo::exists(pipe));
        // The largest file still read.
        QVERIFY(QFile::resize(big, MaxIniFileSize));
        QCOMPARE(TIniFile(big.toStdString()).ReadInteger("Window", "Align", -1), 3);
    }

    // Writes that cannot be done, by an unprivileged user (root passes file modes).
    void failures_data() {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("fileMode");         // 0: no file
        QTest::addColumn<qulonglong>("sizeLimit"); // 0: none
        QTest::newRow("read-only file") << 0777 << 0444 << qulonglong(0);
        QTest::newRow("read-only folder") << 0555 << 0644 << qulonglong(0);
        QTest::newRow("read-only folder, no file") << 0555 << 0 << qulonglong(0);
        QTest::newRow("unreadable file is not overwritten") << 0777 << 0200 << qulonglong(0);
        QTest::newRow("disk full") << 0777 << 0644 << qulonglong(20);
        QTest::newRow("disk full, no file") << 0777 << 0 << qulonglong(10);
    }
    void failures() {
        QFETCH(int, folderMode);
        QFETCH(int, fileMode);
        QFETCH(qulonglong, sizeLimit);
        QTemporaryDir base;
        const QString folder = base.filePath("settings");
        QVERIFY(QDir(base.path()).mkdir("settings"));
        const QString file = folder + "/velframe.ini";
        const QByteArray before = "; kept\n[Window]\nAlign=1\n";
        if (fileMode != 0) {
            WriteAll(file, before);
            QCOMPARE(chmod(file.toLocal8Bit().constData(), mode_t(fileMode)), 0);
        }
        const bool root = geteuid() == 0;
        QStringList command;
        if (root) {
            QCOMPARE(chmod(base.path().toLocal8Bit().constData(), 0755), 0);
            QCOMPARE(chown(folder.toLocal8Bit().constData(), Nobody, Nobody), 0);
            if (fileMode != 0) {
                QCOMPARE(chown(file.toLocal8Bit().constData(), Nobody, Nobody), 0);
            }
            command << "--reuid=65534"
                    << "--regid=65534"
                    << "--clear-groups" << INI_TOOL;
        }
        QCOMPARE(chmod(folder.toLocal8Bit().constData(), mode_t(folderMode)), 0);
        if (sizeLimit != 0) {
            command << "--fsize" << QString::number(sizeLimit);
        }
        command << "write" << file << "Window"
                << "Align"
                << "123456789";
        QProcess tool;
        tool.start(root ? QStringLiteral("setpriv") : QStringLiteral(INI_TOOL), command);
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromUtf8(tool.readAllStandardError()), WriteError(file));
        QCOMPARE(tool.exitCode(), 3);
        chmod(folder.toLocal8Bit().constData(), 0755);
        chmod(file.toLocal8Bit().constData(), 0644);
        QCOMPARE(ReadAll(file), fileMode != 0 ? before : QByteArray("<missing>"));
        QCOMPARE(FilesIn(folder), fileMode != 0 ? QStringList{"velframe.ini"} : QStringList{});
    }

    // Many values set in one pass give what setting them one after another gives.
    void batchMatchesSingleWrites() {
        QRandomGenerator random(2024);
        for (int round = 0; round < 3000; ++round) {
            const std::string before = RandomIni(random);
            std::vector<TIniValue> values;
            std::string expected = before;
            for (int i = random.bounded(0, 7); i > 0; --i) {
                values.push_back(RandomValue(random));
                expected = IniWithValue(expected, values.back().Section, values.back().Ident,
                                        values.back().Value);
            }
            const std::string got = IniWithValues(before, values);
            QVERIFY2(got == expected, QByteArray::fromStdString(before).toPercentEncoding());
        }
    }

    // A batch replaces the file once; a value it cannot hold writes those
    // before it and stops there.
    void batchStopsAtARefusedValue() {
        QTemporaryDir dir;
        WriteAll(path(dir), "; mine\n[Cfg]\nCount=7\n");
        const ino_t start = Inode(path(dir));
        TIniBatch batch(path(dir).toStdString());
        batch.WriteString("Cfg", "FileName1", "/a");
        batch.WriteInteger("Cfg", "Count", 1);
        QCOMPARE(Inode(path(dir)), start); // nothing written before the update
        try {
            batch.WriteString("Cfg", "FileName2", "/b\nc");
            QFAIL("no error");
        } catch (const Exception& e) {
            QCOMPARE(QString::fromStdString(e.Message), WriteError(path(dir)));
        }
        QCOMPARE(ReadAll(path(dir)), QByteArray("; mine\n[Cfg]\nCount=1\nFileName1=/a\n"));
        const ino_t after = Inode(path(dir));
        batch.UpdateFile(); // the values before the refused one were written already
        QCOMPARE(Inode(path(dir)), after);
        batch.WriteString("Window", "Align", "0");
        batch.UpdateFile();
        QCOMPARE(ReadAll(path(dir)),
                 QByteArray("; mine\n[Cfg]\nCount=1\nFileName1=/a\n[Window]\nAlign=0\n"));
        QCOMPARE(FilesIn(dir.path()), QStringList{"velframe.ini"});
    }

    // Temporary files left by killed writers go at the next write of the same
    // file; nothing else does, and nothing while another writer is at work.
    void staleTemporaries_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>(
            "kind"); // file, folder, link, or busy (a writer holds the folder)
        QTest::addColumn<bool>("removed");
        const QString ini = QStringLiteral("velframe.ini");
        const QString longName = QString(120, QLatin1Char('n')) + ".vhl";
        QTest::newRow("left temporary") << ini << ".velframe.ini.Ab3xYz"
                                        << "file" << true;
        QTest::newRow("digits") << ini << ".velframe.ini.000000"
                                << "file" << true;
        QTest::newRow("long target, first 100 bytes")
            << longName << "." + longName.left(100) + ".q1W2e3"
            << "file" << true;
        QTest::newRow("five characters") << ini << ".velframe.ini.Ab3xY"
                                         << "file" << false;
        QTest::newRow("seven characters") << ini << ".velframe.ini.Ab3xYz7"
                                          << "file" << false;
        QTest::newRow("not a letter") << ini << ".velframe.ini.Ab-xYz"
                                      << "file" << false;
        QTest::newRow("another file's") << ini << ".other.ini.Ab3xYz"
                                        << "file" << false;
        QTest::newRow("a longer name's") << ini << ".velframe.ini.bak.Ab3xYz"
                                         << "file" << false;
        QTest::newRow("other case") << ini << ".VELFRAME.INI.Ab3xYz"
                                    << "file" << false;
        QTest::newRow("not hidden") << ini << "velframe.ini.Ab3xYz"
                                    << "file" << false;
        QTest::newRow("folder") << ini << ".velframe.ini.Ab3xYz"
                                << "folder" << false;
        QTest::newRow("link") << ini << ".velframe.ini.Ab3xYz"
                              << "link" << false;
        QTest::newRow("another writer at work") << ini << ".velframe.ini.Ab3xYz"
                                                << "busy" << false;
    }
    void staleTemporaries() {
        QFETCH(QString, target);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString file = dir.filePath(target);
        const QString other = dir.filePath("elsewhere.txt");
        WriteAll(other, "keep me");
        WriteAll(file, "[Window]\nAlign=1\n");
        const QString candidate = dir.filePath(name);
        if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir(name));
        } else if (kind == "link") {
            QVERIFY(QFile::link(other, candidate));
        } else {
            WriteAll(candidate, "[Window]\nAlign=");
        }
        const int folderFd = open(dir.path().toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(folderFd >= 0);
        if (kind == "busy") {
            QCOMPARE(flock(folderFd, LOCK_SH), 0);
        }
        TIniFile(file.toStdString()).WriteInteger("Window", "Align", 2);
        close(folderFd);
        QCOMPARE(ReadAll(file), QByteArray("[Window]\nAlign=2\n"));
        QCOMPARE(QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(), !removed);
        QCOMPARE(ReadAll(other), QByteArray("keep me"));
        QCOMPARE(FilesIn(dir.path()).size(), removed || kind == "folder" ? 2 : 3);
        if (kind == "busy") {
            // Once the other writer is done, the next write removes it.
            TIniFile(file.toStdString()).WriteInteger("Window", "Align", 3);
            QVERIFY(!QFileInfo::exists(candidate));
        }
    }

    // Writers killed in the middle leave temporary files; the next write that
    // succeeds leaves only the file.
    void killedWritersLeaveNoTemporaries() {
        QTemporaryDir dir;
        QByteArray base = "[Other]\n";
        for (int i = 0; i < 3000; ++i) {
            base += "Key" + QByteArray::number(i) + "=some value " + QByteArray::number(i) + "\n";
        }
        WriteAll(path(dir), base);
        QRandomGenerator random(99);
        int left = 0;
        for (int round = 0; round < 200 && left == 0; ++round) {
            const ino_t start = Inode(path(dir));
            QProcess tool;
            tool.start(INI_TOOL, {"loop", path(dir)});
            QVERIFY(tool.waitForStarted());
            QDeadlineTimer deadline(20000);
            while (Inode(path(dir)) == start) {
                QVERIFY(!deadline.hasExpired());
                QThread::msleep(1);
            }
            QThread::usleep(random.bounded(20000));
            tool.kill();
            QVERIFY(tool.waitForFinished());
            left = int(FilesIn(dir.path()).size()) - 1;
        }
        QVERIFY2(left >= 1, "no writer was killed in the middle of a write");
        TIniFile(path(dir).toStdString()).WriteString("Counter", "Value", "done");
        QCOMPARE(FilesIn(dir.path()), QStringList{"velframe.ini"});
        QCOMPARE(TIniFile(path(dir).toStdString()).ReadString("Counter", "Value", ""),
                 std::string("done"));
    }

    // A writer killed at any moment leaves the file as one of its whole versions.
    void killedWriterNeverTruncates() {
        QTemporaryDir dir;
        QByteArray base = "; other program\r\n[Other]\r\n";
        for (int i = 0; i < 3000; ++i) {
            base += "Key" + QByteArray::number(i) + "=some value " + QByteArray::number(i) + "\r\n";
        }
        WriteAll(path(dir), base);
        QRandomGenerator random(4711);
        for (int round = 0; round < 12; ++round) {
            const ino_t start = Inode(path(dir));
            QProcess tool;
            tool.start(INI_TOOL, {"loop", path(dir)});
            QVERIFY(tool.waitForStarted());
            // Wait for the writer's first rename, then kill it at a random moment.
            QDeadlineTimer deadline(20000);
            while (Inode(path(dir)) == start) {
                QVERIFY(!deadline.hasExpired());
                QThread::msleep(1);
            }
            QThread::usleep(random.bounded(30000));
            tool.kill();
            QVERIFY(tool.waitForFinished());
            const QByteArray now = ReadAll(path(dir));
            const int at = now.indexOf("Value=");
            QVERIFY2(at > 0, "no value written");
            const long n = now.mid(at + 6, now.indexOf(':', at) - at - 6).toLong();
            QVERIFY(n >= 1);
            QCOMPARE(now, base + "[Counter]\r\nValue=" + LoopValue(n) + "\r\n");
        }
    }
};

QTEST_MAIN(TestIni)
#include "tst_ini.moc"

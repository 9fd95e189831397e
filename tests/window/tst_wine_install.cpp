// The Windows installer under Wine, in a Wine prefix of the test's own (a
// copy of the run's prefix, which stays as it was): run silently, it puts the
// program in Program Files, the shortcut in the All Users Start menu and the
// program's entry among the installed apps; the installed program shows its
// frame; the uninstaller, run silently, takes all of that away again.
//
// VELFRAME_WINE_SETUP names the installer; WINEPREFIX, VELFRAME_WINE and
// VELFRAME_WINESERVER are those of the other tests under Wine.
#include "harness/Velframe.h"

#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

using namespace vel::xharness;
namespace fs = std::filesystem;

namespace {

// The installed apps, and VelFrame's entry among them.
const std::string UninstallKey =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string OwnKey = UninstallKey + "\\VelFrame";
const std::string InstallDir = "C:\\Program Files\\VelFrame";

std::string Variable(const char* Name) {
    const char* value = std::getenv(Name);
    return value != nullptr ? value : "";
}

std::string ReadAll(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> FilesIn(const fs::path& Folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(Folder, ignored)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Joined(const std::vector<std::string>& Names) {
    std::string out;
    for (const std::string& name : Names) {
        out += (out.empty() ? "" : ", ") + name;
    }
    return out;
}

// The keys of a file written by `reg export` (UTF-16 with its byte order
// mark), by their full names, each with its values: name -> the value as the
// file spells it (strings quoted and escaped, "dword:..." for numbers).
using RegistryKeys = std::map<QString, std::map<QString, QString>>;

RegistryKeys ParseRegExport(const std::string& Data) {
    QStringDecoder utf16(QStringConverter::Utf16LE); // drops the byte order mark
    const QString text = utf16(QByteArrayView(Data.data(), static_cast<qsizetype>(Data.size())));
    RegistryKeys keys;
    QString key;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            key = line.mid(1, line.size() - 2);
            keys[key];
        } else if (!key.isEmpty() && line.startsWith(u'"')) {
            const qsizetype end = line.indexOf(QStringLiteral("\"="));
            if (end > 0) {
                keys[key][line.mid(1, end - 1)] = line.mid(end + 2);
            }
        }
    }
    return keys;
}

QString Quoted(const std::string& Text) {
    QString s = QString::fromStdString(Text);
    s.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + s + u'"';
}

} // namespace

class TestWineInstall : public QObject {
    Q_OBJECT

    fs::path Work;
    fs::path Prefix;
    std::unique_ptr<XServer> Server;

    fs::path Installed() const { return Prefix / "drive_c/Program Files/VelFrame"; }
    fs::path Shortcut() const {
        return Prefix / "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" /
               (std::string(FrameTitle) + ".lnk");
    }

    // Runs a Windows program under Wine in the test's prefix on the test's X
    // server and waits for every program of the prefix to end (an NSIS
    // uninstaller runs on from a copy of itself and returns at once): the
    // command's exit code (empty when it did not end in time) and its output.
    std::pair<std::optional<int>, std::string> Wine(const std::vector<std::string>& Args,
                                                    const std::string& Name) {
        Environment env = CurrentEnvironment();
        env = WithVariable(env, "WINEPREFIX", Prefix.string());
        env = WithVariable(env, "DISPLAY", Server->DisplayName());
        env = WithVariable(env, "WAYLAND_DISPLAY", "");
        env = WithVariable(env, "WINEDEBUG", "-all");
        // No menu entries or file associations written into the user's desktop.
        env = WithVariable(env, "WINEDLLOVERRIDES", "winemenubuilder.exe=d");
        std::vector<std::string> argv{Variable("VELFRAME_WINE")};
        argv.insert(argv.end(), Args.begin(), Args.end());
        const fs::path log = Work / (Name + ".log");
        std::optional<int> code;
        {
            Process command(argv, env, log.string());
            code = command.WaitExit(std::chrono::seconds(180));
        }
        Process wait({Variable("VELFRAME_WINESERVER"), "-w"}, env);
        if (!wait.WaitExit(std::chrono::seconds(180))) {
            code.reset();
        }
        return {code, ReadAll(log)};
    }

    // The keys under Key, read back through Windows' own reg.exe; empty when
    // reg.exe does not find Key.
    std::optional<RegistryKeys> ExportKey(const std::string& Key, const std::string& Name) {
        const fs::path file = Work / (Name + ".reg");
        // Drive Z: is the root of the Linux file system.
        const auto [code, output] = Wine({"reg", "export", Key, "Z:" + file.string(), "/y"}, Name);
        if (code != std::optional<int>(0)) {
            return std::nullopt;
        }
        return ParseRegExport(ReadAll(file));
    }

private slots:
    void initTestCase() {
        const std::string shared = Variable("WINEPREFIX");
        const fs::path setup = Variable("VELFRAME_WINE_SETUP");
        QVERIFY2(!shared.empty() && fs::is_regular_file(setup),
                 "WINEPREFIX and VELFRAME_WINE_SETUP name the run's Wine prefix and the "
                 "installer");
        std::string pattern =
            (fs::temp_directory_path() / "velframe-wine-install-").string() + "XXXXXX";
        QVERIFY(mkdtemp(pattern.data()) != nullptr);
        Work = pattern;
        // The run's prefix is copied once its server has saved it and ended.
        Environment env = WithVariable(CurrentEnvironment(), "WINEPREFIX", shared);
        Process wait({Variable("VELFRAME_WINESERVER"), "-w"}, env);
        QVERIFY(wait.WaitExit(std::chrono::seconds(60)).has_value());
        Prefix = Work / "prefix";
        fs::copy(shared, Prefix, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        // The installed program runs in this prefix too (the harness reads it).
        qputenv("WINEPREFIX", QByteArray::fromStdString(Prefix.string()));

        XServerOptions options;
        options.WindowManager = true;
        Server = std::make_unique<XServer>(options);
        const auto [code, output] = Wine({setup.string(), "/S"}, "setup");
        QVERIFY2(code == std::optional<int>(0), output.c_str());
    }

    void cleanupTestCase() {
        Server.reset();
        if (!Prefix.empty()) {
            Environment env = WithVariable(CurrentEnvironment(), "WINEPREFIX", Prefix.string());
            Process kill({Variable("VELFRAME_WINESERVER"), "-k"}, env);
            (void)kill.WaitExit(std::chrono::seconds(30));
            Process wait({Variable("VELFRAME_WINESERVER"), "-w"}, env);
            (void)wait.WaitExit(std::chrono::seconds(30));
        }
        std::error_code ignored;
        fs::remove_all(Work, ignored);
    }

    void installsProgramAndShortcut() {
        QCOMPARE(FilesIn(Installed()), (std::vector<std::string>{"uninstall.exe", "velframe.exe"}));
        for (const char* exe : {"velframe.exe", "uninstall.exe"}) {
            QVERIFY2(ReadAll(Installed() / exe).starts_with("MZ"), exe);
        }
        // A shell link (its header's size and class id) to the installed program.
        QVERIFY2(fs::is_regular_file(Shortcut()), Shortcut().c_str());
        const std::string link = ReadAll(Shortcut());
        const std::string header("\x4C\0\0\0\x01\x14\x02\0\0\0\0\0\xC0\0\0\0\0\0\0\x46", 20);
        QVERIFY(link.starts_with(header));
        QVERIFY2(link.find(InstallDir + "\\velframe.exe") != std::string::npos, link.c_str());
    }

    // The entry among the installed apps, as Windows reads it.
    void registersUninstaller_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        const std::string uninstaller = '"' + InstallDir + "\\uninstall.exe\"";
        const std::pair<const char*, QString> rows[] = {
            {"DisplayName", Quoted(FrameTitle)},
            {"DisplayVersion", Quoted(VELFRAME_VERSION)},
            {"Publisher", Quoted(VELFRAME_COMPANY)},
            {"DisplayIcon", Quoted(InstallDir + "\\velframe.exe")},
            {"InstallLocation", Quoted(InstallDir)},
            {"UninstallString", Quoted(uninstaller)},
            {"QuietUninstallString", Quoted(uninstaller + " /S")},
            {"NoModify", QStringLiteral("dword:00000001")},
            {"NoRepair", QStringLiteral("dword:00000001")},
        };
        for (const auto& [name, value] : rows) {
            QTest::newRow(name) << QString::fromLatin1(name) << value;
        }
    }
    void registersUninstaller() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        static std::optional<RegistryKeys> keys;
        if (!keys) {
            keys = ExportKey(OwnKey, "key");
            QVERIFY2(keys.has_value(), "reg.exe finds the key");
        }
        const auto key = keys->find(QString::fromStdString(OwnKey));
        QVERIFY(key != keys->end());
        QVERIFY2(key->second.contains(name), qPrintable(name));
        QCOMPARE(key->second.at(name), value);
    }

    void installedProgramShowsFrame() {
        VelframeOptions options;
        options.InPlace = true;
        Velframe program(Installed() / "velframe.exe", Server.get(), options);
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, ("the frame never showed; output:\n" + program.Output()).c_str());
        const std::optional<Rect> client = program.ClientArea();
        QVERIFY2(client.has_value(), "the frame paints black");
        // The middle of the client area lies in the hole's interior, which
        // shows the root (in whatever colour it has now); the corner is frame.
        const int cx = client->X + client->W / 2;
        const int cy = client->Y + client->H / 2;
        for (const Rgb root : {Server->RootColor(), Rgb{0x6A5ACD}}) {
            Server->PaintRoot(root);
            QVERIFY2(WaitFor([&] {
                         return Server->PixelAt(cx, cy) == root &&
                                Server->PixelAt(client->X + 2, client->Y + 2) == 0x000000;
                     }),
                     qPrintable(QStringLiteral("middle %1, corner %2")
                                    .arg(Server->PixelAt(cx, cy), 6, 16, QLatin1Char('0'))
                                    .arg(Server->PixelAt(client->X + 2, client->Y + 2), 6, 16,
                                         QLatin1Char('0'))));
        }
        Server->PaintRoot(XServerOptions{}.RootColor);
        Server->SendDeleteWindow(frame);
        QCOMPARE(program.WaitExit(), std::optional<int>(0));
        // Wine runs its programs with the rights of an administrator, so the
        // program can write in Program Files and keeps its settings beside
        // itself there: the fallback to %APPDATA%\VelFrame for a folder it
        // cannot write is not reached under Wine, and this test cannot see it.
        QVERIFY2(fs::is_regular_file(Installed() / "velframe.ini"), program.Output().c_str());
        for (const auto& user : fs::directory_iterator(Prefix / "drive_c/users")) {
            QVERIFY(!fs::exists(user.path() / "AppData/Roaming/VelFrame"));
        }
    }

    // After the program has run (its settings are beside it) the uninstaller
    // takes away the folder, the shortcut and the entry among the installed apps.
    void uninstallLeavesNothing() {
        QVERIFY(fs::exists(Installed()));
        const auto [code, output] = Wine({InstallDir + "\\uninstall.exe", "/S"}, "uninstall");
        QVERIFY2(code == std::optional<int>(0), output.c_str());
        QVERIFY2(!fs::exists(Installed()), Joined(FilesIn(Installed())).c_str());
        QVERIFY(!fs::exists(Shortcut()));
        // The parent key is read (so reg.exe works) and has no VelFrame key left.
        const std::optional<RegistryKeys> keys = ExportKey(UninstallKey, "keys");
        QVERIFY2(keys.has_value(), "reg.exe reads the installed apps");
        QVERIFY(keys->contains(QString::fromStdString(UninstallKey)));
        for (const auto& [key, values] : *keys) {
            QVERIFY2(!key.startsWith(QString::fromStdString(OwnKey), Qt::CaseInsensitive),
                     qPrintable(key));
        }
    }
};

QTEST_GUILESS_MAIN(TestWineInstall)
#include "tst_wine_install.moc"

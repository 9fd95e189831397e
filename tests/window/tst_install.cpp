// The installed program: `cmake --install` into a fresh prefix puts the
// program, its desktop entry, icons and AppStream data in place; the entry
// and the metadata pass their validators; the installed program shows its
// frame, and keeps its settings in the user's configuration folder when its
// own folder cannot be written.
#include "harness/Velframe.h"

#include <QtTest>
#include <algorithm>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using namespace vel::xharness;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a command to its end; its exit code (empty when it did not end in
// time) and its output.
std::pair<std::optional<int>, std::string> Run(const std::vector<std::string>& Argv,
                                               const fs::path& Log) {
    Process p(Argv, CurrentEnvironment(), Log.string());
    const std::optional<int> code = p.WaitExit(std::chrono::seconds(120));
    return {code, ReadAll(Log)};
}

// The one AppStream file installed (its name is the component id).
fs::path MetainfoFile(const fs::path& Prefix) {
    fs::path found;
    for (const auto& entry : fs::directory_iterator(Prefix / "share/metainfo")) {
        if (entry.path().string().ends_with(".metainfo.xml")) {
            found = entry.path();
        }
    }
    return found;
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

    fs::path Prefix;
    fs::path Bin;
    std::unique_ptr<XServer> Server;

    // Starts the installed program on the server with Variables on top of the
    // test's environment, dropping root first when Unprivileged is set.
    std::unique_ptr<Process>
    Start(const std::vector<std::pair<std::string, std::string>>& Variables, bool Unprivileged,
          const std::string& Log) {
        Environment env = CurrentEnvironment();
        env = WithVariable(env, "DISPLAY", Server->DisplayName());
        env = WithVariable(env, "WAYLAND_DISPLAY", "");
        env = WithVariable(env, "QT_QPA_PLATFORM", "");
        env = WithVariable(env, "XDG_CONFIG_HOME", "");
        for (const auto& [name, value] : Variables) {
            env = WithVariable(env, name, value);
        }
        std::vector<std::string> argv;
        if (Unprivileged && geteuid() == 0) {
            argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
            // The build's folder may be closed to that user: the leak checker's
            // suppressions go with the program into the prefix.
            if (const char* lsan = std::getenv("LSAN_OPTIONS")) {
                std::string options = lsan;
                const std::string key = "suppressions=";
                const auto at = options.find(key);
                if (at != std::string::npos) {
                    const auto from = at + key.size();
                    const auto to = std::min(options.find(':', from), options.size());
                    const fs::path copy = Prefix / "lsan.supp";
                    fs::copy_file(options.substr(from, to - from), copy,
                                  fs::copy_options::overwrite_existing);
                    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::group_read | fs::perms::others_read);
                    options.replace(from, to - from, copy.string());
                    env = WithVariable(env, "LSAN_OPTIONS", options);
                }
            }
        }
        argv.push_back((Bin / "velframe").string());
        return std::make_unique<Process>(argv, env, Log);
    }

    // Waits for the frame of Program and checks that its hole is see-through.
    void SeeFrame(Process& Program, const std::string& Log) {
        XWindow frame = 0;
        QVERIFY(WaitFor([&] {
            if (!Program.Running()) {
                return true;
            }
            const XWindow w = Server->FindClient(FrameClass, FrameTitle, Program.Pid());
            if (w != 0 && Server->IsMapped(w) && Server->IsShaped(w)) {
                frame = w;
            }
            return frame != 0;
        }));
        QVERIFY2(frame != 0, ReadAll(Log).c_str());
        const std::optional<Rect> client = Server->Geometry(frame);
        QVERIFY(client.has_value());
        // The centre is in the hole, the corner is frame.
        const int cx = client->X + client->W / 2, cy = client->Y + client->H / 2;
        QVERIFY(WaitFor([&] {
            return Server->PixelAt(cx, cy) == Server->RootColor() &&
                   Server->PixelAt(client->X + 2, client->Y + 2) == 0x000000;
        }));
        Server->SendDeleteWindow(frame);
        QCOMPARE(Program.WaitExit(DefaultDeadline), std::optional<int>(0));
    }

private slots:
    void initTestCase() {
        std::string pattern = (fs::temp_directory_path() / "velframe-install-").string() + "XXXXXX";
        QVERIFY(mkdtemp(pattern.data()) != nullptr);
        Prefix = pattern;
        Bin = Prefix / "bin";
        // The unprivileged user must reach the installed program.
        QVERIFY(chmod(Prefix.c_str(), 0755) == 0);
        const auto [code, output] =
            Run({CMAKE_COMMAND, "--install", VELFRAME_BUILD_DIR, "--prefix", Prefix.string()},
                Prefix / "install.log");
        QVERIFY2(code == std::optional<int>(0), output.c_str());
        XServerOptions options;
        options.WindowManager = true;
        Server = std::make_unique<XServer>(options);
    }
    void cleanupTestCase() {
        Server.reset();
        std::error_code ignored;
        fs::permissions(Bin, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(Prefix, ignored);
    }

    void filesInPlace() {
        const fs::path share = Prefix / "share";
        QVERIFY(access((Bin / "velframe").c_str(), X_OK) == 0);
        QVERIFY(fs::is_regular_file(share / "applications/velframe.desktop"));
        QVERIFY(fs::is_regular_file(share / "icons/hicolor/scalable/apps/velframe.svg"));
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const std::string dir = std::to_string(size) + "x" + std::to_string(size);
            const fs::path png = share / "icons/hicolor" / dir / "apps/velframe.png";
            QVERIFY2(fs::is_regular_file(png), png.c_str());
            // The PNG's own size (IHDR width and height, big-endian) is its folder's.
            const std::string data = ReadAll(png);
            QVERIFY(data.size() > 24 && data.compare(1, 3, "PNG") == 0);
            const auto be32 = [&](std::size_t at) {
                return (static_cast<unsigned char>(data[at]) << 24) |
                       (static_cast<unsigned char>(data[at + 1]) << 16) |
                       (static_cast<unsigned char>(data[at + 2]) << 8) |
                       static_cast<unsigned char>(data[at + 3]);
            };
            QCOMPARE(be32(16), size);
            QCOMPARE(be32(20), size);
        }
        const fs::path metainfo = MetainfoFile(Prefix);
        QVERIFY2(fs::is_regular_file(metainfo), metainfo.c_str());
        const std::string xml = ReadAll(metainfo);
        QVERIFY2(xml.find('@') == std::string::npos, "every placeholder is filled in");
        QVERIFY(xml.find("<launchable type=\"desktop-id\">velframe.desktop</launchable>") !=
                std::string::npos);
    }

    void validators() {
        const auto [desktopCode, desktopOut] = Run(
            {"desktop-file-validate", (Prefix / "share/applications/velframe.desktop").string()},
            Prefix / "desktop.log");
        QVERIFY2(desktopCode == std::optional<int>(0), desktopOut.c_str());
        QVERIFY2(desktopOut.find("error") == std::string::npos, desktopOut.c_str());
        const fs::path metainfo = MetainfoFile(Prefix);
        const auto [asCode, asOut] =
            Run({"appstreamcli", "validate", "--no-net", metainfo.string()}, Prefix / "as.log");
        QVERIFY2(asCode == std::optional<int>(0), asOut.c_str());
    }

    // Installed where the user can write (a portable copy): the frame comes up
    // and the settings stay beside the program.
    void runsInWritableFolder() {
        const std::string log = (Prefix / "run1.log").string();
        auto program = Start({{"HOME", (Prefix / "home1").string()}}, false, log);
        SeeFrame(*program, log);
        QVERIFY(fs::is_regular_file(Bin / "velframe.ini"));
        QVERIFY(!fs::exists(Prefix / "home1"));
        fs::remove(Bin / "velframe.ini");
    }

    // Installed system-wide: the program's folder cannot be written, so the
    // settings go to the configuration folder, which is made for them.
    void runsInReadOnlyFolder_data() {
        QTest::addColumn<bool>("xdg");
        QTest::newRow("XDG_CONFIG_HOME set") << true;
        QTest::newRow("HOME only") << false;
    }
    void runsInReadOnlyFolder() {
        QFETCH(bool, xdg);
        QVERIFY(chmod(Bin.c_str(), 0555) == 0);
        const fs::path home = Prefix / (xdg ? "home-xdg" : "home");
        fs::create_directories(home);
        QVERIFY(chown(home.c_str(), geteuid() == 0 ? 65534 : geteuid(), -1) == 0 || geteuid() != 0);
        const fs::path config = home / (xdg ? "cfg" : ".config");
        std::vector<std::pair<std::string, std::string>> vars = {{"HOME", home.string()}};
        if (xdg) {
            vars.emplace_back("XDG_CONFIG_HOME", config.string());
        }
        const std::string log = (Prefix / (xdg ? "run-xdg.log" : "run-home.log")).string();
        auto program = Start(vars, true, log);
        SeeFrame(*program, log);
        const std::string output = ReadAll(log);
        QVERIFY2(!fs::exists(Bin / "velframe.ini"), output.c_str());
        QVERIFY2(fs::is_regular_file(config / "velframe/velframe.ini"), output.c_str());
        QVERIFY(chmod(Bin.c_str(), 0755) == 0);
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"

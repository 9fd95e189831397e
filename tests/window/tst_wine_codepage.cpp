// The Windows build on a Japanese Windows, whose ANSI code page is 932: a
// settings file that a program of that code page wrote (not UTF-8) keeps its
// recent names through a start and an exit, byte for byte, and they name the
// files they named; a name that code page cannot hold stays off the list and
// the file stays in code page 932.
//
// Wine 8 takes its ANSI code page from the locale of each program it starts
// (an ACP of 932 set in the registry's Nls\CodePage key is not taken), so the
// program runs with LC_ALL=ja_JP.UTF-8 in the run's prefix. That locale is compiled
// into a folder of the test (LOCPATH): without it Wine still takes code page
// 932 from LC_ALL, but C's locale gives it ASCII for Linux file names, and
// the names here are Japanese.
#include "harness/MenuKeys.h"
#include "harness/Velframe.h"

#include <QtTest>

#include <cerrno>
#include <fstream>
#include <iconv.h>
#include <memory>
#include <sstream>

using namespace vel::xharness;

namespace {

std::string ReadFile(const std::filesystem::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// UTF-8 text in code page 932.
std::string Cp932(const std::string& Utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("no CP932 in iconv");
    }
    std::string in = Utf8;
    std::string out(in.size() * 2 + 4, '\0');
    char* src = in.data();
    char* dst = out.data();
    std::size_t srcLeft = in.size();
    std::size_t dstLeft = out.size();
    const std::size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || srcLeft != 0) {
        throw std::runtime_error("not in code page 932: " + Utf8);
    }
    out.resize(out.size() - dstLeft);
    return out;
}

// A Linux path as Wine's programs see it, on drive Z:.
std::string ZPath(const std::filesystem::path& Path) {
    std::string path = "Z:" + Path.string();
    for (char& c : path) {
        c = c == '/' ? '\\' : c;
    }
    return path;
}

// A settings file as the program writes it, CRLF, with a comment of another
// program and the recent list last.
std::string Settings(const Rect& Outer, const Rect& Hole, const std::string& Cfg) {
    std::string text =
        "; 設定ファイル\r\n[Window]\r\nAlign=0\r\nFormStyle=0\r\nWindowState=0\r\n"
        "BorderStyle=2\r\n[Position]\r\nTop=" +
        std::to_string(Outer.Y) + "\r\nLeft=" + std::to_string(Outer.X) +
        "\r\nHeight=" + std::to_string(Outer.H) + "\r\nWidth=" + std::to_string(Outer.W) +
        "\r\n[PanelHole]\r\nTop=" + std::to_string(Hole.Y) + "\r\nLeft=" + std::to_string(Hole.X) +
        "\r\nHeight=" + std::to_string(Hole.H) + "\r\nWidth=" + std::to_string(Hole.W) + "\r\n";
    return text + "[Cfg]\r\n" + Cfg;
}

} // namespace

class TestWineCodePage : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> Server;
    QTemporaryDir Scratch;
    std::filesystem::path Locales;

    VelframeOptions Options(const std::string& SettingsText) const {
        VelframeOptions options;
        options.Settings = SettingsText;
        options.Variables = {{"LOCPATH", Locales.string()}, {"LC_ALL", "ja_JP.UTF-8"}};
        return options;
    }

    // Opens the frame's menu and chooses the item with this caption by keys.
    bool Choose(Velframe& Program, const char* Item) {
        const Rect c = Program.ClientArea().value_or(Rect{});
        Server->MovePointer(c.X + 3, c.Y + 3);
        if (!WaitFor([&] { return Server->PixelAt(c.X + 3, c.Y + 3) == 0x000000; })) {
            return false;
        }
        Server->Click(c.X + 3, c.Y + 3, RightButton);
        if (!WaitFor([&] { return !Program.ShownPopups().empty(); })) {
            return false;
        }
        if (!WalkMenuTo(*Server, Item)) {
            return false;
        }
        Server->Key("Return");
        return true;
    }

private slots:
    void initTestCase() {
        if (!UnderWine()) {
            QSKIP("the Windows build's code page: a Windows build under Wine only");
        }
        QVERIFY(Scratch.isValid());
        Locales = std::filesystem::path(Scratch.path().toStdString()) / "locales";
        std::filesystem::create_directories(Locales);
        Process localedef(
            {"localedef", "-i", "ja_JP", "-f", "UTF-8", (Locales / "ja_JP.UTF-8").string()},
            CurrentEnvironment(), (Locales / "localedef.log").string());
        (void)localedef.WaitExit(std::chrono::seconds(120));
        QVERIFY2(std::filesystem::exists(Locales / "ja_JP.UTF-8" / "LC_CTYPE"),
                 ("localedef made no ja_JP.UTF-8 locale (the locales package has its "
                  "sources): " +
                  ReadFile(Locales / "localedef.log"))
                     .c_str());
        XServerOptions options;
        options.WindowManager = true;
        Server = std::make_unique<XServer>(options);
    }
    void cleanupTestCase() { Server.reset(); }

    // The recent names, in code page 932 (with 0x5C, the backslash, as the
    // second byte of ソ and 表), come back byte for byte; the first one is
    // loaded from the menu, so it named its file.
    void recentNamesSurvive() {
        const std::filesystem::path folder =
            std::filesystem::path(Scratch.path().toStdString()) / "ソフト表示";
        std::filesystem::create_directories(folder);
        const Rect loaded{80, 60, 600, 450};
        const Rect loadedHole{40, 50, 300, 200};
        {
            std::ofstream(folder / "広い動画.vhl", std::ios::binary)
                << Cp932(Settings(loaded, loadedHole, ""));
        }
        const std::string cfg = "FileName1=" + ZPath(folder / "広い動画.vhl") +
                                "\r\nFileName2=C:\\ビデオ\\狭い.vhl\r\n"
                                "FileName3=D:\\表計算\\ソース.vhl\r\nCount=3\r\n";
        const Rect outer{150, 100, 700, 500};
        const Rect hole{50, 40, 400, 300};
        Server->MovePointer(10000, 10000);
        Velframe program(VELFRAME_BINARY, Server.get(), Options(Cp932(Settings(outer, hole, cfg))));
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, ("the frame never showed; output:\n" + program.Output()).c_str());
        QVERIFY(WaitFor([&] { return Server->Geometry(frame) == outer; }));

        // The first recent item, below the exit item.
        QVERIFY(Choose(program, "1."));
        QVERIFY2(WaitFor([&] { return Server->Geometry(frame) == loaded; }),
                 ("the first recent file was not loaded: the frame is at " +
                  ToString(Server->Geometry(frame).value_or(Rect{})))
                     .c_str());
        Server->SendDeleteWindow(frame);
        QCOMPARE(program.WaitExit().value_or(-1), 0);
        QCOMPARE(ReadFile(program.SettingsPath()), Cp932(Settings(loaded, loadedHole, cfg)));
    }

    // A layout saved in a folder whose name has an emoji: code page 932 has
    // no form for it, so the name is not added to the list, and the file is
    // written back as it was.
    void nameWithoutCodePageFormStaysOff() {
        const Rect outer{150, 100, 700, 500};
        const Rect hole{50, 40, 400, 300};
        const std::string settings =
            Cp932(Settings(outer, hole, "FileName1=C:\\ビデオ\\狭い.vhl\r\nCount=1\r\n"));
        Server->MovePointer(10000, 10000);
        VelframeOptions options = Options(settings);
        options.Subfolder = "レイアウト🎬";
        Velframe program(VELFRAME_BINARY, Server.get(), options);
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, ("the frame never showed; output:\n" + program.Output()).c_str());
        QVERIFY(WaitFor([&] { return Server->Geometry(frame) == outer; }));

        // ファイル, its first item (save under a name); the dialog starts in
        // the program's folder with the name box focused.
        QVERIFY(Choose(program, "現在の状態に名前をつけて保存"));
        XWindow dialog = 0;
        QVERIFY2(WaitFor([&] {
                     for (const XWindow w : Server->Clients()) {
                         if (w != frame && Server->IsMapped(w) && Server->HasFocus(w)) {
                             dialog = w;
                         }
                     }
                     return dialog != 0;
                 }),
                 ("no save dialog; output:\n" + program.Output()).c_str());
        Server->Key("a");
        Server->Key("Return");
        const std::filesystem::path saved = program.Folder() / "a.vhl";
        QVERIFY2(WaitFor([&] { return std::filesystem::exists(saved); }),
                 ("no layout saved; output:\n" + program.Output()).c_str());
        QVERIFY(WaitFor([&] { return !Server->Exists(dialog) || !Server->IsMapped(dialog); }));

        Server->SendDeleteWindow(frame);
        QCOMPARE(program.WaitExit().value_or(-1), 0);
        QCOMPARE(ReadFile(program.SettingsPath()), settings);
    }
};

QTEST_GUILESS_MAIN(TestWineCodePage)
#include "tst_wine_codepage.moc"

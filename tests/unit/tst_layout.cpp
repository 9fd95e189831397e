// Layouts: the rules of a stored layout, loading and saving the frame, the
// recent list and the menu commands around them, on the offscreen platform.
#include "UnitFrame/UnitFrame.h"
#include "layout/Layout.h"
#include "layout/RecentFiles.h"
#include "platform/IniFiles.h"
#include "platform/Screens.h"
#include "platform/TestHooks.h"
#include "platform/common/BackEnd.h"
#include "support/Printers.h"

#include <QtTest>

#include <csignal>
#include <limits>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vel;

namespace {

// Collects every message box the program would show, through the test hook, and answers each one
// with 1. The hook is set for the object's lifetime and removed in the destructor, so later tests
// get no boxes recorded here.
struct BoxLog {
    std::vector<testhooks::TBoxRecord> Boxes;
    BoxLog() {
        // The lambda captures this, so the hook reaches Boxes only while this object lives.
        testhooks::SetBoxHook([this](const testhooks::TBoxRecord& r) {
            Boxes.push_back(r);
            return 1;
        });
    }
    // Clearing the hook keeps the program from calling a lambda whose captured object is already
    // gone.
    ~BoxLog() { testhooks::SetBoxHook(nullptr); }
    // Copying is deleted because the hook holds the address of this instance. A copy would record
    // nothing, and the hook would outlive the original.
    BoxLog(const BoxLog&) = delete;
    BoxLog& operator=(const BoxLog&) = delete;
};

// Answers the file dialogs: each call takes the next answer ("" cancels).
struct DialogAnswers {
    // Each dialog request, in call order, so a test can check Save and InitialDir of the n-th
    // dialog.
    std::vector<testhooks::TFileDialogRecord> Asked;
    QStringList Answers;
    // The answers are used from the front. With {"", "x"}, the first dialog is cancelled and the
    // second returns x.
    explicit DialogAnswers(QStringList A) : Answers(std::move(A)) {
        testhooks::SetFileDialogHook([this](const testhooks::TFileDialogRecord& r) {
            Asked.push_back(r);
            // Once the answers run out, each further dialog gets an empty string, that is, it is
            // cancelled.
            return Answers.isEmpty() ? std::string() : Answers.takeFirst().toStdString();
        });
    }
    // Removes the hook for the same reason as BoxLog: the lambda captures this.
    ~DialogAnswers() { testhooks::SetFileDialogHook(nullptr); }
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;
};

// Returns the marker "<missing>" when the file cannot be opened. Comparisons can then tell an
// absent file from an empty one.
QByteArray ReadAll(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed QVERIFY or QCOMPARE here records the failure and returns from this helper only. The
// calling test keeps running.
void WriteAll(const QString& Path, const QByteArray& Data) {
    QFile f(Path);
    // Truncate makes shorter contents fully replace longer ones left from earlier in the test.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(Data), Data.size());
}

// Walks the frame's list from the head along Next. It checks that each node's Prev points at the
// node before it, and that the head's Prev is null. On any mismatch it returns a single marker
// entry, so the comparison fails visibly instead of listing a damaged chain.
QStringList RecentNames() {
    QStringList names;
    const TCfgFiles* prev = nullptr;
    for (const TCfgFiles* n = FormFrame->RecentFiles; n != nullptr; n = n->Next) {
        if (n->Prev != prev) {
            return {"<broken Prev link>"};
        }
        names << QString::fromStdString(n->FileName);
        prev = n;
    }
    return names;
}

// AddRecentFile puts a name at the head, so adding in reverse leaves the list in the given order.
// For {"/a", "/b"}, "/b" is added, then "/a", giving "/a", "/b". The list is not cleared first,
// and equal names merge as AddRecentFile merges them.
void SetRecent(const QStringList& Names) {
    for (auto it = Names.crbegin(); it != Names.crend(); ++it) {
        FormFrame->AddRecentFile(it->toStdString());
    }
}

// Every row of the layout, as the frame has it now.
std::vector<int> Snapshot() {
    // Tests index this vector with the lr row constants, so the order must follow them. For
    // example, index 4 is Top and index 5 is Left, as roundTrip checks after SetBounds(-120, -40,
    // ...).
    const TFormFrame& f = *FormFrame;
    return {static_cast<int>(f.Align()),
            static_cast<int>(f.FormStyle()),
            static_cast<int>(f.WindowState()),
            static_cast<int>(f.BorderStyle()),
            f.Top(),
            f.Left(),
            f.Height(),
            f.Width(),
            f.PanelHole->Top(),
            f.PanelHole->Left(),
            f.PanelHole->Height(),
            f.PanelHole->Width()};
}

// Counts the replacements of a file: each makes one temporary file beside it,
// named after it. (Renames to the file's own name could be merged by inotify.)
class ReplacementCounter {
public:
    // The pattern accepts "." + name + "." + six letters or digits, for example
    // ".velframe.ini.Ab12cd". The descriptor is non-blocking, so Take can drain the queue without
    // waiting once it is empty.
    ReplacementCounter(const QString& Folder, const QString& Name)
        : FPattern("^\\." + QRegularExpression::escape(Name) + "\\.[A-Za-z0-9]{6}$"),
          FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // Only creations in the folder are watched. Each temporary file made beside the settings
        // file gives one IN_CREATE event with its name.
        inotify_add_watch(FFd, Folder.toLocal8Bit().constData(), IN_CREATE);
    }
    // Closing the inotify descriptor also drops its watch.
    ~ReplacementCounter() { close(FFd); }
    ReplacementCounter(const ReplacementCounter&) = delete;
    ReplacementCounter& operator=(const ReplacementCounter&) = delete;

    // The replacements since the last call; -1 when events were lost.
    int Take() {
        // Reads until the queue is empty and counts the matching names among all events. A queue
        // overflow gives -1, which makes a comparison with a positive count fail.
        int count = 0;
        // The alignment lets the buffer start be read as an inotify_event. 64 KiB takes many
        // events per read.
        alignas(inotify_event) char buffer[65536];
        for (;;) {
            // With IN_NONBLOCK, read fails instead of blocking when no event is queued. That ends
            // the walk with the count so far.
            const ssize_t n = read(FFd, buffer, sizeof buffer);
            if (n <= 0) {
                return count;
            }
            // Events vary in length, a fixed header plus len bytes of name, so the offset advances
            // by both.
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // An overflow event means events were dropped, so no count from this queue can be
                // trusted.
                if ((event->mask & IN_Q_OVERFLOW) != 0) {
                    return -1;
                }
                // Events with len 0 carry no name and are skipped. The others count only when the
                // name matches a temporary of the watched file.
                count += event->len > 0 && FPattern.match(event->name).hasMatch() ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    QRegularExpression FPattern;
    int FFd;
};

// QTest compares QLists element by element and reports the first differing index, which helps with
// the twelve-row snapshots.
QList<int> ToList(const std::vector<int>& V) {
    return QList<int>(V.begin(), V.end());
}

} // namespace

// Each test gets a new temporary folder and a new frame from init, and both are torn down in
// cleanup. The program name points into that folder, so the settings file of each test lives there
// too.
class TestLayout : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> Folder;
    // A path inside this test's temporary folder.
    QString file(const QString& Name) const { return Folder->filePath(Name); }
    // The settings file beside the program name set in init. The tests show the frame reading it
    // on Show and writing it when forms are destroyed.
    QString settings() const { return file("velframe.ini"); }

private slots:
    // The folder must exist before SetExeName uses a path in it. ResetModules runs before
    // CreateForm so the new form starts from reset state.
    void init() {
        Folder = std::make_unique<QTemporaryDir>();
        testhooks::SetExeName(file("velframe").toStdString());
        testhooks::ResetModules();
        // CreateForm stores the new form in the global FormFrame, which every helper above reads.
        Application->CreateForm(FormFrame);
    }
    // Destroying the forms writes the settings into this test's folder, as
    // showLoadsAndDestroySaves checks. The program name is then cleared so nothing points into a
    // folder the next init replaces.
    void cleanup() {
        Application->DestroyForms();
        testhooks::SetExeName("");
    }

    // ---- the rules ----------------------------------------------------------

    void rowDefaults() {
        // Rows 0, 1 and 3 have fixed defaults 0, 0 and 2. The -1 marks row 2 as having none, so
        // row 2 and every row from 4 on give the fallback: row 2 gives 1234, row 3 gives 2.
        const QList<int> fixed = {0, 0, -1, 2};
        for (std::size_t row = 0; row < lrCount; ++row) {
            const int expected = row < 4 && fixed[int(row)] >= 0 ? fixed[int(row)] : 1234;
            QCOMPARE(LayoutRowDefault(row, 1234), expected);
        }
    }

    // Out-of-range modes give the fallback. Positions are clamped to -32768..32767, and hole sizes
    // are raised to at least 6. For example, align 7 gives 0, and left 2000000000 gives 32767.
    void fitValues_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("fallback");
        QTest::addColumn<int>("expected");
        QTest::newRow("align custom") << int(lrAlign) << 6 << 0 << 6;
        QTest::newRow("align 7") << int(lrAlign) << 7 << 0 << 0;
        QTest::newRow("align -1") << int(lrAlign) << -1 << 0 << 0;
        QTest::newRow("form style MDI kept") << int(lrFormStyle) << 2 << 0 << 2;
        QTest::newRow("form style 4") << int(lrFormStyle) << 4 << 0 << 0;
        // WindowState 3 is outside the range, so the fallback 2 is what comes back.
        QTest::newRow("window state 3 keeps the state") << int(lrWindowState) << 3 << 2 << 2;
        // Border style 6 is rejected, while 5, the row below, is kept, so 5 is the highest
        // accepted border style.
        QTest::newRow("border style 6") << int(lrBorderStyle) << 6 << 2 << 2;
        QTest::newRow("border style tool window") << int(lrBorderStyle) << 5 << 2 << 5;
        QTest::newRow("negative left kept") << int(lrLeft) << -300 << 0 << -300;
        // Values past the 16-bit coordinate range are clamped, not replaced by the fallback:
        // 2000000000 becomes 32767, and -2000000000 becomes -32768.
        QTest::newRow("left beyond the coordinates") << int(lrLeft) << 2000000000 << 0 << 32767;
        QTest::newRow("top below the coordinates") << int(lrTop) << -2000000000 << 0 << -32768;
        // Below the minimum of 6, the hole size is raised to 6, not set to the fallback 300.
        QTest::newRow("hole width 5") << int(lrHoleWidth) << 5 << 300 << 6;
        QTest::newRow("hole height 6") << int(lrHoleHeight) << 6 << 300 << 6;
        QTest::newRow("hole height huge") << int(lrHoleHeight) << 2147483647 << 300 << 32767;
        QTest::newRow("hole left negative") << int(lrHoleLeft) << -20 << 0 << -20;
        // A value equal to the fallback is returned unchanged, even when, as here, it is below the
        // minimum of 6.
        QTest::newRow("the default itself stays") << int(lrHoleWidth) << 3 << 3 << 3;
    }
    // An empty TFrameSizeRange is passed, so these rows are fit by the row rules alone, without
    // window-manager borders or a desktop size.
    void fitValues() {
        QFETCH(int, row);
        QFETCH(int, value);
        QFETCH(int, fallback);
        QFETCH(int, expected);
        QCOMPARE(FitLayoutValue(std::size_t(row), value, fallback, TFrameSizeRange{}), expected);
    }

    // The frame is loaded no smaller than its window-manager frame around the
    // smallest client area, and no larger than the virtual desktop.
    void frameSizes_data() {
        // The x value is the left and right borders summed, and y is the top and bottom summed.
        QTest::addColumn<QPoint>("extents"); // the window manager's borders, both sides summed
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        // Borders of 2 across and 25 down, on a 1024 by 768 desktop.
        const QPoint managed(2, 25);
        const QSize screen(1024, 768);
        const int lowest = std::numeric_limits<std::int32_t>::min();
        // The smallest frame height is 61. The borderless row shows a smallest client height of
        // 36, and 36 + 25 = 61. Across, the same gives 36 + 2 = 38.
        QTest::newRow("height 25") << managed << screen << int(lrHeight) << 25 << 61;
        QTest::newRow("height 0") << managed << screen << int(lrHeight) << 0 << 61;
        // The lowest int32 is raised to the minimum like any other small value, giving 61.
        QTest::newRow("height lowest") << managed << screen << int(lrHeight) << lowest << 61;
        QTest::newRow("height 61 kept") << managed << screen << int(lrHeight) << 61 << 61;
        QTest::newRow("width 2") << managed << screen << int(lrWidth) << 2 << 38;
        QTest::newRow("width lowest") << managed << screen << int(lrWidth) << lowest << 38;
        QTest::newRow("width 38 kept") << managed << screen << int(lrWidth) << 38 << 38;
        QTest::newRow("width 700 kept") << managed << screen << int(lrWidth) << 700 << 700;
        // Sizes above the desktop are cut to it: height 32767 becomes 768, and width 32767 becomes
        // 1024.
        QTest::newRow("height 32767") << managed << screen << int(lrHeight) << 32767 << 768;
        QTest::newRow("width 32767") << managed << screen << int(lrWidth) << 32767 << 1024;
        QTest::newRow("width of the desktop kept")
            << managed << screen << int(lrWidth) << 1024 << 1024;
        // With no borders, the minimum is the client size alone, 36.
        QTest::newRow("borderless height 10")
            << QPoint(0, 0) << screen << int(lrHeight) << 10 << 36;
        // The desktop is the virtual one across both screens, so a width of 3000 fits within 3200.
        QTest::newRow("across two screens")
            << managed << QSize(3200, 1080) << int(lrWidth) << 3000 << 3000;
        // With a desktop of 0 by 0, the upper limit is the coordinate range, 32767, while the
        // lower limit still applies.
        QTest::newRow("no screen known, huge")
            << managed << QSize(0, 0) << int(lrWidth) << 40000 << 32767;
        QTest::newRow("no screen known, small")
            << managed << QSize(0, 0) << int(lrHeight) << 3 << 61;
        // When the desktop is smaller than the smallest frame, the minimum wins: 400 becomes 61,
        // not 20.
        QTest::newRow("desktop smaller than the smallest frame")
            << managed << QSize(20, 20) << int(lrHeight) << 400 << 61;
        // A desktop wider than the coordinate range does not raise the limit beyond 32767.
        QTest::newRow("desktop wider than any window")
            << managed << QSize(40000, 768) << int(lrWidth) << 40000 << 32767;
    }
    // The fallback 500 differs from each value, so the value is fitted. The second check passes
    // the value as its own fallback, so for example height 25 stays 25.
    void frameSizes() {
        QFETCH(QPoint, extents);
        QFETCH(QSize, desktop);
        QFETCH(int, row);
        QFETCH(int, value);
        QFETCH(int, expected);
        // The range combines the border sums with the desktop size.
        const TFrameSizeRange range =
            FrameSizeRange({extents.x(), extents.y()}, {desktop.width(), desktop.height()});
        QCOMPARE(FitLayoutValue(std::size_t(row), value, 500, range), expected);
        // What the frame has already stays as it is.
        QCOMPARE(FitLayoutValue(std::size_t(row), value, value, range), value);
    }

    // A frame keeps its position when it overlaps any work area. Otherwise it moves to the
    // top-left of the first area, here (0, 30), and its size is not part of the result.
    void offScreenFrames_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("on the primary screen") << QRect(100, 100, 800, 600) << QPoint(100, 100);
        QTest::newRow("partly off to the left") << QRect(-700, 50, 800, 600) << QPoint(-700, 50);
        QTest::newRow("on the second screen") << QRect(2000, 10, 300, 200) << QPoint(2000, 10);
        // The second area spans x 1920..3200 and y 0..1024. A frame at y 1100 lies below it, and x
        // 2000 lies beyond the first area, so it moves to (0, 30).
        QTest::newRow("in the gap below the second")
            << QRect(2000, 1100, 300, 200) << QPoint(0, 30);
        QTest::newRow("wholly left") << QRect(-900, 100, 800, 600) << QPoint(0, 30);
        // The frame's right edge is -800 + 800 = 0, exactly the first area's left edge. Touching
        // without sharing any pixel counts as off screen.
        QTest::newRow("touching the edge only") << QRect(-800, 100, 800, 600) << QPoint(0, 30);
        QTest::newRow("far away") << QRect(30000, 30000, 100, 100) << QPoint(0, 30);
    }
    // The areas are given as left, top, right, bottom, with the first one playing the primary
    // screen's part.
    void offScreenFrames() {
        QFETCH(QRect, frame);
        QFETCH(QPoint, expected);
        // A primary screen with a panel on top and a smaller second screen to its right.
        const std::vector<TRect> areas = {{0, 30, 1920, 1080}, {1920, 0, 3200, 1024}};
        // Right and bottom are computed as left plus width and top plus height. QRect::right()
        // would give one less.
        const TRect r{frame.left(), frame.top(), frame.left() + frame.width(),
                      frame.top() + frame.height()};
        QCOMPARE(FramePositionOnScreens(r, areas), (TPoint{expected.x(), expected.y()}));
        // With no work areas known, the frame keeps the position it has.
        QCOMPARE(FramePositionOnScreens(r, {}), (TPoint{frame.left(), frame.top()}));
    }

    // ".vhl" is added only when the last path part has no dot. A dot in a folder does not count,
    // and a name that is only ".vhl" is kept as it is.
    void savePath_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no extension") << "/l/wide"
                                      << "/l/wide.vhl";
        QTest::newRow("other extension kept") << "/l/wide.txt"
                                              << "/l/wide.txt";
        QTest::newRow("dot in the folder") << "/My.Layouts/wide"
                                           << "/My.Layouts/wide.vhl";
        QTest::newRow("only an extension") << "/l/.vhl"
                                           << "/l/.vhl";
    }
    void savePath() {
        QFETCH(QString, chosen);
        QFETCH(QString, saved);
        QCOMPARE(QString::fromStdString(LayoutSavePath(chosen.toStdString())), saved);
    }

    // ---- loading and saving the frame ------------------------------------------

    void roundTrip() {
        // Every mode and bound is set to a value other than the start-up defaults, so the later
        // load has to restore each one from the file.
        TFormFrame& f = *FormFrame;
        f.Show();
        f.SetFormStyle(TFormStyle::fsStayOnTop);
        f.SetBorderStyle(TFormBorderStyle::bsNone);
        f.SetAlign(TAlign::alBottom);
        f.SetBounds(-120, -40, 640, 480);
        f.PanelHole->SetBounds(33, 44, 200, 150);
        const std::vector<int> saved = Snapshot();
        // These two checks fix the SetBounds argument order as left, top, width, height, which the
        // expected file text below relies on.
        QCOMPARE(saved[5], -120);
        QCOMPARE(saved[4], -40);
        f.SaveLayout(file("a.vhl").toStdString());
        // The exact bytes: LF line ends, no blank lines, sections in the order Window, Position,
        // PanelHole, and each section's keys in row order. Modes are written as numbers, for
        // example alBottom as 2 and fsStayOnTop as 3.
        QCOMPARE(ReadAll(file("a.vhl")),
                 QByteArray("[Window]\nAlign=2\nFormStyle=3\nWindowState=0\nBorderStyle=0\n"
                            "[Position]\nTop=-40\nLeft=-120\nHeight=480\nWidth=640\n"
                            "[PanelHole]\nTop=44\nLeft=33\nHeight=150\nWidth=200\n"));

        // Everything is changed away from the saved state before loading, so each row must come
        // back from a.vhl.
        f.SetFormStyle(TFormStyle::fsNormal);
        f.SetBorderStyle(TFormBorderStyle::bsSizeable);
        f.SetAlign(TAlign::alNone);
        f.SetBounds(10, 20, 300, 200);
        f.PanelHole->SetBounds(1, 2, 50, 60);
        f.LoadLayout(file("a.vhl").toStdString());
        QCOMPARE(ToList(Snapshot()), ToList(saved));
        // Loading what was just saved changes nothing.
        f.SaveLayout(file("b.vhl").toStdString());
        f.LoadLayout(file("b.vhl").toStdString());
        QCOMPARE(ToList(Snapshot()), ToList(saved));
        QCOMPARE(ReadAll(file("b.vhl")), ReadAll(file("a.vhl")));
    }

    // The changes column is a flat list of row, value pairs laid over the snapshot taken before
    // loading.
    void partialFiles_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QList<int>>("changes"); // row, value, row, value...
        QTest::newRow("no file") << QByteArray() << QList<int>{};
        // A file with one key changes only that row. Other positions keep the frame's values,
        // while the modes fall back as set in partialFiles.
        QTest::newRow("only the hole's left")
            << QByteArray("[PanelHole]\nLeft=77\n") << QList<int>{lrHoleLeft, 77};
        // Section and key names are matched without regard to case.
        QTest::newRow("lower-case names")
            << QByteArray("[window]\nformstyle=3\n[position]\ntop=15\n[panelhole]\nwidth=99\n")
            << QList<int>{lrFormStyle, 3, lrTop, 15, lrHoleWidth, 99};
        // Values that are not whole numbers are ignored entirely: "12x" does not give 12, and an
        // empty value changes nothing.
        QTest::newRow("not a number")
            << QByteArray("[Position]\nTop=abc\nLeft=12x\n[PanelHole]\nHeight=\n") << QList<int>{};
        // The mode values fall back (Align 9 to 0, WindowState 3 keeps the state, BorderStyle 7 to
        // 2). Width 2 is raised to 6, and height 40000 is cut to 32767.
        QTest::newRow("values made fit")
            << QByteArray("[Window]\nAlign=9\nWindowState=3\nBorderStyle=7\n[PanelHole]\n"
                          "Width=2\nHeight=40000\n")
            << QList<int>{lrHoleWidth, 6, lrHoleHeight, 32767};
    }
    void partialFiles() {
        QFETCH(QByteArray, contents);
        QFETCH(QList<int>, changes);
        TFormFrame& f = *FormFrame;
        f.Show();
        f.SetBounds(40, 50, 600, 400);
        f.PanelHole->SetBounds(20, 30, 300, 200);
        f.SetFormStyle(TFormStyle::fsStayOnTop);
        f.SetAlign(TAlign::alTop);
        // The snapshot is taken after the frame has alTop and fsStayOnTop set, so the reset of the
        // modes below is visible in every row, including the one with no file.
        std::vector<int> expected = Snapshot();
        // The modes fall back to alignment 0, form style 0 and border style 2.
        expected[lrAlign] = 0;
        expected[lrFormStyle] = 0;
        expected[lrBorderStyle] = 2;
        // Pairs are applied in order. A trailing odd entry would be ignored by the i + 1 bound.
        for (int i = 0; i + 1 < changes.size(); i += 2) {
            expected[std::size_t(changes[i])] = changes[i + 1];
        }
        // isNull marks the "no file" row, whose default QByteArray differs from an empty one. In
        // that row nothing is written and p.vhl does not exist.
        if (!contents.isNull()) {
            WriteAll(file("p.vhl"), contents);
        }
        f.LoadLayout(file("p.vhl").toStdString());
        QCOMPARE(ToList(Snapshot()), ToList(expected));
        // Loading never writes the layout file: its contents stay as they were, and an absent file
        // stays absent.
        QCOMPARE(ReadAll(file("p.vhl")), contents.isNull() ? QByteArray("<missing>") : contents);
    }

    // Uses the offscreen platform's real work areas. Left -5000 with width 400 ends at -4600,
    // touching no area, so the frame goes to the first area's top-left and keeps its 400 by 300
    // size.
    void frameOffEveryScreenComesBack() {
        const std::vector<TRect> areas = ScreenWorkAreas();
        QVERIFY(!areas.empty());
        TFormFrame& f = *FormFrame;
        f.Show();
        WriteAll(file("gone.vhl"), "[Position]\nTop=100\nLeft=-5000\nHeight=300\nWidth=400\n");
        f.LoadLayout(file("gone.vhl").toStdString());
        QCOMPARE(f.Left(), areas[0].Left);
        QCOMPARE(f.Top(), areas[0].Top);
        QCOMPARE(f.Width(), 400);
        QCOMPARE(f.Height(), 300);
        // Partly off screen stays where the file puts it.
        WriteAll(file("part.vhl"), "[Position]\nTop=-50\nLeft=-350\nHeight=300\nWidth=400\n");
        f.LoadLayout(file("part.vhl").toStdString());
        QCOMPARE(f.Left(), -350);
        QCOMPARE(f.Top(), -50);
    }

    // A maximised frame saves the place it goes back to when restored, and a
    // maximised layout loaded over it changes that place and leaves it maximised.
    void maximisedFrameKeepsItsNormalPlace() {
        TFormFrame& f = *FormFrame;
        f.Show();
        f.SetBounds(100, 80, 500, 400);
        f.SetWindowState(TWindowState::wsMaximized);
        // QTRY_VERIFY polls until the platform has applied the maximised state, since the geometry
        // changes after SetWindowState returns.
        QTRY_VERIFY(f.Width() != 500 && f.Height() != 400);
        f.SaveLayout(file("max.vhl").toStdString());
        // The file holds the normal place set before maximising, 100, 80, 500 by 400, along with
        // WindowState 2.
        const TIniFile saved(file("max.vhl").toStdString());
        QCOMPARE(saved.ReadInteger("Window", "WindowState", -1), 2);
        QCOMPARE(saved.ReadInteger("Position", "Top", -1), 80);
        QCOMPARE(saved.ReadInteger("Position", "Left", -1), 100);
        QCOMPARE(saved.ReadInteger("Position", "Height", -1), 400);
        QCOMPARE(saved.ReadInteger("Position", "Width", -1), 500);

        // The maximised geometry is kept so the check after loading can show the visible window
        // did not move.
        const TRect maximised{f.Left(), f.Top(), f.Left() + f.Width(), f.Top() + f.Height()};
        WriteAll(file("other.vhl"),
                 "[Window]\nWindowState=2\n[Position]\nTop=10\nLeft=20\nHeight=300\nWidth=350\n");
        f.LoadLayout(file("other.vhl").toStdString());
        QCOMPARE(f.WindowState(), TWindowState::wsMaximized);
        // NormalBounds is left, top, right, bottom: 20, 10, 20 + 350 = 370, 10 + 300 = 310.
        QCOMPARE(f.NormalBounds(), (TRect{20, 10, 370, 310}));
        QCOMPARE((TRect{f.Left(), f.Top(), f.Left() + f.Width(), f.Top() + f.Height()}), maximised);
        // A missing key keeps the normal place's value, which is what is saved.
        WriteAll(file("left.vhl"), "[Window]\nWindowState=2\n[Position]\nLeft=40\n");
        f.LoadLayout(file("left.vhl").toStdString());
        QCOMPARE(f.NormalBounds(), (TRect{40, 10, 390, 310}));
    }

    // The settings file holds CRLF line ends, a comment, a blank line, a key the frame does not
    // know, and a foreign section. Saving the layout into it must keep all of them.
    void saveKeepsOtherLines() {
        FormFrame->Show();
        const QByteArray other = "; by hand\r\n[Cfg]\r\nFileName1=/l/a.vhl\r\nCount=1\r\n\r\n"
                                 "[Position]\r\nTop=1\r\nExtra=yes\r\n[Theirs]\r\nk=v\r\n";
        WriteAll(settings(), other);
        FormFrame->SaveLayout(settings().toStdString());
        const QByteArray now = ReadAll(settings());
        // Splitting at LF keeps each line's CR, so every line must reappear with its CRLF. The Top
        // line is skipped because its value is rewritten.
        for (const QByteArray& line : other.split('\n')) {
            if (!line.startsWith("Top=")) {
                QVERIFY2(now.contains(line), line.constData());
            }
        }
        // Top is rewritten in place, Extra stays after it, and the missing Left is added after the
        // section's last existing key, also with CRLF.
        QVERIFY(now.contains("[Position]\r\nTop=" + QByteArray::number(FormFrame->Top()) +
                             "\r\nExtra=yes\r\nLeft="));
        // The original blank line is the sequence CR LF CR LF, which contains neither pair. Any
        // blank line or doubled CR added while saving would show here.
        QVERIFY(!now.contains("\n\n") && !now.contains("\r\r"));
    }

    // A full disk: the keys before the failing one are in the file, the later ones are not.
    void saveStopsAtTheFailingKey() {
        // The file-size limit is set to the current size, so the file cannot grow. Rewriting the
        // Window keys in place keeps the same length, while adding the Position section would not.
        FormFrame->Show();
        FormFrame->SetFormStyle(TFormStyle::fsStayOnTop);
        // Each old value is one digit, as is each new one (Align 0, FormStyle 3, WindowState 0,
        // BorderStyle 2), so the rewritten section has the same byte count.
        const QByteArray before = "[Theirs]\nk=v\n[Window]\nAlign=5\nFormStyle=0\n"
                                  "WindowState=0\nBorderStyle=0\n";
        WriteAll(settings(), before);
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
        // process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        // Only the soft limit is lowered. Keeping the hard limit lets the old soft limit be
        // restored afterwards.
        const rlimit small{rlim_t(before.size()), old.rlim_max};
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString message;
        try {
            // SaveLayout reports the failed write by throwing Exception, whose message names the
            // file.
            FormFrame->SaveLayout(settings().toStdString());
        } catch (const Exception& e) {
            message = QString::fromStdString(e.Message);
        }
        // The limit and the handler are restored before any check, since a failing QCOMPARE
        // returns at once.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(message, settings() + " に書き込めません");
        // The four window keys fit in place; "Position" did not.
        QCOMPARE(ReadAll(settings()), QByteArray("[Theirs]\nk=v\n[Window]\nAlign=0\nFormStyle=3\n"
                                                 "WindowState=0\nBorderStyle=2\n"));
        // Hidden files are listed too, because the replacement's temporary name starts with a dot.
        // Only the settings file remains after the failure.
        QCOMPARE(QDir(Folder->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"velframe.ini"});
    }

    // ---- the recent list -----------------------------------------------------

    void addRecent_data() {
        // The added name goes to the head. An exactly equal name already in the list moves there
        // instead of repeating. Names differing only in case or accent are separate entries, and
        // "Enpty" merges like any other name.
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("into an empty list")
            << QStringList{} << "/l/a.vhl" << QStringList{"/l/a.vhl"};
        QTest::newRow("another case is another file")
            << QStringList{"/x.vhl", "/layouts/WIDE.VHL", "/y.vhl"} << "/Layouts/Wide.vhl"
            << QStringList{"/Layouts/Wide.vhl", "/x.vhl", "/layouts/WIDE.VHL", "/y.vhl"};
        QTest::newRow("the head again")
            << QStringList{"/a", "/b"} << "/a" << QStringList{"/a", "/b"};
        // "/c" is taken from the end and put first. The others keep their order.
        QTest::newRow("the last one")
            << QStringList{"/a", "/b", "/c"} << "/c" << QStringList{"/c", "/a", "/b"};
        QTest::newRow("accents differ")
            << QStringList{"/l/é.vhl"} << "/l/É.vhl" << QStringList{"/l/É.vhl", "/l/é.vhl"};
        QTest::newRow("placeholder merges")
            << QStringList{"/a", "Enpty", "/b"} << "Enpty" << QStringList{"Enpty", "/a", "/b"};
    }
    void addRecent() {
        QFETCH(QStringList, list);
        QFETCH(QString, added);
        QFETCH(QStringList, expected);
        SetRecent(list);
        FormFrame->AddRecentFile(added.toStdString());
        QCOMPARE(RecentNames(), expected);
    }

    // The name passed is a reference into the node AddRecentFile removes, and the list must still
    // come out as "/c", "/a", "/b" with sound Prev links.
    void addRecentFromItsOwnNode() {
        SetRecent({"/a", "/b", "/c"});
        // The name passed lives in the node that is freed.
        const TCfgFiles* third = FormFrame->RecentFiles->Next->Next;
        FormFrame->AddRecentFile(third->FileName);
        QCOMPARE(RecentNames(), (QStringList{"/c", "/a", "/b"}));
    }

    // Reading walks from Count down to 1, adding each FileName key with AddRecentFile, and a
    // missing key gives "Enpty". A Count of 0, a negative Count or an unreadable Count gives an
    // empty list.
    void readRecent_data() {
        QTest::addColumn<QByteArray>("cfg");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no section") << QByteArray("[Window]\nAlign=0\n") << QStringList{};
        QTest::newRow("no count") << QByteArray("[Cfg]\nFileName1=/a\n") << QStringList{};
        QTest::newRow("count 0") << QByteArray("[Cfg]\nFileName1=/a\nCount=0\n") << QStringList{};
        QTest::newRow("count -1") << QByteArray("[Cfg]\nFileName1=/a\nCount=-1\n") << QStringList{};
        QTest::newRow("count not a number")
            << QByteArray("[Cfg]\nFileName1=/a\nCount=x\n") << QStringList{};
        QTest::newRow("order of the file")
            << QByteArray("[Cfg]\nFileName2=/b\nFileName1=/a\nCount=2\n")
            << QStringList{"/a", "/b"};
        // Count 3: key 3 adds /c, key 2 is missing and adds Enpty at the head, key 1 adds /a,
        // giving /a, Enpty, /c.
        QTest::newRow("a gap gives the placeholder")
            << QByteArray("[Cfg]\nFileName1=/a\nFileName3=/c\nCount=3\n")
            << QStringList{"/a", "Enpty", "/c"};
        // Count 6: key 6 gives Enpty, key 5 gives /e, key 4 moves Enpty to the head, key 3 leaves
        // it there, key 2 gives /b, and key 1 moves Enpty first: Enpty, /b, /e.
        QTest::newRow("gaps merge at the lowest")
            << QByteArray("[Cfg]\nFileName2=/b\nFileName5=/e\nCount=6\n")
            << QStringList{"Enpty", "/b", "/e"};
        QTest::newRow("keys beyond the count are not read")
            << QByteArray("[Cfg]\nFileName1=/a\nFileName2=/b\nFileName3=/c\nCount=2\n")
            << QStringList{"/a", "/b"};
        // Key 3 adds /b, key 2 moves that same /b to the head, and key 1 adds /a, so /b appears
        // once, at the place of key 2.
        QTest::newRow("repeated name at its lower key")
            << QByteArray("[Cfg]\nFileName1=/a\nFileName2=/b\nFileName3=/b\nCount=3\n")
            << QStringList{"/a", "/b"};
        QTest::newRow("names differing in case are two files")
            << QByteArray("[Cfg]\nFileName1=/l/Movie.vhl\nFileName2=/l/movie.vhl\nCount=2\n")
            << QStringList{"/l/Movie.vhl", "/l/movie.vhl"};
        // An empty value is a real entry "", not the placeholder.
        QTest::newRow("empty value kept")
            << QByteArray("[Cfg]\nFileName1=\nFileName2=/b\nCount=2\n") << QStringList{"", "/b"};
        // FileName01 is not the key for 1, so key 1 is missing and gives Enpty.
        QTest::newRow("leading zero is another key")
            << QByteArray("[Cfg]\nFileName01=/z\nFileName2=/b\nCount=2\n")
            << QStringList{"Enpty", "/b"};
        // The missing keys from Count down to 3 all merge into one Enpty, which ends up behind /b
        // and /a, just as the full walk would give.
        QTest::newRow("huge count, a few keys")
            << QByteArray("[Cfg]\nFileName1=/a\nFileName2=/b\nCount=2147483647\n")
            << QStringList{"/a", "/b", "Enpty"};
        // The lower-case key name is found because keys match without regard to case. Its /z, then
        // Enpty from the missing keys, then /a give /a, Enpty, /z.
        QTest::newRow("huge count, a huge key")
            << QByteArray("[Cfg]\nfilename2147483647=/z\nFileName1=/a\nCount=2147483647\n")
            << QStringList{"/a", "Enpty", "/z"};
    }
    // "/old" is in the list before reading, so each row also shows that reading replaces the list
    // instead of adding to it.
    void readRecent() {
        QFETCH(QByteArray, cfg);
        QFETCH(QStringList, expected);
        SetRecent({"/old"});
        WriteAll(settings(), cfg);
        FormFrame->ReadRecentFiles(settings().toStdString());
        QCOMPARE(RecentNames(), expected);
    }

    // Reading gives what trying every key from Count down to 1 gives, for random sections.
    void readRecentMatchesTheFullWalk() {
        // A fixed seed makes every run build the same 300 sections, so a failure can be reproduced
        // from the printed one.
        QRandomGenerator random(1234);
        for (int round = 0; round < 300; ++round) {
            // bounded excludes its upper end, so Count runs from -1 to 15, and key numbers below
            // run from 0 to 17.
            const int count = random.bounded(-1, 16);
            QByteArray cfg = "[Cfg]\n";
            for (int i = 0; i < 14; ++i) {
                const int n = random.bounded(0, 18);
                // Values come from upper- and lower-case letter pairs, so merging is checked to be
                // case-sensitive.
                cfg += "FileName" + QByteArray::number(n) + "=/" +
                       QByteArray(1, "aAbBcd"[random.bounded(0, 6)]) + "\n";
            }
            cfg += "Count=" + QByteArray::number(count) + "\n";
            WriteAll(settings(), cfg);
            // The walk starts from an empty list, as ReadRecentFiles does.
            FreeRecentFiles(FormFrame->RecentFiles);
            const TIniFile ini(settings().toStdString());
            // The reference result: the explicit walk from Count down to 1 with "Enpty" for
            // missing keys.
            for (int i = count; i >= 1; --i) {
                FormFrame->AddRecentFile(
                    ini.ReadString("Cfg", "FileName" + std::to_string(i), "Enpty"));
            }
            const QStringList walked = RecentNames();
            FormFrame->ReadRecentFiles(settings().toStdString());
            QVERIFY2(RecentNames() == walked, cfg.constData());
        }
    }

    // The frame's list is written first as FileName1.. in order, skipping entries equal to "Enpty"
    // in that exact case. Then come stored entries not already in it, then Count. Existing keys
    // are rewritten in place, new keys go at the end of the section, and keys past the new Count
    // are left as they were.
    void writeRecent_data() {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("new section, count last")
            << QStringList{"/a", "/b"} << QByteArray()
            << QByteArray("[Cfg]\nFileName1=/a\nFileName2=/b\nCount=2\n");
        // The stored list reads as /a, Enpty, /c, all already ours. Writing /a as 1 and /c as 2
        // gives Count 2. FileName2 is new and goes after Count, and the old FileName3 stays.
        QTest::newRow("placeholder left out, stale key stays")
            << QStringList{"/a", "Enpty", "/c"}
            << QByteArray("[Cfg]\nFileName1=/a\nFileName3=/c\nCount=3\n")
            << QByteArray("[Cfg]\nFileName1=/a\nFileName3=/c\nCount=2\nFileName2=/c\n");
        QTest::newRow("other case of the placeholder written")
            << QStringList{"ENPTY", "/a"} << QByteArray()
            << QByteArray("[Cfg]\nFileName1=ENPTY\nFileName2=/a\nCount=2\n");
        QTest::newRow("empty name kept")
            << QStringList{"", "/b"} << QByteArray()
            << QByteArray("[Cfg]\nFileName1=\nFileName2=/b\nCount=2\n");
        // An empty list changes nothing. The stored list stays, and so does its Count.
        QTest::newRow("empty list keeps the stored one")
            << QStringList{} << QByteArray("[Cfg]\nFileName1=/a\nCount=1\n")
            << QByteArray("[Cfg]\nFileName1=/a\nCount=1\n");
        // Another copy ended after this one read the list, adding mine_A.
        QTest::newRow("another copy's entries after ours")
            << QStringList{"/l/x.vhl", "/l/y.vhl"}
            << QByteArray("[Cfg]\nFileName1=/l/mine_A.vhl\nFileName2=/l/y.vhl\nFileName3=/l/x.vhl\n"
                          "Count=3\n")
            << QByteArray("[Cfg]\nFileName1=/l/x.vhl\nFileName2=/l/y.vhl\nFileName3=/l/mine_A.vhl\n"
                          "Count=3\n");
        // Only key 1 is read, because the stored Count is 1. Its /b follows /a and overwrites
        // FileName2, dropping the unread /c.
        QTest::newRow("stored entries beyond the count stay unread")
            << QStringList{"/a"} << QByteArray("[Cfg]\nFileName1=/b\nFileName2=/c\nCount=1\n")
            << QByteArray("[Cfg]\nFileName1=/a\nFileName2=/b\nCount=2\n");
        // The stored lower-case name is another file, so it is kept after ours. Count becomes 2,
        // and the new FileName2 goes at the end.
        QTest::newRow("names differing in case are two files")
            << QStringList{"/l/Movie.vhl"} << QByteArray("[Cfg]\nFileName1=/l/movie.vhl\nCount=1\n")
            << QByteArray("[Cfg]\nFileName1=/l/Movie.vhl\nCount=2\nFileName2=/l/movie.vhl\n");
    }
    // A null before means no settings file exists when the list is written.
    void writeRecent() {
        QFETCH(QStringList, list);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        if (!before.isNull()) {
            WriteAll(settings(), before);
        }
        SetRecent(list);
        FormFrame->WriteRecentFiles(settings().toStdString());
        QCOMPARE(ReadAll(settings()), after);
    }

    // Twelve entries, more than the menu's five items. All are written, and they read back in the
    // same order.
    void twelveEntriesRoundTrip() {
        QStringList names;
        for (int i = 1; i <= 12; ++i) {
            names << QStringLiteral("/layouts/%1.vhl").arg(i);
        }
        SetRecent(names);
        FormFrame->WriteRecentFiles(settings().toStdString());
        const TIniFile ini(settings().toStdString());
        QCOMPARE(ini.ReadInteger("Cfg", "Count", 0), 12);
        QCOMPARE(ini.ReadString("Cfg", "FileName12", ""), std::string("/layouts/12.vhl"));
        // The list is freed so the names read back must come from the file alone.
        FreeRecentFiles(FormFrame->RecentFiles);
        FormFrame->ReadRecentFiles(settings().toStdString());
        QCOMPARE(RecentNames(), names);
    }

    // A name with a line break cannot be kept in the settings file: its layout
    // loads and saves, but it stays off the list, which is written back whole.
    void lineBreakNamesStayOffTheList_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("line feed") << "a\nb.vhl";
        QTest::newRow("carriage return") << "a\rb.vhl";
        QTest::newRow("line feed at the end") << "ab.vhl\n";
    }
    // The settings list holds two names. A layout is opened and saved under names with line
    // breaks. Both operations work, the list stays as it was, and no box appears when the forms
    // are destroyed.
    void lineBreakNamesStayOffTheList() {
        QFETCH(QString, name);
        WriteAll(settings(), "[Cfg]\nFileName1=/l/a.vhl\nFileName2=/l/b.vhl\nCount=2\n");
        TFormFrame& f = *FormFrame;
        f.Show();
        WriteAll(file(name), "[PanelHole]\nLeft=61\n");
        // The first answer goes to the open dialog and the second to the save dialog. Both names
        // contain the break.
        DialogAnswers answers({file(name), file("saved " + name)});
        f.PPMOpenDialog->Click();
        QCOMPARE(f.PanelHole->Left(), 61);
        f.PanelHole->SetLeft(62);
        f.PPMSaveDialog->Click();
        QCOMPARE(TIniFile(file("saved " + name).toStdString()).ReadInteger("PanelHole", "Left", 0),
                 62);
        const QStringList listed = RecentNames();
        // The log is created before the forms are destroyed, so a box shown while writing the
        // settings at exit would be counted.
        BoxLog log;
        Application->DestroyForms(); // before any check that could leave it to cleanup()
        QCOMPARE(listed, (QStringList{"/l/a.vhl", "/l/b.vhl"}));
        QCOMPARE(log.Boxes.size(), std::size_t{0});
        const QByteArray saved = ReadAll(settings());
        QVERIFY2(saved.contains("[Cfg]\nFileName1=/l/a.vhl\nFileName2=/l/b.vhl\nCount=2\n"),
                 saved.constData());
    }

    // The list of a settings file in another encoding: names in code page 932
    // (from a Windows program) come back as the bytes they are, which name the
    // files here; names of a UTF-16 file come back as UTF-8. Written back,
    // the file is as it was.
    void recentNamesInTheFileEncoding_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QList<QByteArray>>("names");
        const QByteArray cp932a = "/\x93\xae\x89\xe6/\x8dL\x82\xa2.vhl"; // /動画/広い.vhl
        const QByteArray cp932b = "/\x95\x5c/\x83\x5c.vhl";              // /表/ソ.vhl
        // The first line is a comment in the same byte encoding. It must come back unchanged when
        // the list is written.
        QTest::newRow("code page 932")
            << QByteArray("; \x90\xdd\x92\xe8\r\n[Cfg]\r\nFileName1=" + cp932a +
                          "\r\nFileName2=" + cp932b + "\r\nCount=2\r\n")
            << QList<QByteArray>{cp932a, cp932b};
        const QString text = "; 設定\r\n[Cfg]\r\nFileName1=/動画/広い.vhl\r\n"
                             "FileName2=/表/ソ🎬.vhl\r\nCount=2\r\n";
        // The bytes are FF FE followed by the string's UTF-16 code units as stored in memory, two
        // bytes per unit. text.size() counts units, so the emoji, a surrogate pair, takes four
        // bytes.
        QTest::newRow("UTF-16LE") << QByteArray("\xff\xfe") +
                                         QByteArray(reinterpret_cast<const char*>(text.utf16()),
                                                    text.size() * 2)
                                  << QList<QByteArray>{"/動画/広い.vhl", "/表/ソ🎬.vhl"};
    }
    // The names are compared as raw bytes through fromStdString rather than as text, so bytes that
    // are not UTF-8 are checked exactly. Writing back must reproduce the file byte for byte:
    // encoding, mark, CRLF and comment.
    void recentNamesInTheFileEncoding() {
        QFETCH(QByteArray, contents);
        QFETCH(QList<QByteArray>, names);
        WriteAll(settings(), contents);
        FormFrame->ReadRecentFiles(settings().toStdString());
        QList<QByteArray> read;
        for (const TCfgFiles* n = FormFrame->RecentFiles; n != nullptr; n = n->Next) {
            read << QByteArray::fromStdString(n->FileName);
        }
        QCOMPARE(read, names);
        FormFrame->WriteRecentFiles(settings().toStdString());
        QCOMPARE(ReadAll(settings()), contents);
    }

    // A name that the settings file's encoding has no form for stays off the
    // list: bytes that are not UTF-8 in a UTF-16 file.
    void namesTheFileCannotHoldStayOffTheList() {
        const QString text = "[Cfg]\r\nFileName1=/a.vhl\r\nCount=1\r\n";
        WriteAll(settings(),
                 QByteArray("\xff\xfe") +
                     QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
        FormFrame->ReadRecentFiles(settings().toStdString());
        // This name's bytes are not valid UTF-8, so the UTF-16 file cannot hold it, and it is not
        // added.
        FormFrame->AddRecentFile("/\x93\xae.vhl");
        FormFrame->AddRecentFile("/b🎬.vhl");
        // Only the name the file can hold goes to the head, before the entry read from the file.
        QCOMPARE(RecentNames(), (QStringList{"/b🎬.vhl", "/a.vhl"}));
    }

    // Each operation replaces the file once, however long the list.
    void oneReplacementPerOperation_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("replacements");
        // Saving the layout and writing the list each replace the file once. Destroying the forms
        // gives two replacements in all, with 300 entries as with none.
        QTest::newRow("save the layout") << "save" << 0 << 1;
        QTest::newRow("write 300 recent entries") << "recent" << 300 << 1;
        QTest::newRow("exit with 300 entries") << "exit" << 300 << 2;
    }
    void oneReplacementPerOperation() {
        QFETCH(QString, operation);
        QFETCH(int, entries);
        QFETCH(int, replacements);
        FormFrame->Show();
        QStringList names;
        for (int i = 1; i <= entries; ++i) {
            names << QStringLiteral("/layouts/%1.vhl").arg(i);
        }
        SetRecent(names);
        // The file is written before the counter exists, so the test's own write is not counted.
        // Its entry /old.vhl and its foreign section Mine must survive the operation.
        WriteAll(settings(), "[Cfg]\nFileName1=/old.vhl\nCount=1\n[Mine]\nx=1\n");
        ReplacementCounter counter(Folder->path(), "velframe.ini");
        if (operation == "save") {
            FormFrame->SaveLayout(settings().toStdString());
        } else if (operation == "recent") {
            FormFrame->WriteRecentFiles(settings().toStdString());
        } else {
            // Destroying the forms writes the settings as at exit.
            Application->DestroyForms();
        }
        // A result of -1, from lost events, fails this comparison as well.
        QCOMPARE(counter.Take(), replacements);
        const TIniFile ini(settings().toStdString());
        QCOMPARE(ini.ReadString("Mine", "x", ""), std::string("1"));
        if (entries > 0) {
            // The file's own entry stays, after this list.
            QCOMPARE(ini.ReadInteger("Cfg", "Count", 0), entries + 1);
            QCOMPARE(ini.ReadString("Cfg", "FileName" + std::to_string(entries), ""),
                     names.last().toStdString());
            QCOMPARE(ini.ReadString("Cfg", "FileName" + std::to_string(entries + 1), ""),
                     std::string("/old.vhl"));
        }
    }

    // ---- the menu ------------------------------------------------------------

    void popupItems_data() {
        // Five items show the list's first five entries. Each caption is the position, a dot and a
        // space, then the file name without folder or extension.
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("captions"); // of the visible items
        QTest::newRow("empty") << QStringList{} << QStringList{};
        QTest::newRow("three") << QStringList{"/l/a.vhl", "/m/b.txt", "Enpty"}
                               << QStringList{"1. a", "2. b", "3. Enpty"};
        QTest::newRow("seven") << QStringList{"/1.vhl", "/2.vhl", "/3.vhl", "/4.vhl",
                                              "/5.vhl", "/6.vhl", "/7.vhl"}
                               << QStringList{"1. 1", "2. 2", "3. 3", "4. 4", "5. 5"};
        // Both wide.vhl files show as "wide", and a name that is only ".vhl" gives an empty
        // caption after "3. ".
        QTest::newRow("same file name, two folders")
            << QStringList{"/x/wide.vhl", "/y/wide.vhl", "/l/.vhl"}
            << QStringList{"1. wide", "2. wide", "3. "};
    }
    void popupItems() {
        QFETCH(QStringList, list);
        QFETCH(QStringList, captions);
        TFormFrame& f = *FormFrame;
        // A menu opened before with more entries: hidden items keep what they had.
        SetRecent({"/p/1.vhl", "/p/2.vhl", "/p/3.vhl", "/p/4.vhl", "/p/5.vhl"});
        f.PopupMenuMain->OnPopup(f.PopupMenuMain);
        // Saved before its node is freed. It is only compared as a number afterwards.
        const std::intptr_t oldTag5 = f.PPM05->Tag;
        FreeRecentFiles(f.RecentFiles);
        SetRecent(list);
        f.PopupMenuMain->OnPopup(f.PopupMenuMain);
        const TMenuItem* items[] = {f.PPM01, f.PPM02, f.PPM03, f.PPM04, f.PPM05};
        const TCfgFiles* node = f.RecentFiles;
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(items[i]->Visible, i < captions.size());
            if (i < captions.size()) {
                QCOMPARE(QString::fromStdString(items[i]->Caption()), captions[i]);
                // Each shown item's Tag holds the address of the list node it stands for.
                QCOMPARE(items[i]->Tag, reinterpret_cast<std::intptr_t>(node));
                node = node->Next;
            } else {
                QCOMPARE(QString::fromStdString(items[i]->Caption()),
                         QStringLiteral("%1. %1").arg(i + 1));
            }
        }
        // With fewer than five visible items, PPM05 is hidden and keeps the Tag from the first
        // popup.
        if (captions.size() < 5) {
            QCOMPARE(f.PPM05->Tag, oldTag5);
        }
        // N6 is visible in every row, the empty list included.
        QVERIFY(f.N6->Visible);
        // Opening the menu does not change the list.
        QCOMPARE(RecentNames(), list);
    }

    // Paths are relative to the test's folder. The caption drops the folder and either extension.
    void saveCommand_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("caption");
        QTest::newRow("extension appended") << "wide"
                                            << "wide.vhl"
                                            << "1. wide";
        QTest::newRow("other extension kept") << "wide.txt"
                                              << "wide.txt"
                                              << "1. wide";
        QTest::newRow("dotted folder") << "My.Layouts/wide"
                                       << "My.Layouts/wide.vhl"
                                       << "1. wide";
    }
    void saveCommand() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QString, caption);
        TFormFrame& f = *FormFrame;
        f.Show();
        // The folder with a dot must exist for the save to write into it.
        QVERIFY(QDir(Folder->path()).mkpath("My.Layouts"));
        SetRecent({"/old.vhl"});
        // The first save is cancelled, the second gets the row's name, and the third gets
        // "second", which becomes second.vhl.
        DialogAnswers answers({"", file(chosen), file("second")});
        f.PPMSaveDialog->Click(); // cancelled: nothing happens
        QCOMPARE(RecentNames(), QStringList{"/old.vhl"});
        f.PPMSaveDialog->Click();
        // The written file holds the frame's current layout, checked through the hole's width.
        QCOMPARE(TIniFile(file(written).toStdString()).ReadInteger("PanelHole", "Width", -1),
                 f.PanelHole->Width());
        // The path actually written, with .vhl added where needed, goes to the head of the list.
        QCOMPARE(RecentNames(), (QStringList{file(written), "/old.vhl"}));
        f.PopupMenuMain->OnPopup(f.PopupMenuMain);
        QCOMPARE(QString::fromStdString(f.PPM01->Caption()), caption);
        // The initial folder is the program's (its settings' folder), set at the
        // first use and then left alone.
        f.MMSaveDialog->InitialDir = "/elsewhere/";
        f.PPMSaveDialog->Click();
        QCOMPARE(answers.Asked.size(), std::size_t{3});
        QVERIFY(answers.Asked[0].Save);
        // The folder of the program name, with a trailing slash.
        QCOMPARE(QString::fromStdString(answers.Asked[0].InitialDir), Folder->path() + "/");
        QCOMPARE(answers.Asked[2].InitialDir, std::string("/elsewhere/"));
        QVERIFY(QFile::exists(file("second.vhl")));
    }

    // Saving over a read-only layout shows one box naming the file. Neither the list nor the file
    // changes.
    void saveCommandFailure() {
        TFormFrame& f = *FormFrame;
        f.Show();
        WriteAll(file("locked.vhl"), "[Window]\nAlign=0\n");
        QCOMPARE(chmod(file("locked.vhl").toLocal8Bit().constData(), 0444), 0);
        BoxLog log;
        DialogAnswers answers({file("locked.vhl")});
        // The click goes through Dispatch. The failure then shows up as the one recorded box
        // instead of reaching the test as an exception.
        Dispatch([&] { f.PPMSaveDialog->Click(); });
        QCOMPARE(log.Boxes.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(log.Boxes[0].Text),
                 file("locked.vhl") + " に書き込めません.");
        // The list was empty and stays empty after the failed save.
        QVERIFY(f.RecentFiles == nullptr);
        QCOMPARE(ReadAll(file("locked.vhl")), QByteArray("[Window]\nAlign=0\n"));
    }

    // A cancelled open changes nothing. A file that gives only the hole's Left loads it, and the
    // missing border style falls back to 2, bsSizeable.
    void openCommand() {
        TFormFrame& f = *FormFrame;
        f.Show();
        WriteAll(file("b.vhl"), "[PanelHole]\nLeft=61\n");
        DialogAnswers answers({"", file("b.vhl")});
        f.PPMOpenDialog->Click();
        QVERIFY(f.RecentFiles == nullptr);
        // A file without some keys: they take their defaults.
        f.SetBorderStyle(TFormBorderStyle::bsNone);
        f.PPMOpenDialog->Click();
        QCOMPARE(f.PanelHole->Left(), 61);
        QCOMPARE(f.BorderStyle(), TFormBorderStyle::bsSizeable);
        QCOMPARE(RecentNames(), QStringList{file("b.vhl")});
        QVERIFY(!answers.Asked[0].Save);
        // The open dialog starts in the program's folder too.
        QCOMPARE(QString::fromStdString(answers.Asked[0].InitialDir), Folder->path() + "/");
    }

    // A layout file that is not there or cannot be one: an error box names it,
    // and neither the frame (its modes included) nor the list changes, on
    // screen or in the settings written at exit.
    void unloadableLayoutChangesNothing_data() {
        // Each kind of unloadable file is tried both from the recent item and from the open
        // dialog, with the message each is expected to give.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("fromList"); // the recent item, else the open dialog
        QTest::addColumn<QString>("message");
        const QString missing = " が見つかりません.";
        const QString notLayout = " はレイアウトファイルとして読み込めません.";
        for (const bool fromList : {true, false}) {
            const char* by = fromList ? "recent item: " : "open dialog: ";
            QTest::addRow("%smissing", by) << "missing" << fromList << missing;
            QTest::addRow("%sfolder", by) << "folder" << fromList << notLayout;
            QTest::addRow("%sbinary", by) << "binary" << fromList << notLayout;
            // The 70 MB file and the one just over 1 MiB both begin with a valid section, and both
            // are expected to be refused.
            QTest::addRow("%s70 MB", by) << "huge" << fromList << notLayout;
            QTest::addRow("%stext beyond 1 MiB", by) << "long" << fromList << notLayout;
            QTest::addRow("%spipe", by) << "pipe" << fromList << notLayout;
            if (geteuid() != 0) { // root reads any file
                QTest::addRow("%sno read permission", by) << "locked" << fromList << notLayout;
            }
        }
        // "Enpty" can only be reached from the list, and it reports the missing-file message.
        QTest::newRow("recent item: placeholder") << "placeholder" << true << missing;
    }
    void unloadableLayoutChangesNothing() {
        QFETCH(QString, kind);
        QFETCH(bool, fromList);
        QFETCH(QString, message);
        const QString good = file("good.vhl");
        // For the placeholder row, the "bad" entry is the literal "Enpty" rather than a path.
        QString bad = kind == "placeholder" ? QString("Enpty") : file("x.vhl");
        WriteAll(good, "[PanelHole]\nLeft=61\n");
        if (kind == "folder") {
            QVERIFY(QDir(Folder->path()).mkdir("x.vhl"));
        } else if (kind == "binary") {
            // Fills the file with varying byte values, zero among them, so it is not text.
            QByteArray bytes(1000000, '\0');
            for (int i = 0; i < bytes.size(); ++i) {
                bytes[i] = char(i * 7919LL % 251);
            }
            WriteAll(bad, bytes);
        } else if (kind == "huge" || kind == "long") {
            WriteAll(bad, "[PanelHole]\nLeft=62\n");
            QFile f(bad);
            // resize pads with zero bytes after the valid start. The last byte is then set to a
            // newline. "huge" is 70 << 20 = 73400320 bytes, and "long" is 1048577.
            QVERIFY(f.resize(kind == "huge" ? 70LL << 20 : (1 << 20) + 1));
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(f.size() - 1);
            f.write("\n");
        } else if (kind == "pipe") {
            // A FIFO that nothing writes to.
            QCOMPARE(mkfifo(bad.toLocal8Bit().constData(), 0600), 0);
        } else if (kind == "locked") {
            WriteAll(bad, "[PanelHole]\nLeft=62\n");
            // Mode 0 removes every permission. Rows of this kind are added only when not running
            // as root.
            QCOMPARE(chmod(bad.toLocal8Bit().constData(), 0), 0);
        }
        // The settings give the frame non-default modes and a hole Left of 44, and list the good
        // file first and the bad one second.
        WriteAll(settings(), "[Window]\nFormStyle=3\nBorderStyle=0\n[PanelHole]\nLeft=44\n[Cfg]\n"
                             "FileName1=" +
                                 good.toUtf8() + "\nFileName2=" + bad.toUtf8() + "\nCount=2\n");
        TFormFrame& f = *FormFrame;
        f.Show();
        // Show has read the modes from the settings, so a wrong fallback after the failed load
        // would show in the snapshot.
        QCOMPARE(f.FormStyle(), TFormStyle::fsStayOnTop);
        QCOMPARE(f.BorderStyle(), TFormBorderStyle::bsNone);
        const std::vector<int> before = Snapshot();
        const QStringList list = RecentNames();
        QCOMPARE(list, (QStringList{good, bad}));
        BoxLog log;
        DialogAnswers answers({bad});
        // Opening the menu sets PPM02's Tag to the bad entry's node before the click.
        f.PopupMenuMain->OnPopup(f.PopupMenuMain);
        Dispatch([&] { (fromList ? f.PPM02 : f.PPMOpenDialog)->Click(); });
        QCOMPARE(log.Boxes.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(log.Boxes[0].Kind), QStringLiteral("exception"));
        // The text is the bad name followed by the row's message.
        QCOMPARE(QString::fromStdString(log.Boxes[0].Text), bad + message);
        QCOMPARE(ToList(Snapshot()), ToList(before));
        QCOMPARE(RecentNames(), list);
        // The settings written at exit must still hold the modes from the start, the hole's Left,
        // and the list.
        Application->DestroyForms();
        const TIniFile ini(settings().toStdString());
        QCOMPARE(ini.ReadInteger("Window", "FormStyle", -1), 3);
        QCOMPARE(ini.ReadInteger("Window", "BorderStyle", -1), 0);
        QCOMPARE(ini.ReadInteger("PanelHole", "Left", -1), before[lrHoleLeft]);
        // "Enpty" is not written, so in that row the list is stored with Count 1.
        QCOMPARE(ini.ReadInteger("Cfg", "Count", -1), kind == "placeholder" ? 1 : 2);
        QCOMPARE(QString::fromStdString(ini.ReadString("Cfg", "FileName1", "")), good);
        if (kind != "placeholder") {
            QCOMPARE(QString::fromStdString(ini.ReadString("Cfg", "FileName2", "")), bad);
        }
        // Still one box: writing the settings at exit raised none.
        QCOMPARE(log.Boxes.size(), std::size_t{1});
    }

    void dialogsOfAnInstalledProgram() {
        // A program in a folder the user cannot write (here, one that is not
        // there) keeps its settings in the user's configuration folder, and
        // the dialogs start there too, made on first use.
        testhooks::SetExeName("/no/such/folder/velframe");
        // The environment is saved so it can be restored exactly, unset included.
        const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        // The configuration folder points into the test folder and does not exist yet.
        qputenv("XDG_CONFIG_HOME", Folder->filePath("config").toLocal8Bit());
        // Both dialogs are cancelled. Only their initial folders matter.
        DialogAnswers answers({"", ""});
        FormFrame->PPMSaveDialog->Click();
        FormFrame->PPMOpenDialog->Click();
        // The environment is restored before any check, since a failing QCOMPARE returns at once.
        if (hadConfig) {
            qputenv("XDG_CONFIG_HOME", oldConfig);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
        const QString expected = Folder->filePath("config/velframe/");
        QCOMPARE(answers.Asked.size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(answers.Asked[0].InitialDir), expected);
        QCOMPARE(QString::fromStdString(answers.Asked[1].InitialDir), expected);
        QVERIFY(QFileInfo(expected).isDir());
    }

    // Clicking the third item loads c.vhl, setting the hole's Top to 71, and moves it to the head.
    // The other entries keep their order, and the missing files are not touched.
    void reopenRecent() {
        TFormFrame& f = *FormFrame;
        f.Show();
        WriteAll(file("c.vhl"), "[PanelHole]\nTop=71\n");
        SetRecent({file("a.vhl"), file("b.vhl"), file("c.vhl"), file("d.vhl")});
        f.PopupMenuMain->OnPopup(f.PopupMenuMain);
        f.PPM03->Click();
        QCOMPARE(f.PanelHole->Top(), 71);
        QCOMPARE(RecentNames(),
                 (QStringList{file("c.vhl"), file("a.vhl"), file("b.vhl"), file("d.vhl")}));
        f.PopupMenuMain->OnPopup(f.PopupMenuMain);
        QCOMPARE(f.PPM01->Caption(), std::string("1. c"));
        QCOMPARE(f.PPM02->Caption(), std::string("2. a"));
        QCOMPARE(f.PPM03->Caption(), std::string("3. b"));
    }

    // ---- show and destroy ------------------------------------------------------

    void showLoadsAndDestroySaves() {
        // Show reads the layout and the list from the settings.
        WriteAll(settings(),
                 "[Window]\nBorderStyle=0\n[PanelHole]\nTop=33\nLeft=44\n"
                 "[Cfg]\nFileName1=/l/a.vhl\nFileName2=/l/b.vhl\nCount=2\n[Mine]\nx=1\n");
        FormFrame->Show();
        QCOMPARE(FormFrame->BorderStyle(), TFormBorderStyle::bsNone);
        QCOMPARE(FormFrame->PanelHole->Top(), 33);
        QCOMPARE(FormFrame->PanelHole->Left(), 44);
        QCOMPARE(RecentNames(), (QStringList{"/l/a.vhl", "/l/b.vhl"}));
        // These changes are made only to be replaced by the next Show, which reads the list
        // afresh.
        FormFrame->AddRecentFile("/l/b.vhl");
        FormFrame->PanelHole->SetLeft(55);
        // Shown again: the list is read afresh, the old nodes freed.
        FormFrame->Hide();
        FormFrame->Show();
        QCOMPARE(RecentNames(), (QStringList{"/l/a.vhl", "/l/b.vhl"}));
        FormFrame->AddRecentFile("/l/b.vhl");
        FormFrame->PanelHole->SetLeft(55);
        const std::vector<int> last = Snapshot();
        // Destroying the forms writes the layout and list: /l/b.vhl is first, the hole's Left is
        // 55, and the foreign section is kept.
        Application->DestroyForms();
        const TIniFile ini(settings().toStdString());
        QCOMPARE(ini.ReadInteger("PanelHole", "Left", 0), 55);
        QCOMPARE(ini.ReadInteger("Position", "Width", 0), last[lrWidth]);
        QCOMPARE(ini.ReadInteger("Window", "BorderStyle", -1), 0);
        QCOMPARE(ini.ReadString("Cfg", "FileName1", ""), std::string("/l/b.vhl"));
        QCOMPARE(ini.ReadString("Mine", "x", ""), std::string("1"));
    }

    void firstStartWithoutSettings() {
        FormFrame->SetBounds(0, 0, 800, 600);
        FormFrame->Show();
        // With no settings, the hole's bounds equal 15% of 800 and 600 from the left and top (120,
        // 90), and 70% and 60% of them in size (560 by 360).
        QCOMPARE(FormFrame->PanelHole->BoundsRect(), (TRect{120, 90, 680, 450}));
        QVERIFY(FormFrame->RecentFiles == nullptr);
        // Show does not create the settings file. Only destroying the forms does.
        QVERIFY(!QFile::exists(settings()));
        Application->DestroyForms();
        const TIniFile ini(settings().toStdString());
        QCOMPARE(ini.ReadInteger("PanelHole", "Height", 0), 360);
        // The empty list is written with Count 0.
        QCOMPARE(ini.ReadInteger("Cfg", "Count", -1), 0);
    }

    void destroyWithReadOnlySettings() {
        FormFrame->Show();
        // The list gains an entry, so writing at exit would change the file.
        FormFrame->AddRecentFile("/l/new.vhl");
        const QByteArray before = "[Cfg]\nFileName1=/l/old.vhl\nCount=1\n";
        WriteAll(settings(), before);
        // Mode 0444 makes the settings file read-only, so the write at exit fails.
        QCOMPARE(chmod(settings().toLocal8Bit().constData(), 0444), 0);
        BoxLog log;
        Application->DestroyForms();
        QCOMPARE(log.Boxes.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(log.Boxes[0].Kind), QStringLiteral("exception"));
        // The message names the settings file and ends with a period.
        QCOMPARE(QString::fromStdString(log.Boxes[0].Text), settings() + " に書き込めません.");
        QCOMPARE(ReadAll(settings()), before);
    }
};

// Creates the Qt application object and runs each private slot as a test, with init before it and
// cleanup after it.
QTEST_MAIN(TestLayout)
#include "tst_layout.moc"

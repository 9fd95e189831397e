// The frame's definition and lifecycle, on the offscreen platform.
#include "UnitFrame/UnitFrame.h"
#include "UnitFrameAboutBox/UnitFrameAboutBox.h"
#include "app/Entry.h"
#include "platform/TestHooks.h"
#include "platform/qt/Record.h"

#include <QApplication>
#include <QMenu>
#include <QtTest>

using namespace vel;

namespace {

// Records every box the program would show, for as long as the object lives, and answers each one
// with 1. Copying is deleted because the hook captures this, so only the one object whose
// destructor clears the hook may receive records.
struct BoxLog {
    std::vector<testhooks::TBoxRecord> Boxes;
    BoxLog() {
        testhooks::SetBoxHook([this](const testhooks::TBoxRecord& r) {
            Boxes.push_back(r);
            return 1;
        });
    }
    // Clears the hook so that a later case never pushes into a log that no longer exists.
    ~BoxLog() { testhooks::SetBoxHook(nullptr); }
    BoxLog(const BoxLog&) = delete;
    BoxLog& operator=(const BoxLog&) = delete;
};

// Both the platform record and the window's extended style must agree. A colour key set without
// WS_EX_LAYERED, or the style without a key, does not count as see-through.
bool ColorKeyed() {
    return FormFrame->Record()->ColorKeyed &&
           (GetWindowLongA(FormFrame->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

// The exact texts Show reports when the library or its function cannot be had. showFailures
// compares them byte for byte, in the order they are shown.
const char* const User32Message = "USER32.DLLが読み込めませんでした。";
const char* const ProcMessage = "SetLayeredWindowAttributes()関数のポインタが取得できませんでした。"
                                "Windows2000ではない可能性があります。";

} // namespace

// Every case starts from newly created forms: init builds them and cleanup destroys them, so no
// window state, hook or module count carries from one case to the next.
class TestFrame : public QObject {
    Q_OBJECT

    // Each case gets its own program folder, so no settings file carries over.
    std::unique_ptr<QTemporaryDir> Folder;

private slots:
    // The program name is set before the forms exist, so that anything the frame derives from it
    // points into this case's empty folder. Module counters are reset so that the load and free
    // counts start at zero. The frame is created first, and createAttachesAnchors expects it to be
    // the main form.
    void init() {
        Folder = std::make_unique<QTemporaryDir>();
        testhooks::SetExeName(Folder->filePath("velframe").toStdString());
        testhooks::ResetModules();
        Application->CreateForm(FormFrame);
        Application->CreateForm(FormFrameAboutBox);
    }
    // The forms go first, and only then is the program name cleared.
    void cleanup() {
        Application->DestroyForms();
        testhooks::SetExeName("");
    }

    // The hole takes 15% of the height from the top, 60% of the height, 15% of the width from the
    // left and 70% of the width, each truncated. For 571x427: 427*0.15=64.05→64,
    // 427*0.6=256.2→256, 571*0.15=85.65→85, 571*0.7=399.7→399. For 6x6 the same rules give 0, 3, 0
    // and 4.
    void defaultPlacement_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::newRow("800x600") << 800 << 600 << 90 << 360 << 120 << 560;
        QTest::newRow("571x427 truncates") << 571 << 427 << 64 << 256 << 85 << 399;
        QTest::newRow("tiny") << 6 << 6 << 0 << 3 << 0 << 4;
    }
    void defaultPlacement() {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, top);
        QFETCH(int, height);
        QFETCH(int, left);
        QFETCH(int, width);
        // The pure function is checked first; the shown frame below must then reach the same
        // rectangle through its own layout.
        QCOMPARE(DefaultHolePlacement(w, h), (THolePlacement{top, height, left, width}));
        // The same placement when the frame of that outer size is shown (its
        // smallest size lifted, so that the tiny one can be).
        FormFrame->SetMinClientSize({0, 0});
        FormFrame->SetBounds(0, 0, w, h);
        FormFrame->Show();
        // Confirms that the requested outer width was kept, so the hole rectangle below is
        // measured against the intended size.
        QCOMPARE(FormFrame->Width(), w);
        // The placement is ordered {top, height, left, width}, while TRect is {Left, Top, Right,
        // Bottom}, so the columns are rearranged here.
        QCOMPARE(FormFrame->PanelHole->BoundsRect(),
                 (TRect{left, top, left + width, top + height}));
    }

    // Only the text after the last dot of the file name is replaced with ini, and a name without a
    // dot gets .ini appended. Dots in folder names are ignored.
    void settingsPath_data() {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("ini");
        QTest::newRow("plain") << "/opt/vel/velframe"
                               << "/opt/vel/velframe.ini";
        QTest::newRow("dotted folder") << "/opt/my.dir/velframe"
                                       << "/opt/my.dir/velframe.ini";
        QTest::newRow("extension replaced") << "/opt/vel/frame.bin"
                                            << "/opt/vel/frame.ini";
        QTest::newRow("last dot wins") << "/opt/vel/frame.v2.bin"
                                       << "/opt/vel/frame.v2.ini";
        QTest::newRow("japanese name") << "/opt/ヴェル/動画.app"
                                       << "/opt/ヴェル/動画.ini";
    }
    void settingsPath() {
        QFETCH(QString, exe);
        QFETCH(QString, ini);
        // The path goes through std::string and back, so the Japanese row also checks that UTF-8
        // survives the round trip.
        QCOMPARE(QString::fromStdString(SettingsFilePath(exe.toStdString())), ini);
    }

    // On the first show the hole becomes visible and is keyed with HoleColorKey, without any box.
    // user32.dll is loaded once and freed once within Show, which leaves User32Handle null
    // afterwards.
    void showMakesHoleSeeThrough() {
        BoxLog log;
        QVERIFY(!FormFrame->PanelHole->Visible());
        FormFrame->Show();
        QVERIFY(FormFrame->PanelHole->Visible());
        QVERIFY(ColorKeyed());
        QCOMPARE(FormFrame->Record()->ColorKey, HoleColorKey);
        QVERIFY(log.Boxes.empty());
        QCOMPARE(testhooks::ModuleLoadCount("user32.dll"), 1);
        QCOMPARE(testhooks::ModuleFreeCount("user32.dll"), 1);
        QVERIFY(FormFrame->User32Handle == nullptr);
    }

    // When the library cannot be loaded, both messages appear and nothing is freed. When the
    // library loads but lacks the function, only the second message appears and the library is
    // freed once.
    void showFailures_data() {
        QTest::addColumn<bool>("loadable");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("frees");
        QTest::newRow("no library") << false << QStringList{User32Message, ProcMessage} << 0;
        QTest::newRow("no function") << true << QStringList{ProcMessage} << 1;
    }
    void showFailures() {
        QFETCH(bool, loadable);
        QFETCH(QStringList, messages);
        QFETCH(int, frees);
        testhooks::SetModuleLoadable("user32.dll", loadable);
        // The export is removed in both rows, so the colour-key step fails either way; only the
        // reason differs.
        testhooks::SetExportAvailable("user32.dll", "SetLayeredWindowAttributes", false);
        BoxLog log;
        FormFrame->Show();
        QStringList shown;
        for (const auto& box : log.Boxes) {
            QCOMPARE(QString::fromStdString(box.Kind), QStringLiteral("error"));
            QCOMPARE(QString::fromStdString(box.Caption), QStringLiteral("エラー"));
            shown << QString::fromStdString(box.Text);
        }
        QCOMPARE(shown, messages);
        // The layered style is added all the same, but no colour key is set.
        QVERIFY((GetWindowLongA(FormFrame->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED) != 0);
        QVERIFY(!FormFrame->Record()->ColorKeyed);
        QCOMPARE(testhooks::ModuleFreeCount("user32.dll"), frees);
        QVERIFY(FormFrame->PanelHole->Visible());
        // Destroying the forms here, inside the case, proves that teardown frees no library a
        // second time.
        Application->DestroyForms();
        QCOMPARE(testhooks::ModuleFreeCount("user32.dll"), frees);
    }

    // Shows alternate. Odd shows make the hole see-through; even shows hide the hole and drop the
    // layered style. After three shows, user32.dll has been loaded and freed twice, so only the
    // odd shows load it.
    void showsAlternate() {
        BoxLog log;
        FormFrame->Show();
        QVERIFY(ColorKeyed());
        FormFrame->Hide();
        FormFrame->Show(); // second show: hole hidden, nothing see-through
        QVERIFY(!FormFrame->PanelHole->Visible());
        QVERIFY(!ColorKeyed());
        QVERIFY((GetWindowLongA(FormFrame->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED) == 0);
        // An empty mask means no widget region stands in for the colour key on the plain show.
        QVERIFY(FormFrame->Record()->Widget->mask().isEmpty());
        FormFrame->Hide();
        FormFrame->Show(); // third show: the colour key again
        QVERIFY(FormFrame->PanelHole->Visible());
        QVERIFY(ColorKeyed());
        QCOMPARE(testhooks::ModuleLoadCount("user32.dll"), 2);
        QCOMPARE(testhooks::ModuleFreeCount("user32.dll"), 2);
        Application->DestroyForms();
        QCOMPARE(testhooks::ModuleFreeCount("user32.dll"), 2);
        QVERIFY(log.Boxes.empty());
    }

    // Each strip's Tag holds the address of its own DragAnchor, starting at (0, 0). Sorting the
    // five tags and finding no equal neighbours proves that no two strips share drag state.
    void createAttachesAnchors() {
        QVERIFY(FormFrame != nullptr);
        std::vector<std::intptr_t> tags;
        for (TPanel* strip :
             {FormFrame->PanelHoleTop, FormFrame->PanelHoleTopA, FormFrame->PanelHoleBottom,
              FormFrame->PanelHoleRight, FormFrame->PanelHoleLeft}) {
            QVERIFY(strip->Tag != 0);
            const auto* anchor = reinterpret_cast<const DragAnchor*>(strip->Tag);
            QCOMPARE(anchor->X, 0);
            QCOMPARE(anchor->Y, 0);
            tags.push_back(strip->Tag);
        }
        std::sort(tags.begin(), tags.end());
        QVERIFY(std::adjacent_find(tags.begin(), tags.end()) == tags.end());
        // The about box exists, hidden, by the time the frame is first shown.
        QVERIFY(FormFrameAboutBox != nullptr);
        QVERIFY(!FormFrameAboutBox->Visible());
        QCOMPARE(Application->MainForm(), static_cast<TForm*>(FormFrame));
    }

    // The five strips dock inside the hole. Top is 15 high, TopA takes the 5 rows below it, Bottom
    // takes the last 5 rows, and Left and Right are each 5 wide, filling the height between. For
    // 6x6: side = max(6-25, 0) = 0, so the side strips become empty at y=20 and Bottom is {0, 1,
    // 6, 6}.
    void docking_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("stored 276x201") << 276 << 201;
        QTest::newRow("wide") << 1200 << 700;
        QTest::newRow("smallest drag size") << 6 << 6;
    }
    void docking() {
        QFETCH(int, w);
        QFETCH(int, h);
        TFormFrame& f = *FormFrame;
        f.PanelHole->SetWidth(w);
        f.PanelHole->SetHeight(h);
        QCOMPARE(f.PanelHoleTop->BoundsRect(), (TRect{0, 0, w, 15}));
        QCOMPARE(f.PanelHoleTopA->BoundsRect(), (TRect{0, 15, w, 20}));
        QCOMPARE(f.PanelHoleBottom->BoundsRect(), (TRect{0, h - 5, w, h}));
        const int side = std::max(h - 25, 0);
        QCOMPARE(f.PanelHoleLeft->BoundsRect(), (TRect{0, 20, 5, 20 + side}));
        QCOMPARE(f.PanelHoleRight->BoundsRect(), (TRect{w - 5, 20, w, 20 + side}));
    }

    // Fixed design-time properties: the hole panel's key colour and font, then every strip's
    // parent, cursor, colours and font.
    void strips() {
        const TFormFrame& f = *FormFrame;
        QCOMPARE(f.PanelHole->Color(), HoleColorKey);
        QVERIFY(f.PanelHole->ParentFont());
        QCOMPARE(f.PanelHole->Font()->Name(), std::string("Tahoma"));
        QCOMPARE(f.PanelHole->Font()->Height(), -11);
        // Each strip is paired with the cursor it carries before any hover changes it.
        const std::pair<TPanel*, TCursor> cursors[] = {{f.PanelHoleTop, TCursor::crSizeAll},
                                                       {f.PanelHoleBottom, TCursor::crVSplit},
                                                       {f.PanelHoleLeft, TCursor::crHSplit},
                                                       {f.PanelHoleRight, TCursor::crHSplit},
                                                       {f.PanelHoleTopA, TCursor::crVSplit}};
        for (const auto& [strip, cursor] : cursors) {
            QCOMPARE(strip->Parent(), static_cast<TControl*>(f.PanelHole));
            QCOMPARE(strip->Cursor(), cursor);
            QCOMPARE(strip->Color(), clBlack);
            QCOMPARE(strip->BiDiMode(), TBiDiMode::bdRightToLeftNoAlign);
            QCOMPARE(strip->Font()->Name(), std::string("ＭＳ Ｐゴシック"));
            QCOMPARE(strip->Font()->Charset(), SHIFTJIS_CHARSET);
            QCOMPARE(strip->Font()->Color(), clWhite);
            QCOMPARE(strip->Font()->Height(), -12);
            QCOMPARE(strip->Font()->Size(), 9);
            QVERIFY(strip->Caption().empty());
        }
        QCOMPARE(f.Caption(), std::string("Vel 動画フレーム"));
        QCOMPARE(f.Color(), clBlack);
        QCOMPARE(f.BorderStyle(), TFormBorderStyle::bsSizeable);
        QCOMPARE(f.MMOpenDialog->DefaultExt, std::string(".vhl"));
        QVERIFY(f.MMSaveDialog->DefaultExt.empty());
        QCOMPARE(f.MMOpenDialog->Filter, std::string("Velフレーム設定(*.vhl)|*.vhl"));
        QCOMPARE(f.MMSaveDialog->Filter, f.MMOpenDialog->Filter);
    }

    // Checks the popup's top-level items by identity, caption and order. All of them are visible
    // and unchecked at start.
    void popupMenu() {
        const TFormFrame& f = *FormFrame;
        QCOMPARE(f.PopupMenu(), f.PopupMenuMain);
        QVERIFY(!f.PopupMenuMain->AutoHotkeys);
        const TMenuItem* root = f.PopupMenuMain->Items();
        const std::vector<std::pair<TMenuItem*, const char*>> expected = {
            {f.PPMFile, "ファイル"},
            {f.N5, "-"},
            {f.PPM_OrderTop, "常に前面表示"},
            {f.N1, "-"},
            {f.PPM_FullScreen, "全画面フレーム"},
            {f.PPM_NormalScreen, "通常フレーム"},
            {f.N3, "縁なしフレーム"},
            {f.N2, "-"},
            {f.PPM_Version, "バージョン情報"},
            {f.PPM_URL, "最新Web確認"},
            {f.N4, "-"},
            {f.PPM_FitVideo, "動画に合わせる"},
            {f.N8, "-"},
            {f.PPM_MainExit, "終了(&X)"},
            {f.N6, "-"},
            {f.PPM01, "1."},
            {f.PPM02, "2."},
            {f.PPM03, "3."},
            {f.PPM04, "4."},
            {f.PPM05, "5."},
        };
        // Counting first makes an extra or missing item fail here, instead of indexing past the
        // expected list.
        QCOMPARE(root->Count(), static_cast<int>(expected.size()));
        for (int i = 0; i < root->Count(); ++i) {
            QCOMPARE(root->Items(i), expected[i].first);
            // Both sides become QString from UTF-8, so a mismatch prints readable text.
            QCOMPARE(QString::fromStdString(root->Items(i)->Caption()),
                     QString::fromUtf8(expected[i].second));
            QVERIFY(root->Items(i)->Visible);
            QVERIFY(!root->Items(i)->Checked);
        }
        // N3's caption is not "-", and IsLine is false, so it is a real entry tied to
        // ActionBorderLess.
        QVERIFY(!f.N3->IsLine());
        QCOMPARE(f.N3->Action, f.ActionBorderLess);
        QCOMPARE(f.PPMFile->Count(), 3);
        QCOMPARE(f.PPMFile->Items(0), f.PPMSaveDialog);
        QCOMPARE(f.PPMFile->Items(1)->Caption(), std::string("-"));
        QCOMPARE(f.PPMFile->Items(2), f.PPMOpenDialog);
        QCOMPARE(f.PPMSaveDialog->Caption(), std::string("現在の状態に名前をつけて保存"));
        QCOMPARE(f.PPMOpenDialog->Caption(), std::string("設定を読み込む"));
        const std::vector<TAction*> actions = {f.ActionExit,         f.ActionFullScreen,
                                               f.ActionNormalScreen, f.ActionOrderTop,
                                               f.ActionVersion,      f.ActionBorderLess};
        // The action list must hold exactly these six actions, in this order.
        QCOMPARE(f.ActionListMain->Actions(), actions);
    }

    // The entries the open menu lays out, top to bottom: a separator that Qt
    // collapses gets no place in it.
    void menuKeepsEverySeparator_data() {
        // With no recent files, the menu ends at the N6 separator, which must still get a place.
        // With two files, PPM01 and PPM02 follow it.
        QTest::addColumn<QStringList>("recent");
        QTest::addColumn<QStringList>("tail"); // the last entries shown
        QTest::newRow("empty list") << QStringList{} << QStringList{"PPM_MainExit", "N6"};
        QTest::newRow("two entries") << QStringList{"/l/b.vhl", "/l/a.vhl"}
                                     << QStringList{"PPM_MainExit", "N6", "PPM01", "PPM02"};
    }
    void menuKeepsEverySeparator() {
        QFETCH(QStringList, recent);
        QFETCH(QStringList, tail);
        TFormFrame& f = *FormFrame;
        for (const QString& name : recent) {
            f.AddRecentFile(name.toStdString());
        }
        QStringList shown;
        QStringList subShown;
        // The menu has one entry for each item, in the items' order.
        const auto laidOut = [](const QMenu* Menu, const TMenuItem* Items) {
            QStringList names;
            const QList<QAction*> actions = Menu->actions();
            for (int i = 0; i < actions.size() && i < Items->Count(); ++i) {
                if (!Menu->actionGeometry(actions[i]).isEmpty()) {
                    names << QString::fromStdString(Items->Items(i)->Name);
                }
            }
            return names;
        };
        // Popup returns only once the menu has closed. The inspection is therefore queued as a
        // zero timer that runs inside the menu's loop, records both lists and then closes the
        // menu. If no popup is active, both lists stay empty and the checks below fail.
        QTimer::singleShot(0, qApp, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu != nullptr) {
                shown = laidOut(menu, f.PopupMenuMain->Items());
                // The first top-level action carries the File submenu.
                subShown = laidOut(menu->actions().constFirst()->menu(), f.PPMFile);
                menu->close();
            }
        });
        f.PopupMenuMain->Popup(40, 40);
        // mid keeps just the last tail.size() names, whatever comes before them.
        QCOMPARE(shown.mid(shown.size() - tail.size()), tail);
        // The first eleven entries, separators included, do not depend on the recent list.
        QCOMPARE(shown.first(11),
                 (QStringList{"PPMFile", "N5", "PPM_OrderTop", "N1", "PPM_FullScreen",
                              "PPM_NormalScreen", "N3", "N2", "PPM_Version", "PPM_URL", "N4"}));
        QCOMPARE(subShown, (QStringList{"PPMSaveDialog", "N7", "PPMOpenDialog"}));
    }

    // A '.' is appended unless the last byte sorts at or before '.' itself. ',' (0x2C) and '.'
    // leave the text as it is, while '/' (0x2F) and any Japanese text get the period. An empty
    // message stays empty.
    void exceptionReport_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "cannot write"
                                << "cannot write.";
        QTest::newRow("full stop") << "done."
                                   << "done.";
        QTest::newRow("comma sorts before") << "a,"
                                            << "a,";
        QTest::newRow("slash sorts after") << "path/"
                                           << "path/.";
        QTest::newRow("japanese") << "書き込めません"
                                  << "書き込めません.";
        QTest::newRow("empty") << ""
                               << "";
    }
    void exceptionReport() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        BoxLog log;
        // The box caption is taken from the application title, so the title is set explicitly.
        Application->SetTitle("Vel 動画フレーム");
        Application->ShowException(Exception(message.toStdString()));
        QCOMPARE(log.Boxes.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(log.Boxes[0].Text), shown);
        QCOMPARE(QString::fromStdString(log.Boxes[0].Caption), QStringLiteral("Vel 動画フレーム"));
        QCOMPARE(QString::fromStdString(log.Boxes[0].Kind), QStringLiteral("exception"));
    }

    // RunGuarded returns 0 whether the body throws or not. A thrown int produces a box with empty
    // text, an Exception produces its message with the period, and a normal return produces no
    // box, hence two boxes.
    void entryReportsEscapingExceptions() {
        BoxLog log;
        QCOMPARE(RunGuarded([] { throw 42; }), 0);
        QCOMPARE(RunGuarded([] { throw Exception("broken"); }), 0);
        QCOMPARE(RunGuarded([] {}), 0);
        QCOMPARE(log.Boxes.size(), std::size_t{2});
        QCOMPARE(log.Boxes[0].Text, std::string());
        QCOMPARE(log.Boxes[1].Text, std::string("broken."));
    }

    // EAbort is swallowed without a box; any other Exception from a handler is shown once, period
    // added.
    void handlerErrorsAreReportedAndSilentAbort() {
        BoxLog log;
        Dispatch([] { throw EAbort(); });
        QVERIFY(log.Boxes.empty());
        Dispatch([] { throw Exception("x に書き込めません"); });
        QCOMPARE(log.Boxes.size(), std::size_t{1});
        QCOMPARE(log.Boxes[0].Text, std::string("x に書き込めません."));
    }
};

QTEST_MAIN(TestFrame)
#include "tst_frame.moc"

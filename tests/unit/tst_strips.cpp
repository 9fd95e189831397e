// The strips' handlers driven through Qt's own event delivery on the
// offscreen platform: dragging the hole, and the adjusting look.
#include "UnitFrame/UnitFrame.h"
#include "UnitFrameAboutBox/UnitFrameAboutBox.h"
#include "platform/qt/Record.h"

#include "unit/support/Printers.h"

#include <QtTest>

using namespace vel;

namespace {

// Expected client rectangle once init has set the client size to 800 by 600; TRect reads left,
// top, right, bottom.
const TRect Client{0, 0, 800, 600};
// init places the hole with SetBounds(100, 100, 300, 200), which gives left 100, top 100, right
// 100+300=400, bottom 100+200=300.
const TRect Hole{100, 100, 400, 300};

// Expected caption of PanelHoleTop whenever CheckLook wants captions shown.
const std::string Title = "位置とサイズを設定";
// Expected caption of PanelHole whenever CheckLook wants captions shown.
const std::string Adjusting = "調整中";

// Normal has black strips and no captions, Adjusting has navy strips, the colour key on the form
// and both captions, and AfterDoubleClick has black strips that still carry the captions.
enum class Look { Normal, Adjusting, AfterDoubleClick };

// The offscreen platform cannot shape a window and says so each time.
QtMessageHandler PreviousHandler = nullptr;
// Passes every message on to the handler that was installed before, except the mask warning.
// initTestCase must store PreviousHandler before any message arrives, because it is called without
// being checked.
void QuietMaskWarnings(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    if (!Text.contains(QLatin1String("does not support setting window masks"))) {
        PreviousHandler(Type, Context, Text);
    }
}

// What a grab of the window shows as not see-through: the slow way.
QRegion PaintedRegion(QWidget* Window, QRgb Key) {
    // Converting to RGB32 lets each pixel be read as a QRgb, so masking with 0xFFFFFF leaves only
    // the colour to compare against Key.
    const QImage image = Window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRegion out;
    // Each row adds its runs of non-key pixels as one-pixel-high rectangles. For example, key
    // pixels at x 0..9 and other colours at 10..19 add QRect(10, y, 10, 1), and QRegion merges the
    // rows.
    for (int y = 0; y < image.height(); ++y) {
        // Reading the scan line as QRgb is only valid because the image was converted to RGB32
        // above.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            if ((row[x] & 0xFFFFFFU) == Key) {
                ++x;
                continue;
            }
            const int start = x;
            // The run stops at the first key pixel or at the row's end, so x never passes the
            // width.
            while (x < image.width() && (row[x] & 0xFFFFFFU) != Key) {
                ++x;
            }
            out += QRect(start, y, x - start, 1);
        }
    }
    return out;
}

} // namespace

// Every test gets new forms from init and loses them in cleanup, so no state left by one test
// reaches the next.
class TestStrips : public QObject {
    Q_OBJECT

    QWindow* FrameWindow() const { return FormFrame->Record()->Widget->windowHandle(); }

    // The pointer, at a point of the frame's client area.
    void MoveTo(int X, int Y) { QTest::mouseMove(FrameWindow(), QPoint(X, Y)); }
    // Points are in the frame's client coordinates and are sent with no keyboard modifiers.
    void Press(int X, int Y, Qt::MouseButton B = Qt::LeftButton) {
        QTest::mousePress(FrameWindow(), B, {}, QPoint(X, Y));
    }
    void Release(int X, int Y, Qt::MouseButton B = Qt::LeftButton) {
        QTest::mouseRelease(FrameWindow(), B, {}, QPoint(X, Y));
    }

    // The hole's bounds in the frame's client coordinates, in the same form as Hole.
    static TRect HoleRect() { return FormFrame->PanelHole->BoundsRect(); }

    // The order counts: the digits in looks_data index into this list, so 0 is top, 1 bottom, 2
    // left, 3 right and 4 TopA.
    static std::vector<TPanel*> Strips() {
        const TFormFrame& f = *FormFrame;
        return {f.PanelHoleTop, f.PanelHoleBottom, f.PanelHoleLeft, f.PanelHoleRight,
                f.PanelHoleTopA};
    }

    // Navy strips and the colour key on the form appear only in Adjusting. Captions appear in both
    // Adjusting and AfterDoubleClick, and only on PanelHoleTop and PanelHole.
    static void CheckLook(Look L) {
        const TFormFrame& f = *FormFrame;
        const TColor strips = L == Look::Adjusting ? clNavy : clBlack;
        for (TPanel* strip : Strips()) {
            QCOMPARE(strip->Color(), strips);
        }
        QCOMPARE(f.Color(), L == Look::Adjusting ? HoleColorKey : clBlack);
        const bool shown = L != Look::Normal;
        QCOMPARE(f.PanelHoleTop->Caption(), shown ? Title : std::string());
        QCOMPARE(f.PanelHole->Caption(), shown ? Adjusting : std::string());
        for (TPanel* strip :
             {f.PanelHoleBottom, f.PanelHoleLeft, f.PanelHoleRight, f.PanelHoleTopA}) {
            QVERIFY(strip->Caption().empty());
        }
    }

private slots:
    // The handler is installed once for the whole run, and the one it replaces is kept for
    // forwarding.
    void initTestCase() { PreviousHandler = qInstallMessageHandler(QuietMaskWarnings); }

    void init() {
        // The about box is created here too, so each test begins with both forms.
        Application->CreateForm(FormFrame);
        Application->CreateForm(FormFrameAboutBox);
        FormFrame->SetClientWidth(800);
        FormFrame->SetClientHeight(600);
        FormFrame->Show();
        // Mouse events need the window's QWindow, and that exists only once the window has been
        // exposed.
        QVERIFY(QTest::qWaitForWindowExposed(FormFrame->Record()->Widget));
        FormFrame->PanelHole->SetBounds(100, 100, 300, 200);
        QCOMPARE(FormFrame->ClientRect(), Client);
        // Parks the pointer away from the hole and its strips, so every test starts from the
        // normal look.
        MoveTo(10, 10);
        CheckLook(Look::Normal);
    }
    void cleanup() {
        // Leave no button held for the next test.
        if (GetKeyState(VK_LBUTTON) < 0) {
            Release(10, 10);
        }
        Application->DestroyForms();
    }

    // Positions near (150, 107) lie on PanelHoleTop. The presses here are Qt events, and
    // GetKeyState must follow them.
    void buttonStateFollowsEvents() {
        QCOMPARE(GetKeyState(VK_LBUTTON), SHORT{0});
        Press(150, 107);
        QVERIFY(GetKeyState(VK_LBUTTON) < 0);
        Release(150, 107);
        QCOMPARE(GetKeyState(VK_LBUTTON), SHORT{0});
        // (The right button opens the popup menu.)
        Press(150, 107, Qt::MiddleButton);
        // The middle button is tracked on its own, so the left button still reads as up.
        QVERIFY(GetKeyState(VK_MBUTTON) < 0);
        QCOMPARE(GetKeyState(VK_LBUTTON), SHORT{0});
        Release(150, 107, Qt::MiddleButton);
    }

    void placementOfTheHole() {
        WINDOWPLACEMENT wp{};
        // The length must equal the structure's size. Setting it to 40 further down makes both
        // calls fail.
        wp.length = sizeof(WINDOWPLACEMENT);
        const HWND hole = FormFrame->PanelHole->Handle();
        QCOMPARE(GetWindowPlacement(hole, &wp), BOOL{1});
        QCOMPARE(wp.rcNormalPosition, Hole);
        int resizes = 0;
        // Worked example: the new placement is 60..310 high, so the height is 250, and the bottom
        // strip's top is 250-5=245 inside the hole.
        FormFrame->PanelHole->OnResize = [&](TObject*) {
            ++resizes;
            // The new size is in place when the notice comes.
            QCOMPARE(FormFrame->PanelHole->Height(), 250);
            QCOMPARE(FormFrame->PanelHoleBottom->Top(), 245);
        };
        wp.rcNormalPosition = {50, 60, 450, 310};
        QCOMPARE(SetWindowPlacement(hole, &wp), BOOL{1});
        QCOMPARE(HoleRect(), (TRect{50, 60, 450, 310}));
        QCOMPARE(resizes, 1);
        // The size stays 400 by 250, so only the position changes and OnResize is not called
        // again.
        wp.rcNormalPosition = {70, 80, 470, 330}; // moved only: no notice
        QCOMPARE(SetWindowPlacement(hole, &wp), BOOL{1});
        QCOMPARE(resizes, 1);
        QVERIFY(FormFrame->PanelHole->Visible());
        wp.length = 40;
        QCOMPARE(GetWindowPlacement(hole, &wp), BOOL{0});
        QCOMPARE(SetWindowPlacement(hole, &wp), BOOL{0});
    }

    void cornerDragFromBottomRightEnd() {
        TFormFrame& f = *FormFrame;
        // Relative to the hole, (398, 297) is x 298 of 300 inside the bottom strip, which runs
        // from y 295 to 300.
        MoveTo(398, 297); // the bottom strip's right end
        QCOMPARE(f.PanelHoleBottom->Cursor(), TCursor::crSizeNWSE);
        QCOMPARE(f.PanelHoleBottom->Record()->Widget->cursor().shape(), Qt::SizeFDiagCursor);
        Press(398, 297);
        MoveTo(450, 350);
        // The dragged edges go to the pointer itself, not by its travel: right becomes 450 and
        // bottom becomes 350.
        QCOMPARE(HoleRect(), (TRect{100, 100, 450, 350}));
        QCOMPARE(f.PanelHoleBottom->BoundsRect(), (TRect{0, 245, 350, 250}));
        // The caption size is the hole height divided by 5, here 250/5=50.
        QCOMPARE(f.PanelHole->Font()->Size(), 250 / 5);
        // Past the frame's edge the pointer still belongs to the strip; the
        // hole waits and follows once the pointer is back inside.
        QTest::ignoreMessage(QtWarningMsg,
                             "Mouse event at 500, 640 occurs outside target window (800x600).");
        MoveTo(500, 640);
        QCOMPARE(HoleRect(), (TRect{100, 100, 450, 350}));
        MoveTo(520, 400);
        QCOMPARE(HoleRect(), (TRect{100, 100, 520, 400}));
        Release(520, 400);
        // After the release, hovering over the middle of the strip shows the plain vertical cursor
        // and drags nothing.
        MoveTo(300, 397); // hovering again moves nothing
        QCOMPARE(HoleRect(), (TRect{100, 100, 520, 400}));
        QCOMPARE(f.PanelHoleBottom->Cursor(), TCursor::crSizeNS);
    }

    void pressBeforeAnyHoverMovesOnlyTheBottom() {
        TFormFrame& f = *FormFrame;
        // The hole comes to lie under a resting pointer.
        MoveTo(650, 500);
        // This makes the hole {400, 300, 652, 503}, so the bottom strip spans y 498..503 under the
        // resting pointer at (650, 500), which is near the strip's right end.
        f.PanelHole->SetBounds(400, 300, 252, 203);
        QCOMPARE(f.PanelHoleBottom->Cursor(), TCursor::crVSplit);
        Press(650, 500);
        MoveTo(700, 550);
        // With no hover there to choose the corner, only the bottom follows the pointer; right
        // stays at 652.
        QCOMPARE(HoleRect(), (TRect{400, 300, 652, 550}));
    }

    void titleDragMovesByThePointer() {
        TFormFrame& f = *FormFrame;
        Press(150, 107);
        // The press stores the pointer's offset inside the strip in Tag: 150-100=50 and 107-100=7.
        const auto* anchor = reinterpret_cast<const DragAnchor*>(f.PanelHoleTop->Tag);
        QCOMPARE(anchor->X, 50);
        QCOMPARE(anchor->Y, 7);
        MoveTo(180, 127);
        // Left is 180-50=130 and top is 127-7=120, and the size of 300 by 200 is kept.
        QCOMPARE(HoleRect(), (TRect{130, 120, 430, 320}));
        MoveTo(-20, 127); // outside: refused
        QCOMPARE(HoleRect(), (TRect{130, 120, 430, 320}));
        MoveTo(60, 130); // back inside: catches up at once
        // Left is 60-50=10 and top is 130-7=123. The anchor is unchanged, so the jump comes
        // straight from the current pointer.
        QCOMPARE(HoleRect(), (TRect{10, 123, 310, 323}));
        QCOMPARE(anchor->X, 50);
        QCOMPARE(anchor->Y, 7);
        QCOMPARE(f.PanelHoleTop->Cursor(), TCursor::crSizeAll);
        Release(60, 130);
    }

    void topEdgeFirstStepPullsTheEdgeDown() {
        // y 117 lies on PanelHoleTopA. A sideways step of one pixel already sets the top edge to
        // the pointer's y, 117.
        Press(200, 117);
        MoveTo(201, 117);
        QCOMPARE(HoleRect(), (TRect{100, 117, 400, 300}));
    }

    void minimumSizeStopsTheDrag() {
        MoveTo(250, 297);
        Press(250, 297);
        // The bottom is dragged upward one pixel at a time, to above the hole's own top.
        for (int y = 297; y >= 90; --y) {
            MoveTo(250, y);
        }
        // The height stops at 6; the font size is 6/5=1 and the bottom strip sits at 6-5=1.
        QCOMPARE(HoleRect(), (TRect{100, 100, 400, 106}));
        QCOMPARE(FormFrame->PanelHole->Font()->Size(), 1);
        QCOMPARE(FormFrame->PanelHoleBottom->BoundsRect(), (TRect{0, 1, 300, 6}));
    }

    void otherButtonsMoveNothing() {
        MoveTo(398, 297);
        Press(398, 297, Qt::MiddleButton);
        MoveTo(450, 350);
        Release(450, 350, Qt::MiddleButton);
        QCOMPARE(HoleRect(), Hole);
        Press(150, 107, Qt::MiddleButton);
        MoveTo(180, 127);
        Release(180, 127, Qt::MiddleButton);
        QCOMPARE(HoleRect(), Hole);
        const auto* anchor = reinterpret_cast<const DragAnchor*>(FormFrame->PanelHoleTop->Tag);
        // No left press happened, so the anchor still holds zeros.
        QCOMPARE(anchor->X, 0);
        QCOMPARE(anchor->Y, 0);
    }

    // ---- the adjusting look ---------------------------------------------------

    void looks_data() {
        // The events are pairs of a letter and a strip digit. The loop in looks reads them two at
        // a time and ignores a lone trailing character.
        QTest::addColumn<QString>("events"); // Enter, Leave, Double-click; strip by index
        QTest::addColumn<int>("look");
        QTest::newRow("at start") << "" << int(Look::Normal);
        QTest::newRow("enter") << "E0" << int(Look::Adjusting);
        QTest::newRow("enter, leave") << "E3L3" << int(Look::Normal);
        QTest::newRow("straight onto a neighbour") << "E0L0E4" << int(Look::Adjusting);
        QTest::newRow("double-click while adjusting") << "E0D0" << int(Look::AfterDoubleClick);
        QTest::newRow("double-click, then leave") << "E0D0L0" << int(Look::Normal);
        QTest::newRow("double-click, then enter") << "E0D0E1" << int(Look::Adjusting);
        QTest::newRow("double-click from the normal look") << "D0" << int(Look::Normal);
        QTest::newRow("leave from the normal look") << "L2" << int(Look::Normal);
        QTest::newRow("enter twice") << "E1E2" << int(Look::Adjusting);
    }
    void looks() {
        QFETCH(QString, events);
        QFETCH(int, look);
        TFormFrame& f = *FormFrame;
        // The handlers are called directly, not through Qt events. Any letter other than E or L is
        // a double-click on PanelHoleTop, but the digit must still be a valid index for at().
        for (int i = 0; i + 1 < events.size(); i += 2) {
            TPanel* strip = Strips().at(static_cast<std::size_t>(events[i + 1].digitValue()));
            switch (events[i].toLatin1()) {
            case 'E':
                strip->OnMouseEnter(strip);
                break;
            case 'L':
                strip->OnMouseLeave(strip);
                break;
            default:
                f.PanelHoleTop->OnDblClick(f.PanelHoleTop);
                break;
            }
        }
        CheckLook(static_cast<Look>(look));
        // Only the colours and captions change, never the hole or the font's face.
        QCOMPARE(HoleRect(), Hole);
        QCOMPARE(f.PanelHole->Font()->Name(), std::string("Tahoma"));
        QCOMPARE(f.PanelHoleTop->Font()->Height(), -12);
        // Whatever the look, the window's shape is exactly what is not painted
        // in the colour key.
        QCoreApplication::sendPostedEvents();
        QWidget* w = f.Record()->Widget;
        // qRgb includes full alpha, so it is masked to match the masked pixels in PaintedRegion.
        const QRegion painted = PaintedRegion(w, qRgb(254, 255, 255) & 0xFFFFFFU);
        // The xor holds the pixels that are in one region but not the other, so it is empty only
        // when the two regions are equal.
        const QRegion differ = w->mask().xored(painted);
        QVERIFY2(differ.isEmpty(),
                 qPrintable(QStringLiteral("%1 rectangles differ, the first near (%2, %3)")
                                .arg(differ.rectCount())
                                .arg(differ.boundingRect().x())
                                .arg(differ.boundingRect().y())));
    }

    void captionFollowsTheHoleHeight() {
        TFormFrame& f = *FormFrame;
        // Entering sets the size from the height as it is, resize or not.
        f.PanelHole->Font()->SetHeight(-11);
        // Entering sets the size from the current height, 200/5=40, even though no resize
        // happened.
        f.PanelHoleLeft->OnMouseEnter(f.PanelHoleLeft);
        QCOMPARE(f.PanelHole->Font()->Size(), 40);
        QCOMPARE(f.PanelHole->Font()->Height(), -53);
        f.PanelHole->SetHeight(205);
        // 205/5=41, rounded down.
        QCOMPARE(f.PanelHole->Font()->Size(), 41);
        f.PanelHoleLeft->OnMouseLeave(f.PanelHoleLeft);
        QCOMPARE(f.PanelHole->Font()->Size(), 41);  // leaving keeps it
        f.PanelHole->SetHeight(4);                  // in every look
        // 4/5=0, and height 0 leaves the choice to the font system.
        QCOMPARE(f.PanelHole->Font()->Height(), 0); // the font system's default height
        f.PanelHole->SetWidth(250);                 // a change of width alone
        QCOMPARE(f.PanelHole->Font()->Height(), 0);
        // The strips keep their own font.
        for (TPanel* strip : Strips()) {
            QCOMPARE(strip->Font()->Height(), -12);
        }
    }

    void pointerOverTheStrips() {
        // Each strip's handlers are wrapped so they log the strip's name and then call the frame's
        // own handlers.
        QStringList log;
        for (TPanel* strip : Strips()) {
            strip->OnMouseEnter = [&log, strip](TObject* S) {
                log << QStringLiteral("enter ") + QString::fromStdString(strip->Name);
                FormFrame->PanelHoleTopMouseEnter(S);
            };
            strip->OnMouseLeave = [&log, strip](TObject* S) {
                log << QStringLiteral("leave ") + QString::fromStdString(strip->Name);
                FormFrame->PanelHoleTopMouseLeave(S);
            };
        }
        MoveTo(200, 107);
        CheckLook(Look::Adjusting);
        // Moving from the title strip onto TopA must log the leave before the enter, and the look
        // must stay Adjusting throughout.
        MoveTo(200, 117); // straight onto the top edge strip
        CheckLook(Look::Adjusting);
        QCOMPARE(log,
                 (QStringList{"enter PanelHoleTop", "leave PanelHoleTop", "enter PanelHoleTopA"}));
        MoveTo(200, 200); // into the hole
        CheckLook(Look::Normal);
        log.clear();

        // The pressed strip keeps the pointer: the look stays while the
        // pointer runs ahead of the edge, and ends when the button is released.
        MoveTo(250, 297);
        Press(250, 297);
        // The pressed strip keeps the pointer, so the bottom edge follows to y 360 and no leave is
        // logged until the release.
        MoveTo(250, 330);
        MoveTo(250, 360);
        QCOMPARE(HoleRect(), (TRect{100, 100, 400, 360}));
        CheckLook(Look::Adjusting);
        Release(250, 360);
        CheckLook(Look::Normal);
        QCOMPARE(log, (QStringList{"enter PanelHoleBottom", "leave PanelHoleBottom"}));

        log.clear();
        // The double-click keeps the captions but drops the navy look, and the hole does not move.
        QTest::mouseDClick(FrameWindow(), Qt::LeftButton, {}, QPoint(200, 107));
        CheckLook(Look::AfterDoubleClick);
        QCOMPARE(HoleRect(), (TRect{100, 100, 400, 360}));
        // y 80 lies above the hole, so leaving the top strip restores the normal look.
        MoveTo(200, 80);
        CheckLook(Look::Normal);
        QCOMPARE(log, (QStringList{"enter PanelHoleTop", "leave PanelHoleTop"}));
    }
};

QTEST_MAIN(TestStrips)
#include "tst_strips.moc"

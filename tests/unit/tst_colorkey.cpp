// The see-through region computed from the controls must be exactly the set
// of pixels not painted in the colour key, as read back from a grab of the window.
#include "UnitFrame/UnitFrame.h"
#include "platform/TestHooks.h"
#include "platform/qt/ColorKey.h"
#include "platform/qt/Record.h"

#include <QtTest>

using namespace vel;

namespace {

// The slow reference: grab the window and keep every pixel not in the key colour.
QRegion ReferenceRegion() {
    // Converting to RGB32 makes each pixel one QRgb. Each row then adds every run of pixels not in
    // the key colour as a rectangle one pixel high. The top byte is masked off, so alpha never
    // affects the comparison.
    const QImage image =
        FormFrame->Record()->Widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb key = qRgb(0xFE, 0xFF, 0xFF);
    QRegion region;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            while (x < image.width() && (row[x] & 0xFFFFFFU) == (key & 0xFFFFFFU)) {
                ++x;
            }
            const int start = x;
            while (x < image.width() && (row[x] & 0xFFFFFFU) != (key & 0xFFFFFFU)) {
                ++x;
            }
            if (x > start) {
                region += QRect(start, y, x - start, 1);
            }
        }
    }
    return region;
}

// Lists at most six rectangles and then an ellipsis, which keeps a failure message short.
QString Describe(const QRegion& Region) {
    QStringList parts;
    for (const QRect& r : Region) {
        parts << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        if (parts.size() == 6) {
            parts << QStringLiteral("…");
            break;
        }
    }
    return parts.join(QStringLiteral("; "));
}

// Colours the strips and the form and sets or clears both captions. The hole's font size follows
// its height: a 300-pixel hole gets 60, and a hole 4 pixels high gets 0.
void SetLook(TColor Frame, TColor Strips, bool Captions) {
    TFormFrame& f = *FormFrame;
    for (TPanel* strip :
         {f.PanelHoleTop, f.PanelHoleBottom, f.PanelHoleLeft, f.PanelHoleRight, f.PanelHoleTopA}) {
        strip->SetColor(Strips);
    }
    f.SetColor(Frame);
    f.PanelHoleTop->SetCaption(Captions ? "位置とサイズを設定" : "");
    f.PanelHole->Font()->SetSize(f.PanelHole->Height() / 5);
    f.PanelHole->SetCaption(Captions ? "調整中" : "");
}

} // namespace

class TestColorKey : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Module state is reset and the form is shown at 640 × 480 before each test, so every row
        // starts from the same look.
        testhooks::ResetModules();
        Application->CreateForm(FormFrame);
        FormFrame->SetBounds(0, 0, 640, 480);
        FormFrame->Show();
    }
    void cleanup() { Application->DestroyForms(); }

    void matchesGrab_data() {
        QTest::addColumn<QRect>("hole");
        // Look 0 keeps the colours as created. Look 1 paints the frame in HoleColorKey with navy
        // strips; look 2 paints both black. Looks 1 and 2 both set the captions.
        QTest::addColumn<int>("look"); // 0 normal, 1 adjusting, 2 after a double-click
        const QRect normal(96, 72, 448, 288);
        QTest::newRow("default place") << normal << 0;
        QTest::newRow("adjusting") << normal << 1;
        QTest::newRow("after double-click") << normal << 2;
        // These rows cover a hole partly outside the client area, a 6 × 6 hole, a caption wider
        // than its hole, a hole too short for a font size above 0, and a hole filling the whole
        // client area.
        QTest::newRow("partly outside, adjusting") << QRect(-120, 300, 400, 260) << 1;
        QTest::newRow("smallest hole, adjusting") << QRect(200, 200, 6, 6) << 1;
        QTest::newRow("caption wider than hole") << QRect(50, 40, 90, 420) << 1;
        QTest::newRow("caption font default size") << QRect(300, 100, 300, 4) << 1;
        QTest::newRow("whole client, adjusting") << QRect(0, 0, 640, 480) << 1;
    }
    void matchesGrab() {
        QFETCH(QRect, hole);
        QFETCH(int, look);
        TFormFrame& f = *FormFrame;
        f.PanelHole->SetBounds(hole.x(), hole.y(), hole.width(), hole.height());
        if (look == 1) {
            SetLook(HoleColorKey, clNavy, true);
        } else if (look == 2) {
            SetLook(clBlack, clBlack, true);
        }
        const QRegion computed = ComputeColorKeyRegion(*f.Record());
        const QRegion reference = ReferenceRegion();
        // The symmetric difference is empty only when both regions hold exactly the same pixels;
        // the message lists where they differ.
        QVERIFY2((computed ^ reference).isEmpty(),
                 qPrintable(QStringLiteral("differ at: ") + Describe(computed ^ reference)));
        // The shape is set once the loop has run, from the same computation.
        QCoreApplication::processEvents();
        QVERIFY((f.Record()->Widget->mask() ^ reference).isEmpty());
    }

    void captionsAreDrawn() {
        // The adjusting look leaves strips and both captions, nothing of the frame.
        TFormFrame& f = *FormFrame;
        // The hole spans 100..500 by 100..400. The rectangle checked below spans 106..494 by
        // 121..394, inside the hole's interior.
        f.PanelHole->SetBounds(100, 100, 400, 300);
        SetLook(HoleColorKey, clNavy, true);
        const QRegion shape = ComputeColorKeyRegion(*f.Record());
        QVERIFY(!shape.contains(QPoint(10, 10)));  // frame
        QVERIFY(shape.contains(QPoint(102, 102))); // title strip
        QVERIFY(shape.contains(QPoint(102, 250))); // left strip
        const QRegion caption = shape & QRect(106, 121, 388, 273);
        QVERIFY2(!caption.isEmpty(), "the hole's caption shows");
        f.PanelHole->SetCaption("");
        // Once the hole's caption is cleared, nothing in that rectangle stays painted.
        QVERIFY((ComputeColorKeyRegion(*f.Record()) & QRect(106, 121, 388, 273)).isEmpty());
    }

    void alphaBlendLeavesNothingSeeThrough() {
        TFormFrame& f = *FormFrame;
        // The mask is set only after the event loop has run. Turning alpha blending on clears it
        // at once; turning it off again restores no mask, even after events, and leaves the window
        // without WS_EX_LAYERED.
        QCoreApplication::processEvents();
        QVERIFY(!f.Record()->Widget->mask().isEmpty());
        f.SetAlphaBlend(true);
        QVERIFY(f.Record()->Widget->mask().isEmpty());
        f.SetAlphaBlend(false);
        QCoreApplication::processEvents();
        QVERIFY(f.Record()->Widget->mask().isEmpty());
        QVERIFY((GetWindowLongA(f.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED) == 0);
    }

    void changesAreCoalesced() {
        // Many changes in one handler: one shape update when the loop turns.
        TFormFrame& f = *FormFrame;
        // Events are processed first so no earlier update is pending. The four setters only mark
        // ShapeDirty, and one turn of the loop clears the flag and applies the final place. There,
        // (100,100) lies inside the moved hole and is see-through, while (12,22), two pixels in
        // from its corner, is in the strips and stays painted.
        QCoreApplication::processEvents();
        f.PanelHole->SetLeft(10);
        f.PanelHole->SetTop(20);
        f.PanelHole->SetWidth(300);
        f.PanelHole->SetHeight(200);
        QVERIFY(f.Record()->ShapeDirty);
        QCoreApplication::processEvents();
        QVERIFY(!f.Record()->ShapeDirty);
        QVERIFY(!f.Record()->Widget->mask().contains(QPoint(100, 100)));
        QVERIFY(f.Record()->Widget->mask().contains(QPoint(12, 22)));
    }
};

QTEST_MAIN(TestColorKey)
#include "tst_colorkey.moc"

// The window shape that the X server builds for the frame, in-process on a
// private X server: it must be exactly what the controls paint in colours
// other than the key, in every look and for holes of every size and place,
// captions cut off by the hole or the frame included.
#include "UnitFrame/UnitFrame.h"
#include "harness/XServer.h"
#include "platform/qt/ColorKey.h"
#include "platform/qt/Widgets.h"

#include <QApplication>
#include <QtTest>

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

using namespace vel;

namespace {

xharness::XServer* Server = nullptr;

QRegion ServerShape() {
    // A round trip on the program's own connection: the server has then handled
    // every shape request sent before, whatever this process's other connection asks.
    xcb_connection_t* c =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    QRegion region;
    const auto w = static_cast<xharness::XWindow>(FormFrame->Record()->Widget->winId());
    for (const xharness::Rect& r : Server->ShapeRects(w)) {
        region += QRect(r.X, r.Y, r.W, r.H);
    }
    return region;
}

} // namespace

class TestX11Shape : public QObject {
    Q_OBJECT

private slots:
    void init() {
        Application->CreateForm(FormFrame);
        FormFrame->SetBorderStyle(TFormBorderStyle::bsNone);
        FormFrame->SetClientWidth(900);
        FormFrame->SetClientHeight(700);
        FormFrame->Show();
        QVERIFY(QTest::qWaitForWindowExposed(FormFrame->Record()->Widget));
    }
    void cleanup() { Application->DestroyForms(); }

    void shapeMatchesControls_data() {
        QTest::addColumn<QString>("look"); // n normal, a adjusting, d after a double-click
        QTest::addColumn<QRect>("hole");
        for (const char* look : {"n", "a", "d"}) {
            const QString l = QString::fromLatin1(look);
            QTest::newRow(qPrintable(l + " default")) << l << QRect(135, 105, 630, 420);
            QTest::newRow(qPrintable(l + " large caption")) << l << QRect(20, 10, 860, 680);
            // The caption is wider than the hole: cut to it.
            QTest::newRow(qPrintable(l + " narrow")) << l << QRect(300, 40, 60, 600);
            // Partly outside the frame: cut to the client area.
            QTest::newRow(qPrintable(l + " off the edge")) << l << QRect(-200, 400, 500, 500);
            QTest::newRow(qPrintable(l + " smallest")) << l << QRect(50, 50, 6, 6);
        }
    }
    void shapeMatchesControls() {
        QFETCH(QString, look);
        QFETCH(QRect, hole);
        TFormFrame& f = *FormFrame;
        f.PanelHole->SetBounds(hole.x(), hole.y(), hole.width(), hole.height());
        if (look != QLatin1String("n")) {
            f.PanelHoleTopMouseEnter(f.PanelHoleTop);
        }
        if (look == QLatin1String("d")) {
            f.PanelHoleTopDblClick(f.PanelHoleTop);
        }
        QCoreApplication::sendPostedEvents(f.Record()->Widget, FormWidget::ShapeEvent);
        const QRegion expected = ComputeColorKeyRegion(*f.Record());
        QVERIFY(!expected.isEmpty());
        const QRegion differ = ServerShape().xored(expected);
        QVERIFY2(differ.isEmpty(),
                 qPrintable(QStringLiteral("%1 rectangles differ, the first near (%2, %3)")
                                .arg(differ.rectCount())
                                .arg(differ.boundingRect().x())
                                .arg(differ.boundingRect().y())));
    }

    void shapeFollowsDragSteps() {
        // Many shapes one after another, as a drag gives them, each exact.
        TFormFrame& f = *FormFrame;
        f.PanelHole->SetBounds(135, 105, 630, 420);
        f.PanelHoleTopMouseEnter(f.PanelHoleTop);
        for (int i = 0; i < 60; ++i) {
            f.PanelHole->SetBounds(135 + i, 105, 630 - 3 * i, 420 - 5 * i);
            QCoreApplication::sendPostedEvents(f.Record()->Widget, FormWidget::ShapeEvent);
            QVERIFY2(ServerShape().xored(ComputeColorKeyRegion(*f.Record())).isEmpty(),
                     qPrintable(QStringLiteral("step %1").arg(i)));
        }
    }
};

int main(int argc, char** argv) {
    xharness::XServer server;
    Server = &server;
    setenv("DISPLAY", server.DisplayName().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    Application->Initialize();
    TestX11Shape test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11_shape.moc"

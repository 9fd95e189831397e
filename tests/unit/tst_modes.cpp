// The popup menu's mode commands, exit and the version command, on the
// offscreen platform: what they set, and that the window is changed in place.
#include "UnitFrame/UnitFrame.h"
#include "UnitFrameAboutBox/UnitFrameAboutBox.h"
#include "platform/qt/Record.h"

#include <QApplication>
#include <QWindow>
#include <QtTest>

using namespace vel;

Q_DECLARE_METATYPE(vel::TFormStyle)

namespace {

QWidget* FrameWidget() {
    return FormFrame->Record()->Widget;
}

// What must not change when a mode changes: the window itself, its place
// and its see-through shape.
struct WindowSnapshot {
    WId Id;
    QWindow* Handle;
    QPoint Pos;
    QRegion Shape;
    bool Visible;
};

WindowSnapshot Snapshot() {
    QWidget* w = FrameWidget();
    return {w->winId(), w->windowHandle(), w->pos(), w->mask(), w->isVisible()};
}

void ShowFrame() {
    FormFrame->SetBounds(40, 30, 600, 400);
    FormFrame->Show();
    QCoreApplication::processEvents(); // the shape is set at the next turn of the loop
}

} // namespace

class TestModes : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Each case starts from the designed frame, not from a layout a case before left.
        QFile::remove(QString::fromStdString(SettingsFilePath(Application->ExeName())));
        Application->CreateForm(FormFrame);
        Application->CreateForm(FormFrameAboutBox);
    }
    void cleanup() { Application->DestroyForms(); }

    void commandsAreBound() {
        const TFormFrame& f = *FormFrame;
        for (const TAction* a : {f.ActionExit, f.ActionFullScreen, f.ActionNormalScreen,
                                 f.ActionOrderTop, f.ActionVersion, f.ActionBorderLess}) {
            QVERIFY2(a->OnExecute != nullptr, a->Name.c_str());
            QVERIFY(!a->Checked);
        }
        QVERIFY(f.PPM_URL->OnClick != nullptr);
        QVERIFY(f.PPM_URL->Action == nullptr);
        QVERIFY(!f.PPM_OrderTop->Checked);
    }

    void fullScreen() {
        ShowFrame();
        const WindowSnapshot before = Snapshot();
        QVERIFY(!before.Shape.isEmpty());
        FormFrame->PPM_FullScreen->Click();
        QCOMPARE(FormFrame->WindowState(), TWindowState::wsMaximized);
        QCOMPARE(FormFrame->BorderStyle(), TFormBorderStyle::bsNone);
        QWidget* w = FrameWidget();
        QVERIFY(w->windowState() & Qt::WindowMaximized);
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        // Qt's window and the widget agree on the flags.
        QCOMPARE(w->windowHandle()->flags(), w->windowFlags());
        QCOMPARE(w->winId(), before.Id);
        QCOMPARE(w->windowHandle(), before.Handle);
        QVERIFY(w->isVisible());
        QCoreApplication::processEvents();
        QVERIFY(!w->mask().isEmpty());
        QVERIFY(FormFrame->Record()->ColorKeyed);
        // Again on a maximised, borderless frame: nothing changes.
        FormFrame->PPM_FullScreen->Click();
        QCOMPARE(FormFrame->WindowState(), TWindowState::wsMaximized);
        QCOMPARE(FormFrame->BorderStyle(), TFormBorderStyle::bsNone);
        QCOMPARE(w->winId(), before.Id);
    }

    void normalKeepsMaximised() {
        ShowFrame();
        FormFrame->PPM_FullScreen->Click();
        FormFrame->PPM_NormalScreen->Click();
        QCOMPARE(FormFrame->WindowState(), TWindowState::wsMaximized);
        QCOMPARE(FormFrame->BorderStyle(), TFormBorderStyle::bsSizeable);
        QVERIFY(!(FrameWidget()->windowFlags() & Qt::FramelessWindowHint));
    }

    void borderlessKeepsState() {
        ShowFrame();
        const WindowSnapshot before = Snapshot();
        FormFrame->N3->Click();
        QCOMPARE(FormFrame->BorderStyle(), TFormBorderStyle::bsNone);
        QCOMPARE(FormFrame->WindowState(), TWindowState::wsNormal);
        QWidget* w = FrameWidget();
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w->winId(), before.Id);
        QCOMPARE(w->pos(), before.Pos);
        QVERIFY(w->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(w->mask(), before.Shape);
        FormFrame->PPM_NormalScreen->Click();
        QVERIFY(!(w->windowFlags() & Qt::FramelessWindowHint));
        QCOMPARE(w->pos(), before.Pos);
        QCOMPARE(w->winId(), before.Id);
    }

    // The mark alone decides, whatever form style a loaded layout has set.
    void orderTop_data() {
        QTest::addColumn<TFormStyle>("loaded");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<TFormStyle>("first");
        QTest::addColumn<TFormStyle>("second");
        QTest::newRow("normal, mark clear")
            << TFormStyle::fsNormal << false << TFormStyle::fsStayOnTop << TFormStyle::fsNormal;
        QTest::newRow("on top from a layout, mark clear")
            << TFormStyle::fsStayOnTop << false << TFormStyle::fsStayOnTop << TFormStyle::fsNormal;
        QTest::newRow("normal from a layout, mark set")
            << TFormStyle::fsNormal << true << TFormStyle::fsNormal << TFormStyle::fsStayOnTop;
    }
    void orderTop() {
        QFETCH(TFormStyle, loaded);
        QFETCH(bool, mark);
        QFETCH(TFormStyle, first);
        QFETCH(TFormStyle, second);
        ShowFrame();
        const WId id = FrameWidget()->winId();
        FormFrame->SetFormStyle(loaded);
        FormFrame->PPM_OrderTop->Checked = mark;
        FormFrame->PPM_OrderTop->Click();
        QCOMPARE(FormFrame->FormStyle(), first);
        QCOMPARE(FormFrame->PPM_OrderTop->Checked, !mark);
        QCOMPARE(bool(FrameWidget()->windowFlags() & Qt::WindowStaysOnTopHint),
                 first == TFormStyle::fsStayOnTop);
        FormFrame->PPM_OrderTop->Click();
        QCOMPARE(FormFrame->FormStyle(), second);
        QCOMPARE(FormFrame->PPM_OrderTop->Checked, mark);
        QCOMPARE(bool(FrameWidget()->windowFlags() & Qt::WindowStaysOnTopHint),
                 second == TFormStyle::fsStayOnTop);
        QCOMPARE(FrameWidget()->winId(), id);
        QVERIFY(FrameWidget()->isVisible());
        // Only this command touches the mark, and never the action's.
        QVERIFY(!FormFrame->ActionOrderTop->Checked);
    }

    // Modes set before the first show (as a layout loaded by the show handler
    // does) are in force once the window is shown, on the same window.
    void modesBeforeShow() {
        const WId id = FrameWidget()->winId();
        // The modes come from the settings file, applied as the frame is shown.
        QFile settings(QString::fromStdString(SettingsFilePath(Application->ExeName())));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[Window]\nFormStyle=3\nBorderStyle=0\n");
        settings.close();
        ShowFrame();
        QWidget* w = FrameWidget();
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w->windowHandle()->flags(), w->windowFlags());
        QCOMPARE(w->winId(), id);
        QVERIFY(!w->mask().isEmpty());
    }

    void exitClosesTheFrame() {
        ShowFrame();
        FormFrame->PPM_MainExit->Click();
        QVERIFY(!FrameWidget()->isVisible());
        QVERIFY(!FormFrame->Visible());
    }

    // The about box runs modally: the frame stays shown and see-through but
    // gets no input until the box is closed.
    void versionIsModal() {
        ShowFrame();
        int presses = 0;
        FormFrame->PanelHoleTop->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
            ++presses;
        };
        // Pressed as the window system delivers it, so that modality applies.
        QWidget* strip = FormFrame->PanelHoleTop->Record()->Widget;
        QWindow* frameWindow = FrameWidget()->windowHandle();
        const QPoint onStrip = strip->mapTo(FrameWidget(), QPoint(5, 5));
        auto press = [&] {
            QTest::mousePress(frameWindow, Qt::LeftButton, {}, onStrip);
            QTest::mouseRelease(frameWindow, Qt::LeftButton, {}, onStrip);
        };
        press();
        QCOMPARE(presses, 1);
        QWidget* modal = nullptr;
        bool frameShown = false;
        bool frameShaped = false;
        int pressesWhileOpen = -1;
        QTimer::singleShot(0, this, [&] {
            modal = QApplication::activeModalWidget();
            frameShown = FrameWidget()->isVisible();
            frameShaped = !FrameWidget()->mask().isEmpty();
            press();
            pressesWhileOpen = presses;
            FormFrameAboutBox->OKButton->Click();
        });
        FormFrame->PPM_Version->Click();
        QCOMPARE(modal, FormFrameAboutBox->Record()->Widget.data());
        QVERIFY(frameShown);
        QVERIFY(frameShaped);
        QCOMPARE(pressesWhileOpen, 1);
        QVERIFY(!FormFrameAboutBox->Visible());
        QCOMPARE(FormFrameAboutBox->ModalResult, mrOk);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        press();
        QCOMPARE(presses, 2);
    }
};

QTEST_MAIN(TestModes)
#include "tst_modes.moc"

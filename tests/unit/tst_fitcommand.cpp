// The fit command without a screen to read, and where the hole goes around a
// picture.
#include "UnitFrame/HoleFit.h"
#include "UnitFrame/UnitFrame.h"
#include "UnitFrameAboutBox/UnitFrameAboutBox.h"
#include "platform/TestHooks.h"

#include "unit/support/Printers.h"

#include <QtTest>

#include <optional>

using namespace vel;

// Registering TRect and its optional lets QTest columns hold them; printing them on failure comes
// from Printers.h.
Q_DECLARE_METATYPE(vel::TRect)
Q_DECLARE_METATYPE(std::optional<vel::TRect>)

class TestFitCommand : public QObject {
    Q_OBJECT

private slots:
    // The client area is 800 × 600, and the hole is the picture grown by 5 on the left, right and
    // bottom and by 20 on top. So the picture 100,80,580,350 gives 95,60,585,355. There is no hole
    // when the growth would leave the client area: a top of 19 would need -1, and a right of 796
    // would need 801.
    void holeAroundPicture_data() {
        QTest::addColumn<TRect>("picture");
        QTest::addColumn<std::optional<TRect>>("hole");
        QTest::newRow("strips just outside the picture")
            << TRect{100, 80, 580, 350} << std::optional<TRect>(TRect{95, 60, 585, 355});
        QTest::newRow("the strips touch every edge of the client area")
            << TRect{5, 20, 795, 595} << std::optional<TRect>(TRect{0, 0, 800, 600});
        QTest::newRow("no room for the title strip")
            << TRect{100, 19, 580, 350} << std::optional<TRect>();
        QTest::newRow("no room on the left") << TRect{4, 80, 580, 350} << std::optional<TRect>();
        QTest::newRow("no room on the right") << TRect{100, 80, 796, 350} << std::optional<TRect>();
        QTest::newRow("no room below") << TRect{100, 80, 580, 596} << std::optional<TRect>();
        QTest::newRow("picture touching the client area's edge")
            << TRect{0, 0, 480, 270} << std::optional<TRect>();
    }
    void holeAroundPicture() {
        QFETCH(TRect, picture);
        QFETCH(std::optional<TRect>, hole);
        const std::optional<TRect> got = HoleAroundPicture(picture, {0, 0, 800, 600});
        QCOMPARE(got.has_value(), hole.has_value());
        if (hole) {
            QCOMPARE(*got, *hole);
            // The see-through interior is the picture.
            QCOMPARE((TRect{got->Left + 5, got->Top + 20, got->Right - 5, got->Bottom - 5}),
                     picture);
        }
    }

    // Where the screen cannot be read (here Qt's offscreen platform), the
    // command says so in the error box and changes nothing.
    void cannotReadTheScreen() {
        Application->CreateForm(FormFrame);
        Application->CreateForm(FormFrameAboutBox);
        FormFrame->SetBounds(40, 30, 600, 400);
        FormFrame->Show();
        QCoreApplication::processEvents();
        // The hole's place before the command is kept, to show afterwards that nothing moved.
        const TRect hole = FormFrame->PanelHole->BoundsRect();
        std::vector<testhooks::TBoxRecord> boxes;
        // The hook records each message box the command raises and answers 1. It is cleared right
        // after the click so that later code is unaffected.
        testhooks::SetBoxHook([&boxes](const testhooks::TBoxRecord& Box) {
            boxes.push_back(Box);
            return 1;
        });
        FormFrame->PPM_FitVideo->Click();
        testhooks::SetBoxHook(nullptr);
        // Exactly one error box must appear, with the screen-reading message. The hole keeps its
        // place and stays visible, and the form stays black.
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].Kind, std::string("error"));
        QCOMPARE(QString::fromStdString(boxes[0].Text),
                 QString("この環境では画面を読み取れないため、動画に合わせられません。"));
        QCOMPARE(FormFrame->PanelHole->BoundsRect(), hole);
        QVERIFY(FormFrame->PanelHole->Visible());
        QCOMPARE(FormFrame->Color(), clBlack);
        Application->DestroyForms();
    }
};

QTEST_MAIN(TestFitCommand)
#include "tst_fitcommand.moc"

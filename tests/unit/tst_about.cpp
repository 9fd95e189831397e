// The about box's design, focus, buttons and placement, on the offscreen platform.
#include "ProgramSettings.h"
#include "UnitFrame/UnitFrame.h"
#include "UnitFrameAboutBox/UnitFrameAboutBox.h"
#include "platform/qt/Record.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <functional>

using namespace vel;

namespace {

QWidget* W(const TControl* C) {
    return C->Record()->Widget;
}

// Runs Step once the modal loop of ShowModal is running, and returns the modal result.
int ShowModalAnd(const std::function<void()>& Step) {
    QTimer::singleShot(0, qApp, Step);
    return FormFrameAboutBox->ShowModal();
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void init() {
        Application->CreateForm(FormFrame);
        Application->CreateForm(FormFrameAboutBox);
    }
    void cleanup() { Application->DestroyForms(); }

    void design() {
        const TFormFrameAboutBox& b = *FormFrameAboutBox;
        QCOMPARE(b.Caption(), std::string("バージョン情報"));
        QCOMPARE(b.ClientWidth(), 298);
        QCOMPARE(b.ClientHeight(), 219);
        QCOMPARE(b.BorderStyle(), TFormBorderStyle::bsDialog);
        QCOMPARE(b.Color(), clBtnFace);
        QVERIFY(b.AlphaBlend());
        QCOMPARE(b.AlphaBlendValue(), std::uint8_t{255});
        QCOMPARE(b.Font()->Name(), std::string("ＭＳ Ｐゴシック"));
        QCOMPARE(b.Font()->Height(), -12);
        QCOMPARE(b.Font()->Charset(), SHIFTJIS_CHARSET);

        // Fixed places; labels that size themselves keep their place.
        const std::vector<std::tuple<const TControl*, TRect, const char*>> fixed = {
            {b.ProgramIcon, {16, 16, 48, 48}, ""},
            {b.OKButton, {216, 26, 281, 49}, "OK"},
            {b.ButtonURL, {8, 104, 289, 121}, WebPageAddress},
            {b.ButtonMail, {8, 144, 289, 161}, SupportMailAddress},
            {b.Comments, {8, 176, 289, 201}, "Comments"},
        };
        for (const auto& [control, bounds, caption] : fixed) {
            QCOMPARE(control->BoundsRect(), bounds);
            QCOMPARE(control->Caption(), std::string(caption));
        }
        const std::vector<std::tuple<const TLabel*, TPoint, const char*>> labels = {
            {b.ProductName, {72, 8}, "Product Name"},
            {b.Version, {72, 28}, "Version"},
            {b.FileVersion, {72, 42}, "FileVersion"},
            {b.Copyright, {72, 58}, "Copyright"},
            {b.Label1, {8, 86}, "Vel-Soft ホームページ"},
            {b.Label2, {8, 128}, "ご意見、ご希望、問合せは"},
        };
        for (const auto& [label, at, caption] : labels) {
            QCOMPARE((TPoint{label->Left(), label->Top()}), at);
            QCOMPARE(label->Caption(), std::string(caption));
            QVERIFY(label->AutoSize());
            QVERIFY(label->Width() > 0 && label->Height() >= 10);
        }
        QVERIFY(!b.Comments->AutoSize());
        QVERIFY(b.Comments->WordWrap());

        const TFont& name = *b.ProductName->Font();
        QCOMPARE(name.Name(), std::string("ＭＳ ゴシック"));
        QCOMPARE(name.Height(), -13);
        QCOMPARE(name.Color(), clBlack);
        QCOMPARE(name.Style(), TFontStyles{fsBold | fsUnderline});
        for (const TLabel* l : {b.Label1, b.Label2}) {
            QCOMPARE(l->Font()->Name(), std::string("ＭＳ Ｐゴシック"));
            QCOMPARE(l->Font()->Height(), -12);
            QCOMPARE(l->Font()->Color(), clBlue);
        }
        // The placeholder icon: one 32 × 28 picture.
        QCOMPARE(b.ProgramIcon->Picture().Width, 32);
        QCOMPARE(b.ProgramIcon->Picture().Height, 28);
    }

    // A label follows its text.
    void labelSizesItself() {
        TLabel* l = FormFrameAboutBox->Version;
        const int narrow = l->Width();
        l->SetCaption("Version 2.0.0.0 and a much longer text");
        QVERIFY(l->Width() > narrow);
        QCOMPARE(l->Left(), 72);
        const int height = l->Height();
        l->Font()->SetHeight(-24);
        QVERIFY(l->Height() > height);
    }

    // Type drawn without antialiasing lands on whole pixels: the same letter
    // repeated is drawn at equal steps, so that no word falls into uneven
    // pairs of letters.
    void labelTypeEvenlySpaced_data() {
        QTest::addColumn<QString>("label");
        QTest::newRow("product name, bold and underlined") << "ProductName";
        QTest::newRow("blue caption") << "Label1";
        QTest::newRow("box font") << "Version";
    }
    void labelTypeEvenlySpaced() {
        QFETCH(QString, label);
        const TFormFrameAboutBox& b = *FormFrameAboutBox;
        TLabel* l = label == "ProductName" ? b.ProductName
                    : label == "Label1"    ? b.Label1
                                           : b.Version;
        const QString text = QStringLiteral("llllllll");
        l->SetCaption(text.toStdString());
        const QImage image = W(l)->grab().toImage();
        // Where each letter's stroke starts, in the upper half (above any underline).
        QList<int> starts;
        bool before = false;
        for (int x = 0; x < image.width(); ++x) {
            bool ink = false;
            for (int y = 0; y < image.height() / 2; ++y) {
                ink = ink || qGray(image.pixel(x, y)) < 128;
            }
            if (ink && !before) {
                starts << x;
            }
            before = ink;
        }
        QCOMPARE(starts.size(), text.size());
        for (int i = 2; i < starts.size(); ++i) {
            QVERIFY2(starts[i] - starts[i - 1] == starts[1] - starts[0],
                     qPrintable(QStringLiteral("strokes start at %1").arg([&] {
                         QStringList list;
                         for (int x : starts) {
                             list << QString::number(x);
                         }
                         return list.join(QLatin1Char(' '));
                     }())));
        }
    }

    void focusAndTabOrder() {
        TFormFrameAboutBox& b = *FormFrameAboutBox;
        QVERIFY(b.OKButton->Default());
        QVERIFY(!b.OKButton->TabStop());
        QCOMPARE(b.ActiveControl(), static_cast<TControl*>(b.OKButton));
        QVERIFY(!b.ButtonURL->Default() && !b.ButtonMail->Default());
        b.Show();
        QWidget* box = W(&b);
        QCOMPARE(box->focusWidget(), W(b.OKButton));
        box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box));
        QTRY_COMPARE(QApplication::focusWidget(), W(b.OKButton));
        // Tab goes to ButtonURL, then ButtonMail, and never back to OK.
        const std::vector<QWidget*> order = {W(b.ButtonURL), W(b.ButtonMail), W(b.ButtonURL),
                                             W(b.ButtonMail)};
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        b.Hide();
    }

    // Enter on the focused OK button ends the modal show with result 1; the
    // close box with result 2; the buttons' handlers do not close it.
    void modalResults() {
        TFormFrameAboutBox& b = *FormFrameAboutBox;
        QCOMPARE(ShowModalAnd([&] {
                     QWidget* box = W(&b);
                     box->activateWindow();
                     QTest::keyClick(W(b.OKButton), Qt::Key_Return);
                 }),
                 mrOk);
        QVERIFY(!b.Visible());
        QCOMPARE(ShowModalAnd([&] { W(&b)->close(); }), mrCancel);
        QVERIFY(!b.Visible());
        // Enter where no button takes it chooses the default button.
        QCOMPARE(ShowModalAnd([&] { QTest::keyClick(W(&b), Qt::Key_Enter); }), mrOk);
        QCOMPARE(ShowModalAnd([&] { b.OKButton->Click(); }), mrOk);
    }

    void placement() {
        TFormFrameAboutBox& b = *FormFrameAboutBox;
        QWidget* box = W(&b);
        b.Show();
        const QRect area = box->screen()->availableGeometry();
        const QPoint centred = area.center() - QPoint(box->width() / 2, box->height() / 2);
        QCOMPARE(box->pos(), centred);
        b.Hide();
        b.Show();
        QCOMPARE(box->pos(), centred);
        box->move(10, 20); // where the user leaves it
        b.Hide();
        b.Show();
        QCOMPARE(box->pos(), QPoint(10, 20));
        QCOMPARE(box->size(), QSize(298, 219)); // a dialog keeps its size
        b.Hide();
    }

    // The version command makes the box when it is first asked for, then
    // shows that same box each time, where the user left it; a destroyed box
    // is never shown again.
    void versionCommandMakesTheBoxOnce() {
        Application->DestroyForms();
        QCOMPARE(FormFrameAboutBox, nullptr);
        Application->CreateForm(FormFrame);
        const auto command = [] {
            QTimer::singleShot(0, qApp, [] { W(FormFrameAboutBox)->close(); });
            FormFrame->ActionVersionExecute(nullptr);
        };
        command();
        QVERIFY(FormFrameAboutBox != nullptr);
        const TFormFrameAboutBox* first = FormFrameAboutBox;
        QCOMPARE(Application->Forms().size(), std::size_t{2});
        QCOMPARE(Application->MainForm(), static_cast<TForm*>(FormFrame));
        W(FormFrameAboutBox)->move(10, 20);
        command();
        QCOMPARE(FormFrameAboutBox, first);
        QCOMPARE(Application->Forms().size(), std::size_t{2});
        QCOMPARE(W(FormFrameAboutBox)->pos(), QPoint(10, 20));
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"

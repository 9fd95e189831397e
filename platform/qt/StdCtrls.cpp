// Labels, buttons and images.
#include "platform/Controls.h"

#include "platform/Forms.h"
#include "platform/qt/ColorKey.h"
#include "platform/qt/Widgets.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPushButton>

namespace vel {

namespace {

// Labels and images have no background of their own: they show their parent's colour.
void FillWithParentColor(QPainter& P, const QWidget& W, const TWindowRecord& R) {
    // Without a parent, the control's own colour is used instead.
    const TControl* parent = R.Parent;
    P.fillRect(W.rect(), ToQColor(parent != nullptr ? parent->Color() : R.Color));
}

// Draws the caption from the top-left corner in the control's font colour, over the parent's
// colour.
class LabelWidget : public ControlWidget {
public:
    using ControlWidget::ControlWidget;

protected:
    void paintEvent(QPaintEvent* /*Event*/) override {
        QPainter p(this);
        FillWithParentColor(p, *this, *R);
        p.setFont(ToQFont(R->Font));
        p.setPen(ToQColor(R->Font.Color()));
        const int flags = Qt::AlignLeft | Qt::AlignTop | (R->WordWrap ? Qt::TextWordWrap : 0);
        p.drawText(rect(), flags, QString::fromStdString(R->Caption));
    }
};

// A real QPushButton rather than a ControlWidget, so Qt draws the button and handles its keys.
class ButtonWidget : public QPushButton {
public:
    explicit ButtonWidget(TWindowRecord* Record) : R(Record) {
        // Enter chooses the button that has the focus.
        setAutoDefault(true);
        connect(this, &QPushButton::clicked, this, [this] {
            // Assumes the record belongs to a TButton. The click reaches Click through Dispatch,
            // not straight from Qt's signal.
            auto* button = static_cast<TButton*>(R->Control);
            Dispatch([button] { button->Click(); });
        });
    }

private:
    TWindowRecord* R;
};

class ImageWidget : public ControlWidget {
public:
    using ControlWidget::ControlWidget;

protected:
    void paintEvent(QPaintEvent* /*Event*/) override {
        QPainter p(this);
        FillWithParentColor(p, *this, *R);
        const TPicture& pic = R->Picture;
        // An empty picture leaves only the parent's colour.
        if (pic.Width <= 0 || pic.Height <= 0) {
            return;
        }
        // Each pixel goes through ToQColor, one at a time. With Width 3, pixel x 1, y 2 is read
        // from index 2*3+1 = 7; the size_t cast keeps that product from overflowing int.
        QImage image(pic.Width, pic.Height, QImage::Format_RGB32);
        for (int y = 0; y < pic.Height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < pic.Width; ++x) {
                row[x] = ToQColor(pic.Pixels[(static_cast<std::size_t>(y) * pic.Width) + x]).rgb();
            }
        }
        // Drawn unscaled at the top-left corner; any part beyond the widget is clipped.
        p.drawImage(0, 0, image);
    }
};

} // namespace

// Labels and images take no part in where the pointer is.
QWidget* NewLabelWidget(TWindowRecord* Record) {
    // The widget starts with no parent; the caller places it.
    auto* w = new LabelWidget(Record, nullptr);
    w->setMouseTracking(false);
    return w;
}
QWidget* NewButtonWidget(TWindowRecord* Record) {
    return new ButtonWidget(Record);
}
QWidget* NewImageWidget(TWindowRecord* Record) {
    auto* w = new ImageWidget(Record, nullptr);
    w->setMouseTracking(false);
    return w;
}

// ---- what the shared labels and buttons ask of Qt ---------------------------------

void ApplyCaptionText(TWindowRecord& R) {
    // Only buttons hold their text in the Qt widget; labels draw Caption on every paint.
    if (R.Kind == TControlKind::Button) {
        static_cast<QPushButton*>(R.Widget.data())->setText(QString::fromStdString(R.Caption));
    }
}

TTextExtent MeasureText(const TFont& Font, const std::string& Text, std::int32_t WrapWidth) {
    const QFontMetrics fm(ToQFont(Font));
    const QString text = QString::fromStdString(Text);
    // A wrap width lets Qt break the text into lines. The box is made very tall so its height
    // never cuts the text, and the result is the wrapped block's size.
    if (WrapWidth > 0) {
        const QRect r = fm.boundingRect(QRect(0, 0, WrapWidth, 0x7FFF), Qt::TextWordWrap, text);
        return {r.width(), r.height()};
    }
    // Unwrapped text is one line: its advance width by the font's line height.
    return {fm.horizontalAdvance(text), fm.height()};
}

// ---- TButton ------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TControl(AOwner, Kind::Button) {
    // The earlier change handler is kept and runs first, then the new font reaches the Qt button.
    auto changed = d->Font.OnChange;
    d->Font.OnChange = [this, changed] {
        changed();
        d->Widget->setFont(ToQFont(d->Font));
    };
    // The initial font is set here, because OnChange fires only on later changes.
    d->Widget->setFont(ToQFont(d->Font));
}

void TButton::SetDefault(bool Value) {
    d->Default = Value;
    static_cast<QPushButton*>(d->Widget.data())->setDefault(Value);
}
void TButton::SetTabStop(bool Value) {
    d->TabStop = Value;
    // ClickFocus lets a click still give focus while Tab passes the button by.
    d->Widget->setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace vel

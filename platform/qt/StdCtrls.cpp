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
    const TControl* parent = R.Parent;
    P.fillRect(W.rect(), ToQColor(parent != nullptr ? parent->Color() : R.Color));
}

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

class ButtonWidget : public QPushButton {
public:
    explicit ButtonWidget(TWindowRecord* Record) : R(Record) {
        // Enter chooses the button that has the focus.
        setAutoDefault(true);
        connect(this, &QPushButton::clicked, this, [this] {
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
        if (pic.Width <= 0 || pic.Height <= 0) {
            return;
        }
        QImage image(pic.Width, pic.Height, QImage::Format_RGB32);
        for (int y = 0; y < pic.Height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < pic.Width; ++x) {
                row[x] = ToQColor(pic.Pixels[(static_cast<std::size_t>(y) * pic.Width) + x]).rgb();
            }
        }
        p.drawImage(0, 0, image);
    }
};

} // namespace

QWidget* NewLabelWidget(TWindowRecord* Record) {
    return new LabelWidget(Record, nullptr);
}
QWidget* NewButtonWidget(TWindowRecord* Record) {
    return new ButtonWidget(Record);
}
QWidget* NewImageWidget(TWindowRecord* Record) {
    return new ImageWidget(Record, nullptr);
}

// ---- TLabel -------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner, Kind::Label) {
    d->Widget->setMouseTracking(false);
    auto changed = d->Font.OnChange;
    d->Font.OnChange = [this, changed] {
        changed();
        AdjustBounds();
    };
}

bool TLabel::AutoSize() const {
    return d->AutoSize;
}
void TLabel::SetAutoSize(bool Value) {
    d->AutoSize = Value;
    AdjustBounds();
}
bool TLabel::WordWrap() const {
    return d->WordWrap;
}
void TLabel::SetWordWrap(bool Value) {
    d->WordWrap = Value;
    AdjustBounds();
    d->Repaint();
}
void TLabel::SetCaption(const std::string& Value) {
    TControl::SetCaption(Value);
    AdjustBounds();
}

void TLabel::AdjustBounds() {
    if (!d->AutoSize) {
        return;
    }
    const QFontMetrics fm(ToQFont(d->Font));
    const QString text = QString::fromStdString(d->Caption);
    if (d->WordWrap) {
        const QRect r =
            fm.boundingRect(QRect(0, 0, std::max(d->Width, 1), 0x7FFF), Qt::TextWordWrap, text);
        SetBounds(d->Left, d->Top, d->Width, r.height());
    } else {
        SetBounds(d->Left, d->Top, fm.horizontalAdvance(text), fm.height());
    }
}

// ---- TButton ------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TControl(AOwner, Kind::Button) {
    auto changed = d->Font.OnChange;
    d->Font.OnChange = [this, changed] {
        changed();
        d->Widget->setFont(ToQFont(d->Font));
    };
    d->Widget->setFont(ToQFont(d->Font));
}

void TButton::SetCaption(const std::string& Value) {
    TControl::SetCaption(Value);
    static_cast<QPushButton*>(d->Widget.data())->setText(QString::fromStdString(Value));
}

bool TButton::Default() const {
    return d->Default;
}
void TButton::SetDefault(bool Value) {
    d->Default = Value;
    static_cast<QPushButton*>(d->Widget.data())->setDefault(Value);
}
bool TButton::TabStop() const {
    return d->TabStop;
}
void TButton::SetTabStop(bool Value) {
    d->TabStop = Value;
    d->Widget->setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus);
}
int TButton::TabOrder() const {
    return d->TabOrder;
}
void TButton::SetTabOrder(int Value) {
    d->TabOrder = Value;
}

void TButton::Click() {
    if (OnClick) {
        OnClick(this);
    }
    if (ModalResult != mrNone) {
        if (TForm* form = ParentForm()) {
            form->ModalResult = ModalResult;
        }
    }
}

// ---- TImage -------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TControl(AOwner, Kind::Image) {
    d->Widget->setMouseTracking(false);
}

const TPicture& TImage::Picture() const {
    return d->Picture;
}

void TImage::SetPicture(TPicture Value) {
    if (Value.Width < 0 || Value.Height < 0 ||
        Value.Pixels.size() != static_cast<std::size_t>(Value.Width) * Value.Height) {
        Value = TPicture{};
    }
    d->Picture = std::move(Value);
    d->Repaint();
}

} // namespace vel

#include "platform/Controls.h"

#include "platform/common/BackEnd.h"

#include "platform/qt/ColorKey.h"
#include "platform/qt/Widgets.h"
#include "platform/qt/WindowSystem.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vel {

Qt::MouseButtons CurrentMouseButtons;

// ---- colours and records ----------------------------------------------------

QColor ToQColor(TColor Color) {
    if ((Color & 0xFF000000U) != 0) {
        const QPalette palette = QApplication::palette();
        switch (Color & 0xFFU) {
        case 0x08:
            return palette.color(QPalette::WindowText);
        case 0x0F:
            return palette.color(QPalette::Button);
        default:
            return palette.color(QPalette::Window);
        }
    }
    return {static_cast<int>(Color & 0xFFU), static_cast<int>((Color >> 8) & 0xFFU),
            static_cast<int>((Color >> 16) & 0xFFU)};
}

TRecordBase& Shared(TWindowRecord& R) {
    return R;
}
const TRecordBase& Shared(const TWindowRecord& R) {
    return R;
}

namespace {

void PostShapeEvent(TWindowRecord& Form) {
    if (!Form.ShapePosted) {
        Form.ShapePosted = true;
        QCoreApplication::postEvent(Form.Widget, new QEvent(FormWidget::ShapeEvent));
    }
}

} // namespace

void TWindowRecord::InvalidateShape() {
    TWindowRecord* form = FormRecordOf(Control);
    if (form == nullptr || form->Widget == nullptr) {
        return;
    }
    if (!form->ColorKeyed && !form->ShapeApplied) {
        return; // nothing see-through, nothing to update
    }
    form->ShapeDirty = true;
    PostShapeEvent(*form);
}

void TWindowRecord::Repaint() const {
    if (Widget == nullptr) {
        return;
    }
    TWindowRecord* form = FormRecordOf(Control);
    if (form == nullptr || !form->ServerDrawn) {
        Widget->update();
    } else if (form->ColorKeyed || form->ShapeApplied) {
        // Told to the server together with the shape that goes with it.
        form->LookDirty = true;
        PostShapeEvent(*form);
    } else {
        CurrentWindowSystem().SyncLook(*form, LookPass::All);
    }
}

// ---- widgets ----------------------------------------------------------------

namespace {

Qt::CursorShape ToQtCursor(TCursor Cursor) {
    switch (Cursor) {
    case TCursor::crSizeNESW:
        return Qt::SizeBDiagCursor;
    case TCursor::crSizeNS:
        return Qt::SizeVerCursor;
    case TCursor::crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case TCursor::crSizeWE:
        return Qt::SizeHorCursor;
    case TCursor::crHSplit:
        return Qt::SplitHCursor;
    case TCursor::crVSplit:
        return Qt::SplitVCursor;
    case TCursor::crSizeAll:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

TMouseButton ToButton(Qt::MouseButton Button) {
    switch (Button) {
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return TMouseButton::mbLeft;
    }
}

TShiftState ToShift(const QMouseEvent* Event) {
    TShiftState s = 0;
    const auto mods = Event->modifiers();
    const auto buttons = Event->buttons();
    if (mods & Qt::ShiftModifier) {
        s |= ssShift;
    }
    if (mods & Qt::AltModifier) {
        s |= ssAlt;
    }
    if (mods & Qt::ControlModifier) {
        s |= ssCtrl;
    }
    if (buttons & Qt::LeftButton) {
        s |= ssLeft;
    }
    if (buttons & Qt::RightButton) {
        s |= ssRight;
    }
    if (buttons & Qt::MiddleButton) {
        s |= ssMiddle;
    }
    return s;
}

// Where the pointer is on a control as the control lies now. The window
// system gives a control with a window of its own the point in that window
// as it lay when the pointer moved, which during a drag that moves the
// control may be a step behind.
QPoint Pos(const QWidget* Control, const QMouseEvent* Event) {
    return Control->mapFromGlobal(Event->globalPosition().toPoint());
}

} // namespace

ControlWidget::ControlWidget(TWindowRecord* Record, QWidget* Parent) : QWidget(Parent), R(Record) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setMouseTracking(true);
}

namespace {

// Whether the window's shape leaves the control's background out of the
// window: then painting it would only cost time (a large hole at every drag step).
bool BackgroundUnseen(const TWindowRecord& R) {
    const TWindowRecord* form = FormRecordOf(R.Control);
    if (form == nullptr || !form->ColorKeyed || !form->ShapeApplied ||
        !CurrentWindowSystem().ShapeCutsPixels()) {
        return false;
    }
    return (ToQColor(R.Color).rgb() & 0xFFFFFFU) == (ToQColor(form->ColorKey).rgb() & 0xFFFFFFU);
}

// Whether a colour-keyed form draws the colour fully transparent: where its
// window has an alpha channel (PrepareForm gave it one), the key-coloured
// pixels show what lies beneath.
bool KeyDrawnTransparent(const TWindowRecord& Control, TColor Color) {
    const TWindowRecord* form = FormRecordOf(Control.Control);
    if (form == nullptr || form->Widget == nullptr || !form->ColorKeyed ||
        (form->ExStyle & 0x80000) == 0 ||
        !form->Widget->testAttribute(Qt::WA_TranslucentBackground)) {
        return false;
    }
    return (ToQColor(Color).rgb() & 0xFFFFFFU) == (ToQColor(form->ColorKey).rgb() & 0xFFFFFFU);
}

// Fills Area in Color, or with transparent pixels where the colour is the
// form's key drawn transparent.
void FillKeyed(QPainter& Painter, const QRect& Area, const TWindowRecord& Control, TColor Color) {
    if (!KeyDrawnTransparent(Control, Color)) {
        Painter.fillRect(Area, ToQColor(Color));
        return;
    }
    const QPainter::CompositionMode mode = Painter.compositionMode();
    Painter.setCompositionMode(QPainter::CompositionMode_Source);
    Painter.fillRect(Area, Qt::transparent);
    Painter.setCompositionMode(mode);
}

// Whether the window system draws the form that holds this control.
bool DrawnByServer(const TWindowRecord& Control) {
    const TWindowRecord* form = FormRecordOf(Control.Control);
    return form != nullptr && form->ServerDrawn;
}

} // namespace

QPaintEngine* ControlWidget::paintEngine() const {
    return window()->testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
}

bool ControlWidget::event(QEvent* Event) {
    if (Event->type() == QEvent::WinIdChange && DrawnByServer(*R)) {
        R->Repaint(); // the new window gets the control's look
    }
    return QWidget::event(Event);
}

void ControlWidget::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    if (!R->Caption.empty() && DrawnByServer(*R)) {
        R->Repaint(); // the caption stays centred
    }
}

void ControlWidget::paintEvent(QPaintEvent* /*Event*/) {
    if (window()->testAttribute(Qt::WA_PaintOnScreen)) {
        return; // the X server draws it
    }
    QPainter p(this);
    if (!BackgroundUnseen(*R)) {
        FillKeyed(p, rect(), *R, R->Color);
    }
    if (!R->IsForm() && !R->Caption.empty()) {
        const CaptionMask& mask = CaptionMaskFor(R->Caption, R->Font);
        p.setClipRegion(mask.Glyphs.translated(CaptionOrigin(width(), height(), mask.Box)));
        FillKeyed(p, rect(), *R, R->Font.Color());
    }
}

void ControlWidget::mousePressEvent(QMouseEvent* Event) {
    CurrentMouseButtons = Event->buttons();
    if (R->Control->OnMouseDown) {
        const QPoint p = Pos(this, Event);
        Dispatch([&] {
            R->Control->OnMouseDown(R->Control, ToButton(Event->button()), ToShift(Event), p.x(),
                                    p.y());
        });
    }
    Event->accept();
}

void ControlWidget::mouseReleaseEvent(QMouseEvent* Event) {
    CurrentMouseButtons = Event->buttons();
    if (R->Control->OnMouseUp) {
        const QPoint p = Pos(this, Event);
        Dispatch([&] {
            R->Control->OnMouseUp(R->Control, ToButton(Event->button()), ToShift(Event), p.x(),
                                  p.y());
        });
    }
    Event->accept();
}

void ControlWidget::mouseMoveEvent(QMouseEvent* Event) {
    CurrentMouseButtons = Event->buttons();
    if (R->Control->OnMouseMove) {
        const QPoint p = Pos(this, Event);
        Dispatch([&] { R->Control->OnMouseMove(R->Control, ToShift(Event), p.x(), p.y()); });
    }
    Event->accept();
}

void ControlWidget::mouseDoubleClickEvent(QMouseEvent* Event) {
    CurrentMouseButtons = Event->buttons();
    if (Event->button() == Qt::LeftButton && R->Control->OnDblClick) {
        Dispatch([&] { R->Control->OnDblClick(R->Control); });
    }
    // The second press of a double click is still a press.
    if (R->Control->OnMouseDown) {
        const QPoint p = Pos(this, Event);
        Dispatch([&] {
            R->Control->OnMouseDown(R->Control, ToButton(Event->button()),
                                    ToShift(Event) | ssDouble, p.x(), p.y());
        });
    }
    Event->accept();
}

// ---- where the pointer is -----------------------------------------------------

namespace {

// The topmost shown child of a control that holds a point of its client area.
TControl* ChildAt(const TWindowRecord& R, QPoint P) {
    for (auto it = R.Children.rbegin(); it != R.Children.rend(); ++it) {
        const QWidget* w = (*it)->Record()->Widget;
        if (w != nullptr && w->isVisible() && w->geometry().contains(P)) {
            return *it;
        }
    }
    return nullptr;
}

// The controls of a shown form under a point of the screen, the form first
// and the innermost last; none where the window system does not put the
// point in the form's window: off it, over another window, or over the
// form's see-through parts.
std::vector<TWindowRecord*> ControlsAt(TWindowRecord& Form, QPoint Global) {
    std::vector<TWindowRecord*> chain;
    const QWidget* w = Form.Widget;
    if (w == nullptr || !w->isVisible() || w->isMinimized() ||
        QGuiApplication::topLevelAt(Global) != w->windowHandle()) {
        return chain;
    }
    QPoint p = w->mapFromGlobal(Global);
    TWindowRecord* r = w->rect().contains(p) ? &Form : nullptr;
    while (r != nullptr) {
        chain.push_back(r);
        TControl* child = ChildAt(*r, p);
        if (child == nullptr) {
            break;
        }
        r = child->Record();
        p -= r->Widget->pos();
    }
    return chain;
}

} // namespace

// Qt's notices come in the order of the window system's events, which may be
// older than what a check of the pointer has found since: a notice for a
// control that already holds the pointer tells nothing new, and one for
// another control moves the pointer there.
void ControlWidget::enterEvent(QEnterEvent* /*Event*/) {
    if (!R->PointerIn) {
        const std::vector<TWindowRecord*> chain = ChainOf(*R);
        MoveOnto(*chain.front(), chain);
    }
}

void ControlWidget::leaveEvent(QEvent* /*Event*/) {
    LeaveAll(*R);
}

void SyncPointer(TWindowRecord& Form) {
    // An open popup menu holds the pointer: the controls hear where it went
    // once the menu is gone. A Wayland compositor tells a surface of the
    // pointer whenever its input region or the popups change, and tells the
    // program nothing of where the pointer is elsewhere: there the notices
    // are the truth.
    if (QApplication::activePopupWidget() != nullptr ||
        !CurrentWindowSystem().KnowsPointerEverywhere()) {
        return;
    }
    MoveOnto(Form, ControlsAt(Form, QCursor::pos()));
}

void SyncPointerOfForms() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* form = dynamic_cast<FormWidget*>(w)) {
            form->SyncPointer();
        }
    }
}

// ---- what the shared controls ask of Qt -----------------------------------------

void RepaintControl(const TWindowRecord& R) {
    R.Repaint();
}

void ApplyParent(TWindowRecord& R) {
    if (R.Parent == nullptr) {
        return;
    }
    R.Widget->setParent(R.Parent->Record()->Widget);
    R.Widget->setGeometry(R.Left, R.Top, R.Width, R.Height);
    R.Widget->setVisible(R.Visible);
}

void ParentChanged(TWindowRecord& R) {
    R.InvalidateShape();
    // A control joining a form that the X server draws is drawn by it too, if it can be.
    TWindowRecord* form = FormRecordOf(R.Control);
    if (form != nullptr && form->ServerDrawn) {
        if (CurrentWindowSystem().CanDrawForm(*form)) {
            CurrentWindowSystem().StartDrawingForm(*form);
        } else {
            CurrentWindowSystem().StopDrawingForm(*form);
        }
    }
}

void ApplyBounds(TWindowRecord& R) {
    R.Widget->setGeometry(R.Left, R.Top, R.Width, R.Height);
}

void ApplyVisible(TWindowRecord& R) {
    R.Widget->setVisible(R.Visible);
}

void ApplyCursor(TWindowRecord& R) {
    R.Widget->setCursor(ToQtCursor(R.Cursor));
}

void LookChanged(TWindowRecord& R) {
    R.InvalidateShape();
}

void ColorChanged(TWindowRecord& R) {
    R.InvalidateShape();
}

// ---- TControl ---------------------------------------------------------------

TControl::TControl(TComponent* AOwner, Kind AKind)
    : TComponent(AOwner), d(std::make_unique<TWindowRecord>()) {
    d->Control = this;
    d->Kind = static_cast<TControlKind>(static_cast<int>(AKind));
    switch (AKind) {
    case Kind::Form:
        break; // the form makes its own
    case Kind::Panel:
        d->Widget = new ControlWidget(d.get(), nullptr);
        break;
    case Kind::Label:
        d->Widget = NewLabelWidget(d.get());
        break;
    case Kind::Button:
        d->Widget = NewButtonWidget(d.get());
        break;
    case Kind::Image:
        d->Widget = NewImageWidget(d.get());
        break;
    }
    d->Font.OnChange = [r = d.get()] {
        FontChanged(*r);
        r->Repaint();
        if (!r->Caption.empty()) {
            r->InvalidateShape();
        }
    };
}

TControl::~TControl() {
    Unlink(*d);
    delete d->Widget.data();
}

// A form's bounds are those of its whole window, frame included. A form that
// has no place yet has no frame around it either: its outer corner is its own.
std::int32_t TControl::Left() const {
    if (!d->IsForm()) {
        return d->Left;
    }
    return d->Widget->geometry().x() -
           (d->Placed ? CurrentWindowSystem().FrameMargins(d->Widget).left() : 0);
}
std::int32_t TControl::Top() const {
    if (!d->IsForm()) {
        return d->Top;
    }
    return d->Widget->geometry().y() -
           (d->Placed ? CurrentWindowSystem().FrameMargins(d->Widget).top() : 0);
}
std::int32_t TControl::Width() const {
    if (!d->IsForm()) {
        return d->Width;
    }
    const QMargins m = CurrentWindowSystem().FrameMargins(d->Widget);
    return d->Widget->width() + m.left() + m.right();
}
std::int32_t TControl::Height() const {
    if (!d->IsForm()) {
        return d->Height;
    }
    const QMargins m = CurrentWindowSystem().FrameMargins(d->Widget);
    return d->Widget->height() + m.top() + m.bottom();
}

TPoint TControl::ClientToScreen(TPoint Point) const {
    const QPoint p = d->Widget->mapToGlobal(QPoint(Point.X, Point.Y));
    return {p.x(), p.y()};
}

TPoint TControl::ScreenToClient(TPoint Point) const {
    const QPoint p = d->Widget->mapFromGlobal(QPoint(Point.X, Point.Y));
    return {p.x(), p.y()};
}

HWND TControl::Handle() const {
    return d.get();
}

} // namespace vel

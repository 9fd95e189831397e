#include "platform/Controls.h"

#include "platform/common/BackEnd.h"

#include "platform/qt/ColorKey.h"
#include "platform/qt/ServerLook.h"
#include "platform/qt/Widgets.h"
#include "platform/qt/wayland/Wayland.h"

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

TWindowRecord* FormRecordOf(const TControl* Control) {
    const TControl* c = Control;
    while (c != nullptr && !c->Record()->IsForm) {
        c = c->Record()->Parent;
    }
    return c != nullptr ? c->Record() : nullptr;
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
        SyncServerLook(*form, LookPass::All);
    }
}

// ---- docking ----------------------------------------------------------------

void AlignChildren(TWindowRecord& Parent) {
    DockChildren(*Parent.Control, Parent.Children);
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

// Whether the X server leaves the control's background out of the window:
// then painting it would only cost time (a large hole at every drag step).
bool BackgroundUnseen(const TWindowRecord& R) {
    const TWindowRecord* form = FormRecordOf(R.Control);
    if (form == nullptr || !form->ColorKeyed || !form->ShapeApplied ||
        QGuiApplication::platformName() != QLatin1String("xcb")) {
        return false;
    }
    return (ToQColor(R.Color).rgb() & 0xFFFFFFU) == (ToQColor(form->ColorKey).rgb() & 0xFFFFFFU);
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
    if (!R->IsForm && !R->Caption.empty()) {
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

void Enter(TWindowRecord& R) {
    if (R.PointerIn) {
        return;
    }
    R.PointerIn = true;
    if (R.Control->OnMouseEnter) {
        Dispatch([&] { R.Control->OnMouseEnter(R.Control); });
    }
}

void Leave(TWindowRecord& R) {
    if (!R.PointerIn) {
        return;
    }
    R.PointerIn = false;
    if (R.Control->OnMouseLeave) {
        Dispatch([&] { R.Control->OnMouseLeave(R.Control); });
    }
}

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

// A control and the controls it lies on, the outermost first.
std::vector<TWindowRecord*> ChainOf(TWindowRecord& R) {
    std::vector<TWindowRecord*> chain;
    for (TWindowRecord* r = &R; r != nullptr;
         r = r->Parent != nullptr ? r->Parent->Record() : nullptr) {
        chain.insert(chain.begin(), r);
    }
    return chain;
}

// The controls that hold the pointer by their notices, inner ones first.
void CollectPointerIn(TWindowRecord& R, std::vector<TWindowRecord*>& Out) {
    for (TControl* child : R.Children) {
        CollectPointerIn(*child->Record(), Out);
    }
    if (R.PointerIn) {
        Out.push_back(&R);
    }
}

// Gives the pointer to a chain of controls under Top: every other control
// that holds it leaves, inner ones first, then the chain's controls that do
// not hold it enter, outer ones first. So the pointer is on one control at a
// time, and going from one strip to another leaves the first before entering
// the second.
void MoveOnto(TWindowRecord& Top, const std::vector<TWindowRecord*>& Chain) {
    std::vector<TWindowRecord*> holding;
    CollectPointerIn(Top, holding);
    for (TWindowRecord* r : holding) {
        if (std::find(Chain.begin(), Chain.end(), r) == Chain.end()) {
            Leave(*r);
        }
    }
    for (TWindowRecord* r : Chain) {
        Enter(*r);
    }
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
    std::vector<TWindowRecord*> holding;
    CollectPointerIn(*R, holding);
    for (TWindowRecord* r : holding) {
        Leave(*r);
    }
}

void SyncPointer(TWindowRecord& Form) {
    // An open popup menu holds the pointer: the controls hear where it went
    // once the menu is gone. A Wayland compositor tells a surface of the
    // pointer whenever its input region or the popups change, and tells the
    // program nothing of where the pointer is elsewhere: there the notices
    // are the truth.
    if (QApplication::activePopupWidget() != nullptr || OnWayland()) {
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

// ---- TControl ---------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TControl(AOwner, Kind::Panel) {}

TControl::TControl(TComponent* AOwner, Kind AKind)
    : TComponent(AOwner), d(std::make_unique<TWindowRecord>()) {
    d->Control = this;
    d->IsForm = AKind == Kind::Form;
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
        if (!r->InheritingFont) {
            r->ParentFont = false;
        }
        for (TControl* child : r->Children) {
            TWindowRecord* c = child->Record();
            if (c->ParentFont) {
                c->InheritingFont = true;
                c->Font.Assign(r->Font);
                c->InheritingFont = false;
            }
        }
        r->Repaint();
        if (!r->Caption.empty()) {
            r->InvalidateShape();
        }
    };
}

TControl::~TControl() {
    if (d->Parent != nullptr) {
        auto& list = d->Parent->Record()->Children;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    for (TControl* child : d->Children) {
        child->Record()->Parent = nullptr;
    }
    delete d->Widget.data();
}

TControl* TControl::Parent() const {
    return d->Parent;
}

void TControl::SetParent(TControl* AParent) {
    if (d->Parent == AParent) {
        return;
    }
    if (d->Parent != nullptr) {
        auto& list = d->Parent->Record()->Children;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    d->Parent = AParent;
    if (AParent != nullptr) {
        AParent->Record()->Children.push_back(this);
        d->Widget->setParent(AParent->Record()->Widget);
        d->Widget->setGeometry(d->Left, d->Top, d->Width, d->Height);
        d->Widget->setVisible(d->Visible);
        if (d->ParentFont) {
            d->InheritingFont = true;
            d->Font.Assign(AParent->Record()->Font);
            d->InheritingFont = false;
        }
        if (d->Align != TAlign::alNone) {
            AlignChildren(*AParent->Record());
        }
    }
    d->InvalidateShape();
    // A control joining a form that the X server draws is drawn by it too, if it can be.
    TWindowRecord* form = FormRecordOf(this);
    if (form != nullptr && form->ServerDrawn) {
        if (ServerCanDraw(*form)) {
            StartServerDrawing(*form);
        } else {
            StopServerDrawing(*form);
        }
    }
}

// A form's bounds are those of its whole window, frame included. A form that
// has no place yet has no frame around it either: its outer corner is its own.
std::int32_t TControl::Left() const {
    if (!d->IsForm) {
        return d->Left;
    }
    return d->Widget->geometry().x() - (d->Placed ? FrameMargins(d->Widget).left() : 0);
}
std::int32_t TControl::Top() const {
    if (!d->IsForm) {
        return d->Top;
    }
    return d->Widget->geometry().y() - (d->Placed ? FrameMargins(d->Widget).top() : 0);
}
std::int32_t TControl::Width() const {
    if (!d->IsForm) {
        return d->Width;
    }
    const QMargins m = FrameMargins(d->Widget);
    return d->Widget->width() + m.left() + m.right();
}
std::int32_t TControl::Height() const {
    if (!d->IsForm) {
        return d->Height;
    }
    const QMargins m = FrameMargins(d->Widget);
    return d->Widget->height() + m.top() + m.bottom();
}
void TControl::SetLeft(std::int32_t Value) {
    SetBounds(Value, Top(), Width(), Height());
}
void TControl::SetTop(std::int32_t Value) {
    SetBounds(Left(), Value, Width(), Height());
}
void TControl::SetWidth(std::int32_t Value) {
    SetBounds(Left(), Top(), Value, Height());
}
void TControl::SetHeight(std::int32_t Value) {
    SetBounds(Left(), Top(), Width(), Value);
}

void TControl::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                         std::int32_t AHeight) {
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (ALeft == d->Left && ATop == d->Top && AWidth == d->Width && AHeight == d->Height) {
        return;
    }
    const bool resized = AWidth != d->Width || AHeight != d->Height;
    d->Left = ALeft;
    d->Top = ATop;
    d->Width = AWidth;
    d->Height = AHeight;
    d->Widget->setGeometry(ALeft, ATop, AWidth, AHeight);
    if (resized) {
        AlignChildren(*d);
    }
    d->InvalidateShape();
    if (resized && OnResize) {
        OnResize(this);
    }
}

TRect TControl::BoundsRect() const {
    return {d->Left, d->Top, d->Left + d->Width, d->Top + d->Height};
}

TRect TControl::ClientRect() const {
    return {0, 0, d->Width, d->Height};
}

TPoint TControl::ClientToScreen(TPoint Point) const {
    const QPoint p = d->Widget->mapToGlobal(QPoint(Point.X, Point.Y));
    return {p.x(), p.y()};
}

TPoint TControl::ScreenToClient(TPoint Point) const {
    const QPoint p = d->Widget->mapFromGlobal(QPoint(Point.X, Point.Y));
    return {p.x(), p.y()};
}

bool TControl::Visible() const {
    return d->Visible;
}

void TControl::SetVisible(bool Value) {
    if (d->Visible == Value) {
        return;
    }
    d->Visible = Value;
    d->Widget->setVisible(Value);
    if (d->Parent != nullptr && d->Align != TAlign::alNone) {
        AlignChildren(*d->Parent->Record());
    }
    d->InvalidateShape();
}

TColor TControl::Color() const {
    return d->Color;
}

void TControl::SetColor(TColor Value) {
    if (d->Color != Value) {
        d->Color = Value;
        d->Repaint();
        d->InvalidateShape();
    }
}

const std::string& TControl::Caption() const {
    return d->Caption;
}

void TControl::SetCaption(const std::string& Value) {
    if (d->Caption != Value) {
        d->Caption = Value;
        d->Repaint();
        d->InvalidateShape();
    }
}

TFont* TControl::Font() const {
    return &d->Font;
}
bool TControl::ParentFont() const {
    return d->ParentFont;
}

void TControl::SetParentFont(bool Value) {
    d->ParentFont = Value;
    if (Value && d->Parent != nullptr) {
        d->InheritingFont = true;
        d->Font.Assign(d->Parent->Record()->Font);
        d->InheritingFont = false;
    }
}

TCursor TControl::Cursor() const {
    return d->Cursor;
}

void TControl::SetCursor(TCursor Value) {
    if (d->Cursor != Value) {
        d->Cursor = Value;
        d->Widget->setCursor(ToQtCursor(Value));
    }
}

TAlign TControl::Align() const {
    return d->Align;
}

void TControl::SetAlign(TAlign Value) {
    if (d->Align != Value) {
        d->Align = Value;
        if (d->Parent != nullptr) {
            AlignChildren(*d->Parent->Record());
        }
    }
}

TBiDiMode TControl::BiDiMode() const {
    return d->BiDiMode;
}
// Right-to-left reading order changes a caption only under a right-to-left
// locale; the program's captions are Japanese, so the mode is kept as set.
void TControl::SetBiDiMode(TBiDiMode Value) {
    d->BiDiMode = Value;
}

HWND TControl::Handle() const {
    return d.get();
}

TForm* TControl::ParentForm() const {
    TWindowRecord* form = FormRecordOf(this);
    return form != nullptr ? static_cast<TForm*>(form->Control) : nullptr;
}

TPanel::TPanel(TComponent* AOwner) : TControl(AOwner, Kind::Panel) {}

} // namespace vel

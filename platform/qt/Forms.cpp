#include "platform/Forms.h"

#include "platform/common/BackEnd.h"

#include "platform/Folders.h"
#include "platform/Menus.h"
#include "platform/TestHooks.h"
#include "platform/WinApi.h"
#include "platform/qt/ColorKey.h"
#include "platform/qt/Session.h"
#include "platform/qt/SessionEnd.h"
#include "platform/qt/Widgets.h"
#include "platform/qt/WindowSystem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <unistd.h>
#include <vector>

namespace vel {

// ---- the form's widget ------------------------------------------------------

namespace {

TButton* DefaultButtonIn(const TWindowRecord& R) {
    for (TControl* child : R.Children) {
        auto* button = dynamic_cast<TButton*>(child);
        if (button != nullptr && button->Default() && child->Record()->Widget->isVisible()) {
            return button;
        }
        if (TButton* inner = DefaultButtonIn(*child->Record())) {
            return inner;
        }
    }
    return nullptr;
}

} // namespace

const QEvent::Type FormWidget::ShapeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

FormWidget::FormWidget(TWindowRecord* Record) : ControlWidget(Record, nullptr) {
    setMouseTracking(false);
}

void FormWidget::UpdateShape() {
    R->ShapeDirty = false;
    if (!testAttribute(Qt::WA_WState_Created)) {
        return; // applied when the window is created
    }
    WindowSystem& system = CurrentWindowSystem();
    const bool server = R->ServerDrawn;
    R->LookDirty = false;
    if (R->ColorKeyed && (R->ExStyle & WS_EX_LAYERED) != 0) {
        if (!R->ShapeApplied) {
            // A compositor's shadow or dimming would show in the hole.
            system.SetDrawnExactly(this, true);
        }
        if (server) {
            system.SyncLook(*R, LookPass::Appearing);
        }
        system.ApplyShape(this, ColorKeyShapePlan(*R));
        R->ShapeApplied = true;
        if (server) {
            system.SyncLook(*R, LookPass::Disappearing);
        }
    } else if (R->ShapeApplied) {
        // Paint what the shape kept out (key-coloured areas are left
        // unpainted while shaped) before the whole window shows again.
        R->ShapeApplied = false;
        if (server) {
            system.SyncLook(*R, LookPass::All);
        } else {
            repaint();
        }
        system.RemoveShape(this);
        system.SetDrawnExactly(this, false);
    } else if (server) {
        system.SyncLook(*R, LookPass::All);
    }
}

bool FormWidget::event(QEvent* Event) {
    if (Event->type() == QEvent::WinIdChange && windowHandle() != nullptr) {
        windowHandle()->installEventFilter(this);
    }
    if (Event->type() == ShapeEvent) {
        R->ShapePosted = false;
        if (R->ShapeDirty || R->LookDirty) {
            UpdateShape();
        }
        return true;
    }
    return ControlWidget::event(Event);
}

bool FormWidget::eventFilter(QObject* Watched, QEvent* Event) {
    // Qt may replace the native window behind the form (when its flags change
    // before it is shown, for one): the new one gets the shape before it is mapped.
    if (Watched == windowHandle() && Event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(Event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
        R->ShapeApplied = false;
        if (R->ColorKeyed) {
            UpdateShape();
        }
    }
    return ControlWidget::eventFilter(Watched, Event);
}

void FormWidget::closeEvent(QCloseEvent* Event) {
    Event->accept();
    R->Visible = false;
    if (R->InModal) {
        auto* form = static_cast<TForm*>(R->Control);
        if (form->ModalResult == mrNone) {
            form->ModalResult = mrCancel;
        }
    } else if (Application->MainForm() == R->Control) {
        QCoreApplication::quit();
    }
}

void FormWidget::SyncPointer() {
    vel::SyncPointer(*R);
}

// The window system tells the form's window of the pointer only where the
// window takes input, and Qt also tells it the pointer left when a modal box
// opens: the form's own notices are the moments to check its controls
// against where the pointer really is.
void FormWidget::enterEvent(QEnterEvent* /*Event*/) {
    SyncPointer();
}

void FormWidget::leaveEvent(QEvent* /*Event*/) {
    SyncPointer();
}

void FormWidget::keyPressEvent(QKeyEvent* Event) {
    // Escape closes a form shown modally, as its close box does.
    if (Event->key() == Qt::Key_Escape && R->InModal) {
        auto* form = static_cast<TForm*>(R->Control);
        if (form->ModalResult == mrNone) {
            form->ModalResult = mrCancel;
        }
        Event->accept();
        return;
    }
    // Enter that no button took chooses the form's default button.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        if (TButton* button = DefaultButtonIn(*R)) {
            Dispatch([button] { button->Click(); });
            Event->accept();
            return;
        }
    }
    ControlWidget::keyPressEvent(Event);
}

void FormWidget::contextMenuEvent(QContextMenuEvent* Event) {
    if (R->PopupMenu != nullptr) {
        const QPoint p = Event->globalPos();
        TPopupMenu* menu = R->PopupMenu;
        Dispatch([&] { menu->Popup(p.x(), p.y()); });
    }
    Event->accept();
}

void FormWidget::resizeEvent(QResizeEvent* Event) {
    ControlWidget::resizeEvent(Event);
    AlignChildren(*R);
    R->InvalidateShape();
}

void FormWidget::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates s = windowState();
        const TWindowState state = (s & Qt::WindowMaximized) != 0   ? TWindowState::wsMaximized
                                   : (s & Qt::WindowMinimized) != 0 ? TWindowState::wsMinimized
                                                                    : TWindowState::wsNormal;
        if (R->WindowState == TWindowState::wsNormal && state != TWindowState::wsNormal) {
            // Maximised or minimised by the window manager: where it was is where it goes back to.
            R->NormalBounds = static_cast<TForm*>(R->Control)->NormalBounds();
        }
        R->WindowState = state;
    }
    ControlWidget::changeEvent(Event);
}

// ---- TForm ------------------------------------------------------------------

namespace {

void CollectControls(const TWindowRecord& R, std::vector<TControl*>& Out) {
    for (TControl* child : R.Children) {
        Out.push_back(child);
        CollectControls(*child->Record(), Out);
    }
}

// Chains the form's focusable controls in their tab order.
void ApplyTabOrder(const TWindowRecord& R) {
    std::vector<TControl*> all;
    CollectControls(R, all);
    std::vector<TControl*> chain;
    for (TControl* c : all) {
        if ((c->Record()->Widget->focusPolicy() & Qt::TabFocus) != 0) {
            chain.push_back(c);
        }
    }
    std::stable_sort(chain.begin(), chain.end(), [](TControl* A, TControl* B) {
        return A->Record()->TabOrder < B->Record()->TabOrder;
    });
    for (std::size_t i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1]->Record()->Widget, chain[i]->Record()->Widget);
    }
}

Qt::WindowFlags FlagsFor(const TWindowRecord& R) {
    Qt::WindowFlags flags;
    switch (R.BorderStyle) {
    case TFormBorderStyle::bsNone:
        flags = Qt::Window | Qt::FramelessWindowHint;
        break;
    case TFormBorderStyle::bsDialog:
        flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
        break;
    case TFormBorderStyle::bsToolWindow:
    case TFormBorderStyle::bsSizeToolWin:
        flags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsSizeable:
        flags = Qt::Window;
        break;
    }
    if (R.FormStyle == TFormStyle::fsStayOnTop) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    return flags;
}

Qt::WindowStates StatesFor(TWindowState State) {
    switch (State) {
    case TWindowState::wsMaximized:
        return Qt::WindowMaximized;
    case TWindowState::wsMinimized:
        return Qt::WindowMinimized;
    default:
        return Qt::WindowNoState;
    }
}

// The client area grows no larger than the virtual desktop, however the window
// is resized: the limit is a size hint that the window manager keeps to when
// the user resizes the window. The borders are not taken off: a maximised
// window may have fewer of them (openbox drops the side and bottom ones), and a
// limit made for the normal ones would cut it short.
void LimitToDesktop(QWidget* W) {
    if (W->minimumSize() == W->maximumSize()) {
        return; // a fixed size stays as it is
    }
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens()) {
        desktop |= screen->geometry();
    }
    if (!desktop.isEmpty()) {
        W->setMaximumSize(desktop.size());
    }
}

// Sets the window flags. A shown window is changed in place: it is neither
// destroyed nor unmapped nor moved, so it keeps its place, its state and its
// colour-key shape; Qt's own record of the flags follows. A window not shown
// yet gets them before it is mapped, except stay-on-top, which follows the
// map (see below).
void ApplyFlags(TWindowRecord& R) {
    QWidget* w = R.Widget;
    const Qt::WindowFlags flags = FlagsFor(R);
    if (w->windowFlags() == flags) {
        return;
    }
    if (!w->testAttribute(Qt::WA_WState_Created) || w->windowHandle() == nullptr) {
        w->setWindowFlags(flags); // no window yet: Qt applies them when it makes one
        return;
    }
    const bool above = (w->windowFlags() & Qt::WindowStaysOnTopHint) != 0;
    if (!w->isVisible()) {
        // Mapping a window that Qt marked to stay on top loses a shape set
        // before the map: that one hint waits until the window is shown.
        const Qt::WindowFlags now = (flags & ~Qt::WindowStaysOnTopHint) |
                                    (above ? Qt::WindowStaysOnTopHint : Qt::WindowFlags());
        if (w->windowFlags() != now) {
            w->overrideWindowFlags(now);
            w->windowHandle()->setFlags(now);
            R.InvalidateShape();
        }
        return;
    }
    w->overrideWindowFlags(flags);
    // Rewrites the decoration hints and the window type on the existing window.
    const QMargins decorations = w->windowHandle()->frameMargins();
    // Nothing is painted (and so sent to a Wayland compositor) between the
    // new decorations and the size that goes with them.
    w->setUpdatesEnabled(false);
    w->windowHandle()->setFlags(flags);
    CurrentWindowSystem().DecorationsChanged(w, decorations);
    w->setUpdatesEnabled(true);
    const bool nowAbove = (flags & Qt::WindowStaysOnTopHint) != 0;
    if (above != nowAbove && w->isVisible()) {
        CurrentWindowSystem().KeepAbove(w, nowAbove);
    }
    R.InvalidateShape();
}

} // namespace

TForm::TForm(TComponent* AOwner) : TControl(AOwner, Kind::Form) {
    d->Visible = false;
    d->Widget = new FormWidget(d.get());
    CurrentWindowSystem().PrepareForm(d->Widget);
    d->Widget->setAttribute(Qt::WA_QuitOnClose, false);
    d->Widget->resize(0, 0);
}

void TForm::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                      std::int32_t AHeight) {
    QWidget* w = d->Widget;
    const QMargins m = CurrentWindowSystem().FrameMargins(w);
    const int dw = m.left() + m.right();
    const int dh = m.top() + m.bottom();
    if (ALeft != Left() || ATop != Top()) {
        // Qt moves its own idea of the frame (none before the window is on
        // screen): the client area goes inside the frame that the window has.
        const QRect qtFrame = w->frameGeometry();
        const QRect qtClient = w->geometry();
        CurrentWindowSystem().Place(w, {ALeft + m.left() - (qtClient.left() - qtFrame.left()),
                                        ATop + m.top() - (qtClient.top() - qtFrame.top())});
        d->Placed = true;
    }
    const QSize client(std::max(AWidth - dw, 0), std::max(AHeight - dh, 0));
    if (client != w->size()) {
        w->resize(client);
    }
}

TRect TForm::NormalBounds() const {
    if (d->WindowState != TWindowState::wsNormal) {
        return d->NormalBounds;
    }
    const std::int32_t left = Left();
    const std::int32_t top = Top();
    return {left, top, left + Width(), top + Height()};
}

void TForm::SetNormalBounds(const TRect& Value) {
    if (d->WindowState == TWindowState::wsNormal || !d->Widget->isVisible()) {
        // A form not on the screen yet is shown from here in whatever state it has.
        SetBounds(Value.Left, Value.Top, Value.Width(), Value.Height());
    }
    if (d->WindowState != TWindowState::wsNormal) {
        d->NormalBounds = Value;
    }
}

TRect TForm::ClientRect() const {
    return {0, 0, ClientWidth(), ClientHeight()};
}
std::int32_t TForm::ClientWidth() const {
    return d->Widget->width();
}
std::int32_t TForm::ClientHeight() const {
    return d->Widget->height();
}
void TForm::SetClientWidth(std::int32_t Value) {
    d->Widget->resize(std::max(Value, 0), d->Widget->height());
}
void TForm::SetClientHeight(std::int32_t Value) {
    d->Widget->resize(d->Widget->width(), std::max(Value, 0));
}

void TForm::SetCaption(const std::string& Value) {
    d->Caption = Value;
    d->Widget->setWindowTitle(QString::fromStdString(Value));
}

namespace {

// Qt shows a window's children before it maps the window, and the first child
// it shows or hides starts Qt's accessibility bridge, which waits for the
// session bus (where there is none, for the dbus-launch it starts): tens of
// milliseconds before the form reaches the screen. A child without a window
// of its own adds nothing to the form's first picture (the form's shape comes
// from the controls, not from Qt's widgets): such children are marked hidden
// here, as hide() would leave them but without its notices (the form is not
// on the screen, so there is nothing to notify), and shown right after the map.
std::vector<QWidget*> HiddenUntilMapped(QWidget* Form) {
    std::vector<QWidget*> hidden;
    for (QWidget* child : Form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->internalWinId() == 0 && child->isVisibleTo(Form)) {
            child->setAttribute(Qt::WA_WState_ExplicitShowHide);
            child->setAttribute(Qt::WA_WState_Hidden);
            hidden.push_back(child);
        }
    }
    return hidden;
}

} // namespace

void TForm::SetVisible(bool Value) {
    if (Value == d->Visible && Value == d->Widget->isVisible()) {
        return;
    }
    QWidget* w = d->Widget;
    if (Value) {
        d->Visible = true;
        if (d->BorderStyle != TFormBorderStyle::bsNone) {
            // The show handler may size things by the outer size.
            CurrentWindowSystem().RequestFrameExtents(w);
        }
        if (OnShow) {
            OnShow(this);
        }
        if (d->BorderStyle == TFormBorderStyle::bsDialog) {
            w->setFixedSize(w->size());
        }
        if (d->Position == TPosition::poScreenCenter && !w->testAttribute(Qt::WA_Moved)) {
            if (const QScreen* screen = w->screen()) {
                const QRect area = screen->availableGeometry();
                CurrentWindowSystem().Place(w, area.center() -
                                                   QPoint(w->width() / 2, w->height() / 2));
            }
        }
        if (!d->ServerDrawn && CurrentWindowSystem().CanDrawForm(*d)) {
            CurrentWindowSystem().StartDrawingForm(*d);
        }
        (void)w->winId(); // create the window so its shape is set before it is mapped
        static_cast<FormWidget*>(w)->UpdateShape();
        w->setWindowState(StatesFor(d->WindowState));
        ApplyTabOrder(*d);
        LimitToDesktop(w);
        d->Placed = true;
        const std::vector<QWidget*> later = HiddenUntilMapped(w);
        w->show();
        for (QWidget* child : later) {
            child->show();
        }
        ApplyFlags(*d);
        if (d->ActiveControl != nullptr && d->ActiveControl->Record()->Widget != nullptr) {
            d->ActiveControl->Record()->Widget->setFocus(Qt::ActiveWindowFocusReason);
        }
    } else {
        d->Visible = false;
        w->hide();
    }
}

void TForm::Close() {
    d->Widget->close();
}

QWidget* OwnerWindow(const TForm* Except) {
    const auto shown = [Except](const TForm* Form) {
        return Form != nullptr && Form != Except && Form->Record()->Widget != nullptr &&
               Form->Record()->Widget->isVisible();
    };
    const std::vector<TForm*>& forms = Application->Forms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        if ((*it)->Record()->InModal && shown(*it)) {
            return (*it)->Record()->Widget;
        }
    }
    const TForm* main = Application->MainForm();
    return shown(main) ? main->Record()->Widget.data() : nullptr;
}

void OwnModalForm(TForm& Form, bool Own) {
    // The window manager keeps a window above the one it is transient for,
    // in the same layer when that one stays on top.
    QWidget* w = Form.Record()->Widget;
    QWidget* owner = Own ? OwnerWindow(&Form) : nullptr;
    (void)w->winId();
    w->windowHandle()->setTransientParent(owner != nullptr ? owner->windowHandle() : nullptr);
}

void MinClientSizeChanged(TForm& Form) {
    QWidget* w = Form.Record()->Widget;
    if (w->minimumSize() == w->maximumSize()) {
        return; // a fixed size stays as it is
    }
    const TPoint min = Form.MinClientSize();
    w->setMinimumSize(std::max(min.X, 0), std::max(min.Y, 0));
}

void RunModal(TForm& Form) {
    QWidget* w = Form.Record()->Widget;
    w->setWindowModality(Qt::ApplicationModal);
    Form.Show();
    QEventLoop loop;
    while (Form.ModalResult == mrNone && w->isVisible() && !QuitRequested()) {
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void TForm::SetBorderStyle(TFormBorderStyle Value) {
    if (d->BorderStyle != Value) {
        d->BorderStyle = Value;
        ApplyFlags(*d);
    }
}
void TForm::SetFormStyle(TFormStyle Value) {
    if (d->FormStyle != Value) {
        d->FormStyle = Value;
        ApplyFlags(*d);
    }
}
void TForm::SetWindowState(TWindowState Value) {
    if (d->WindowState != Value) {
        if (d->WindowState == TWindowState::wsNormal) {
            d->NormalBounds = NormalBounds();
        }
        d->WindowState = Value;
        if (d->Widget->isVisible()) {
            d->Widget->setWindowState(StatesFor(Value));
        }
    }
}
void TForm::SetAlphaBlend(bool Value) {
    // On, the window is layered with one opacity for all of it and no colour
    // key; off, it is no longer layered. Either way nothing is see-through.
    d->AlphaBlend = Value;
    d->ColorKeyed = false;
    if (Value) {
        d->ExStyle |= WS_EX_LAYERED;
    } else {
        d->ExStyle &= ~WS_EX_LAYERED;
    }
    if (d->ShapeApplied) {
        static_cast<FormWidget*>(d->Widget.data())->UpdateShape();
    }
    d->Repaint();
}
void TForm::SetAlphaBlendValue(std::uint8_t Value) {
    d->AlphaBlendValue = Value;
}
void TForm::SetActiveControl(TControl* Value) {
    d->ActiveControl = Value;
    if (Value != nullptr && d->Widget->isVisible()) {
        Value->Record()->Widget->setFocus(Qt::OtherFocusReason);
    }
}

// ---- TApplication -----------------------------------------------------------

namespace {

// The screen's pixels are the program's unit, as they are for the Windows
// build: a layout's numbers are the pixels the frame covers, the hole's edges
// and the window's shape fall on the same pixels, and a layout moves between
// a scaled and an unscaled desktop without moving on the screen. Qt would
// otherwise scale every window by the factors these variables give (a
// desktop's display scaling sets them), in logical pixels that at 1.25 or 1.5
// do not fall on whole screen pixels. The variables are kept out of Qt's
// sight while it starts, and given back for the programs the frame starts.
class UnscaledStart {
public:
    UnscaledStart() {
        for (std::size_t i = 0; i < std::size(Names); ++i) {
            if (qEnvironmentVariableIsSet(Names[i])) {
                FSaved[i] = qgetenv(Names[i]);
            }
            qunsetenv(Names[i]);
        }
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    }
    ~UnscaledStart() {
        for (std::size_t i = 0; i < std::size(Names); ++i) {
            if (FSaved[i]) {
                qputenv(Names[i], *FSaved[i]);
            } else {
                qunsetenv(Names[i]);
            }
        }
    }
    UnscaledStart(const UnscaledStart&) = delete;
    UnscaledStart& operator=(const UnscaledStart&) = delete;

private:
    static constexpr const char* Names[] = {"QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR",
                                            "QT_SCREEN_SCALE_FACTORS"};
    std::optional<QByteArray> FSaved[std::size(Names)];
};

// Tells the forms that the screens changed, from the event loop: once for the
// changes that come together, and with Qt's list of screens up to date.
void ScreensChanged() {
    static bool posted = false;
    if (posted) {
        return;
    }
    posted = true;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            posted = false;
            for (TForm* form : Application->Forms()) {
                if (form->OnScreensChange) {
                    Dispatch([form] { form->OnScreensChange(form); });
                }
            }
        },
        Qt::QueuedConnection);
}

void WatchScreen(QScreen* Screen) {
    QObject::connect(Screen, &QScreen::geometryChanged, qApp, ScreensChanged);
    QObject::connect(Screen, &QScreen::availableGeometryChanged, qApp, ScreensChanged);
}

void WatchScreens() {
    for (QScreen* screen : QGuiApplication::screens()) {
        WatchScreen(screen);
    }
    QObject::connect(qApp, &QGuiApplication::screenAdded, qApp, [](QScreen* Screen) {
        WatchScreen(Screen);
        ScreensChanged();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, qApp, ScreensChanged);
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, qApp, ScreensChanged);
}

} // namespace

void TApplication::Initialize() {
    if (QApplication::instance() != nullptr) {
        return;
    }
    // Qt's platform: Wayland's or X11's, whichever the session offers.
    ChooseWindowSystem();
    static int argc = 1;
    static std::string exe = ExeName();
    static char* argv[] = {exe.data(), nullptr};
    {
        const UnscaledStart unscaled;
        new QApplication(argc, argv); // lives until the process ends
    }
    QApplication::setQuitOnLastWindowClosed(false);
    // The window system is chosen now, once: Qt's platform is set.
    (void)CurrentWindowSystem();
    WatchSessionEnd();
    WatchScreens();
}

void MainFormChosen(TForm& Form) {
    // The main window gets its window at once.
    (void)Form.Record()->Widget->winId();
}

void RunMessageLoop() {
    // A quit asked for while the program was starting (in a box its show
    // handler opened) still ends it.
    if (!QuitRequested()) {
        QApplication::exec();
    }
}

void RunErrorReport(const std::string& Title, const std::string& Text) {
    if (QApplication::instance() == nullptr) {
        fprintf(stderr, "%s: %s\n", Title.c_str(), Text.c_str());
        return;
    }
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(Title),
                    QString::fromStdString(Text), QMessageBox::Ok, OwnerWindow());
    box.exec();
}

} // namespace vel

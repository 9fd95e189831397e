// Internal: the Qt widgets behind controls and forms.
#pragma once

#include "platform/qt/Record.h"

#include <QEvent>
#include <QMargins>
#include <QWidget>

namespace vel {

// Mouse buttons as of the event being handled.
extern Qt::MouseButtons CurrentMouseButtons;

class ControlWidget : public QWidget {
public:
    ControlWidget(TWindowRecord* Record, QWidget* Parent);

    // Without a paint device of its own: a control of a form that the X
    // server draws never paints.
    QPaintEngine* paintEngine() const override;

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

    TWindowRecord* R;
};

class FormWidget : public ControlWidget {
public:
    explicit FormWidget(TWindowRecord* Record);
    static const QEvent::Type ShapeEvent;

    // Computes the colour-key shape now and sets it on the window (or removes it).
    void UpdateShape();
    // Brings the enter and leave notices of the form's controls up to date.
    void SyncPointer();

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
};

// The widgets of labels, buttons and images.
QWidget* NewLabelWidget(TWindowRecord* Record);
QWidget* NewButtonWidget(TWindowRecord* Record);
QWidget* NewImageWidget(TWindowRecord* Record);

// The frame around a top-level window as Qt has found it (its frame geometry
// around its geometry).
QMargins QtFrameMargins(const QWidget* Window);

// Brings the enter and leave notices of a form's controls up to date with
// where the pointer really is, leaves before enters. The window system does
// not tell a form of a pointer that moved while a popup menu or a modal box
// held it, nor of one over the form's see-through parts.
void SyncPointer(TWindowRecord& Form);

// The window that a box or dialog opened now belongs to, so that it opens
// above it even when that one stays on top: the form shown modally, else the
// main form; null when neither is on the screen. Except is never chosen.
QWidget* OwnerWindow(const TForm* Except = nullptr);

} // namespace vel

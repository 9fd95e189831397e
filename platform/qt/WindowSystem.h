// Internal to the Qt back end: what only the window system beneath Qt can do
// for a form's window. Each window system the back end runs on has a folder
// of its own beside this one (x11/, wayland/) that implements this interface;
// the one in use is chosen once, when the application object exists, from
// the platform Qt runs on, and the rest of the back end asks it, never which
// window system it is. A window system without a display (Qt's offscreen
// platform, the unit tests) gets the plain one of this folder.
//
// Nothing here names a type of X11 or Wayland: the folders of the window
// systems include this header, and this folder includes none of theirs.
#pragma once

#include "platform/qt/Record.h"

#include <QMargins>
#include <QPoint>

#include <cstdint>
#include <memory>
#include <vector>

class QString;

namespace vel {

struct ShapePlan;
struct TSampleGrid;

// Which changes of look a pass makes when the window system draws a form by
// itself. Around a new colour-key shape, what comes into view goes first (so
// that it is ready when the shape shows it) and what goes out of view last
// (so that it is never seen in the key colour).
enum class LookPass { All, Appearing, Disappearing };

// The screen beneath a form, read a grid of samples at a time.
class ScreenSampler {
public:
    virtual ~ScreenSampler() = default;
    // Fills Pixels (0xRRGGBB, row by row) with the grid's samples, the grid
    // placed on the form's client area; false when the reading failed.
    [[nodiscard]] virtual bool ReadGrid(const TSampleGrid& Grid,
                                        std::vector<std::uint32_t>& Pixels) = 0;
};

class WindowSystem {
public:
    WindowSystem() = default;
    virtual ~WindowSystem() = default;
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // ---- the form's window ------------------------------------------------
    // Before a form's window exists: what the window system needs of it.
    virtual void PrepareForm(QWidget* Form) = 0;
    // Asks compositors to draw the window exactly as it paints itself (On):
    // no shadow, which would show through a see-through hole, and full
    // opacity. Off gives them their own way again.
    virtual void SetDrawnExactly(QWidget* Window, bool On) = 0;

    // ---- shape or input region ----------------------------------------------
    // Gives the window the colour-key shape a plan describes: see-through and
    // click-through wherever the plan's region is empty.
    virtual void ApplyShape(QWidget* Window, const ShapePlan& Plan) = 0;
    // Takes the shape away: the whole window is drawn and takes the pointer.
    virtual void RemoveShape(QWidget* Window) = 0;
    // Whether the shape cuts what it leaves out from the window, so that the
    // pixels there are never seen and painting them would only cost time.
    [[nodiscard]] virtual bool ShapeCutsPixels() const = 0;

    // ---- a form the window system draws by itself ---------------------------
    // Whether the window system can draw the form from its controls' colours,
    // so that the program keeps no pixels of it.
    [[nodiscard]] virtual bool CanDrawForm(const TWindowRecord& Form) = 0;
    // Hands the drawing of the form to the window system, or takes it back.
    virtual void StartDrawingForm(TWindowRecord& Form) = 0;
    virtual void StopDrawingForm(TWindowRecord& Form) = 0;
    // Tells the window system the look of the form's controls that changed.
    virtual void SyncLook(TWindowRecord& Form, LookPass Pass) = 0;

    // ---- frame extents ------------------------------------------------------
    // The frame around a top-level window (zero with none): title bar and
    // borders, as the window's bounds count them.
    [[nodiscard]] virtual QMargins FrameMargins(const QWidget* Window) = 0;
    // Before a window is first shown: asks what frame it will get, so that
    // its outer size is right from the start.
    virtual void RequestFrameExtents(QWidget* Window) = 0;
    // After Qt's own decorations came or went (they were Before): keeps the
    // window at the size it must keep.
    virtual void DecorationsChanged(QWidget* Window, QMargins Before) = 0;

    // ---- placement ------------------------------------------------------------
    // Puts a top-level window's frame, as Qt knows it, at Position; a window
    // system that places windows by itself may leave it where it is.
    virtual void Place(QWidget* Window, QPoint Position) = 0;

    // ---- stay-on-top --------------------------------------------------------
    // Asks that a shown window be kept above the others (On), or no longer.
    virtual void KeepAbove(QWidget* Window, bool On) = 0;
    // After the stay-on-top command: where the program cannot keep a window
    // on top, tells the user once in a run how their desktop does it.
    virtual void TellHowToStayOnTop() = 0;

    // ---- the pointer ----------------------------------------------------------
    // Whether the program can ask where the pointer is anywhere on the
    // screen; where it cannot, the window system's notices are the truth.
    [[nodiscard]] virtual bool KnowsPointerEverywhere() const = 0;

    // ---- screen capture -------------------------------------------------------
    // Opens the screen beneath the form for reading, or null where it cannot
    // be read.
    [[nodiscard]] virtual std::unique_ptr<ScreenSampler> OpenScreen(const QWidget* Form) = 0;

    // ---- session ----------------------------------------------------------------
    // Whether a warning of Qt's says that the connection to the display broke
    // (Qt ends the process right after it).
    [[nodiscard]] virtual bool ConnectionBroken(const QString& QtMessage) = 0;
};

// The window system in use, chosen when first asked for (once the
// application object exists) and kept until the program ends.
[[nodiscard]] WindowSystem& CurrentWindowSystem();

// ---- each window system's own (defined in its folder) ----------------------

// Before the application object exists: whether the display can be reached.
[[nodiscard]] bool X11ServerAnswers();
[[nodiscard]] bool WaylandCompositorAnswers();
// The window system of Qt's platform once the application object exists;
// null when this one is not in use (no X connection, not on Wayland).
[[nodiscard]] std::unique_ptr<WindowSystem> NewX11WindowSystem();
[[nodiscard]] std::unique_ptr<WindowSystem> NewWaylandWindowSystem();
// No display: Qt keeps the shape as the widget's mask, and what Qt knows of
// the frame is all there is.
[[nodiscard]] std::unique_ptr<WindowSystem> NewPlainWindowSystem();

} // namespace vel

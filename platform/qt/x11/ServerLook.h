// Internal: forms that the X server draws by itself. Every control of such a
// form is a window of the server whose background is the control's colour,
// and a caption is a small window of the font's colour shaped to its glyphs:
// the program paints nothing and keeps no pixels, however large the form.
#pragma once

#include "platform/qt/Record.h"

#include <QPoint>

#include <cstdint>

namespace vel {

// Which changes of look a pass makes. Around a new colour-key shape, what
// comes into view goes first (so that it is ready when the shape shows it)
// and what goes out of view last (so that it is never seen in the key colour).
enum class LookPass { All, Appearing, Disappearing };

// Whether the X server can draw the form: an X connection (not Wayland, not
// the offscreen platform) and controls that are plain panels.
[[nodiscard]] bool ServerCanDraw(const TWindowRecord& Form);
// Hands the drawing of a form to the X server, or gives it back to Qt.
void StartServerDrawing(TWindowRecord& Form);
void StopServerDrawing(TWindowRecord& Form);
// Whether the X server draws the form that holds this control.
[[nodiscard]] bool DrawnByServer(const TWindowRecord& Control);
struct CaptionMask;
// Sets a window's shape to a caption's glyphs placed at Offset, or adds them
// to the shape it has (Add); the server keeps the glyphs of the captions in
// use, so this is a small request whatever the caption's size.
void ShapeToGlyphs(std::uint32_t Window, const CaptionMask& Mask, QPoint Offset, bool Add);
// Tells the X server the look of the form's controls that changed, in a pass.
void SyncServerLook(TWindowRecord& Form, LookPass Pass);

} // namespace vel

// Internal to the X11 window system: forms that the X server draws by itself.
// Every control of such a form is a window of the server whose background is
// the control's colour, and a caption is a small window of the font's colour
// shaped to its glyphs: the program paints nothing and keeps no pixels,
// however large the form.
#pragma once

#include "platform/qt/WindowSystem.h"

#include <QPoint>

#include <cstdint>

namespace vel {

// Whether the X server can draw the form: controls that are plain panels.
[[nodiscard]] bool ServerCanDraw(const TWindowRecord& Form);
// Hands the drawing of a form to the X server, or gives it back to Qt.
void StartServerDrawing(TWindowRecord& Form);
void StopServerDrawing(TWindowRecord& Form);
struct CaptionMask;
// Sets a window's shape to a caption's glyphs placed at Offset, or adds them
// to the shape it has (Add); the server keeps the glyphs of the captions in
// use, so this is a small request whatever the caption's size.
void ShapeToGlyphs(std::uint32_t Window, const CaptionMask& Mask, QPoint Offset, bool Add);
// Tells the X server the look of the form's controls that changed, in a pass.
void SyncServerLook(TWindowRecord& Form, LookPass Pass);

} // namespace vel

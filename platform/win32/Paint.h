// Internal: painting the controls that the program draws itself.
#pragma once

#include "platform/win32/Record.h"

namespace vel {

// Paints a form, panel, label or image into its window's device context.
void PaintControl(const TWindowRecord& R, HDC Dc);
// The size of a text in a font: one line, or wrapped at WrapWidth when it is positive.
[[nodiscard]] SIZE TextExtent(const TFont& Font, const std::string& Text, int WrapWidth);

} // namespace vel

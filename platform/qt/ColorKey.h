// Internal: captions drawn as exact glyph masks, and the window shape of a
// colour-keyed form computed from its controls.
#pragma once

#include "platform/qt/Record.h"

#include <QFont>
#include <QRegion>
#include <QSize>

#include <string>

namespace vel {

struct CaptionMask {
    QRegion Glyphs; // painted pixels, relative to the text box's top-left
    QSize Box;      // advance width × line height
};

// The glyph mask of a caption in a font; captions are drawn without
// antialiasing so that a pixel is either the font's colour or untouched.
const CaptionMask& CaptionMaskFor(const std::string& Text, const TFont& Font);
// Where a text box of the given size starts when centred in a W × H control.
QPoint CaptionOrigin(int W, int H, QSize Box);
QFont ToQFont(const TFont& Font);
// Every pixel of the form's client area that is not painted in its colour key.
QRegion ComputeColorKeyRegion(const TWindowRecord& Form);

} // namespace vel

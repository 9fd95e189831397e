// Internal: captions drawn as exact glyph masks, and the window shape of a
// colour-keyed form computed from its controls.
#pragma once

#include "platform/qt/Record.h"

#include <QFont>
#include <QRegion>
#include <QSize>

#include <cstdint>
#include <string>
#include <vector>

namespace vel {

struct CaptionMask {
    QRegion Glyphs;       // painted pixels, relative to the text box's top-left
    QSize Box;            // advance width × line height
    std::uint64_t Id = 0; // tells rendered masks apart
};

// One step of a window's shape, in painting order: an area, or a caption's
// glyphs placed at Offset and cut to Clip, added to the shape or taken from it.
struct ShapeStep {
    bool Painted = true;
    QRegion Area;
    bool IsCaption = false;
    CaptionMask Mask;
    QPoint Offset;
    QRect Clip;
};

// How to build a window's shape: start from the whole client area or from
// nothing, then apply the steps in order.
struct ShapePlan {
    QRect Client;
    bool StartFull = false;
    std::vector<ShapeStep> Steps;
};

// The glyph mask of a caption in a font; captions are drawn without
// antialiasing so that a pixel is either the font's colour or untouched.
const CaptionMask& CaptionMaskFor(const std::string& Text, const TFont& Font);
// Where a text box of the given size starts when centred in a W × H control.
QPoint CaptionOrigin(int W, int H, QSize Box);
QFont ToQFont(const TFont& Font);
// The plan of the shape of a colour-keyed form: every pixel of its client
// area that is not painted in its colour key.
ShapePlan ColorKeyShapePlan(const TWindowRecord& Form);
// The region a plan describes.
QRegion RegionOfPlan(const ShapePlan& Plan);
// Every pixel of the form's client area that is not painted in its colour key.
QRegion ComputeColorKeyRegion(const TWindowRecord& Form);

} // namespace vel

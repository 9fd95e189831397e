// The adjusting look while the pointer is over a strip, and the hole's
// caption that follows the hole's height.
#include "UnitFrame/HoleDrag.h"
#include "UnitFrame/UnitFrame.h"

namespace vel {

namespace {

void ColorStrips(TFormFrame& F, TColor Color) {
    for (TPanel* strip :
         {F.PanelHoleTop, F.PanelHoleBottom, F.PanelHoleLeft, F.PanelHoleRight, F.PanelHoleTopA}) {
        strip->SetColor(Color);
    }
}

} // namespace

void TFormFrame::PanelHoleTopMouseEnter(TObject* /*Sender*/) {
    PanelHoleTop->SetCaption("位置とサイズを設定");
    PanelHole->Font()->SetSize(HoleCaptionSize(PanelHole->Height()));
    PanelHole->SetCaption("調整中");
    ColorStrips(*this, clNavy);
    SetColor(HoleColorKey);
}

void TFormFrame::PanelHoleTopMouseLeave(TObject* /*Sender*/) {
    PanelHoleTop->SetCaption("");
    PanelHole->SetCaption("");
    ColorStrips(*this, clBlack);
    SetColor(clBlack);
}

void TFormFrame::PanelHoleTopDblClick(TObject* /*Sender*/) {
    ColorStrips(*this, clBlack);
    SetColor(clBlack);
}

void TFormFrame::PanelHoleResize(TObject* /*Sender*/) {
    PanelHole->Font()->SetSize(HoleCaptionSize(PanelHole->Height()));
}

} // namespace vel

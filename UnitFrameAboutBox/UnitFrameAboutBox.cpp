#include "UnitFrameAboutBox/UnitFrameAboutBox.h"

namespace vel {

TFormFrameAboutBox* FormFrameAboutBox = nullptr;

TFormFrameAboutBox::TFormFrameAboutBox(TComponent* AOwner) : TForm(AOwner) {
    Name = "FormFrameAboutBox";
    SetCaption("バージョン情報");
    SetClientWidth(298);
    SetClientHeight(219);
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetColor(clBtnFace);
    Font()->SetCharset(SHIFTJIS_CHARSET);
    Font()->SetName("ＭＳ Ｐゴシック");
    Font()->SetHeight(-12);
    Font()->SetColor(clWindowText);
    SetAlphaBlendValue(255);
    SetAlphaBlend(true);
    // Centred the first time it is shown, then where the user left it.
    SetPosition(TPosition::poScreenCenter);
}

} // namespace vel

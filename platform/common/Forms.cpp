// What forms do the same on every back end: their settings as the record
// keeps them, showing modally, and the handlers the application runs.
#include "platform/Forms.h"

#include "platform/common/BackEnd.h"

namespace vel {

TForm::~TForm() {
    DestroyComponents();
}

void TForm::Show() {
    SetVisible(true);
}
void TForm::Hide() {
    SetVisible(false);
}

int TForm::ShowModal() {
    ModalResult = mrNone;
    Shared(*this).InModal = true;
    OwnModalForm(*this, true);
    RunModal(*this);
    Shared(*this).InModal = false;
    Hide();
    OwnModalForm(*this, false);
    // The pointer may have moved over the other forms while the box held it.
    SyncPointerOfForms();
    return ModalResult == mrNone ? mrCancel : ModalResult;
}

TPoint TForm::MinClientSize() const {
    return Shared(*this).MinClientSize;
}
void TForm::SetMinClientSize(TPoint Value) {
    Shared(*this).MinClientSize = Value;
    MinClientSizeChanged(*this);
}

TFormBorderStyle TForm::BorderStyle() const {
    return Shared(*this).BorderStyle;
}
TFormStyle TForm::FormStyle() const {
    return Shared(*this).FormStyle;
}
TWindowState TForm::WindowState() const {
    return Shared(*this).WindowState;
}
TPosition TForm::Position() const {
    return Shared(*this).Position;
}
void TForm::SetPosition(TPosition Value) {
    Shared(*this).Position = Value;
}
bool TForm::AlphaBlend() const {
    return Shared(*this).AlphaBlend;
}
std::uint8_t TForm::AlphaBlendValue() const {
    return Shared(*this).AlphaBlendValue;
}
TControl* TForm::ActiveControl() const {
    return Shared(*this).ActiveControl;
}
TPopupMenu* TForm::PopupMenu() const {
    return Shared(*this).PopupMenu;
}
void TForm::SetPopupMenu(TPopupMenu* Value) {
    Shared(*this).PopupMenu = Value;
}

void TForm::DoCreate() {
    if (OnCreate) {
        OnCreate(this);
    }
}

void TForm::DoDestroy() {
    if (OnDestroy) {
        OnDestroy(this);
    }
}

} // namespace vel

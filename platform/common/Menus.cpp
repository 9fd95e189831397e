// Actions and menu items: what a menu command is, whatever shows the menu.
#include "platform/Menus.h"

namespace vel {

void TAction::Execute() {
    if (OnExecute) {
        OnExecute(this);
    }
}

std::string TMenuItem::Caption() const {
    return Action != nullptr ? Action->Caption : FCaption;
}

void TMenuItem::Add(TMenuItem* Item) {
    FItems.push_back(Item);
}

void TMenuItem::Click() {
    if (Action != nullptr) {
        Action->Execute();
    } else if (OnClick) {
        OnClick(this);
    }
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) {}

} // namespace vel

// The popup menu, shown by the system's own popup menu (TrackPopupMenu) with
// check marks, separators and access keys.
#include "platform/Menus.h"
#include "platform/win32/Record.h"

#include <vector>

namespace vel {

namespace {

// Fills a system menu with the shown items; the command id of an item is
// its place in Items plus one.
void Fill(HMENU Menu, const TMenuItem* Parent, std::vector<TMenuItem*>& Items) {
    for (int i = 0; i < Parent->Count(); ++i) {
        TMenuItem* item = Parent->Items(i);
        if (!item->Visible) {
            continue;
        }
        if (item->IsLine()) {
            AppendMenuW(Menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT flags = MF_STRING;
        flags |= item->Checked ? MF_CHECKED : MF_UNCHECKED;
        flags |= item->Enabled ? MF_ENABLED : MF_GRAYED;
        const std::wstring caption = Widen(item->Caption());
        if (item->Count() > 0) {
            HMENU sub = CreatePopupMenu();
            Fill(sub, item, Items);
            AppendMenuW(Menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), caption.c_str());
        } else {
            Items.push_back(item);
            AppendMenuW(Menu, flags, Items.size(), caption.c_str());
        }
    }
}

::HWND MenuOwner(const TPopupMenu& Menu) {
    if (const auto* control = dynamic_cast<const TControl*>(Menu.Owner())) {
        if (TWindowRecord* form = FormRecordOf(control)) {
            return form->Wnd;
        }
    }
    return OwnerWindow();
}

} // namespace

void TPopupMenu::Popup(std::int32_t X, std::int32_t Y) {
    if (OnPopup) {
        OnPopup(this);
    }
    std::vector<TMenuItem*> items;
    HMENU menu = CreatePopupMenu();
    Fill(menu, FItems, items);
    ::HWND owner = MenuOwner(*this);
    // The menu closes when the user clicks elsewhere only if its owner is in front.
    SetForegroundWindow(owner);
    const auto chosen = static_cast<std::size_t>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, X, Y,
                       0, owner, nullptr));
    PostMessageW(owner, WM_NULL, 0, 0);
    DestroyMenu(menu);
    // The pointer may have moved over the forms while the menu held it.
    SyncPointerOfForms();
    if (chosen >= 1 && chosen <= items.size()) {
        TMenuItem* item = items[chosen - 1];
        Dispatch([item] { item->Click(); });
    }
}

} // namespace vel

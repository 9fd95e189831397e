// The popup menu, shown as a Qt menu.
#include "platform/Menus.h"

#include "platform/Forms.h"
#include "platform/qt/Widgets.h"

#include <QAction>
#include <QMenu>

namespace vel {

namespace {

void Fill(QMenu* Menu, const TMenuItem* Parent) {
    for (int i = 0; i < Parent->Count(); ++i) {
        TMenuItem* item = Parent->Items(i);
        if (item->IsLine()) {
            QAction* line = Menu->addSeparator();
            line->setVisible(item->Visible);
            continue;
        }
        const QString caption = QString::fromStdString(item->Caption());
        QAction* action = nullptr;
        if (item->Count() > 0) {
            QMenu* sub = Menu->addMenu(caption);
            sub->setSeparatorsCollapsible(false);
            Fill(sub, item);
            action = sub->menuAction();
        } else {
            action = Menu->addAction(caption);
            action->setData(QVariant::fromValue(static_cast<void*>(item)));
        }
        if (item->Checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        action->setEnabled(item->Enabled);
        action->setVisible(item->Visible);
    }
}

} // namespace

void TPopupMenu::Popup(std::int32_t X, std::int32_t Y) {
    if (OnPopup) {
        OnPopup(this);
    }
    QMenu menu;
    // A separator shows wherever it is, at the end of the menu as well.
    menu.setSeparatorsCollapsible(false);
    Fill(&menu, FItems);
    QAction* chosen = menu.exec(QPoint(X, Y));
    // The pointer may have moved over the forms while the menu held it.
    SyncPointerOfForms();
    if (chosen != nullptr && chosen->data().isValid()) {
        auto* item = static_cast<TMenuItem*>(chosen->data().value<void*>());
        Dispatch([&] { item->Click(); });
    }
}

} // namespace vel

// Actions, popup menus and their items.
#pragma once

#include "platform/Controls.h"

#include <string>
#include <vector>

namespace vel {

class TAction : public TComponent {
public:
    explicit TAction(TComponent* AOwner) : TComponent(AOwner) {}
    std::string Caption;
    bool Checked = false;
    bool Enabled = true;
    TNotifyEvent OnExecute;
    // Runs the execute handler with the action as sender.
    void Execute();
};

class TActionList : public TComponent {
public:
    explicit TActionList(TComponent* AOwner) : TComponent(AOwner) {}
    void Add(TAction* Action) { FActions.push_back(Action); }
    [[nodiscard]] const std::vector<TAction*>& Actions() const { return FActions; }

private:
    std::vector<TAction*> FActions;
};

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

    // An item bound to an action shows the action's caption and runs it when chosen.
    [[nodiscard]] std::string Caption() const;
    void SetCaption(const std::string& Value) { FCaption = Value; }
    [[nodiscard]] bool IsLine() const { return Caption() == "-"; }
    TAction* Action = nullptr;
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;
    TNotifyEvent OnClick;

    void Add(TMenuItem* Item);
    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
    [[nodiscard]] TMenuItem* Items(int Index) const { return FItems.at(Index); }
    // What choosing the item does: its action, or else its click handler.
    void Click();

private:
    std::string FCaption;
    std::vector<TMenuItem*> FItems;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    [[nodiscard]] TMenuItem* Items() const { return FItems; }
    // Access keys only where a caption marks one with "&".
    bool AutoHotkeys = false;
    TNotifyEvent OnPopup;
    // Runs OnPopup, then shows the menu at a screen point and runs the chosen item.
    void Popup(std::int32_t X, std::int32_t Y);

private:
    TMenuItem* FItems;
};

} // namespace vel

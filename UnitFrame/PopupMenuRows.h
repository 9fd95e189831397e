// The frame's popup menu, top to bottom: one row per item, which makes the
// item and binds what choosing it runs. A new command is one row here (and
// its handler).
#pragma once

#include "UnitFrame/UnitFrame.h"

#include <cstddef>
#include <iterator>
#include <string_view>

namespace vel {

// A handler of the frame that a menu item, or the action it shows, runs.
using TFrameCommand = void (TFormFrame::*)(TObject* Sender);

struct TMenuRow {
    // The item's name, and its caption ("-" draws a line).
    const char* Name = "";
    const char* Caption = "";
    // What choosing the item runs; none for a line or a submenu.
    TFrameCommand Command = nullptr;
    // The frame's member that holds the item, where the frame's code needs it.
    TMenuItem* TFormFrame::*Item = nullptr;
    // The name of the item this one is under; none for the menu itself.
    const char* Parent = nullptr;
    // An item that shows an action: the action's name, the frame's member
    // that holds it, and its place in the frame's action list. The action
    // carries the caption and runs the command.
    const char* ActionName = nullptr;
    TAction* TFormFrame::*Action = nullptr;
    int ActionIndex = -1;

    [[nodiscard]] constexpr TMenuRow Under(const char* ParentName) const {
        TMenuRow row = *this;
        row.Parent = ParentName;
        return row;
    }
    [[nodiscard]] constexpr TMenuRow ShowingAction(const char* NameOfAction,
                                                   TAction* TFormFrame::*Member, int Index) const {
        TMenuRow row = *this;
        row.ActionName = NameOfAction;
        row.Action = Member;
        row.ActionIndex = Index;
        return row;
    }
};

[[nodiscard]] constexpr TMenuRow MenuCommand(const char* Name, const char* Caption,
                                             TFrameCommand Command,
                                             TMenuItem* TFormFrame::*Item = nullptr) {
    return {.Name = Name, .Caption = Caption, .Command = Command, .Item = Item};
}
[[nodiscard]] constexpr TMenuRow MenuLine(const char* Name, TMenuItem* TFormFrame::*Item) {
    return MenuCommand(Name, "-", nullptr, Item);
}

inline constexpr TMenuRow PopupMenuRows[] = {
    MenuCommand("PPMFile", "ファイル", nullptr, &TFormFrame::PPMFile),
    MenuCommand("PPMSaveDialog", "現在の状態に名前をつけて保存", &TFormFrame::PPMSaveDialogClick,
                &TFormFrame::PPMSaveDialog)
        .Under("PPMFile"),
    MenuLine("N7", &TFormFrame::N7).Under("PPMFile"),
    MenuCommand("PPMOpenDialog", "設定を読み込む", &TFormFrame::PPMOpenDialogClick,
                &TFormFrame::PPMOpenDialog)
        .Under("PPMFile"),
    MenuLine("N5", &TFormFrame::N5),
    MenuCommand("PPM_OrderTop", "常に前面表示", &TFormFrame::ActionOrderTopExecute,
                &TFormFrame::PPM_OrderTop)
        .ShowingAction("ActionOrderTop", &TFormFrame::ActionOrderTop, 3),
    MenuLine("N1", &TFormFrame::N1),
    MenuCommand("PPM_FullScreen", "全画面フレーム", &TFormFrame::ActionFullScreenExecute,
                &TFormFrame::PPM_FullScreen)
        .ShowingAction("ActionFullScreen", &TFormFrame::ActionFullScreen, 1),
    MenuCommand("PPM_NormalScreen", "通常フレーム", &TFormFrame::ActionNormalScreenExecute,
                &TFormFrame::PPM_NormalScreen)
        .ShowingAction("ActionNormalScreen", &TFormFrame::ActionNormalScreen, 2),
    MenuCommand("N3", "縁なしフレーム", &TFormFrame::ActionBorderLessExecute, &TFormFrame::N3)
        .ShowingAction("ActionBorderLess", &TFormFrame::ActionBorderLess, 5),
    MenuLine("N2", &TFormFrame::N2),
    MenuCommand("PPM_Version", "バージョン情報", &TFormFrame::ActionVersionExecute,
                &TFormFrame::PPM_Version)
        .ShowingAction("ActionVersion", &TFormFrame::ActionVersion, 4),
    MenuCommand("PPM_URL", "最新Web確認", &TFormFrame::PPM_URLClick, &TFormFrame::PPM_URL),
    MenuLine("N4", &TFormFrame::N4),
    MenuCommand("PPM_FitVideo", "動画に合わせる", &TFormFrame::PPM_FitVideoClick,
                &TFormFrame::PPM_FitVideo),
    MenuLine("N8", &TFormFrame::N8),
    MenuCommand("PPM_MainExit", "終了(&X)", &TFormFrame::ActionExitExecute,
                &TFormFrame::PPM_MainExit)
        .ShowingAction("ActionExit", &TFormFrame::ActionExit, 0),
    // The recent files: the menu's popup handler gives them captions and hides
    // the unused ones.
    MenuLine("N6", &TFormFrame::N6),
    MenuCommand("PPM01", "1.", &TFormFrame::PPM01Click, &TFormFrame::PPM01),
    MenuCommand("PPM02", "2.", &TFormFrame::PPM01Click, &TFormFrame::PPM02),
    MenuCommand("PPM03", "3.", &TFormFrame::PPM01Click, &TFormFrame::PPM03),
    MenuCommand("PPM04", "4.", &TFormFrame::PPM01Click, &TFormFrame::PPM04),
    MenuCommand("PPM05", "5.", &TFormFrame::PPM01Click, &TFormFrame::PPM05),
};

// How many rows show an action.
[[nodiscard]] consteval int MenuActionCount() {
    int count = 0;
    for (const TMenuRow& row : PopupMenuRows) {
        count += row.ActionName != nullptr ? 1 : 0;
    }
    return count;
}

// The action list's places are 0, 1, ... each taken once.
[[nodiscard]] consteval bool MenuActionIndexesDense() {
    for (int index = 0; index < MenuActionCount(); ++index) {
        int found = 0;
        for (const TMenuRow& row : PopupMenuRows) {
            found += row.ActionName != nullptr && row.ActionIndex == index ? 1 : 0;
        }
        if (found != 1) {
            return false;
        }
    }
    return true;
}
static_assert(MenuActionIndexesDense(), "each action takes one place in the action list");

// Each row that is under another names a row above it.
[[nodiscard]] consteval bool MenuParentsAbove() {
    for (std::size_t r = 0; r < std::size(PopupMenuRows); ++r) {
        bool found = PopupMenuRows[r].Parent == nullptr;
        for (std::size_t p = 0; p < r && !found; ++p) {
            found = std::string_view(PopupMenuRows[p].Name) == PopupMenuRows[r].Parent;
        }
        if (!found) {
            return false;
        }
    }
    return true;
}
static_assert(MenuParentsAbove(), "a submenu's items follow the item they are under");

} // namespace vel

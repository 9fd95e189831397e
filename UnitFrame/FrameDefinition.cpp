// What the frame consists of when it has been built, before any handler runs.
#include "UnitFrame/UnitFrame.h"

#include "UnitFrame/PopupMenuRows.h"
#include "layout/Layout.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace vel {

// Starts null; nothing in this file assigns it.
TFormFrame* FormFrame = nullptr;

namespace {

constexpr const char* LayoutFilter = "Velフレーム設定(*.vhl)|*.vhl";

// The stored bounds (X, Y, W, H) are replaced by docking once the strip is in the hole.
TPanel* MakeStrip(TFormFrame* Frame, TPanel* Hole, const char* Name, TAlign Align, int X, int Y,
                  int W, int H, TCursor Cursor) {
    auto* strip = new TPanel(Frame);
    strip->Name = Name;
    strip->SetBounds(X, Y, W, H);
    // Docking keeps the stored height for alTop and alBottom and the stored width for alLeft and
    // alRight; the other dimension follows the hole.
    strip->SetAlign(Align);
    strip->SetColor(clBlack);
    strip->BevelOuter = TBevelCut::bvNone;
    strip->SetBiDiMode(TBiDiMode::bdRightToLeftNoAlign);
    strip->SetParentFont(false);
    TFont* font = strip->Font();
    font->SetName("ＭＳ Ｐゴシック");
    font->SetCharset(SHIFTJIS_CHARSET);
    font->SetColor(clWhite);
    font->SetHeight(-12);
    font->SetStyle(0);
    strip->SetCursor(Cursor);
    strip->SetParent(Hole);
    // All five strips share these two handlers, so entering any one of them colours every strip
    // and leaving any one restores them all.
    strip->OnMouseEnter = Bind(Frame, &TFormFrame::PanelHoleTopMouseEnter);
    strip->OnMouseLeave = Bind(Frame, &TFormFrame::PanelHoleTopMouseLeave);
    return strip;
}

// The popup menu and the action list from the menu's rows: the actions first,
// in the list's order, then the items, each bound to its command.
void MakePopupMenu(TFormFrame* Frame) {
    // The actions and items arrays are indexed by row, so a row's action sits at the same index as
    // its item.
    constexpr std::size_t RowCount = std::size(PopupMenuRows);
    std::array<TAction*, RowCount> actions{};
    // The outer loop orders the action list by ActionIndex rather than by row order. A row with no
    // ActionName makes no action. Rows that share an index are each added, in row order.
    for (int index = 0; index < MenuActionCount(); ++index) {
        for (std::size_t r = 0; r < RowCount; ++r) {
            const TMenuRow& row = PopupMenuRows[r];
            if (row.ActionName == nullptr || row.ActionIndex != index) {
                continue;
            }
            auto* action = new TAction(Frame);
            action->Name = row.ActionName;
            action->Caption = row.Caption;
            action->OnExecute = Bind(Frame, row.Command);
            Frame->ActionListMain->Add(action);
            if (row.Action != nullptr) {
                // Action is a pointer to a member of TFormFrame; when one is given, that frame
                // field is set to the new action.
                Frame->*row.Action = action;
            }
            actions[r] = action;
        }
    }

    Frame->PopupMenuMain = new TPopupMenu(Frame);
    Frame->PopupMenuMain->Name = "PopupMenuMain";
    Frame->PopupMenuMain->AutoHotkeys = false;
    std::array<TMenuItem*, RowCount> items{};
    for (std::size_t r = 0; r < RowCount; ++r) {
        const TMenuRow& row = PopupMenuRows[r];
        TMenuItem* parent = Frame->PopupMenuMain->Items();
        // Only earlier rows are searched, so a parent must come before its children. With no
        // earlier row of that name the item goes to the top level; with several such rows the last
        // one wins.
        for (std::size_t p = 0; row.Parent != nullptr && p < r; ++p) {
            if (std::string_view(PopupMenuRows[p].Name) == row.Parent) {
                parent = items[p];
            }
        }
        auto* item = new TMenuItem(Frame);
        item->Name = row.Name;
        // A row with an action takes its caption and its click from the action; otherwise its own
        // caption and command (if any) are used.
        if (actions[r] != nullptr) {
            item->Action = actions[r];
        } else {
            item->SetCaption(row.Caption);
            if (row.Command != nullptr) {
                item->OnClick = Bind(Frame, row.Command);
            }
        }
        parent->Add(item);
        if (row.Item != nullptr) {
            Frame->*row.Item = item;
        }
        items[r] = item;
    }
}

} // namespace

// Every component is built here in code: the hole, its five strips, the menu with its actions, the
// two dialogs, and then the handlers.
TFormFrame::TFormFrame(TComponent* AOwner) : TForm(AOwner) {
    Name = "FormFrame";
    SetCaption("Vel 動画フレーム");
    SetColor(clBlack);
    Font()->SetName("Tahoma");
    Font()->SetCharset(DEFAULT_CHARSET);
    Font()->SetColor(clWindowText);
    Font()->SetHeight(-11);
    Font()->SetStyle(0);
    // The window system chooses where the frame first appears; the designed
    // client size is its first size.
    SetPosition(TPosition::poDefault);
    SetClientWidth(555);
    SetClientHeight(393);
    // Resized by hand, the frame keeps the room that a loaded layout keeps.
    SetMinClientSize({MinFrameClientSize, MinFrameClientSize});
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    SetFormStyle(TFormStyle::fsNormal);
    SetWindowState(TWindowState::wsNormal);
    // Starts fully opaque with blending off; when FormShow hides the hole it toggles blending on
    // and off again.
    SetAlphaBlendValue(255);
    SetAlphaBlend(false);

    PanelHole = new TPanel(this);
    PanelHole->Name = "PanelHole";
    // These bounds last only until FormShow applies the default placement and the stored layout.
    PanelHole->SetBounds(141, 96, 276, 201);
    // FormShow makes this colour the window's transparent colour key, so the hole's interior shows
    // what lies beneath the frame.
    PanelHole->SetColor(HoleColorKey);
    PanelHole->SetVisible(false);
    PanelHole->BevelOuter = TBevelCut::bvNone;
    PanelHole->BevelInner = TBevelCut::bvNone;
    PanelHole->BevelWidth = 3;
    PanelHole->SetParent(this);

    // Created in this order; docking places them by their stored bounds.
    PanelHoleTop = MakeStrip(this, PanelHole, "PanelHoleTop", TAlign::alTop, 0, 0, 276, 15,
                             TCursor::crSizeAll);
    // The bottom strip (196 = 201 − 5) and the side strips (5 wide, from 20 to 196) give 5 pixels
    // on three sides and 15 + 5 above, matching HoleFit's strip sizes.
    PanelHoleBottom = MakeStrip(this, PanelHole, "PanelHoleBottom", TAlign::alBottom, 0, 196, 276,
                                5, TCursor::crVSplit);
    PanelHoleLeft = MakeStrip(this, PanelHole, "PanelHoleLeft", TAlign::alLeft, 0, 20, 5, 176,
                              TCursor::crHSplit);
    PanelHoleRight = MakeStrip(this, PanelHole, "PanelHoleRight", TAlign::alRight, 271, 20, 5, 176,
                               TCursor::crHSplit);
    PanelHoleTopA = MakeStrip(this, PanelHole, "PanelHoleTopA", TAlign::alTop, 0, 15, 276, 5,
                              TCursor::crVSplit);

    // The action list must exist before MakePopupMenu adds actions to it; SetPopupMenu then needs
    // the menu that MakePopupMenu created.
    ActionListMain = new TActionList(this);
    ActionListMain->Name = "ActionListMain";
    MakePopupMenu(this);
    SetPopupMenu(PopupMenuMain);

    MMOpenDialog = new TOpenDialog(this);
    MMOpenDialog->Name = "MMOpenDialog";
    MMOpenDialog->DefaultExt = ".vhl";
    MMOpenDialog->Filter = LayoutFilter;
    MMSaveDialog = new TSaveDialog(this);
    MMSaveDialog->Name = "MMSaveDialog";
    MMSaveDialog->Filter = LayoutFilter;

    // Each strip gets its own down and move handlers; only the title strip reacts to a double
    // click.
    PanelHoleTop->OnMouseDown = Bind(this, &TFormFrame::PanelHoleTopMouseDown);
    PanelHoleTop->OnMouseMove = Bind(this, &TFormFrame::PanelHoleTopMouseMove);
    PanelHoleTop->OnDblClick = Bind(this, &TFormFrame::PanelHoleTopDblClick);
    PanelHoleBottom->OnMouseDown = Bind(this, &TFormFrame::PanelHoleBottomMouseDown);
    PanelHoleBottom->OnMouseMove = Bind(this, &TFormFrame::PanelHoleBottomMouseMove);
    PanelHoleLeft->OnMouseDown = Bind(this, &TFormFrame::PanelHoleLeftMouseDown);
    PanelHoleLeft->OnMouseMove = Bind(this, &TFormFrame::PanelHoleLeftMouseMove);
    PanelHoleRight->OnMouseDown = Bind(this, &TFormFrame::PanelHoleRightMouseDown);
    PanelHoleRight->OnMouseMove = Bind(this, &TFormFrame::PanelHoleRightMouseMove);
    PanelHoleTopA->OnMouseDown = Bind(this, &TFormFrame::PanelHoleTopAMouseDown);
    PanelHoleTopA->OnMouseMove = Bind(this, &TFormFrame::PanelHoleTopAMouseMove);
    // Resizing the hole rescales its caption's font through HoleCaptionSize.
    PanelHole->OnResize = Bind(this, &TFormFrame::PanelHoleResize);
    PopupMenuMain->OnPopup = Bind(this, &TFormFrame::PopupMenuMainPopup);

    OnCreate = Bind(this, &TFormFrame::FormCreate);
    OnShow = Bind(this, &TFormFrame::FormShow);
    OnDestroy = Bind(this, &TFormFrame::FormDestroy);
    OnScreensChange = Bind(this, &TFormFrame::FormScreensChange);
}

} // namespace vel

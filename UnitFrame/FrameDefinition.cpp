// What the frame consists of when it has been built, before any handler runs.
#include "UnitFrame/UnitFrame.h"

#include "layout/Layout.h"

namespace vel {

TFormFrame* FormFrame = nullptr;

namespace {

constexpr const char* LayoutFilter = "Velフレーム設定(*.vhl)|*.vhl";

// The stored bounds (X, Y, W, H) are replaced by docking once the strip is in the hole.
TPanel* MakeStrip(TFormFrame* Frame, TPanel* Hole, const char* Name, TAlign Align, int X, int Y,
                  int W, int H, TCursor Cursor) {
    auto* strip = new TPanel(Frame);
    strip->Name = Name;
    strip->SetBounds(X, Y, W, H);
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
    strip->OnMouseEnter = Bind(Frame, &TFormFrame::PanelHoleTopMouseEnter);
    strip->OnMouseLeave = Bind(Frame, &TFormFrame::PanelHoleTopMouseLeave);
    return strip;
}

TAction* MakeAction(TFormFrame* Frame, TActionList* List, const char* Name, const char* Caption) {
    auto* action = new TAction(Frame);
    action->Name = Name;
    action->Caption = Caption;
    List->Add(action);
    return action;
}

TMenuItem* MakeItem(TFormFrame* Frame, TMenuItem* Parent, const char* Name, const char* Caption) {
    auto* item = new TMenuItem(Frame);
    item->Name = Name;
    item->SetCaption(Caption);
    Parent->Add(item);
    return item;
}

TMenuItem* MakeActionItem(TFormFrame* Frame, TMenuItem* Parent, const char* Name, TAction* Action) {
    TMenuItem* item = MakeItem(Frame, Parent, Name, "");
    item->Action = Action;
    return item;
}

} // namespace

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
    SetAlphaBlendValue(255);
    SetAlphaBlend(false);

    PanelHole = new TPanel(this);
    PanelHole->Name = "PanelHole";
    PanelHole->SetBounds(141, 96, 276, 201);
    PanelHole->SetColor(HoleColorKey);
    PanelHole->SetVisible(false);
    PanelHole->BevelOuter = TBevelCut::bvNone;
    PanelHole->BevelInner = TBevelCut::bvNone;
    PanelHole->BevelWidth = 3;
    PanelHole->SetParent(this);

    // Created in this order; docking places them by their stored bounds.
    PanelHoleTop = MakeStrip(this, PanelHole, "PanelHoleTop", TAlign::alTop, 0, 0, 276, 15,
                             TCursor::crSizeAll);
    PanelHoleBottom = MakeStrip(this, PanelHole, "PanelHoleBottom", TAlign::alBottom, 0, 196, 276,
                                5, TCursor::crVSplit);
    PanelHoleLeft = MakeStrip(this, PanelHole, "PanelHoleLeft", TAlign::alLeft, 0, 20, 5, 176,
                              TCursor::crHSplit);
    PanelHoleRight = MakeStrip(this, PanelHole, "PanelHoleRight", TAlign::alRight, 271, 20, 5, 176,
                               TCursor::crHSplit);
    PanelHoleTopA = MakeStrip(this, PanelHole, "PanelHoleTopA", TAlign::alTop, 0, 15, 276, 5,
                              TCursor::crVSplit);

    ActionListMain = new TActionList(this);
    ActionListMain->Name = "ActionListMain";
    ActionExit = MakeAction(this, ActionListMain, "ActionExit", "終了(&X)");
    ActionFullScreen = MakeAction(this, ActionListMain, "ActionFullScreen", "全画面フレーム");
    ActionNormalScreen = MakeAction(this, ActionListMain, "ActionNormalScreen", "通常フレーム");
    ActionOrderTop = MakeAction(this, ActionListMain, "ActionOrderTop", "常に前面表示");
    ActionVersion = MakeAction(this, ActionListMain, "ActionVersion", "バージョン情報");
    ActionBorderLess = MakeAction(this, ActionListMain, "ActionBorderLess", "縁なしフレーム");

    PopupMenuMain = new TPopupMenu(this);
    PopupMenuMain->Name = "PopupMenuMain";
    PopupMenuMain->AutoHotkeys = false;
    TMenuItem* root = PopupMenuMain->Items();
    PPMFile = MakeItem(this, root, "PPMFile", "ファイル");
    PPMSaveDialog = MakeItem(this, PPMFile, "PPMSaveDialog", "現在の状態に名前をつけて保存");
    N7 = MakeItem(this, PPMFile, "N7", "-");
    PPMOpenDialog = MakeItem(this, PPMFile, "PPMOpenDialog", "設定を読み込む");
    N5 = MakeItem(this, root, "N5", "-");
    PPM_OrderTop = MakeActionItem(this, root, "PPM_OrderTop", ActionOrderTop);
    N1 = MakeItem(this, root, "N1", "-");
    PPM_FullScreen = MakeActionItem(this, root, "PPM_FullScreen", ActionFullScreen);
    PPM_NormalScreen = MakeActionItem(this, root, "PPM_NormalScreen", ActionNormalScreen);
    N3 = MakeActionItem(this, root, "N3", ActionBorderLess);
    N2 = MakeItem(this, root, "N2", "-");
    PPM_Version = MakeActionItem(this, root, "PPM_Version", ActionVersion);
    PPM_URL = MakeItem(this, root, "PPM_URL", "最新Web確認");
    N4 = MakeItem(this, root, "N4", "-");
    PPM_FitVideo = MakeItem(this, root, "PPM_FitVideo", "動画に合わせる");
    PPM_FitVideo->OnClick = Bind(this, &TFormFrame::PPM_FitVideoClick);
    N8 = MakeItem(this, root, "N8", "-");
    PPM_MainExit = MakeActionItem(this, root, "PPM_MainExit", ActionExit);
    N6 = MakeItem(this, root, "N6", "-");
    PPM01 = MakeItem(this, root, "PPM01", "1.");
    PPM02 = MakeItem(this, root, "PPM02", "2.");
    PPM03 = MakeItem(this, root, "PPM03", "3.");
    PPM04 = MakeItem(this, root, "PPM04", "4.");
    PPM05 = MakeItem(this, root, "PPM05", "5.");
    SetPopupMenu(PopupMenuMain);

    MMOpenDialog = new TOpenDialog(this);
    MMOpenDialog->Name = "MMOpenDialog";
    MMOpenDialog->DefaultExt = ".vhl";
    MMOpenDialog->Filter = LayoutFilter;
    MMSaveDialog = new TSaveDialog(this);
    MMSaveDialog->Name = "MMSaveDialog";
    MMSaveDialog->Filter = LayoutFilter;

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
    PanelHole->OnResize = Bind(this, &TFormFrame::PanelHoleResize);
    ActionExit->OnExecute = Bind(this, &TFormFrame::ActionExitExecute);
    ActionFullScreen->OnExecute = Bind(this, &TFormFrame::ActionFullScreenExecute);
    ActionNormalScreen->OnExecute = Bind(this, &TFormFrame::ActionNormalScreenExecute);
    ActionOrderTop->OnExecute = Bind(this, &TFormFrame::ActionOrderTopExecute);
    ActionVersion->OnExecute = Bind(this, &TFormFrame::ActionVersionExecute);
    ActionBorderLess->OnExecute = Bind(this, &TFormFrame::ActionBorderLessExecute);
    PPM_URL->OnClick = Bind(this, &TFormFrame::PPM_URLClick);

    PPMSaveDialog->OnClick = Bind(this, &TFormFrame::PPMSaveDialogClick);
    PPMOpenDialog->OnClick = Bind(this, &TFormFrame::PPMOpenDialogClick);
    PopupMenuMain->OnPopup = Bind(this, &TFormFrame::PopupMenuMainPopup);
    for (TMenuItem* item : {PPM01, PPM02, PPM03, PPM04, PPM05}) {
        item->OnClick = Bind(this, &TFormFrame::PPM01Click);
    }

    OnCreate = Bind(this, &TFormFrame::FormCreate);
    OnShow = Bind(this, &TFormFrame::FormShow);
    OnDestroy = Bind(this, &TFormFrame::FormDestroy);
    OnScreensChange = Bind(this, &TFormFrame::FormScreensChange);
}

} // namespace vel

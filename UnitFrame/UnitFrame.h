// The frame window: a black, sizeable window with a see-through,
// click-through hole that the user moves and resizes by its strips.
#pragma once

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/WinApi.h"

#include <memory>
#include <string>
#include <vector>

namespace vel {

// The colour of the hole: pixels of exactly this colour are see-through.
inline constexpr TColor HoleColorKey = 0xFFFFFE;

// A pointer position within an edge strip, recorded when a press starts a drag.
struct DragAnchor {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

struct TCfgFiles;
struct TVideoFit;

class TFormFrame : public TForm {
public:
    explicit TFormFrame(TComponent* AOwner);
    // Frees the nodes of the recent list.
    ~TFormFrame() override;

    TPanel* PanelHole;
    TPanel* PanelHoleTop;
    TPanel* PanelHoleBottom;
    TPanel* PanelHoleLeft;
    TPanel* PanelHoleRight;
    TPanel* PanelHoleTopA;
    // The popup menu, its items and their actions are made from the rows of
    // UnitFrame/PopupMenuRows.h; these members name the ones the frame's code uses.
    TActionList* ActionListMain;
    TAction* ActionExit;
    TAction* ActionFullScreen;
    TAction* ActionNormalScreen;
    TAction* ActionOrderTop;
    TAction* ActionVersion;
    TPopupMenu* PopupMenuMain;
    TMenuItem* PPM_OrderTop;
    TMenuItem* N1;
    TMenuItem* PPM_FullScreen;
    TMenuItem* PPM_NormalScreen;
    TMenuItem* N2;
    TMenuItem* PPM_Version;
    TMenuItem* PPM_MainExit;
    TAction* ActionBorderLess;
    TMenuItem* N3;
    TMenuItem* N4;
    TMenuItem* PPMFile;
    TMenuItem* N5;
    TMenuItem* PPMSaveDialog;
    TMenuItem* N7;
    TMenuItem* PPMOpenDialog;
    TOpenDialog* MMOpenDialog;
    TSaveDialog* MMSaveDialog;
    TMenuItem* PPM01;
    TMenuItem* PPM02;
    TMenuItem* PPM03;
    TMenuItem* PPM04;
    TMenuItem* PPM05;
    TMenuItem* N6;
    TMenuItem* PPM_URL;
    TMenuItem* N8;
    TMenuItem* PPM_FitVideo;

    TCfgFiles* RecentFiles = nullptr;
    TSetLayeredWindowAttributes SetLayeredAttributesProc = nullptr;
    HMODULE User32Handle = nullptr;

    void PanelHoleTopMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                               int Y);
    void PanelHoleTopMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void PanelHoleBottomMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                  int Y);
    void PanelHoleBottomMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void PanelHoleLeftMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                int Y);
    void PanelHoleLeftMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void PanelHoleRightMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                 int Y);
    void PanelHoleRightMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void PanelHoleTopAMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                int Y);
    void PanelHoleTopAMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormCreate(TObject* Sender);
    void PanelHoleTopDblClick(TObject* Sender);
    void PanelHoleTopMouseEnter(TObject* Sender);
    void PanelHoleTopMouseLeave(TObject* Sender);
    void PanelHoleResize(TObject* Sender);
    // The screens changed: a frame that none of them shows any more comes back.
    void FormScreensChange(TObject* Sender);

    // Popup-menu commands: window modes, the web page, exit.
    void ActionExitExecute(TObject* Sender);
    void ActionFullScreenExecute(TObject* Sender);
    void ActionNormalScreenExecute(TObject* Sender);
    void ActionBorderLessExecute(TObject* Sender);
    void ActionOrderTopExecute(TObject* Sender);
    void PPM_URLClick(TObject* Sender);
    // Shows the about box modally.
    void ActionVersionExecute(TObject* Sender);

    // Layout files and the recent list; their rules are in layout/.
    void LoadLayout(const std::string& FileName);
    void SaveLayout(const std::string& FileName);
    // Moves a frame that lies wholly outside every work area to the top-left
    // corner of the primary one; any other frame stays where it is.
    void KeepOnScreens();
    void AddRecentFile(const std::string& FileName);
    void ReadRecentFiles(const std::string& FileName);
    void WriteRecentFiles(const std::string& FileName);

    // Layout file commands and the recent-files menu.
    void PPMSaveDialogClick(TObject* Sender);
    void PPMOpenDialogClick(TObject* Sender);
    void PopupMenuMainPopup(TObject* Sender);
    void PPM01Click(TObject* Sender);

    // Fits the hole to the video playing beneath the frame.
    void PPM_FitVideoClick(TObject* Sender);

private:
    // The fit in progress, or the last one (its stopped timer).
    std::shared_ptr<TVideoFit> FVideoFit;
    // The five anchors, owned by the frame; each strip reaches its own through its Tag.
    std::vector<std::unique_ptr<DragAnchor>> FAnchors;
};

extern TFormFrame* FormFrame;

// The hole's default place from the frame's outer size: 15 % from the top,
// 60 % high, 15 % from the left, 70 % wide, each truncated toward zero.
struct THolePlacement {
    std::int32_t Top;
    std::int32_t Height;
    std::int32_t Left;
    std::int32_t Width;
    friend bool operator==(const THolePlacement&, const THolePlacement&) = default;
};
[[nodiscard]] THolePlacement DefaultHolePlacement(std::int32_t OuterWidth,
                                                  std::int32_t OuterHeight);

// The settings file of a program file: its extension replaced by ".ini".
[[nodiscard]] std::string SettingsFilePath(const std::string& ExeName);

// The file a layout is saved to: the chosen path, with ".vhl" appended when it
// has no extension.
[[nodiscard]] std::string LayoutSavePath(const std::string& Chosen);

} // namespace vel

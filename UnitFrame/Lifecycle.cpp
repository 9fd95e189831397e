// Creating, showing and destroying the frame.
#include "UnitFrame/UnitFrame.h"

#include "UnitFrame/SettingsLocation.h"
#include "layout/RecentFiles.h"
#include "platform/SysUtils.h"

namespace vel {

// Takes 15% and 60% of the outer height and 15% and 70% of the outer width, truncated. An outer
// 600 by 400 gives 60 and 240, then 90 and 420.
THolePlacement DefaultHolePlacement(std::int32_t OuterWidth, std::int32_t OuterHeight) {
    return {OuterHeight * 15 / 100, OuterHeight * 60 / 100, OuterWidth * 15 / 100,
            OuterWidth * 70 / 100};
}

// The executable's path with its extension replaced by .ini.
std::string SettingsFilePath(const std::string& ExeName) {
    return ChangeFileExt(ExeName, ".ini");
}

void TFormFrame::FormCreate(TObject* /*Sender*/) {
    // Anchors start at (0, 0) until the first press on their strip.
    for (TPanel* strip :
         {PanelHoleTop, PanelHoleTopA, PanelHoleBottom, PanelHoleRight, PanelHoleLeft}) {
        // FAnchors owns the anchors; each strip's Tag holds only the raw address, which stays
        // valid while FAnchors keeps them.
        FAnchors.push_back(std::make_unique<DragAnchor>());
        strip->Tag = reinterpret_cast<std::intptr_t>(FAnchors.back().get());
    }
}

void TFormFrame::FormShow(TObject* /*Sender*/) {
    // The hole is built hidden, so the first show makes it visible.
    PanelHole->SetVisible(!PanelHole->Visible());
    if (PanelHole->Visible()) {
        User32Handle = LoadLibraryA("user32.dll");
        if (User32Handle == nullptr) {
            MessageDlg("USER32.DLLが読み込めませんでした。", TMsgDlgType::mtError, mbOK, 0);
        }
        SetLayeredAttributesProc = reinterpret_cast<TSetLayeredWindowAttributes>(
            GetProcAddress(User32Handle, "SetLayeredWindowAttributes"));
        if (SetLayeredAttributesProc == nullptr) {
            MessageDlg("SetLayeredWindowAttributes()関数のポインタが取得できませんでした。"
                       "Windows2000ではない可能性があります。",
                       TMsgDlgType::mtError, mbOK, 0);
        }
        // A layered window with a colour key shows whatever lies beneath wherever it is painted in
        // HoleColorKey. This is why the hole, and the whole frame while adjusting or fitting, use
        // that colour.
        SetWindowLongA(Handle(), GWL_EXSTYLE,
                       GetWindowLongA(Handle(), GWL_EXSTYLE) | WS_EX_LAYERED);
        if (SetLayeredAttributesProc != nullptr) {
            SetLayeredAttributesProc(Handle(), HoleColorKey, 255, LWA_COLORKEY);
        }
        if (User32Handle != nullptr) {
            FreeLibrary(User32Handle);
            User32Handle = nullptr;
        }
    } else {
        SetAlphaBlend(true);
        SetAlphaBlend(false);
    }

    // The default placement is set first because LoadLayout falls back to the current values for
    // any key the file lacks.
    const THolePlacement place = DefaultHolePlacement(Width(), Height());
    PanelHole->SetTop(place.Top);
    PanelHole->SetHeight(place.Height);
    PanelHole->SetLeft(place.Left);
    PanelHole->SetWidth(place.Width);

    LoadLayout(ProgramSettingsFile());
    ReadRecentFiles(ProgramSettingsFile());
}

void TFormFrame::FormScreensChange(TObject* /*Sender*/) {
    KeepOnScreens();
}

void TFormFrame::FormDestroy(TObject* /*Sender*/) {
    if (PanelHole->Visible() && User32Handle != nullptr) {
        FreeLibrary(User32Handle);
        User32Handle = nullptr;
    }
    // The settings folder is prepared before the layout and the recent list are written into it.
    PrepareSettingsFolder(ProgramSettingsFile());
    SaveLayout(ProgramSettingsFile());
    WriteRecentFiles(ProgramSettingsFile());
}

TFormFrame::~TFormFrame() {
    // The recent-file list is freed here, after FormDestroy has written it out.
    FreeRecentFiles(RecentFiles);
}

} // namespace vel

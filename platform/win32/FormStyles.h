// Internal: the window styles of the form library's border styles, and the
// keys that a form handles itself.
#pragma once

#include "platform/win32/Record.h"

namespace vel {

struct TWindowBorder {
    DWORD Style = 0;
    DWORD ExStyle = 0;
};

// The style bits that a border style decides; the others are left as they are.
inline constexpr DWORD BorderStyleMask = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                         WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_DLGFRAME | WS_BORDER;
inline constexpr DWORD BorderExStyleMask =
    WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE | WS_EX_APPWINDOW;

[[nodiscard]] TWindowBorder WindowBorderFor(TFormBorderStyle Style);

// Enter chooses the focused button or else the form's default button, Tab
// moves the focus along the buttons, Escape closes a form shown modally:
// true when the message was such a key.
bool HandleDialogKey(const MSG& Msg);

} // namespace vel

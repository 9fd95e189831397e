// Posts WM_CLOSE to the frame's window ("Vel 動画フレーム", of the program's
// form class) and to no other, as the taskbar's "Close window" does: the
// window tests run it under the same Wine server as the program, while a
// modal box of the program is open.
// Exit code 0 when the frame was found and the message posted, 2 when not.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

namespace {

const wchar_t* const FrameTitle = L"Vel 動画フレーム";
const wchar_t* const FormClass = L"VelFrameForm";

std::wstring Text(HWND Wnd, bool ClassName) {
    wchar_t text[256] = {};
    const int got = ClassName ? GetClassNameW(Wnd, text, 256) : GetWindowTextW(Wnd, text, 256);
    return std::wstring(text, static_cast<std::size_t>(got > 0 ? got : 0));
}

BOOL CALLBACK FindFrame(HWND Wnd, LPARAM Found) {
    if (Text(Wnd, false) == FrameTitle && Text(Wnd, true) == FormClass) {
        *reinterpret_cast<HWND*>(Found) = Wnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

int main() {
    HWND frame = nullptr;
    EnumWindows(FindFrame, reinterpret_cast<LPARAM>(&frame));
    if (frame == nullptr || PostMessageW(frame, WM_CLOSE, 0, 0) == FALSE) {
        return 2;
    }
    return 0;
}

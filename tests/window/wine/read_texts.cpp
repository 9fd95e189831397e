// Prints the texts of the child windows of the about box ("バージョン情報")
// as another program sees them: the window text that GetWindowTextW reads,
// one child a line, as "left,top<TAB>text" with the child's place in the
// box's client area and the text in UTF-8; then the size of the box's client
// area as "client<TAB>width,height". The window tests run it under
// the same Wine server as the program.
// With the argument "message-box", the same for the shown message box (a
// dialog of the system's class "#32770") instead: the texts of its children,
// its message among them.
// Exit code 0 when the box was found, 2 when it was not.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <vector>

namespace {

const wchar_t* const BoxTitle = L"バージョン情報";

std::wstring WindowText(HWND Wnd) {
    const int length = GetWindowTextLengthW(Wnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(Wnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

std::string Utf8(const std::wstring& Text) {
    if (Text.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

bool MessageBoxWanted = false;

bool IsMessageBox(HWND Wnd) {
    wchar_t name[16] = {};
    return GetClassNameW(Wnd, name, 16) > 0 && std::wstring(name) == L"#32770";
}

BOOL CALLBACK FindBox(HWND Wnd, LPARAM Found) {
    if (IsWindowVisible(Wnd) &&
        (MessageBoxWanted ? IsMessageBox(Wnd) : WindowText(Wnd) == BoxTitle)) {
        *reinterpret_cast<HWND*>(Found) = Wnd;
        return FALSE;
    }
    return TRUE;
}

struct Listing {
    HWND Box;
    std::string Out;
};

BOOL CALLBACK ListChild(HWND Wnd, LPARAM Into) {
    auto* listing = reinterpret_cast<Listing*>(Into);
    RECT r{};
    GetWindowRect(Wnd, &r);
    MapWindowPoints(nullptr, listing->Box, reinterpret_cast<POINT*>(&r), 2);
    listing->Out +=
        std::to_string(r.left) + "," + std::to_string(r.top) + "\t" + Utf8(WindowText(Wnd)) + "\n";
    return TRUE;
}

void Write(HANDLE To, const std::string& Text) {
    DWORD written = 0;
    WriteFile(To, Text.data(), static_cast<DWORD>(Text.size()), &written, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    MessageBoxWanted = argc > 1 && std::string(argv[1]) == "message-box";
    // Places in the box's own pixels, whatever the display's scale.
    SetProcessDPIAware();
    HWND box = nullptr;
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
    if (box == nullptr) {
        Write(GetStdHandle(STD_ERROR_HANDLE), MessageBoxWanted
                                                  ? "no visible message box\n"
                                                  : "no visible window titled バージョン情報\n");
        return 2;
    }
    Listing listing{box, {}};
    EnumChildWindows(box, ListChild, reinterpret_cast<LPARAM>(&listing));
    RECT client{};
    GetClientRect(box, &client);
    listing.Out +=
        "client\t" + std::to_string(client.right) + "," + std::to_string(client.bottom) + "\n";
    Write(GetStdHandle(STD_OUTPUT_HANDLE), listing.Out);
    return 0;
}

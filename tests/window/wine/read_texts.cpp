// Reads the program's windows as another program sees them. The window tests
// run it under the same Wine server as the program.
//
// Without arguments: the texts of the child windows of the about box
// ("バージョン情報"), the window text that GetWindowTextW reads, one child a
// line, as "left,top<TAB>text" with the child's place in the box's client
// area and the text in UTF-8; then the size of the box's client area as
// "client<TAB>width,height". Exit code 0 when the box was found, 2 when it
// was not.
//
// "message-box": the same for the shown message box (a dialog of the
// system's class "#32770") instead: the texts of its children, its message
// among them.
//
// "frame": the frame window ("Vel 動画フレーム"), one fact a line:
//   window<TAB>left,top,right,bottom       its rectangle (GetWindowRect)
//   client<TAB>left,top,right,bottom       its client area on the screen
//   state<TAB>normal|maximized|minimized
//   work<TAB>left,top,right,bottom         the work area of its monitor
//   groupicon<TAB>w,h w,h ...              the sizes in the program file's icon 1
// "frame place LEFT TOP WIDTH HEIGHT": moves and sizes it (SetWindowPos).
// "frame command maximize|minimize|restore|close": what its caption's buttons
// and the system's keys send it (WM_SYSCOMMAND).
// Exit code 0 when the frame was found, 2 when it was not, 3 on bad arguments.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

const wchar_t* const BoxTitle = L"バージョン情報";
const wchar_t* const FrameTitle = L"Vel 動画フレーム";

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

bool IsMessageBox(HWND Wnd) {
    wchar_t name[16] = {};
    return GetClassNameW(Wnd, name, 16) > 0 && std::wstring(name) == L"#32770";
}

// A visible window titled Title, or with no title given, a message box.
struct Search {
    const wchar_t* Title;
    HWND Found;
};

BOOL CALLBACK FindTitled(HWND Wnd, LPARAM Into) {
    auto* search = reinterpret_cast<Search*>(Into);
    if (IsWindowVisible(Wnd) &&
        (search->Title != nullptr ? WindowText(Wnd) == search->Title : IsMessageBox(Wnd))) {
        search->Found = Wnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindWindowTitled(const wchar_t* Title) {
    Search search{Title, nullptr};
    EnumWindows(FindTitled, reinterpret_cast<LPARAM>(&search));
    return search.Found;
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

std::string Show(const RECT& R) {
    return std::to_string(R.left) + "," + std::to_string(R.top) + "," + std::to_string(R.right) +
           "," + std::to_string(R.bottom);
}

// The sizes of the icons in the group icon 1 of the program file that made Wnd.
std::string GroupIconSizes(HWND Wnd) {
    DWORD process = 0;
    GetWindowThreadProcessId(Wnd, &process);
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    wchar_t path[MAX_PATH * 4];
    DWORD length = MAX_PATH * 4;
    const bool named = h != nullptr && QueryFullProcessImageNameW(h, 0, path, &length);
    if (h != nullptr) {
        CloseHandle(h);
    }
    HMODULE file = named ? LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE) : nullptr;
    if (file == nullptr) {
        return "none";
    }
    std::string out;
    HRSRC res = FindResourceW(file, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    const auto* dir =
        res != nullptr ? static_cast<const BYTE*>(LockResource(LoadResource(file, res))) : nullptr;
    if (dir != nullptr && SizeofResource(file, res) >= 6) {
        // A header of three 16-bit words (the count last), then 14 bytes an icon:
        // its width and height first, 0 for 256.
        const unsigned count = dir[4] | (dir[5] << 8);
        for (unsigned i = 0; i < count && 6 + (i + 1) * 14 <= SizeofResource(file, res); ++i) {
            const BYTE* entry = dir + 6 + i * 14;
            out += (out.empty() ? "" : " ") + std::to_string(entry[0] == 0 ? 256 : entry[0]) + "," +
                   std::to_string(entry[1] == 0 ? 256 : entry[1]);
        }
    }
    FreeLibrary(file);
    return out.empty() ? "none" : out;
}

int Frame(int Argc, wchar_t** Argv) {
    HWND frame = FindWindowTitled(FrameTitle);
    if (frame == nullptr) {
        Write(GetStdHandle(STD_ERROR_HANDLE), "no visible window titled Vel 動画フレーム\n");
        return 2;
    }
    if (Argc == 7 && std::wcscmp(Argv[2], L"place") == 0) {
        SetWindowPos(frame, nullptr, _wtoi(Argv[3]), _wtoi(Argv[4]), _wtoi(Argv[5]), _wtoi(Argv[6]),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    if (Argc == 4 && std::wcscmp(Argv[2], L"command") == 0) {
        const std::wstring what = Argv[3];
        const WPARAM command = what == L"maximize"   ? SC_MAXIMIZE
                               : what == L"minimize" ? SC_MINIMIZE
                               : what == L"restore"  ? SC_RESTORE
                               : what == L"close"    ? SC_CLOSE
                                                     : 0;
        if (command == 0) {
            return 3;
        }
        PostMessageW(frame, WM_SYSCOMMAND, command, 0);
        return 0;
    }
    if (Argc != 2) {
        return 3;
    }
    std::string out;
    RECT r{};
    GetWindowRect(frame, &r);
    out += "window\t" + Show(r) + "\n";
    GetClientRect(frame, &r);
    MapWindowPoints(frame, nullptr, reinterpret_cast<POINT*>(&r), 2);
    out += "client\t" + Show(r) + "\n";
    out += std::string("state\t") +
           (IsZoomed(frame)   ? "maximized"
            : IsIconic(frame) ? "minimized"
                              : "normal") +
           "\n";
    MONITORINFO m{};
    m.cbSize = sizeof m;
    GetMonitorInfoW(MonitorFromWindow(frame, MONITOR_DEFAULTTOPRIMARY), &m);
    out += "work\t" + Show(m.rcWork) + "\n";
    out += "groupicon\t" + GroupIconSizes(frame) + "\n";
    Write(GetStdHandle(STD_OUTPUT_HANDLE), out);
    return 0;
}

int Box(bool MessageBoxWanted) {
    HWND box = FindWindowTitled(MessageBoxWanted ? nullptr : BoxTitle);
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

} // namespace

int main() {
    // Places in the windows' own pixels, whatever the display's scale.
    SetProcessDPIAware();
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv != nullptr && argc >= 2 && std::wcscmp(argv[1], L"frame") == 0) {
        return Frame(argc, argv);
    }
    if (argc == 1) {
        return Box(false);
    }
    return argc == 2 && std::wcscmp(argv[1], L"message-box") == 0 ? Box(true) : 3;
}

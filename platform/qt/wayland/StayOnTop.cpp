// What a user of a Wayland desktop is told about keeping the frame on top.
#include "platform/qt/wayland/Wayland.h"

#include "platform/Dialogs.h"

#include <QtGlobal>

namespace vel {

namespace {

const char* const Opening =
    "Wayland では、ウィンドウを常に前面に表示するかどうかはデスクトップが決めるため、"
    "プログラムからは設定できません。";
const char* const Gnome = "GNOME では、フレームを選んで Alt+Space でウィンドウメニューを開き、"
                          "「Always on Top」(常に最前面) を選んでください。";
const char* const Kde =
    "KDE Plasma では、フレームを選んで Alt+F3 でウィンドウメニューを開き、"
    "「More Actions」の「Keep Above Others」(常に手前に表示) を選んでください。";
// sway keeps a floating window above the tiled ones (not above one in full
// screen); a rule in its configuration floats the frame whenever it opens.
const char* const Sway =
    "sway では、フレームを浮動ウィンドウにしてください。浮動ウィンドウは、タイル配置の"
    "ウィンドウ (全画面表示のものを除く) より常に手前に表示されます。フレームを選んで "
    "Mod+Shift+Space で切り替えるか、設定ファイル (~/.config/sway/config) に次の行を"
    "加えてください:\n"
    "for_window [app_id=\"velframe\"] floating enable";
const char* const Closing = "(メニューの項目名は表示言語によって異なります。)";

} // namespace

std::string StayOnTopAdvice(TDesktop Desktop) {
    std::string text = Opening;
    text += "\n\n";
    switch (Desktop) {
    case TDesktop::Gnome:
        text += Gnome;
        break;
    case TDesktop::Kde:
        text += Kde;
        break;
    case TDesktop::Sway:
        text += Sway;
        break;
    case TDesktop::Other:
        text += std::string(Gnome) + "\n" + Kde + "\n" +
                "そのほかのデスクトップでは、ウィンドウメニューか設定をご覧ください。";
        break;
    }
    return text + "\n" + Closing;
}

void TellHowToStayOnTopOnWayland() {
    static bool told = false;
    if (told) {
        return;
    }
    told = true;
    MessageDlg(StayOnTopAdvice(DesktopFromName(qgetenv("XDG_CURRENT_DESKTOP").toStdString(),
                                               qEnvironmentVariableIsSet("SWAYSOCK"))),
               TMsgDlgType::mtInformation, mbOK, 0);
}

} // namespace vel

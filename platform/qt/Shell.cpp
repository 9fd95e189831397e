/*
 * Serves ShellExecuteA with the desktop's openers. An empty or "open" verb, a file, and no
 * parameters become xdg-open, or xdg-email for a mailto: address when that program is on the PATH.
 * The command starts detached with the given folder, and any other request reports no association.
 */
#include "platform/Shell.h"

#include "platform/AsciiCase.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace vel {

namespace {

bool StartsWithNoCase(const std::string& S, const std::string& Prefix) {
    return StartsIgnoringAsciiCase(S, Prefix);
}

} // namespace

std::optional<TShellCommand>
ShellCommandFor(const char* Operation, const char* File, const char* Parameters,
                const std::function<bool(const std::string&)>& Available) {
    if (File == nullptr || *File == '\0') {
        return std::nullopt;
    }
    const std::string verb = Operation != nullptr ? Operation : "";
    // Size 4 plus the prefix test is a case-insensitive equality: "OPEN" passes, while "openas"
    // and "print" do not.
    if (!verb.empty() && !(verb.size() == 4 && StartsWithNoCase(verb, "open"))) {
        return std::nullopt; // only the default action has a desktop equivalent
    }
    if (Parameters != nullptr && *Parameters != '\0') {
        return std::nullopt; // documents and addresses only, not programs
    }
    const std::string file = File;
    // Available is asked only for mailto: addresses. When xdg-email is missing, the address falls
    // through to xdg-open.
    if (StartsWithNoCase(file, "mailto:") && Available("xdg-email")) {
        return TShellCommand{"xdg-email", {file}};
    }
    return TShellCommand{"xdg-open", {file}};
}

HINSTANCE ShellExecuteA(HWND /*Wnd*/, const char* Operation, const char* File,
                        const char* Parameters, const char* Directory, int /*ShowCmd*/) {
    const auto command =
        ShellCommandFor(Operation, File, Parameters, [](const std::string& Program) {
            return !QStandardPaths::findExecutable(QString::fromStdString(Program)).isEmpty();
        });
    if (!command) {
        return SE_ERR_NOASSOC;
    }
    QStringList arguments;
    for (const std::string& a : command->Arguments) {
        arguments << QString::fromStdString(a);
    }
    // A null Directory gives an empty folder, which leaves the opener in this process's working
    // directory.
    const QString folder = Directory != nullptr ? QString::fromStdString(Directory) : QString();
    // Started on its own, never through a shell; the opener's outcome is its own business.
    const bool started =
        QProcess::startDetached(QString::fromStdString(command->Program), arguments, folder);
    // The result only tells whether the process started, not whether the opener found the file.
    return started ? 42 : SE_ERR_FNF;
}

// There is no desktop window handle here: callers always get null.
HWND GetDesktopWindow() {
    return nullptr;
}

} // namespace vel

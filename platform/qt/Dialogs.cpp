#include "platform/Dialogs.h"

#include "platform/Forms.h"
#include "platform/qt/Hooks.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace vel {

namespace {

std::function<int(const testhooks::TBoxRecord&)>& BoxHook() {
    static std::function<int(const testhooks::TBoxRecord&)> hook;
    return hook;
}

std::function<std::string(const testhooks::TFileDialogRecord&)>& DialogHook() {
    static std::function<std::string(const testhooks::TFileDialogRecord&)> hook;
    return hook;
}

// "Description|pattern|…" as Qt's "Description (pattern);;…".
QString ToQtFilter(const std::string& Filter) {
    const QStringList parts = QString::fromStdString(Filter).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace

bool ShowBoxHook(TBoxKind Kind, const std::string& Caption, const std::string& Text, int* Result) {
    if (!BoxHook()) {
        return false;
    }
    const int r = BoxHook()({Kind == TBoxKind::Error ? "error" : "exception", Caption, Text});
    if (Result != nullptr) {
        *Result = r;
    }
    return true;
}

std::optional<std::string> FileDialogHook(const testhooks::TFileDialogRecord& Record) {
    if (!DialogHook()) {
        return std::nullopt;
    }
    return DialogHook()(Record);
}

void testhooks::SetBoxHook(std::function<int(const TBoxRecord&)> Hook) {
    BoxHook() = std::move(Hook);
}

void testhooks::SetFileDialogHook(std::function<std::string(const TFileDialogRecord&)> Hook) {
    DialogHook() = std::move(Hook);
}

bool TFileDialogBase::Execute() {
    std::string chosen;
    if (auto hooked = FileDialogHook({FSave, InitialDir, DefaultExt, Filter})) {
        chosen = *hooked;
    } else {
        QFileDialog dialog(nullptr, QString::fromStdString(Title));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(FSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // A typed name need not exist (opening it then finds nothing), and
        // saving over an existing file asks no question.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilter(ToQtFilter(Filter));
        // The open dialog's default extension: a typed name without one gets it.
        if (!DefaultExt.empty()) {
            dialog.setDefaultSuffix(
                QString::fromStdString(DefaultExt[0] == '.' ? DefaultExt.substr(1) : DefaultExt));
        }
        // The last choice is offered again.
        if (!FileName.empty()) {
            dialog.selectFile(QString::fromStdString(FileName));
        } else if (!InitialDir.empty()) {
            dialog.setDirectory(QString::fromStdString(InitialDir));
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return false;
        }
        chosen = dialog.selectedFiles().constFirst().toStdString();
    }
    if (chosen.empty()) {
        return false;
    }
    FileName = chosen;
    return true;
}

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
               std::int32_t /*HelpCtx*/) {
    static const char* const Captions[] = {"警告", "エラー", "情報", "確認", ""};
    const auto type = static_cast<std::size_t>(DlgType);
    const std::string caption = type < 5 ? Captions[type] : "";
    int result = mrOk;
    if (DlgType == TMsgDlgType::mtError && ShowBoxHook(TBoxKind::Error, caption, Msg, &result)) {
        return result;
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (DlgType) {
    case TMsgDlgType::mtWarning:
        icon = QMessageBox::Warning;
        break;
    case TMsgDlgType::mtError:
        icon = QMessageBox::Critical;
        break;
    case TMsgDlgType::mtInformation:
        icon = QMessageBox::Information;
        break;
    case TMsgDlgType::mtConfirmation:
        icon = QMessageBox::Question;
        break;
    default:
        break;
    }
    QMessageBox::StandardButtons buttons;
    if ((Buttons & mbOK) != 0) {
        buttons |= QMessageBox::Ok;
    }
    if ((Buttons & mbCancel) != 0) {
        buttons |= QMessageBox::Cancel;
    }
    if ((Buttons & mbYes) != 0) {
        buttons |= QMessageBox::Yes;
    }
    if ((Buttons & mbNo) != 0) {
        buttons |= QMessageBox::No;
    }
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(Msg), buttons);
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return mrCancel;
    case QMessageBox::Yes:
        return 6;
    case QMessageBox::No:
        return 7;
    default:
        return mrOk;
    }
}

} // namespace vel

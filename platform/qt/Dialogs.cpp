// The file dialogs (Qt's own, not the desktop's) and the message box.
#include "platform/Dialogs.h"

#include "platform/Forms.h"
#include "platform/common/BackEnd.h"
#include "platform/qt/Widgets.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace vel {

namespace {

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

bool RunFileDialog(const TFileDialogBase& Dialog, std::string& Chosen) {
    // Owned by the window it was opened from, so that it opens above it.
    QFileDialog dialog(OwnerWindow(), QString::fromStdString(Dialog.Title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(Dialog.IsSave() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A typed name need not exist (opening it then finds nothing), and
    // saving over an existing file asks no question.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(ToQtFilter(Dialog.Filter));
    // The open dialog's default extension: a typed name without one gets it.
    if (!Dialog.DefaultExt.empty()) {
        dialog.setDefaultSuffix(QString::fromStdString(
            Dialog.DefaultExt[0] == '.' ? Dialog.DefaultExt.substr(1) : Dialog.DefaultExt));
    }
    // The last choice is offered again.
    if (!Dialog.FileName.empty()) {
        dialog.selectFile(QString::fromStdString(Dialog.FileName));
    } else if (!Dialog.InitialDir.empty()) {
        dialog.setDirectory(QString::fromStdString(Dialog.InitialDir));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    Chosen = dialog.selectedFiles().constFirst().toStdString();
    return true;
}

int RunMessageBox(const std::string& Caption, const std::string& Text, TMsgDlgType Type,
                  TMsgDlgButtons Buttons) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (Type) {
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
    QMessageBox box(icon, QString::fromStdString(Caption), QString::fromStdString(Text), buttons,
                    OwnerWindow());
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

#include "Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

void TDialogs::Beep() {
  QApplication::beep();
}

TBoxAnswer TQtDialogs::Ask(QWidget* Parent, TBoxIcon Icon, TBoxButtons Buttons, TBoxAnswer Default,
                           const QString& Text) {
  const bool IsError = Icon == TBoxIcon::Error;
  QMessageBox Box(IsError ? QMessageBox::Critical : QMessageBox::Warning,
                  IsError ? QObject::tr("Error") : QObject::tr("Warning"), Text,
                  QMessageBox::NoButton, Parent);
  switch (Buttons) {
    case TBoxButtons::Ok:
      Box.setStandardButtons(QMessageBox::Ok);
      break;
    case TBoxButtons::CancelIgnore:
      Box.setStandardButtons(QMessageBox::Cancel | QMessageBox::Ignore);
      Box.setEscapeButton(QMessageBox::Cancel);
      break;
    case TBoxButtons::YesNoCancel:
      Box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      Box.setEscapeButton(QMessageBox::Cancel);
      break;
    case TBoxButtons::YesNo:
      Box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      // There is no Cancel here, so Escape or closing the box answers No.
      Box.setEscapeButton(QMessageBox::No);
      break;
  }
  // In TBoxAnswer's order.
  const QMessageBox::StandardButton DefaultButton[] = {
      QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Ignore, QMessageBox::Yes, QMessageBox::No};
  // The answer's numeric value is the index into the table, so the enum and the table must change
  // together; otherwise Enter would trigger the wrong button.
  Box.setDefaultButton(DefaultButton[static_cast<int>(Default)]);
  switch (Box.exec()) {
    case QMessageBox::Ok:
      return TBoxAnswer::Ok;
    case QMessageBox::Ignore:
      return TBoxAnswer::Ignore;
    case QMessageBox::Yes:
      return TBoxAnswer::Yes;
    case QMessageBox::No:
      return TBoxAnswer::No;
    default:
      return TBoxAnswer::Cancel;
  }
}

QStringList TQtDialogs::ChooseFiles(QWidget* Parent, const TOpenDialogSettings& Settings) {
  const QString Start =
      QFileInfo(Settings.InitialDir).isDir() ? Settings.InitialDir : QDir::homePath();
  QFileDialog Dialog(Parent, QString(), Start);
  Dialog.setAcceptMode(QFileDialog::AcceptOpen);
  Dialog.setFileMode(Settings.AllowMultiSelect ? QFileDialog::ExistingFiles
                                               : QFileDialog::ExistingFile);
  Dialog.setNameFilters(Settings.Filter);
  if (!Settings.DefaultExt.isEmpty()) Dialog.setDefaultSuffix(Settings.DefaultExt);
  Dialog.setSizeGripEnabled(Settings.EnableSizing);
  // An empty list tells the caller that the user cancelled.
  if (Dialog.exec() != QDialog::Accepted) return {};
  return Dialog.selectedFiles();
}

void TQtDialogs::ShowError(QWidget* Parent, const QString& Message) {
  QMessageBox::critical(Parent, QCoreApplication::applicationName(), Message);
}

std::optional<QString> TQtDialogs::ChooseFolder(QWidget* Parent, const QString& Title) {
  const QString Folder = QFileDialog::getExistingDirectory(Parent, Title, QDir::homePath());
  if (Folder.isEmpty()) return std::nullopt;
  return Folder;
}

#include "CommandLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TFormSettings SettingsFromArguments(const QStringList& Arguments, const QString& AppDir,
                                    TDialogs* Dialogs) {
  TFormSettings Settings;
  Settings.AppDir = AppDir;
  Settings.Dialogs = Dialogs;
  if (Arguments.isEmpty()) return Settings;
  std::vector<std::string> Folders;
  for (const QString& Argument : Arguments) {
    const QFileInfo Info(Argument);
    if (Info.isDir()) {
      Folders.push_back(
          QFile::encodeName(QDir::cleanPath(Info.absoluteFilePath()) + QLatin1Char('/'))
              .toStdString());
    } else {
      Settings.Files << QDir::cleanPath(Info.absoluteFilePath());
    }
  }
  Settings.SearchPaths = std::move(Folders);
  return Settings;
}

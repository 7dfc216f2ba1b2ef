#include "CommandLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::vector<std::string> DefaultSearchPaths() {
  const QString Home = QDir::homePath();
  std::vector<std::string> Paths;
  for (const char* Folder : {"/TANWICK/NEURAL/", "/TEMP/", "/VELMORA PROJECT/"})
    Paths.push_back(QFile::encodeName(Home + QString::fromLatin1(Folder)).toStdString());
  return Paths;
}

TFormSettings SettingsFromArguments(const QStringList& Arguments, const QString& AppDir,
                                    TDialogs* Dialogs) {
  TFormSettings Settings;
  Settings.AppDir = AppDir;
  Settings.Dialogs = Dialogs;
  if (Arguments.isEmpty()) {
    Settings.SearchPaths = DefaultSearchPaths();
    return Settings;
  }
  for (const QString& Argument : Arguments) {
    const QFileInfo Info(Argument);
    if (Info.isDir()) {
      Settings.SearchPaths.push_back(
          QFile::encodeName(QDir::cleanPath(Info.absoluteFilePath()) + QLatin1Char('/'))
              .toStdString());
    } else {
      Settings.Files << QDir::cleanPath(Info.absoluteFilePath());
    }
  }
  return Settings;
}

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "BigHintWindow.h"
#include "Dialogs.h"
#include "GenerateRecog.h"

// Pictures and folders on the command line take the place of the default search folders:
// files are listed as given, folders are searched like the default ones.
int main(int argc, char** argv) {
  QApplication App(argc, argv);
  TBigHintWindow::Install();
  TQtDialogs Dialogs;
  TFormSettings Settings;
  Settings.AppDir = QCoreApplication::applicationDirPath();
  Settings.Dialogs = &Dialogs;
  const QStringList Arguments = App.arguments().mid(1);
  if (!Arguments.isEmpty()) {
    std::vector<std::string> Folders;
    for (const QString& Argument : Arguments) {
      const QFileInfo Info(Argument);
      if (Info.isDir())
        Folders.push_back(
            QFile::encodeName(Info.absoluteFilePath() + QLatin1Char('/')).toStdString());
      else
        Settings.Files << Argument;
    }
    Settings.SearchPaths = Folders;
  }
  TForm1 Form1(Settings);
  Form1.show();
  return App.exec();
}

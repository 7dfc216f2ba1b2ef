#include <QApplication>

#include "BigHintWindow.h"
#include "CommandLine.h"
#include "Dialogs.h"
#include "GenerateRecog.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  TBigHintWindow::Install();
  TQtDialogs Dialogs;
  TForm1 Form1(SettingsFromArguments(App.arguments().mid(1), QCoreApplication::applicationDirPath(),
                                     &Dialogs));
  Form1.show();
  return App.exec();
}

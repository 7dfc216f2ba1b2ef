#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "BigHintWindow.h"
#include "CommandLine.h"
#include "Dialogs.h"
#include "ExportSamples.h"
#include "GenerateRecog.h"

int main(int argc, char** argv) {
  // A data folder that cannot be used is refused before any window opens.
  QStringList Raw;
  for (int i = 1; i < argc; ++i) Raw << QFile::decodeName(argv[i]);
  // An export opens no window and needs no display.
  if (IsExportCommand(Raw)) {
    QCoreApplication App(argc, argv);
    return ExportSamplesMain(Raw);
  }
  if (const TDataDirOption Option = TakeDataDirOption(Raw); !Option.Error.isEmpty()) {
    std::fprintf(stderr, "quillmark: %s\n", Option.Error.toLocal8Bit().constData());
    return 2;
  }
  if (const TDataDirOption Labels = TakeLabelsDirOption(Raw); !Labels.Error.isEmpty()) {
    std::fprintf(stderr, "quillmark: %s\n", Labels.Error.toLocal8Bit().constData());
    return 2;
  }
  if (const TInkOption Ink = TakeInkOption(Raw); !Ink.Error.isEmpty()) {
    std::fprintf(stderr, "quillmark: %s\n", Ink.Error.toLocal8Bit().constData());
    return 2;
  }
  QApplication App(argc, argv);
  TBigHintWindow::Install();
  TQtDialogs Dialogs;
  // Qt has taken its own options out of the arguments by now.
  const TDataDirOption Option = TakeDataDirOption(App.arguments().mid(1));
  const QString AppDir = Option.DataDir ? QFileInfo(*Option.DataDir).absoluteFilePath()
                                        : QCoreApplication::applicationDirPath();
  const TDataDirOption Labels = TakeLabelsDirOption(Option.Rest);
  const TInkOption Ink = TakeInkOption(Labels.Rest);
  TFormSettings Settings = SettingsFromArguments(Ink.Rest, AppDir, &Dialogs);
  if (Labels.DataDir) Settings.LabelsDir = QFileInfo(*Labels.DataDir).absoluteFilePath();
  Settings.Ink = Ink.Rule;
  TForm1 Form1(Settings);
  Form1.show();
  return App.exec();
}

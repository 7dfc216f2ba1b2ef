#include <QApplication>
#include <QFile>
#include <cstdio>

#include "BigHintWindow.h"
#include "CommandLine.h"
#include "Dialogs.h"
#include "ExportSamples.h"
#include "GenerateRecog.h"
#include "Version.h"

int main(int argc, char** argv) {
  // A data folder that cannot be used is refused before any window opens.
  QStringList Raw;
  for (int i = 1; i < argc; ++i) Raw << QFile::decodeName(argv[i]);
  // An export opens no window and needs no display.
  if (IsExportCommand(Raw)) {
    QCoreApplication App(argc, argv);
    return ExportSamplesMain(Raw);
  }
  const TDataDirOption Given = TakeDataDirOption(Raw);
  if (!Given.Error.isEmpty()) {
    std::fprintf(stderr, "quillmark: %s\n", Given.Error.toLocal8Bit().constData());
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
  // Help and the version need no window system.
  if (Given.Rest.contains(QStringLiteral("--help"))) {
    std::fputs(QuillmarkHelp(DataFolderInUse(Given).Folder).toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (Given.Rest.contains(QStringLiteral("--version"))) {
    std::printf("quillmark %s\n", kVersion);
    return 0;
  }
  QApplication App(argc, argv);
  TBigHintWindow::Install();
  TQtDialogs Dialogs;
  // Qt has taken its own options out of the arguments by now.
  const TDataDirOption Option = TakeDataDirOption(App.arguments().mid(1));
  TForm1 Form1(StartSettings(Option, &Dialogs));
  Form1.show();
  return App.exec();
}

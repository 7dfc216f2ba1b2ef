// Quillmark's window started as the program starts it, its data folder chosen from where this
// executable lies, with its boxes answered from a script; run by the data-home test from a copy
// in a folder that its user may not write.
// Usage: quillmark_save_once [--data-dir DIR] [PICTURE]
// Prints the data folder and the characters loaded at the start. With a picture, it labels the
// whole picture "L" and clicks Save, then prints what its boxes said.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "CharGrid.h"
#include "CommandLine.h"
#include "GenerateRecog.h"
#include "ScriptedDialogs.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  TScriptedDialogs Dialogs;
  const TDataDirOption Option = TakeDataDirOption(App.arguments().mid(1));
  if (!Option.Error.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(Option.Error));
    return 2;
  }
  TForm1 Form(StartSettings(Option, &Dialogs));
  Form.show();
  std::printf("folder %s\nloaded %s\n", qPrintable(Form.AppDir()),
              qPrintable(Form.Panels[0]->text()));
  if (Form.ListBox1->count() == 0) return 0;

  Form.ListBox1->setCurrentRow(0);
  // A drag from the first cell to the last, as the user selects the character.
  TCharGridView* Grid = Form.DrawGridCharArea;
  const QPoint First = Grid->visualRect(Grid->model()->index(0, 0)).center();
  const QPoint Last = Grid->visualRect(Grid->model()->index(Form.WorkBitmap().height() - 1,
                                                            Form.WorkBitmap().width() - 1))
                          .center();
  QTest::mousePress(Grid->viewport(), Qt::LeftButton, {}, First);
  QTest::mouseMove(Grid->viewport(), Last);
  QTest::mouseRelease(Grid->viewport(), Qt::LeftButton, {}, Last);
  Form.Edit1->setText(QStringLiteral("L"));
  QTest::mouseClick(Form.Button2GenerateData, Qt::LeftButton);
  QTest::mouseClick(Form.ButtonSave, Qt::LeftButton);
  QStringList Said = Dialogs.Errors;
  for (const TScriptedDialogs::TBox& Box : Dialogs.Boxes) Said << Box.Text;
  std::printf("saved %d, boxes: %s\n", Form.Characters().CharCount(),
              qPrintable(Said.join(QLatin1Char(' '))));
  return 0;
}

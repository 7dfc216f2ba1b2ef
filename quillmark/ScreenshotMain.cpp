// Saves a picture of the main window in a typical state: a sample picked, the block of its
// first letter selected, and that letter generated. Beside it, as OUT-page.png, the window with
// a small page picked, zoomed out, and one glyph of three pieces selected by a double-click;
// as OUT-labels.png, the page with every glyph labelled, framed with its character; as
// OUT-characters.png, the characters window over the page's characters; as OUT-transcript.png,
// a line of the page being typed after Ctrl + T; as OUT-mislabel.png, the characters window
// after the page's A was also stored as R, both marked.
// Usage: screenshot_quillmark OUT.png
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdio>

#include "BigHintWindow.h"
#include "CharGrid.h"
#include "CharactersWindow.h"
#include "GenerateRecog.h"
#include "ScriptedDialogs.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: screenshot_quillmark OUT.png\n");
    return 2;
  }
  TBigHintWindow::Install();
  // OUT is named from where the program starts, before it moves to the samples' parent folder.
  const QString Out = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  QTemporaryDir AppDir;
  // Every box is answered Ignore, so the A of the page replaces the one above.
  TScriptedDialogs Dialogs;
  Dialogs.Otherwise = TBoxAnswer::Ignore;
  Dialogs.Echo = true;
  TFormSettings Settings;
  Settings.AppDir = AppDir.path();
  Settings.Dialogs = &Dialogs;
  // Searched from the folder above, so that the list shows "samples/ABC.gif" and so on rather
  // than where the sources happen to lie.
  const QDir SampleDir(QStringLiteral(QM_SAMPLES_DIR));
  if (!QDir::setCurrent(SampleDir.absoluteFilePath(QStringLiteral("..")))) {
    std::fprintf(stderr, "cannot change to the folder above %s\n", QM_SAMPLES_DIR);
    return 1;
  }
  Settings.SearchPaths = std::vector<std::string>{SampleDir.dirName().toStdString() + "/"};
  TForm1 Form(Settings);
  Form.show();
  const QList<QListWidgetItem*> Samples =
      Form.ListBox1->findItems(QStringLiteral("ABC.gif"), Qt::MatchEndsWith);
  if (Samples.isEmpty()) {
    std::fprintf(stderr, "ABC.gif is not among the samples in %s\n", QM_SAMPLES_DIR);
    return 1;
  }
  Form.ListBox1->setCurrentItem(Samples.first());
  // The letter A: 10 x 14 pixels from (2, 2).
  Form.DrawGridCharArea->SetSelection({2, 2, 11, 15});
  Form.DrawGridCharAreaMouseMove(
      Form.DrawGridCharArea->visualRect(Form.DrawGridCharArea->model()->index(8, 6)).center());
  Form.Edit1->setText(QStringLiteral("A"));
  Form.ActionGenerateNeuralDataExecute();
  QApplication::processEvents();
  if (!Form.grab().save(Out)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }

  const QList<QListWidgetItem*> Pages =
      Form.ListBox1->findItems(QStringLiteral("Page.gif"), Qt::MatchEndsWith);
  if (Pages.isEmpty()) {
    std::fprintf(stderr, "Page.gif is not among the samples in %s\n", QM_SAMPLES_DIR);
    return 1;
  }
  Form.ListBox1->setCurrentItem(Pages.first());
  // Zoomed out so that the whole page shows; then the per cent sign of the second line, whose
  // top-left ink cell is (41, 22).
  Form.DrawGridCharArea->SetCellSize(3, {0, 0});
  Form.DrawGridCharAreaDblClick({41, 22}, false, {});
  Form.Edit1->setText(QStringLiteral("%"));
  QApplication::processEvents();
  QString PageOut = Out;
  PageOut.insert(Out.endsWith(QStringLiteral(".png")) ? Out.size() - 4 : Out.size(),
                 QStringLiteral("-page"));
  if (!Form.grab().save(PageOut)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(PageOut));
    return 1;
  }

  // The page's characters in reading order, each generated into the glyph before it, as
  // Ctrl + Enter does; the A replaces the one above (the box answers Ignore).
  Form.DrawGridCharArea->SetSelection({0, 0, 0, 0});
  Form.SelectNextGlyph(true);
  for (const QChar Char : QStringLiteral("Ai=3:2jB%1C")) {
    Form.Edit1->setText(Char);
    Form.GenerateAndSelectNextGlyph();
  }
  // Large enough cells for the characters to stand inside their frames.
  Form.DrawGridCharArea->SetCellSize(8, {0, 0});
  Form.DrawGridCharArea->scrollToTop();
  QApplication::processEvents();
  QString LabelsOut = Out;
  LabelsOut.insert(Out.endsWith(QStringLiteral(".png")) ? Out.size() - 4 : Out.size(),
                   QStringLiteral("-labels"));
  if (!Form.grab().save(LabelsOut)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(LabelsOut));
    return 1;
  }
  Form.ShowCharactersWindow();
  QApplication::processEvents();
  QString CharactersOut = Out;
  CharactersOut.insert(Out.endsWith(QStringLiteral(".png")) ? Out.size() - 4 : Out.size(),
                       QStringLiteral("-characters"));
  if (!Form.CharactersWindow()->grab().save(CharactersOut)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(CharactersOut));
    return 1;
  }

  // As OUT-transcript.png: the page's first line being typed after Ctrl + T, one glyph passed
  // over with "_", the rest of the line left over.
  Form.CharactersWindow()->close();
  Form.DrawGridCharArea->SetCellSize(4, {0, 0});
  Form.DrawGridCharArea->SetSelection({0, 0, 0, 0});
  Form.SelectNextGlyph(true);
  Form.DrawGridCharArea->scrollToTop();
  Form.DrawGridCharArea->scrollTo(Form.DrawGridCharArea->model()->index(0, 0));
  Form.LabelFromTranscript();
  Form.TranscriptLine->setText(QStringLiteral("Ai_3"));
  QApplication::processEvents();
  QString TranscriptOut = Out;
  TranscriptOut.insert(Out.endsWith(QStringLiteral(".png")) ? Out.size() - 4 : Out.size(),
                       QStringLiteral("-transcript"));
  if (!Form.grab().save(TranscriptOut)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(TranscriptOut));
    return 1;
  }

  // The A once more, typed as R: two characters of one shape.
  Form.DrawGridCharArea->SetSelection({0, 0, 0, 0});
  Form.SelectNextGlyph(true);
  Form.Edit1->setText(QStringLiteral("R"));
  Form.GenerateAndSelectNextGlyph();
  Form.ShowCharactersWindow();
  QApplication::processEvents();
  QString MislabelOut = Out;
  MislabelOut.insert(Out.endsWith(QStringLiteral(".png")) ? Out.size() - 4 : Out.size(),
                     QStringLiteral("-mislabel"));
  if (!Form.CharactersWindow()->grab().save(MislabelOut)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(MislabelOut));
    return 1;
  }
  return 0;
}

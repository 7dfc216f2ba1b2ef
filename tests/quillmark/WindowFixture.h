#pragma once
// A real main window over a temporary executable folder, with boxes answered from a script.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CharGrid.h"
#include "GenerateRecog.h"
#include "ScriptedDialogs.h"
#include "document/DocumentTestKit.h"

inline void PrintTo(const QRect& Rect, std::ostream* Out) {
  *Out << Rect.x() << "," << Rect.y() << " " << Rect.width() << "x" << Rect.height();
}

// Pictures written as rows of text: '#' black, '.' white, 'g' the (254, 255, 255) almost-white.
inline QImage PictureOf(const std::vector<std::string>& Rows) {
  QImage Image(static_cast<int>(Rows.at(0).size()), static_cast<int>(Rows.size()),
               QImage::Format_RGB32);
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) {
      const char C = Rows[y][x];
      Image.setPixel(x, y,
                     C == '#'   ? qRgb(0, 0, 0)
                     : C == 'g' ? qRgb(254, 255, 255)
                                : qRgb(255, 255, 255));
    }
  return Image;
}

// One line of text: an i (1 wide), a 5 and a 4 (3 wide), all 5 high, in these rectangles.
inline const std::vector<std::string> kOneLinePage = {
    "...............",  //
    ".#..###..#.#...",  //
    "......#..#.#...",  //
    ".#..###..###...",  //
    ".#..#......#...",  //
    ".#..###....#...",  //
    "...............",  //
};
inline constexpr TRect kOneLineI{1, 1, 1, 5}, kOneLine5{4, 1, 6, 5}, kOneLine4{9, 1, 11, 5};

// A copy of the sample picture Name in a temporary folder of the test program's, so that the box
// files a Save writes beside it never land among the sources.
inline QString Sample(const char* Name) {
  static QTemporaryDir Copies;
  const QString Copy = Copies.filePath(QLatin1String(Name));
  if (!QFile::exists(Copy)) {
    EXPECT_TRUE(QFile::copy(QStringLiteral(QM_SAMPLES_DIR "/") + QLatin1String(Name), Copy));
  }
  return Copy;
}

class MainWindow : public ::testing::Test {
 protected:
  // The window asks Dialogs, or With when given (the real boxes, say).
  void Start(TDialogs* With = nullptr) {
    TFormSettings Settings;
    Settings.AppDir = AppDir.path();
    Settings.Dialogs = With ? With : &Dialogs;
    Settings.SearchPaths = std::vector<std::string>{};
    Settings.LabelsDir = LabelsDir;
    Form = std::make_unique<TForm1>(Settings);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  }

  // Saves Image as a PNG among the test's pictures and returns its path.
  QString Write(const QString& Name, const QImage& Image) {
    const QString Path = Pictures.filePath(Name);
    EXPECT_TRUE(Image.save(Path, "PNG"));
    return Path;
  }

  // Clicks Path in the image list, adding it first when it is not there.
  void Pick(const QString& Path) {
    QList<QListWidgetItem*> Items = Form->ListBox1->findItems(Path, Qt::MatchExactly);
    if (Items.isEmpty()) {
      Form->ListBox1->addItem(Path);
      Items = Form->ListBox1->findItems(Path, Qt::MatchExactly);
    }
    QListWidget* List = Form->ListBox1;
    const QRect Where = List->visualItemRect(Items.first());
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, Where.center());
  }

  QPoint CellCenter(int Col, int Row) const {
    TCharGridView* Grid = Form->DrawGridCharArea;
    return Grid->visualRect(Grid->model()->index(Row, Col)).center();
  }

  // Presses on one cell, drags to another, releases, then moves the pointer once more.
  void Drag(TPoint From, TPoint To) {
    QWidget* Port = Form->DrawGridCharArea->viewport();
    QTest::mousePress(Port, Qt::LeftButton, {}, CellCenter(From.X, From.Y));
    QTest::mouseMove(Port, CellCenter((From.X + To.X) / 2, (From.Y + To.Y) / 2));
    QTest::mouseMove(Port, CellCenter(To.X, To.Y));
    QTest::mouseRelease(Port, Qt::LeftButton, {}, CellCenter(To.X, To.Y));
    QTest::mouseMove(Port, CellCenter(To.X, To.Y) + QPoint(1, 1));
  }

  void Generate(const QString& Character) {
    Form->Edit1->setText(Character);
    QTest::mouseClick(Form->Button2GenerateData, Qt::LeftButton);
  }

  // Right-clicks the middle of the memo and clicks the entry whose text is Entry, or the last
  // one when Entry is empty; returns the texts of the entries offered, separators left out.
  QStringList ChooseInMemoMenu(const QString& Entry = {}) {
    QStringList Offered;
    // The menu runs its own event loop; the user's click on the entry ends it.
    QTimer::singleShot(0, [&] {
      auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(Menu, nullptr);
      QAction* Chosen = nullptr;
      for (QAction* Action : Menu->actions()) {
        if (Action->isSeparator()) continue;
        Offered << Action->text();
        if (Entry.isEmpty() || Action->text() == Entry) Chosen = Action;
      }
      if (!Chosen || !Chosen->isEnabled()) {
        ADD_FAILURE() << "no entry " << Entry.toStdString() << " to click";
        Menu->close();
        return;
      }
      QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Chosen).center());
    });
    QPlainTextEdit* Memo = Form->MemoNeural;
    QTest::mouseClick(Form->windowHandle(), Qt::RightButton, {},
                      Memo->mapTo(Form.get(), Memo->rect().center()));
    return Offered;
  }

  // Ctrl + T where the focus stands, Line typed into the transcript line, then Enter (Escape
  // when Escape), as a user labels a line.
  void Transcribe(const QString& Line, Qt::Key End = Qt::Key_Return) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), Form->TranscriptLine);
    for (const QChar Char : Line) {
      // The test library makes key codes of ASCII alone; other characters go as text.
      if (Char.unicode() < 0x80)
        QTest::keyClick(Form->TranscriptLine, Char.toLatin1());
      else
        QTest::sendKeyEvent(QTest::Click, Form->TranscriptLine, Qt::Key(Char.unicode()),
                            QString(Char), Qt::NoModifier);
    }
    QTest::keyClick(Form->TranscriptLine, End);
  }

  // The title as the window system shows it, with the modified mark put in.
  QString Caption() const { return Form->windowHandle()->title(); }

  QByteArray Bytes(const char* Name) const {
    QFile File(AppDir.filePath(QString::fromLatin1(Name)));
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(missing)");
  }

  QTemporaryDir AppDir;
  QTemporaryDir Pictures;
  QString LabelsDir;  // --labels-dir, when set before Start
  TScriptedDialogs Dialogs;
  std::unique_ptr<TForm1> Form;
};

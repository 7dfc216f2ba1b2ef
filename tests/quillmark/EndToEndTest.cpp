// A page drawn in a real font, labelled line by line by transcript in the window, saved, and
// exported both from the window and by "quillmark --export-samples" from its box file: the two
// exports agree, and every sample is the character that inked its glyph.
#include <QDir>
#include <QLabel>
#include <QProcess>

#include "RenderedPage.h"
#include "WindowFixture.h"

namespace {

void Key(Qt::Key Key, Qt::KeyboardModifiers Mods = {}) {
  QTest::keyClick(QApplication::focusWidget(), Key, Mods);
}

QByteArray FileBytes(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(missing)");
}

}  // namespace

class EndToEnd : public MainWindow {};

TEST_F(EndToEnd, APageInARealFontIsLabelledByTranscriptAndExported) {
  const QString Family = DejaVuFamily(QStringLiteral("DejaVuSans.ttf"));
  ASSERT_FALSE(Family.isEmpty()) << "fonts-dejavu-core is in scripts/setup";
  const QStringList Lines = {QStringLiteral("Pack my box with"), QStringLiteral("five dozen jugs")};
  const TRenderedPage Page = RenderPage(Lines, Family, 16, false, 4);
  // Each glyph is one character here, so a line's transcript is its text.
  for (size_t g = 0; g < Page.Glyphs.size(); ++g) ASSERT_TRUE(Page.Whole[g]) << g;
  Start();
  QApplication::setActiveWindow(Form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  const QString Picture = Write(QStringLiteral("page.png"), Page.Image);
  Pick(Picture);
  Form->DrawGridCharArea->SetSelection({0, 0, 0, 0});
  Form->DrawGridCharArea->setFocus();
  Dialogs.Otherwise = TBoxAnswer::Ignore;
  for (const QString& Line : Lines) {
    Key(Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), Form->TranscriptLine);
    QTest::keyClicks(Form->TranscriptLine, Line);
    QTest::keyClick(Form->TranscriptLine, Qt::Key_Return);
  }
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(' ').toStdString();
  ASSERT_TRUE(QFileInfo::exists(Pictures.filePath(QStringLiteral("page.box"))));

  QTemporaryDir Out;
  const QString FromWindow = Out.filePath(QStringLiteral("window"));
  Dialogs.Folders = {FromWindow};
  ChooseInMemoMenu(QStringLiteral("Export samples\u2026"));
  ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(' ').toStdString();

  const QString FromCommand = Out.filePath(QStringLiteral("command"));
  QProcess Program;
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  Environment.remove(QStringLiteral("DISPLAY"));
  Program.setProcessEnvironment(Environment);
  Program.start(QStringLiteral(QM_QUILLMARK_PROGRAM),
                {QStringLiteral("--export-samples"), FromCommand, Picture});
  ASSERT_TRUE(Program.waitForFinished(60000));
  ASSERT_EQ(Program.exitCode(), 0) << Program.readAllStandardError().toStdString();

  // One row per glyph, in reading order, each the character that inked it.
  const QByteArray List = FileBytes(FromWindow + QStringLiteral("/labels.csv"));
  QList<QByteArray> Rows = List.split('\n');
  Rows.removeFirst();
  Rows.removeAll(QByteArray());
  ASSERT_EQ(static_cast<size_t>(Rows.size()), Page.Glyphs.size());
  for (size_t g = 0; g < Page.Glyphs.size(); ++g) {
    const TRect& B = Page.Glyphs[g].Box;
    const QString Char = Page.Truth[g];
    const QByteArray Want = QStringLiteral("images/%1/page-%2.png,%3,%1,%4,%5,%6,%7,%8\r")
                                .arg(Char.at(0).unicode())
                                .arg(g + 1)
                                .arg(Char, Picture)
                                .arg(B.Left)
                                .arg(B.Top)
                                .arg(B.Right - B.Left + 1)
                                .arg(B.Bottom - B.Top + 1)
                                .toUtf8();
    EXPECT_EQ(Rows[static_cast<qsizetype>(g)], Want) << g;
  }
  // The command, reading the box file that Save wrote, exports the same.
  for (const char* File : {"labels.csv", "samples-idx3-ubyte", "labels-idx1-ubyte"}) {
    const QString Name = QLatin1String(File);
    EXPECT_EQ(FileBytes(FromCommand + '/' + Name), FileBytes(FromWindow + '/' + Name)) << File;
  }
  EXPECT_EQ(FileBytes(FromCommand + QStringLiteral("/images/80/page-1.png")),
            FileBytes(FromWindow + QStringLiteral("/images/80/page-1.png")));
}

// "quillmark --export-samples" run as a user runs it: the real program, with no display and no
// platform named in its environment.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct TRun {
  int Code = -1;
  QString Out, Err;
};

TRun RunQuillmark(const QStringList& Arguments, const QString& WorkDir) {
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  for (const char* Name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    Environment.remove(QString::fromLatin1(Name));
  QProcess Program;
  Program.setProcessEnvironment(Environment);
  Program.setWorkingDirectory(WorkDir);
  Program.start(QStringLiteral(QM_QUILLMARK), Arguments);
  EXPECT_TRUE(Program.waitForFinished(60000)) << Arguments.join(' ').toStdString();
  return {Program.exitStatus() == QProcess::NormalExit ? Program.exitCode() : -1,
          QString::fromLocal8Bit(Program.readAllStandardOutput()),
          QString::fromLocal8Bit(Program.readAllStandardError())};
}

void WriteText(const QString& Path, const QByteArray& Text) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(Text);
}

QByteArray ReadText(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// A 12 x 8 picture on white: a grey 2 x 3 bar at columns 1..2, rows 2..4, and a black dot at
// column 8, row 6 beside a pale pixel at column 9.
QImage TwoGlyphs() {
  QImage Picture(12, 8, QImage::Format_RGB32);
  Picture.fill(Qt::white);
  for (int y = 2; y <= 4; ++y)
    for (int x = 1; x <= 2; ++x) Picture.setPixel(x, y, qRgb(90, 90, 90));
  Picture.setPixel(8, 6, qRgb(0, 0, 0));
  Picture.setPixel(9, 6, qRgb(250, 240, 230));
  return Picture;
}

class ExportCommand : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
  QString At(const QString& Name) const { return Dir.filePath(Name); }
  QTemporaryDir Dir;
};

}  // namespace

TEST_F(ExportCommand, ExportsTheLabelsOfTheBoxFilesWithoutADisplay) {
  ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("pages/deeper")));
  ASSERT_TRUE(TwoGlyphs().save(At(QStringLiteral("pages/page.png"))));
  // Rows counted from the bottom: the bar's rows 2..4 from the top are 3..5 from the bottom.
  WriteText(At(QStringLiteral("pages/page.box")), "l 1 3 3 6 0\n. 8 1 10 2 0\n");
  // In a folder below, a picture with a box file is found and one without is passed over.
  ASSERT_TRUE(TwoGlyphs().save(At(QStringLiteral("pages/deeper/page.png"))));
  WriteText(At(QStringLiteral("pages/deeper/page.box")), "\xC3\xA9 1 3 3 6 0\n");
  ASSERT_TRUE(TwoGlyphs().save(At(QStringLiteral("pages/deeper/unlabelled.png"))));

  const TRun Run = RunQuillmark({QStringLiteral("--export-samples"), QStringLiteral("set"),
                                 QStringLiteral("--size=4"), QStringLiteral("pages")},
                                Dir.path());
  ASSERT_EQ(Run.Code, 0) << Run.Err.toStdString();
  EXPECT_EQ(Run.Out.toStdString(), "3 samples of 2 pictures exported to set\n");
  const QString Root = QDir(Dir.path()).canonicalPath();
  EXPECT_EQ(ReadText(At(QStringLiteral("set/labels.csv"))).toStdString(),
            ("file,char,code,picture,left,top,width,height\r\n"
             "images/233/page-1.png,\xC3\xA9,233," +
             Root.toStdString() +
             "/pages/deeper/page.png,1,2,2,3\r\n"
             "images/108/page_2-1.png,l,108," +
             Root.toStdString() +
             "/pages/page.png,1,2,2,3\r\n"
             "images/46/page_2-2.png,.,46," +
             Root.toStdString() + "/pages/page.png,8,6,2,1\r\n"));
  // The glyph's pixels as they are in the picture, the pale one included.
  const QImage Dot(At(QStringLiteral("set/images/46/page_2-2.png")));
  ASSERT_EQ(Dot.size(), QSize(2, 1));
  EXPECT_EQ(Dot.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(Dot.pixel(1, 0), qRgb(250, 240, 230));
  const QImage Bar(At(QStringLiteral("set/images/108/page_2-1.png")));
  EXPECT_EQ(Bar.convertToFormat(QImage::Format_RGB32), TwoGlyphs().copy(1, 2, 2, 3));
  // Under "not white" the pale pixel is ink: the dot is 2 x 1, as wide as the square.
  const QByteArray Images = ReadText(At(QStringLiteral("set/samples-idx3-ubyte")));
  ASSERT_EQ(Images.size(), 16 + 3 * 16);
  EXPECT_EQ(Images.mid(16 + 2 * 16, 16),
            QByteArray("\0\0\0\0\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\0\0\0\0", 16));
  EXPECT_EQ(ReadText(At(QStringLiteral("set/labels-idx1-ubyte"))),
            QByteArray("\0\0\x08\x01\0\0\0\x03\xE9l.", 11));
}

// A box file of many bad lines: the good one is exported, the first bad ones are told by number
// and the rest are counted, so that the messages stay short.
TEST_F(ExportCommand, ManyBadLinesAreToldByNumberThenCounted) {
  ASSERT_TRUE(TwoGlyphs().save(At(QStringLiteral("page.png"))));
  QByteArray Box = "l 1 3 3 6 0\n";
  for (int i = 0; i < 103; ++i) Box += "bad\n";
  WriteText(At(QStringLiteral("page.box")), Box);
  const TRun Run = RunQuillmark(
      {QStringLiteral("--export-samples"), QStringLiteral("set"), QStringLiteral("page.png")},
      Dir.path());
  EXPECT_EQ(Run.Code, 0) << Run.Err.toStdString();
  EXPECT_EQ(Run.Out.toStdString(), "1 samples of 1 pictures exported to set\n");
  EXPECT_EQ(Run.Err.count(QStringLiteral(", line ")), 100);
  EXPECT_TRUE(Run.Err.contains(QStringLiteral("page.box: and 3 more bad lines\n")))
      << Run.Err.toStdString();
}

// Box files saved into a labels folder are read from there, also for pictures found in folders;
// a box file beside the picture is then not read.
TEST_F(ExportCommand, ReadsTheBoxFilesOfALabelsFolder) {
  ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("pages")));
  ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("labels")));
  ASSERT_TRUE(TwoGlyphs().save(At(QStringLiteral("pages/page.png"))));
  ASSERT_TRUE(TwoGlyphs().save(At(QStringLiteral("pages/other.png"))));
  WriteText(At(QStringLiteral("labels/page.box")), ". 8 1 10 2 0\n");
  WriteText(At(QStringLiteral("pages/other.box")), "l 1 3 3 6 0\n");
  for (const QString& Named : {QStringLiteral("pages"), QStringLiteral("pages/page.png")}) {
    QDir(At(QStringLiteral("set"))).removeRecursively();
    const TRun Run = RunQuillmark({QStringLiteral("--export-samples=set"),
                                   QStringLiteral("--labels-dir"), QStringLiteral("labels"), Named},
                                  Dir.path());
    ASSERT_EQ(Run.Code, 0) << Run.Err.toStdString();
    EXPECT_EQ(Run.Out.toStdString(), "1 samples of 1 pictures exported to set\n");
    EXPECT_TRUE(QFileInfo::exists(At(QStringLiteral("set/images/46/page-1.png"))));
  }
  const TRun Missing =
      RunQuillmark({QStringLiteral("--export-samples=set2"), QStringLiteral("--labels-dir=nowhere"),
                    QStringLiteral("pages/page.png")},
                   Dir.path());
  EXPECT_EQ(Missing.Code, 2);
  EXPECT_TRUE(Missing.Err.contains(QStringLiteral("--labels-dir: \"nowhere\" is not a folder")))
      << Missing.Err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(At(QStringLiteral("set2"))));
}

TEST_F(ExportCommand, TheInkRuleDecidesTheInkOfTheSquares) {
  ASSERT_TRUE(TwoGlyphs().save(At(QStringLiteral("page.png"))));
  WriteText(At(QStringLiteral("page.box")), ". 8 1 10 2 0\n");
  const TRun Run = RunQuillmark(
      {QStringLiteral("--export-samples=set"), QStringLiteral("--size"), QStringLiteral("2"),
       QStringLiteral("--ink"), QStringLiteral("darker:128"), QStringLiteral("page.png")},
      Dir.path());
  ASSERT_EQ(Run.Code, 0) << Run.Err.toStdString();
  // The pale pixel is no ink now: the black one alone fills the square. The picture file
  // still holds both, as cut.
  EXPECT_EQ(ReadText(At(QStringLiteral("set/samples-idx3-ubyte"))).mid(16),
            QByteArray("\xFF\xFF\xFF\xFF"));
  EXPECT_EQ(QImage(At(QStringLiteral("set/images/46/page-1.png"))).size(), QSize(2, 1));
}

TEST_F(ExportCommand, BadInputExitsWithTwoAndAMessageAndWritesNothing) {
  ASSERT_TRUE(TwoGlyphs().save(At(QStringLiteral("page.png"))));
  WriteText(At(QStringLiteral("page.box")), "l 1 3 3 6 0\n");
  WriteText(At(QStringLiteral("broken.png")), "not a picture");
  WriteText(At(QStringLiteral("broken.box")), "l 1 3 3 6 0\n");
  ASSERT_TRUE(TwoGlyphs().save(At(QStringLiteral("unlabelled.png"))));
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("full")));
  WriteText(At(QStringLiteral("full/keep")), "mine");
  const struct {
    QStringList Arguments;
    const char* Message;
  } kCases[] = {
      {{QStringLiteral("--export-samples")}, "--export-samples needs a folder"},
      {{QStringLiteral("--export-samples"), QStringLiteral("set")}, "no pictures or folders"},
      {{QStringLiteral("--export-samples=set"), QStringLiteral("--size"), QStringLiteral("x"),
        QStringLiteral("page.png")},
       "--size needs a whole number from 1 to 1024, not \"x\""},
      {{QStringLiteral("--export-samples=set"), QStringLiteral("--size=0"),
        QStringLiteral("page.png")},
       "--size needs a whole number"},
      {{QStringLiteral("--export-samples=set"), QStringLiteral("--ink=grey"),
        QStringLiteral("page.png")},
       "--ink: \"grey\" is no rule"},
      {{QStringLiteral("--export-samples=set"), QStringLiteral("--colour"),
        QStringLiteral("page.png")},
       "unknown option \"--colour\""},
      {{QStringLiteral("--export-samples=set"), QStringLiteral("missing.png")},
       "\"missing.png\" is neither a picture nor a folder"},
      // A picture that cannot be read stops the export, and what came before it is dropped.
      {{QStringLiteral("--export-samples=set"), QStringLiteral("page.png"),
        QStringLiteral("broken.png")},
       "broken.png"},
      {{QStringLiteral("--export-samples=set"), QStringLiteral("unlabelled.png")},
       "has no box file"},
      {{QStringLiteral("--export-samples=full"), QStringLiteral("page.png")},
       "Cannot export to \"full\": Directory not empty"},
  };
  for (const auto& Case : kCases) {
    const TRun Run = RunQuillmark(Case.Arguments, Dir.path());
    const std::string Name = Case.Arguments.join(' ').toStdString();
    EXPECT_EQ(Run.Code, 2) << Name;
    EXPECT_TRUE(Run.Err.contains(QString::fromUtf8(Case.Message)))
        << Name << ": " << Run.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(At(QStringLiteral("set")))) << Name;
  }
  EXPECT_EQ(
      QDir(Dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
      (QStringList{"broken.box", "broken.png", "full", "page.box", "page.png", "unlabelled.png"}));
  EXPECT_EQ(ReadText(At(QStringLiteral("full/keep"))), "mine");
}

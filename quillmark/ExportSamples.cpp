#include "ExportSamples.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "CommandLine.h"
#include "Cp1252.h"
#include "Picture.h"
#include "SampleExport.h"
#include "Samples.h"

namespace {

std::filesystem::path ToPath(const QString& Path) {
  return std::filesystem::path(QFile::encodeName(Path).toStdString());
}

// The picture file of Box as cut from Picture, in the picture's own pixel layout.
std::string PngOf(const QImage& Picture, const TRect& Box) {
  const QImage Cut =
      Picture.copy(Box.Left, Box.Top, Box.Right - Box.Left + 1, Box.Bottom - Box.Top + 1);
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  if (Cut.isNull() || !Cut.save(&Buffer, "PNG"))
    throw std::runtime_error("Cannot make a PNG picture of a glyph");
  return Bytes.toStdString();
}

void AddPicture(TSampleExport& Export, const QString& Path, const QImage& Picture,
                const TInkRule& Rule, const std::vector<TLabel>& Labels, TExportReport& Report) {
  const QImage Work = InkRaster(ToWorkRaster(Picture), Rule);
  const TRasterView Ink = RasterView(Work);
  const std::string Name = Export.PictureName(QFileInfo(Path).completeBaseName().toStdString());
  size_t Before = Report.Samples;
  for (size_t i = 0; i < Labels.size(); ++i) {
    const TLabel& Label = Labels[i];
    const QString Text = QString::fromStdString(Label.Text);
    const std::optional<unsigned char> Code =
        Text.size() == 1 ? Cp1252Byte(Text.at(0)) : std::nullopt;
    if (!Code) {
      ++Report.NotOneCharacter;
      continue;
    }
    const TRect& B = Label.Box;
    if (B.Left < 0 || B.Top < 0 || B.Right < B.Left || B.Bottom < B.Top ||
        B.Right >= Picture.width() || B.Bottom >= Picture.height()) {
      throw std::runtime_error(
          QStringLiteral("A label of %1 lies outside the picture").arg(Path).toStdString());
    }
    const TInkPattern Pattern = InkIn(Ink, B);
    if (Pattern.Width == 0) {
      ++Report.NoInk;
      continue;
    }
    const TExportSample Sample{QFile::encodeName(Path).toStdString(),
                               Name,
                               static_cast<int32_t>(i + 1),
                               B,
                               Label.Text,
                               *Code};
    Export.Add(Sample, PngOf(Picture, B), Pattern);
    ++Report.Samples;
  }
  Report.Pictures += Report.Samples > Before;
}

}  // namespace

TExportReport ExportSamples(const QString& Out, int Size, const TInkRule& Ink,
                            const QStringList& Pictures, const TLabelsOf& LabelsOf) {
  TSampleExport Export(ToPath(Out), Size);
  TExportReport Report;
  for (const QString& Path : Pictures) {
    const QImage Picture = LoadPicture(Path);
    const std::vector<TLabel> Labels = LabelsOf(Path, Picture, Report.Messages);
    AddPicture(Export, Path, Picture, Ink, Labels, Report);
  }
  if (Report.Samples == 0) throw std::runtime_error("No labelled glyph of one character to export");
  Export.Finish();
  return Report;
}

std::vector<TLabel> BoxFileLabels(const QString& Path, const QImage& Picture, QStringList& Messages,
                                  const TLabelsDir& LabelsDir) {
  const std::filesystem::path File = BoxFilePath(ToPath(Path), LabelsDir);
  if (!std::filesystem::exists(File)) {
    Messages << QStringLiteral("%1 has no box file").arg(Path);
    return {};
  }
  TBoxFileContents Contents = ReadBoxFile(File, Picture.width(), Picture.height());
  for (const TBoxFileProblem& Problem : Contents.Problems) {
    Messages << QStringLiteral("%1, line %2: %3")
                    .arg(QFile::decodeName(QByteArray::fromStdString(File.string())))
                    .arg(Problem.Line)
                    .arg(QString::fromStdString(Problem.Message));
  }
  if (Contents.ProblemCount > Contents.Problems.size()) {
    Messages << QStringLiteral("%1: and %2 more bad lines")
                    .arg(QFile::decodeName(QByteArray::fromStdString(File.string())))
                    .arg(Contents.ProblemCount - Contents.Problems.size());
  }
  return std::move(Contents.Labels);
}

TExportPictures PicturesToExport(const QStringList& Arguments, const TLabelsDir& LabelsDir) {
  QStringList Suffixes;
  for (const QByteArray& Format : QImageReader::supportedImageFormats())
    Suffixes << QString::fromLatin1(Format).toLower();
  TExportPictures Found;
  for (const QString& Argument : Arguments) {
    const QFileInfo Info(Argument);
    if (Info.isFile()) {
      Found.Pictures << QDir::cleanPath(Info.absoluteFilePath());
      continue;
    }
    if (!Info.isDir()) {
      Found.Error = QStringLiteral("\"%1\" is neither a picture nor a folder").arg(Argument);
      return Found;
    }
    QStringList InFolder;
    QDirIterator Files(Info.absoluteFilePath(), QDir::Files, QDirIterator::Subdirectories);
    while (Files.hasNext()) {
      const QFileInfo File(Files.next());
      if (!Suffixes.contains(File.suffix().toLower())) continue;
      if (!QFileInfo::exists(QFile::decodeName(
              QByteArray::fromStdString(BoxFilePath(ToPath(File.filePath()), LabelsDir).string()))))
        continue;
      InFolder << QDir::cleanPath(File.absoluteFilePath());
    }
    InFolder.sort();
    Found.Pictures << InFolder;
  }
  return Found;
}

bool IsExportCommand(const QStringList& Arguments) {
  for (const QString& Argument : Arguments)
    if (Argument == QLatin1String("--export-samples") ||
        Argument.startsWith(QLatin1String("--export-samples=")))
      return true;
  return false;
}

namespace {

int Refuse(const QString& Message) {
  std::fprintf(stderr, "quillmark: %s\n", Message.toLocal8Bit().constData());
  std::fprintf(stderr,
               "usage: quillmark --export-samples OUT [--size N] [--ink RULE] [--labels-dir DIR]\n"
               "                 PICTURES-OR-FOLDERS...\n");
  return 2;
}

}  // namespace

int ExportSamplesMain(const QStringList& All) {
  const TInkOption Ink = TakeInkOption(All);
  if (!Ink.Error.isEmpty()) return Refuse(Ink.Error);
  const QStringList& Arguments = Ink.Rest;
  std::optional<QString> Out;
  TLabelsDir LabelsDir;
  int Size = kDefaultExportSize;
  QStringList Paths;
  for (qsizetype i = 0; i < Arguments.size(); ++i) {
    bool Missing = false;
    if (const auto Value = OptionValue(Arguments, i, QStringLiteral("--export-samples"), Missing)) {
      if (Missing || Value->isEmpty())
        return Refuse(QStringLiteral("--export-samples needs a folder"));
      Out = *Value;
    } else if (const auto Value = OptionValue(Arguments, i, QStringLiteral("--size"), Missing)) {
      bool Number = false;
      Size = Value->toInt(&Number);
      if (Missing || !Number || Size < 1 || Size > kLargestExportSize) {
        return Refuse(QStringLiteral("--size needs a whole number from 1 to %1, not \"%2\"")
                          .arg(kLargestExportSize)
                          .arg(*Value));
      }
    } else if (const auto Value =
                   OptionValue(Arguments, i, QStringLiteral("--labels-dir"), Missing)) {
      if (Missing || !QFileInfo(*Value).isDir())
        return Refuse(QStringLiteral("--labels-dir: \"%1\" is not a folder").arg(*Value));
      LabelsDir = ToPath(*Value);
    } else if (Arguments[i].startsWith(QLatin1String("--"))) {
      return Refuse(QStringLiteral("unknown option \"%1\"").arg(Arguments[i]));
    } else {
      Paths << Arguments[i];
    }
  }
  if (!Out) return Refuse(QStringLiteral("--export-samples needs a folder"));
  if (Paths.isEmpty()) return Refuse(QStringLiteral("no pictures or folders named"));
  const TExportPictures Pictures = PicturesToExport(Paths, LabelsDir);
  if (!Pictures.Error.isEmpty()) return Refuse(Pictures.Error);
  // Problems with the labels are told as each picture is read, so they show when the export
  // then fails as well.
  const TLabelsOf Labels = [&LabelsDir](const QString& Path, const QImage& Picture, QStringList&) {
    QStringList Messages;
    std::vector<TLabel> Found = BoxFileLabels(Path, Picture, Messages, LabelsDir);
    for (const QString& Message : Messages)
      std::fprintf(stderr, "quillmark: %s\n", Message.toLocal8Bit().constData());
    return Found;
  };
  TExportReport Report;
  try {
    Report = ExportSamples(*Out, Size, Ink.Rule, Pictures.Pictures, Labels);
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "quillmark: %s\n", Error.what());
    return 2;
  }
  std::printf("%zu samples of %zu pictures exported to %s\n", Report.Samples, Report.Pictures,
              QFile::encodeName(*Out).constData());
  if (Report.NotOneCharacter > 0)
    std::printf("%zu labels of several characters or outside the code page left out\n",
                Report.NotOneCharacter);
  if (Report.NoInk > 0) std::printf("%zu labels without ink left out\n", Report.NoInk);
  return 0;
}

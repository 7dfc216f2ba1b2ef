#include "SampleExport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "SafeFile.h"

namespace fs = std::filesystem;

std::vector<uint8_t> FitToSquare(const TInkPattern& Ink, int32_t Size) {
  const int64_t W = Ink.Width, H = Ink.Height, Longer = std::max(W, H);
  const auto Side = [&](int64_t Length) {
    return static_cast<int32_t>(std::max<int64_t>(1, (Length * Size + Longer / 2) / Longer));
  };
  const int32_t OutW = Side(W), OutH = Side(H);
  const std::vector<uint8_t> Scaled = AreaAverage(Ink, OutW, OutH);
  std::vector<uint8_t> Square(static_cast<size_t>(Size) * Size, 0);
  const int32_t Left = (Size - OutW) / 2, Top = (Size - OutH) / 2;
  for (int32_t y = 0; y < OutH; ++y)
    std::copy_n(Scaled.begin() + static_cast<ptrdiff_t>(y) * OutW, OutW,
                Square.begin() + static_cast<ptrdiff_t>(Top + y) * Size + Left);
  return Square;
}

namespace {

void AppendBigEndian(std::string& Out, uint32_t Value) {
  for (int Shift = 24; Shift >= 0; Shift -= 8) Out.push_back(static_cast<char>(Value >> Shift));
}

[[noreturn]] void Fail(int Errno, const std::string& What, const fs::path& Path) {
  throw std::system_error(std::error_code(Errno, std::generic_category()),
                          What + " \"" + Path.string() + "\"");
}

}  // namespace

std::string IdxImagesHeader(uint32_t Count, int32_t Size) {
  std::string Out;
  AppendBigEndian(Out, 0x00000803);
  AppendBigEndian(Out, Count);
  AppendBigEndian(Out, static_cast<uint32_t>(Size));
  AppendBigEndian(Out, static_cast<uint32_t>(Size));
  return Out;
}

std::string IdxImages(std::span<const uint8_t> Pixels, int32_t Size) {
  const size_t Each = static_cast<size_t>(Size) * Size;
  std::string Out =
      IdxImagesHeader(static_cast<uint32_t>(Each == 0 ? 0 : Pixels.size() / Each), Size);
  Out.append(reinterpret_cast<const char*>(Pixels.data()), Pixels.size());
  return Out;
}

std::string IdxLabels(std::span<const uint8_t> Codes) {
  std::string Out;
  Out.reserve(8 + Codes.size());
  AppendBigEndian(Out, 0x00000801);
  AppendBigEndian(Out, static_cast<uint32_t>(Codes.size()));
  Out.append(reinterpret_cast<const char*>(Codes.data()), Codes.size());
  return Out;
}

std::string CsvLine(std::span<const std::string_view> Fields) {
  std::string Line;
  for (size_t i = 0; i < Fields.size(); ++i) {
    if (i > 0) Line += ',';
    const std::string_view Field = Fields[i];
    if (Field.find_first_of(",\"\r\n") == std::string_view::npos) {
      Line += Field;
      continue;
    }
    Line += '"';
    for (const char C : Field) {
      if (C == '"') Line += '"';
      Line += C;
    }
    Line += '"';
  }
  return Line + "\r\n";
}

TSampleExport::TSampleExport(fs::path Out, int32_t Size) : FOut(std::move(Out)), FSize(Size) {
  if (Size < 1 || Size > kLargestExportSize) {
    throw std::invalid_argument("The size of the samples must be from 1 to " +
                                std::to_string(kLargestExportSize) + ", not " +
                                std::to_string(Size));
  }
  const std::string What = "Cannot export to";
  const fs::path Named = FOut;
  struct stat Entry;
  const bool Existed = ::stat(Named.c_str(), &Entry) == 0;
  // A link to a folder is written through: the folder it names gets the export.
  if (Existed) {
    if (!S_ISDIR(Entry.st_mode)) Fail(ENOTDIR, What, Named);
    std::error_code Error;
    if (!fs::is_empty(Named, Error)) Fail(Error ? Error.value() : ENOTEMPTY, What, Named);
    FOut = fs::canonical(Named, Error);
    if (Error) Fail(Error.value(), What, Named);
  } else if (errno != ENOENT) {
    Fail(errno, What, Named);
  } else {
    FOut = fs::absolute(Named).lexically_normal();
    if (FOut.filename().empty()) FOut = FOut.parent_path();
  }
  // Short enough for a name of the longest length.
  const std::string Stem = FOut.filename().string().substr(0, 200);
  std::string Template = (FOut.parent_path() / ("." + Stem + ".partXXXXXX")).string();
  if (::mkdtemp(Template.data()) == nullptr) Fail(errno, What, Named);
  FWork = Template;
  // The folder gets the mode of the empty one it replaces, or the one mkdir would give it.
  const mode_t Mask = ::umask(0);
  ::umask(Mask);
  (void)::chmod(FWork.c_str(), Existed ? Entry.st_mode & 07777 : 0777 & ~Mask);
  // A constructor that throws runs no destructor, so the fresh folder is removed here.
  try {
    if (::mkdir((FWork / "images").c_str(), 0777) != 0) Fail(errno, What, Named);
    FCsv = std::make_unique<TNewFile>(FWork / "labels.csv");
    FCsv->Write(CsvLine(std::vector<std::string_view>{"file", "char", "code", "picture", "left",
                                                      "top", "width", "height"}));
    FSquares = std::make_unique<TNewFile>(FWork / "samples-idx3-ubyte");
    FSquares->Write(IdxImagesHeader(0, FSize));
  } catch (...) {
    FCsv.reset();
    FSquares.reset();
    std::error_code Ignored;
    fs::remove_all(FWork, Ignored);
    throw;
  }
}

TSampleExport::~TSampleExport() {
  FCsv.reset();
  FSquares.reset();
  std::error_code Ignored;
  if (!FWork.empty()) fs::remove_all(FWork, Ignored);
}

std::string TSampleExport::PictureName(const std::string& Stem) {
  std::string Name = Stem;
  for (int i = 2; FNames.contains(Name); ++i) Name = Stem + "_" + std::to_string(i);
  FNames.insert(Name);
  return Name;
}

std::string TSampleExport::ImageFile(const TExportSample& Sample) {
  return "images/" + std::to_string(Sample.Code) + "/" + Sample.Name + "-" +
         std::to_string(Sample.Number) + ".png";
}

void TSampleExport::Add(const TExportSample& Sample, std::string_view Png, const TInkPattern& Ink) {
  const fs::path Folder = FWork / "images" / std::to_string(Sample.Code);
  if (!FFolders.contains(Sample.Code)) {
    if (::mkdir(Folder.c_str(), 0777) != 0) Fail(errno, "Cannot create folder", Folder);
    FFolders.insert(Sample.Code);
  }
  const std::string File = ImageFile(Sample);
  CreateNewFile(FWork / File, Png);
  const TRect& B = Sample.Box;
  const std::string Numbers[] = {std::to_string(Sample.Code), std::to_string(B.Left),
                                 std::to_string(B.Top), std::to_string(B.Right - B.Left + 1),
                                 std::to_string(B.Bottom - B.Top + 1)};
  FCsv->Write(
      CsvLine(std::vector<std::string_view>{File, Sample.Text, Numbers[0], Sample.Picture,
                                            Numbers[1], Numbers[2], Numbers[3], Numbers[4]}));
  const std::vector<uint8_t> Square = FitToSquare(Ink, FSize);
  FSquares->Write({reinterpret_cast<const char*>(Square.data()), Square.size()});
  FCodes.push_back(Sample.Code);
}

void TSampleExport::Finish() {
  FCsv->Close();
  FSquares->WriteAt(0, IdxImagesHeader(static_cast<uint32_t>(FCodes.size()), FSize));
  FSquares->Close();
  CreateNewFile(FWork / "labels-idx1-ubyte", IdxLabels(FCodes));
  SyncFolder(FWork);
  // Over an empty folder, the rename replaces it; one that filled meanwhile is kept.
  if (std::rename(FWork.c_str(), FOut.c_str()) != 0) Fail(errno, "Cannot export to", FOut);
  FWork.clear();
  SyncFolder(FOut.parent_path());
}

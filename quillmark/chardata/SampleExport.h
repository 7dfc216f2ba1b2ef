#pragma once
// Labelled glyphs written as a sample set that training code loads directly, into one folder:
//   images/<code>/<picture>-<n>.png  the glyph's pixels as cut from the picture, one sub-folder
//                                    per character code (the image-folder dataset layout)
//   labels.csv                       file,char,code,picture,left,top,width,height: one row per
//                                    sample, in the order of the two files below; RFC 4180
//   samples-idx3-ubyte               every sample's ink scaled to fit Size x Size, centred,
//                                    ink 255 on 0, in the IDX layout of handwritten-digit sets
//   labels-idx1-ubyte                every sample's character code
// A sample is a label of one character of the code page (its Windows-1252 byte is the code);
// the numbers of labels.csv are the label's rectangle, left and top counted from the picture's
// top-left corner.
//
// The folder appears whole or not at all: everything is written into a fresh folder beside it,
// synced once, and renamed to the folder's name at the end. A folder that holds anything is
// never written into, so an export replaces nothing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Area.h"
#include "SafeFile.h"
#include "Samples.h"

inline constexpr int32_t kDefaultExportSize = 28;
inline constexpr int32_t kLargestExportSize = 1024;

// Ink stretched over the largest rectangle of its aspect that fits Size x Size (by area
// averaging, as AreaAverage), centred, the left and top margins the smaller ones when the space
// left does not halve; Size * Size bytes, rows from the top. Ink must be cut to its ink bounds
// and not empty.
std::vector<uint8_t> FitToSquare(const TInkPattern& Ink, int32_t Size);

// The IDX file of Count images of Size x Size bytes each (Pixels holds them one after the
// other): magic 0x00000803, then Count, Size and Size, all 32-bit big-endian, then the bytes.
std::string IdxImages(std::span<const uint8_t> Pixels, int32_t Size);
// The first 16 bytes of that file.
std::string IdxImagesHeader(uint32_t Count, int32_t Size);
// The IDX file of Codes: magic 0x00000801, Count big-endian, then one byte each.
std::string IdxLabels(std::span<const uint8_t> Codes);

// Fields as one CSV line ending in CR LF; a field holding a comma, a double quote, CR or LF is
// put in double quotes, with each double quote in it doubled.
std::string CsvLine(std::span<const std::string_view> Fields);

struct TExportSample {
  std::string Picture;  // the picture's path, for labels.csv
  std::string Name;     // names its image files: a name that TSampleExport::PictureName gave
  int32_t Number = 0;   // the label's place among its picture's labels, from 1
  TRect Box;            // inclusive, rows from the top
  std::string Text;     // the character, UTF-8
  uint8_t Code = 0;     // its Windows-1252 byte
};

class TSampleExport {
 public:
  // Starts an export to Out, which must be an empty folder or not exist in a folder that does;
  // throws std::system_error or std::invalid_argument (bad Size) naming what stands in the way.
  TSampleExport(std::filesystem::path Out, int32_t Size);
  ~TSampleExport();  // an export not finished leaves nothing behind
  TSampleExport(const TSampleExport&) = delete;
  TSampleExport& operator=(const TSampleExport&) = delete;

  // Stem, or Stem with "_2", "_3", ... when an earlier picture of this export took it.
  std::string PictureName(const std::string& Stem);
  // The file under Out of a sample's picture: images/<code>/<name>-<n>.png.
  static std::string ImageFile(const TExportSample& Sample);

  // Adds Sample with Png, the bytes of its picture file, and Ink, its ink cut to its bounds
  // and not empty; throws std::system_error.
  void Add(const TExportSample& Sample, std::string_view Png, const TInkPattern& Ink);
  size_t Count() const { return FCodes.size(); }
  // Writes the three lists and puts the folder in place; throws std::system_error.
  void Finish();

 private:
  std::filesystem::path FOut;
  std::filesystem::path FWork;  // the fresh folder beside FOut, empty when none
  int32_t FSize;
  // Written as samples come, so that memory does not grow with the squares.
  std::unique_ptr<TNewFile> FCsv;
  std::unique_ptr<TNewFile> FSquares;
  std::vector<uint8_t> FCodes;
  std::set<std::string> FNames;
  std::set<uint8_t> FFolders;
};

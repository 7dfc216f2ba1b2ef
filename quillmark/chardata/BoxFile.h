#pragma once
// Page labels and their box files: which rectangle of a picture holds which character.
//
// A box file holds one line per labelled glyph, UTF-8, in the form that OCR training tools
// read and write:
//   CHAR LEFT BOTTOM RIGHT TOP PAGE
// with the origin at the picture's bottom-left corner and the four numbers the rectangle's
// edges: LEFT and RIGHT are the pixel columns on either side of it (the first column inside,
// the first one past it), BOTTOM and TOP the same for rows counted upwards. A glyph filling
// columns 2..4 and rows 0..1 from the top of a picture 10 rows high is "x 2 8 5 10 0". PAGE
// is the frame of the picture, 0 for the first.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Area.h"

struct TLabel {
  TRect Box;         // inclusive, rows from the top, as selections are
  std::string Text;  // UTF-8: one character, or several for a joined pair or a ligature
  friend bool operator==(const TLabel&, const TLabel&) = default;
};

// A label's text is a character or a few joined ones; longer texts are no label, and would
// cost their length at every paint of the grid.
inline constexpr std::size_t kLongestLabelText = 64;

// Whether Text can be a label's text in a box file: one word, without blanks or line ends, of
// at most kLongestLabelText bytes.
bool IsBoxFileText(std::string_view Text);

// The box file's text of Labels, in the order given, for a picture Height rows high, followed
// by the lines Others as they are (see TBoxFileContents). Throws std::invalid_argument for a
// label whose text IsBoxFileText refuses.
std::string BoxFileText(std::span<const TLabel> Labels, int32_t Height,
                        std::span<const std::string> Others = {});

// A line of a box file that was not taken, numbered from 1, and why.
struct TBoxFileProblem {
  int Line = 0;
  std::string Message;
  friend bool operator==(const TBoxFileProblem&, const TBoxFileProblem&) = default;
};

// Problems kept with their texts; those past them are only counted.
inline constexpr std::size_t kProblemsKept = 100;

struct TBoxFileContents {
  std::vector<TLabel> Labels;
  std::vector<TBoxFileProblem> Problems;  // the first kProblemsKept of them
  std::size_t ProblemCount = 0;           // all of them
  // The lines that are no label, empty ones aside, as they stand without their line ends: the
  // problems' and those passed over. Written back after the labels, so that a Save loses none
  // of another tool's lines nor a line the user still has to mend.
  std::vector<std::string> Others;
};

// The labels of a box file's Text for a picture of Width x Height pixels. A line that cannot
// be read, whose rectangle is empty or leaves the picture, that names another page than the
// first, or that is not valid UTF-8 is a problem and the rest is kept. Lines that label no
// glyph are passed over without a word: empty lines, the space and tab lines that mark word
// and line ends in some tools' files, and whole-line "WordStr" lines (those with a text after the
// page).
TBoxFileContents ParseBoxFile(std::string_view Text, int32_t Width, int32_t Height);

// Where the labels of Picture are kept: beside it with the suffix replaced by ".box"
// (page.gif -> page.box), or in LabelsDir under the picture's file name so. A picture whose
// name ends in ".box" already gets a second one (scan.box -> scan.box.box).
std::filesystem::path BoxFilePath(const std::filesystem::path& Picture,
                                  const std::optional<std::filesystem::path>& LabelsDir);

// Box files are small: a line of some 20 bytes per glyph, and even a 600-dpi page holds a few
// ten thousand glyphs. Anything larger is not read, which keeps the memory that the lines of a
// crafted file take (each one kept to be written back) within some ten times this.
inline constexpr std::size_t kLargestBoxFile = std::size_t{4} << 20;

// Writes Labels to File whole or not at all (see SafeFile.h); throws std::system_error.
void WriteBoxFile(const std::filesystem::path& File, std::span<const TLabel> Labels, int32_t Height,
                  std::span<const std::string> Others = {});

// The labels in File, or none when there is no such file; throws std::system_error when File
// exists but cannot be read.
TBoxFileContents ReadBoxFile(const std::filesystem::path& File, int32_t Width, int32_t Height);

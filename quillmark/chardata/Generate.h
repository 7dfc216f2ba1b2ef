#pragma once
// "Generate data": the marked block of a picture becomes a character's pattern in the table,
// echoed as text in the training file's format.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Area.h"
#include "CharTable.h"
#include "Raster.h"

struct TGenerateInput {
  bool PicturePresent = false;
  std::string CharText;  // the character box: at most one Windows-1252 byte
  TRect Selection;       // inclusive cell indexes; column = pixel x, row = pixel y
  int32_t CharX = 0;     // width and height of the block (the size boxes)
  int32_t CharY = 0;
  TRasterView Raster;  // the picked picture; a cell is 0 where it is white, 1 elsewhere
  // Asked when the box is empty or its character is stored already: true overwrites (the
  // user chose Ignore), false leaves everything as it was.
  std::function<bool()> AskOverwrite;
  // When the table holds the character already, keep its pattern without asking: only the
  // block is checked, and the outcome is Kept.
  bool KeepStored = false;
  // The echo's lines so far (the memo's); an empty echo has none. Line 2 holds the count
  // of blocks echoed.
  std::span<const std::string> EchoLines;
};

enum class TGenerateOutcome {
  Stored,    // an unused slot was filled
  Replaced,  // a used slot was overwritten, the user having chosen to
  Kept,      // the table holds the character already and keeps it (KeepStored); nothing changed
  // Refusals; each leaves the table as it was.
  NoPicture,        // no picture has been picked
  Cancelled,        // the overwrite question was declined, or the box holds no character
  SingleCell,       // a single-cell selection marks no block
  BadSize,          // the width or the height is below 1
  PastEdge,         // the block reaches past the picture's edge
  CountNotANumber,  // echo line 2 is not a whole number
  CountTooLarge,    // echo line 2 already holds the largest count
};

// The text that echoes a generated character: Line2 replaces line 2 of the lines so far,
// Append follows their last line. Every other line stays as it was.
struct TEcho {
  std::optional<std::string> Line2;
  std::vector<std::string> Append;
};

// What "Generate data" did. For a stored or replaced character, Code is its slot and Echo
// its text.
struct TGenerateResult {
  TGenerateOutcome Outcome = TGenerateOutcome::Cancelled;
  uint8_t Code = 0;
  TEcho Echo;
  std::string CountText;  // echo line 2 as read, for the two count refusals
  bool Generated() const {
    return Outcome == TGenerateOutcome::Stored || Outcome == TGenerateOutcome::Replaced;
  }
  // The block holds the character: stored now or kept from before.
  bool Labelled() const { return Generated() || Outcome == TGenerateOutcome::Kept; }
};

// Checks the input in the order the user meets the questions, asks before overwriting, and
// only then fills the slot: a refusal changes nothing.
TGenerateResult GenerateNeuralData(TCharacterTable& Table, const TGenerateInput& In);

// Echo line 2 with the block count one lower, for a character taken out of the table again;
// nothing when there is no line 2 or it holds no whole number above 0.
std::optional<std::string> LoweredBlockCount(std::span<const std::string> EchoLines);

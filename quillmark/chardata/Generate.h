#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Area.h"
#include "Messages.h"

// A read-only 24-bit raster: rows from the top, three bytes per pixel, Stride bytes apart.
struct TRasterView {
  const uint8_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  ptrdiff_t Stride = 0;
};

struct TGenerateInput {
  bool PicturePresent = false;
  std::string CharText;  // the character box: at most one Windows-1252 byte
  TRect Selection;       // inclusive cell indexes; column = pixel x, row = pixel y
  int32_t CharX = 0;     // width and height of the block (the size boxes)
  int32_t CharY = 0;
  TRasterView Raster;  // the picture freshly converted to 24 bits
  // Shows the warning box and returns the user's answer.
  std::function<TMsgAnswer(const TMessage&)> Ask;
  // The memo's lines; an empty memo has none.
  std::span<const std::string> MemoLines;
};

struct TMemoChange {
  std::optional<std::string> Line2;  // the new text of line 2, written in place
  std::vector<std::string> Append;
  void ApplyTo(std::vector<std::string>& Lines) const {
    if (Line2) Lines.at(1) = *Line2;
    Lines.insert(Lines.end(), Append.begin(), Append.end());
  }
};

struct TGenerateResult {
  std::optional<TMessage> Message;   // an error box of the program's own
  std::optional<std::string> Error;  // text for the standard error box
  TMemoChange Memo;
  std::optional<std::string> Panel0;  // new status panel texts, when they change
  std::optional<std::string> Panel1;
  bool FocusEdit1 = false;  // give the focus back to the character box
};

#pragma once
// The characters window: every used slot of the character table as a small drawing of its
// pattern, with the character, its code and its size, in code order.

#include <QImage>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "CharTable.h"

class QListWidget;

// Pattern drawn with ink cells dark and white ones light, at the scale that fits Longest cells
// into Side pixels, so that patterns drawn with the same Longest show their sizes side by side:
// when Longest is at most Side, enlarged by the largest whole factor that fits; else shrunk to
// fit, each pixel showing the cell under it. A pattern longer than Longest is drawn as if it
// were the longest. Empty for no cells.
QImage PatternDrawing(const TArea& Pattern, int Side, int Longest);

class TCharactersWindow : public QWidget {
 public:
  // Table must outlive the window.
  explicit TCharactersWindow(const TCharacterTable& Table, QWidget* Parent = nullptr);

  // Shows the table as it stands, every pattern at one scale, the one that fits the longest
  // side of them all; only the patterns that changed are drawn again unless that scale did.
  // The selected character stays selected while it is there; with none selected, the current
  // item (else the first) is, so that Delete acts on the item the focus frame shows.
  void Refresh();
  std::optional<uint8_t> SelectedCode() const;

  // Delete with a character selected.
  std::function<void(uint8_t Code)> OnDelete;
  // The characters likely mislabelled, each with the character (UTF-8) that its nearest
  // samples carry; asked at every Refresh. Such a tile gets a red frame, and its caption a
  // line "likely o".
  std::function<std::map<uint8_t, std::string>()> Mislabels;

  QListWidget* List = nullptr;

 private:
  const TCharacterTable& FTable;
  std::array<TArea, 256> FDrawn;         // the pattern each item shows, for the codes with an item
  std::array<std::string, 256> FMarked;  // the mislabel each item shows, empty for none
  int FLongest = 0;                      // the cells that every drawing's scale fits into kSide
};

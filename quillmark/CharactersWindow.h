#pragma once
// The characters window: every used slot of the character table as a small drawing of its
// pattern, with the character, its code and its size, in code order.

#include <QImage>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "CharTable.h"

class QListWidget;

// Pattern drawn with one pixel per cell or more: ink cells dark, white ones light. A pattern
// no longer than Side cells each way is enlarged by the largest whole factor that fits; a
// longer one is shrunk to fit, each pixel showing the cell under it. Empty for no cells.
QImage PatternDrawing(const TArea& Pattern, int Side);

// The character of Code as the window names it: the character and its code, e.g. "A" (65);
// a code without a visible character shows its code alone.
QString CharacterName(uint8_t Code);

class TCharactersWindow : public QWidget {
 public:
  // Table must outlive the window.
  explicit TCharactersWindow(const TCharacterTable& Table, QWidget* Parent = nullptr);

  // Shows the table as it stands; only the patterns that changed are drawn again, and the
  // selected character stays selected while it is there.
  void Refresh();
  std::optional<uint8_t> SelectedCode() const;

  // Delete with a character selected.
  std::function<void(uint8_t Code)> OnDelete;

  QListWidget* List = nullptr;

 private:
  const TCharacterTable& FTable;
  std::array<TArea, 256> FDrawn;  // the pattern each item shows, for the codes with an item
};

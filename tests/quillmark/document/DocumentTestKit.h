#pragma once
// The document driven as the window drives it, without a window: pictures written as rows of
// text, "Generate data" on a block of one, the user's typing in the memo, and snapshots of what
// the document holds.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "CharTable.h"
#include "CharacterDocument.h"
#include "Generate.h"
#include "Raster.h"

// Failures show texts as text.
inline void PrintTo(const QString& Text, std::ostream* Out) {
  *Out << '"' << Text.toStdString() << '"';
}

// Every used slot with its size and cells, and the counters.
inline std::string TableText(const TCharacterTable& Table) {
  std::string Text = "max " + std::to_string(Table.MaxX()) + "x" + std::to_string(Table.MaxY()) +
                     " count " + std::to_string(Table.CharCount());
  for (int Code = 0; Code < 256; ++Code) {
    if (!Table.Used(static_cast<uint8_t>(Code))) continue;
    const TDynamicData Slot = Table.Slot(static_cast<uint8_t>(Code));
    Text += " | " + std::to_string(Code) + ": " + std::to_string(Slot.Area.Width()) + "x" +
            std::to_string(Slot.Area.Height());
    for (const int32_t Cell : Slot.Area.Cells()) Text += ' ' + std::to_string(Cell);
  }
  return Text;
}

// A picture written as rows of text: '#' black, anything else white.
class TRowsPicture {
 public:
  explicit TRowsPicture(const std::vector<std::string>& Rows)
      : FWidth(static_cast<int32_t>(Rows.at(0).size())),
        FHeight(static_cast<int32_t>(Rows.size())) {
    for (const std::string& Row : Rows)
      for (const char Pixel : Row) FBits.insert(FBits.end(), 3, Pixel == '#' ? 0 : 255);
  }
  TRasterView View() const { return {FBits.data(), FWidth, FHeight, FWidth * 3}; }
  bool Ink(int32_t X, int32_t Y) const {
    return FBits[(static_cast<size_t>(Y) * FWidth + X) * 3] == 0;
  }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }

 private:
  int32_t FWidth;
  int32_t FHeight;
  std::vector<uint8_t> FBits;
};

// "Generate data"'s input for the one-byte Character from Block of Picture, sized as the block.
inline TGenerateInput BlockInput(const TRowsPicture& Picture, char Character, const TRect& Block) {
  TGenerateInput In;
  In.PicturePresent = true;
  In.CharText = std::string(1, Character);
  In.Selection = Block;
  In.CharX = Block.Right - Block.Left + 1;
  In.CharY = Block.Bottom - Block.Top + 1;
  In.Raster = Picture.View();
  return In;
}

// "Generate data" for the one-byte Character from Block of Picture, sized as the block; the
// overwrite question is answered Ignore when Overwrite holds, else Cancel.
inline TGenerateResult GenerateBlock(TCharacterDocument& Document, const TRowsPicture& Picture,
                                     char Character, const TRect& Block, bool Overwrite = false) {
  TGenerateInput In = BlockInput(Picture, Character, Block);
  In.AskOverwrite = [Overwrite] { return Overwrite; };
  return Document.Generate(In);
}

// Text typed into the memo at Position, at its end when Position is negative.
inline void TypeInMemo(QTextDocument& Memo, const QString& Text, int Position = -1) {
  QTextCursor Cursor(&Memo);
  if (Position < 0)
    Cursor.movePosition(QTextCursor::End);
  else
    Cursor.setPosition(Position);
  Cursor.insertText(Text);
}

// What the document holds: the table with its counters, the memo's text, and where the history
// stands.
struct TSnapshot {
  std::string Table;
  QString Memo;
  int Index = 0;
  bool Clean = true;
  friend bool operator==(const TSnapshot&, const TSnapshot&) = default;
  friend void PrintTo(const TSnapshot& S, std::ostream* Out) {
    *Out << S.Table << "\n[" << S.Memo.toStdString() << "]\nindex " << S.Index
         << (S.Clean ? " clean" : " modified");
  }
};

inline TSnapshot SnapshotOf(TCharacterDocument& Document) {
  return {TableText(Document.Characters()), Document.Memo().toPlainText(), Document.Steps().index(),
          Document.Steps().isClean()};
}

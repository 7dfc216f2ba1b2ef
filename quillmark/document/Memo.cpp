#include "Memo.h"

#include <QStringList>
#include <QTextBlock>

#include "Cp1252.h"

// The lines are the text blocks.
std::vector<std::string> TMemo::Lines() const {
  std::vector<std::string> Lines;
  for (QTextBlock Block = FDocument.begin(); Block.isValid(); Block = Block.next())
    Lines.push_back(QStringToCp1252(Block.text()));
  if (!Lines.empty() && Lines.back().empty()) Lines.pop_back();
  return Lines;
}

// One edit, so that one undo of the memo's own takes it back.
TMemoEdits TMemo::Write(const TEcho& Echo) {
  TMemoEdits Edits;
  QTextCursor Cursor(&FDocument);
  Cursor.beginEditBlock();
  if (Echo.Line2) {
    const QTextBlock Line2 = FDocument.findBlockByNumber(1);
    const QString Count = Cp1252ToQString(*Echo.Line2);
    Edits.Count = TMemoText{Count, Line2.text()};
    Cursor.setPosition(Line2.position());
    Cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    Cursor.insertText(Count);
    SetCountLine(Line2.position());
  }
  if (!Echo.Append.empty()) {
    QStringList Lines;
    for (const std::string& Line : Echo.Append) Lines << Cp1252ToQString(Line);
    Cursor.movePosition(QTextCursor::End);
    const int Start = Cursor.position();
    // An empty last block is an empty memo, or the line begun by a final line break.
    QString Added = Cursor.atBlockStart() ? QString() : QStringLiteral("\n");
    Added += Lines.join(QLatin1Char('\n'));
    Cursor.insertText(Added);
    Edits.Added = TMemoText{Added, QString()};
    Edits.AddedAt = QTextCursor(&FDocument);
    Edits.AddedAt.setPosition(Start);
    // Without a line 2 to raise the echo began the memo, its count on its second line.
    if (!Echo.Line2) {
      Edits.CountAt = static_cast<int>(Added.indexOf(QLatin1Char('\n'))) + 1;
      SetCountLine(Start + Edits.CountAt);
    }
  }
  Cursor.endEditBlock();
  return Edits;
}

TMemoEdits TMemo::WriteCount(const std::string& Count) {
  TMemoEdits Edits;
  const QTextBlock Block = FDocument.findBlockByNumber(1);
  const QString Text = Cp1252ToQString(Count);
  Edits.Count = TMemoText{Text, Block.text()};
  QTextCursor Cursor(Block);
  Cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  Cursor.insertText(Text);
  SetCountLine(Block.position());
  return Edits;
}

bool TMemo::Swap(std::span<TMemoEdits* const> Steps, bool Undo) {
  return SwapMemoEdits(FDocument, FCountLine, Steps, Undo);
}

void TMemo::SetCountLine(int Position) {
  if (FCountLine.isNull()) FCountLine = QTextCursor(&FDocument);
  FCountLine.setPosition(Position);
}

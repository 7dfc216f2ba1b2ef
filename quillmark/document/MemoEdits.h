#pragma once
// Text that the steps of the undo history write into the memo, kept so that undo and redo can
// take it out and put it back while it is still theirs. The user may edit the memo at any time;
// text the user changed is the user's, and undo and redo leave it alone.

#include <QString>
#include <QTextCursor>
#include <optional>
#include <span>

class QTextDocument;

// One piece of the memo: Shown stands in it now, Other goes in its place when it is swapped.
// Both hold whole lines, '\n' between them; a piece that begins with '\n' follows on from the
// line before it.
struct TMemoText {
  QString Shown;
  QString Other;
};

// What one step wrote into the memo.
struct TMemoEdits {
  std::optional<TMemoText> Count;  // the block count, rewritten in place on the count line
  std::optional<TMemoText> Added;  // lines added after the last one
  // Where Added starts; the document moves it along with the text typed before it.
  QTextCursor AddedAt;
  // For added lines that began the memo: where the count line starts in them.
  int CountAt = -1;
};

// Swaps the pieces of Steps, given in the order they were made: for Undo the last step first,
// each step's added lines before its count; else the other way round. CountLine is the start of
// the memo's count line, the line 2 that a step wrote; putting back added lines that began
// the memo moves it to theirs. Either every piece still stands in Memo as the whole lines it
// wrote, and all swap as one edit of the memo; or Memo is left as it is and the steps forget
// their pieces, so that neither undo nor redo touches those places again. Returns whether Memo
// changed.
bool SwapMemoEdits(QTextDocument& Memo, QTextCursor& CountLine, std::span<TMemoEdits* const> Steps,
                   bool Undo);

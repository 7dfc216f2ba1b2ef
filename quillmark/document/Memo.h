#pragma once
// The memo's text: the training-file preview that "Generate data" echoes into and the user may
// edit, and where in it the steps' echoes stand.

#include <QTextCursor>
#include <QTextDocument>
#include <span>
#include <string>
#include <vector>

#include "Generate.h"
#include "MemoEdits.h"

class TMemo {
 public:
  TMemo() = default;
  TMemo(const TMemo&) = delete;
  TMemo& operator=(const TMemo&) = delete;

  // The text; a view lays it out (the window's memo gives it a plain-text layout).
  QTextDocument& Document() { return FDocument; }
  const QTextDocument& Document() const { return FDocument; }

  // The lines in the code page; a line break at the very end ends the last line and begins
  // none.
  std::vector<std::string> Lines() const;

  // Writes Echo as one edit: its line 2 in place of the memo's, its other lines after the last
  // one; every other line keeps the text the user left in it. Returns what it replaced and
  // added, for Swap.
  TMemoEdits Write(const TEcho& Echo);
  // Rewrites line 2, which must exist, with Count; returns what it replaced, for Swap.
  TMemoEdits WriteCount(const std::string& Count);
  // SwapMemoEdits over this text and its count line.
  bool Swap(std::span<TMemoEdits* const> Steps, bool Undo);

 private:
  void SetCountLine(int Position);

  QTextDocument FDocument;
  // The start of the count line, line 2 as a step last wrote it; the text moves it along with
  // the text before it.
  QTextCursor FCountLine;
};

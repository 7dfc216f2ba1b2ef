#include "MemoEdits.h"

#include <QTextDocument>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The memo's lines are its text blocks; the document's last character ends the last one.
bool LineEndsAt(const QTextDocument& Doc, int Position) {
  return Doc.characterAt(Position) == QChar::ParagraphSeparator;
}

bool FollowsOn(const QString& Text) {
  return Text.isEmpty() || Text.startsWith(QLatin1Char('\n'));
}

// Puts Text.Other in place of Text.Shown at Start when Shown stands there as whole lines, and
// swaps the two; returns false, changing nothing, when it does not.
bool SwapAt(QTextDocument& Doc, int Start, TMemoText& Text) {
  const int End = Start + static_cast<int>(Text.Shown.size());
  if (Start < 0 || End >= Doc.characterCount() || !LineEndsAt(Doc, End)) return false;
  if (!(FollowsOn(Text.Shown) && FollowsOn(Text.Other)) && Start > 0 &&
      !LineEndsAt(Doc, Start - 1)) {
    return false;
  }
  QTextCursor Cursor(&Doc);
  Cursor.setPosition(Start);
  Cursor.setPosition(End, QTextCursor::KeepAnchor);
  if (Cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')) != Text.Shown)
    return false;
  Cursor.insertText(Text.Other);
  std::swap(Text.Shown, Text.Other);
  return true;
}

// Swaps the pieces in the order SwapMemoEdits gives; false at the first that does not stand.
bool SwapAll(QTextDocument& Doc, QTextCursor& CountLine, std::span<TMemoEdits* const> Steps,
             bool Undo) {
  for (size_t I = 0; I < Steps.size(); ++I) {
    TMemoEdits& Step = *Steps[Undo ? Steps.size() - 1 - I : I];
    // Text put in where a cursor stands moves it past that text, so each is set again.
    const auto Count = [&] {
      if (!Step.Count) return true;
      const int Start = CountLine.isNull() ? -1 : CountLine.position();
      if (!SwapAt(Doc, Start, *Step.Count)) return false;
      CountLine.setPosition(Start);
      return true;
    };
    const auto Added = [&] {
      if (!Step.Added) return true;
      const int Start = Step.AddedAt.position();
      if (!SwapAt(Doc, Start, *Step.Added)) return false;
      Step.AddedAt.setPosition(Start);
      if (Step.CountAt >= 0 && !Step.Added->Shown.isEmpty()) {
        if (CountLine.isNull()) CountLine = QTextCursor(&Doc);
        CountLine.setPosition(Start + Step.CountAt);
      }
      return true;
    };
    if (!(Undo ? Added() && Count() : Count() && Added())) return false;
  }
  return true;
}

// A cursor at the place of At in Doc, a copy of At's document.
QTextCursor CursorIn(QTextDocument& Doc, const QTextCursor& At) {
  if (At.isNull()) return {};
  QTextCursor Cursor(&Doc);
  Cursor.setPosition(At.position());
  return Cursor;
}

}  // namespace

bool SwapMemoEdits(QTextDocument& Memo, QTextCursor& CountLine, std::span<TMemoEdits* const> Steps,
                   bool Undo) {
  bool Any = false;
  for (const TMemoEdits* Step : Steps) Any = Any || Step->Count || Step->Added;
  if (!Any) return false;
  // A trial on a copy first, so that steps the user changed leave no trace in the memo's own
  // undo history.
  const std::unique_ptr<QTextDocument> Trial(Memo.clone());
  QTextCursor TrialCountLine = CursorIn(*Trial, CountLine);
  std::vector<TMemoEdits> Copies(Steps.size());
  std::vector<TMemoEdits*> CopyOf;
  for (size_t I = 0; I < Steps.size(); ++I) {
    Copies[I] = *Steps[I];
    Copies[I].AddedAt = CursorIn(*Trial, Steps[I]->AddedAt);
    CopyOf.push_back(&Copies[I]);
  }
  if (!SwapAll(*Trial, TrialCountLine, CopyOf, Undo)) {
    for (TMemoEdits* Step : Steps) *Step = TMemoEdits();
    return false;
  }
  QTextCursor Edit(&Memo);
  Edit.beginEditBlock();
  SwapAll(Memo, CountLine, Steps, Undo);
  Edit.endEditBlock();
  return true;
}

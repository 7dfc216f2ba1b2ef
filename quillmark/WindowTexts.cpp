#include "WindowTexts.h"

#include <cstdio>

#include "Cp1252.h"

QString BoxText(const char* Text) {
  QString Shown = QString::fromLatin1(Text);
  // Pairs go first: replacing the lone "\r" first would turn each "\r\n" into two line breaks.
  Shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return Shown;
}

std::optional<TRefusalText> RefusalText(const TGenerateResult& Result) {
  // The count texts quote line 2 as the user left it, in the code page's characters.
  const QString Quoted = QLatin1Char('\'') + Cp1252ToQString(Result.CountText) + QLatin1Char('\'');
  switch (Result.Outcome) {
    case TGenerateOutcome::NoPicture:
      return TRefusalText{
          false, BoxText("You need to select a file\r\nfrom the \"Files currently selected\" "
                         "first!")};
    case TGenerateOutcome::BadSize:
      return TRefusalText{false, BoxText("The character's width and height must be 1 or more!")};
    case TGenerateOutcome::PastEdge:
      return TRefusalText{false,
                          BoxText("The character's block reaches past the edge of the picture!")};
    case TGenerateOutcome::CountNotANumber:
      return TRefusalText{true, Quoted + QStringLiteral(" is not a valid whole number")};
    case TGenerateOutcome::CountTooLarge:
      return TRefusalText{true, Quoted + QStringLiteral(" is too large a block count")};
    case TGenerateOutcome::Stored:
    case TGenerateOutcome::Replaced:
    case TGenerateOutcome::Kept:
    case TGenerateOutcome::Cancelled:
    case TGenerateOutcome::SingleCell:
      break;
  }
  return std::nullopt;
}

QString MaxText(int32_t MaxY, int32_t MaxX) {
  char Text[64];
  // 7 and 12 give "Max Y:  7 X12"; two 11-character numbers make 31 characters, well within the
  // buffer.
  std::snprintf(Text, sizeof Text, "Max Y: %2d X%2d", MaxY, MaxX);
  return QString::fromLatin1(Text);
}

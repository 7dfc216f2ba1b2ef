/*
 * Converts between Unicode text and single bytes, and builds the labels that show character codes.
 * Both directions share one table for 0x80 to 0x9F: Cp1252ToQString indexes it by byte, while
 * Cp1252Byte searches it for the character. The label functions all rely on VisibleCharacter,
 * whose empty result means that the code must be shown as a number.
 */
#include "Cp1252.h"

#include <QStringList>

namespace {

// Bytes 0x80 to 0x9F; the five bytes the code page leaves undefined keep their C1 control.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::optional<unsigned char> Cp1252Byte(QChar Ch) {
  const char16_t U = Ch.unicode();
  // Outside the table a character and its byte have the same value. U+20AC is entry 0 and gives
  // 0x80, but U+0085 is in no entry and gives nothing.
  if (U < 0x80 || (U >= 0xA0 && U <= 0xFF)) return static_cast<unsigned char>(U);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == U) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

QString Cp1252ToQString(std::string_view Bytes) {
  QString Text;
  Text.reserve(static_cast<qsizetype>(Bytes.size()));
  for (const char C : Bytes) {
    // Where char is signed, a byte from 0x80 up would be negative and miss the range test below.
    const auto B = static_cast<unsigned char>(C);
    Text.append(QChar(B >= 0x80 && B < 0xA0 ? kHigh[B - 0x80] : char16_t(B)));
  }
  return Text;
}

std::string QStringToCp1252(const QString& Text) {
  std::string Bytes;
  Bytes.reserve(static_cast<size_t>(Text.size()));
  // A character outside the basic plane is two QChars, so it becomes two question marks.
  for (const QChar Ch : Text) Bytes.push_back(static_cast<char>(Cp1252Byte(Ch).value_or('?')));
  return Bytes;
}

QString VisibleCharacter(uint8_t Code) {
  const QString Char = Cp1252ToQString(std::string(1, static_cast<char>(Code)));
  return Char.at(0).isPrint() && !Char.at(0).isSpace() ? Char : QString();
}

QString CharacterName(uint8_t Code) {
  const QString Char = VisibleCharacter(Code);
  if (Char.isEmpty()) return QStringLiteral("(%1)").arg(Code);
  return QStringLiteral("\"%1\" (%2)").arg(Char).arg(Code);
}

QString QuotedCharacters(std::string_view Codes) {
  QStringList Parts;
  QString Run;
  for (const char Byte : Codes) {
    const auto Code = static_cast<uint8_t>(Byte);
    const QString Char = VisibleCharacter(Code);
    if (!Char.isEmpty()) {
      Run += Char;
      continue;
    }
    // The pending run goes out before the code that interrupts it, which keeps the order: 65, 66,
    // 10, 67 give "AB" (10) "C".
    if (!Run.isEmpty()) Parts << QLatin1Char('"') + Run + QLatin1Char('"');
    Run.clear();
    Parts << QStringLiteral("(%1)").arg(Code);
  }
  if (!Run.isEmpty()) Parts << QLatin1Char('"') + Run + QLatin1Char('"');
  return Parts.join(QLatin1Char(' '));
}

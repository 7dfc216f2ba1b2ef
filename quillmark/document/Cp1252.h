#pragma once
// The single-byte code page of the character table: a character is its Windows-1252 byte.
// Files hold those bytes; the window shows the Unicode characters they stand for.

#include <QChar>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The byte that stands for Ch, or nothing when the code page has no such character.
std::optional<unsigned char> Cp1252Byte(QChar Ch);
QString Cp1252ToQString(std::string_view Bytes);
// Characters without a byte of their own become '?'.
std::string QStringToCp1252(const QString& Text);

// The character of Code as text; empty for a blank or a control character.
QString VisibleCharacter(uint8_t Code);
// The character of Code as the window names it: the character and its code, e.g. "A" (65);
// a code without a visible character shows its code alone.
QString CharacterName(uint8_t Code);
// Codes as a step's name shows them: the characters in quotes, e.g. "i54"; a code without a
// visible character stands apart as its code alone, e.g. "a" (160) "b".
QString QuotedCharacters(std::string_view Codes);

#pragma once
// The single-byte code page of the character table: a character is its Windows-1252 byte.
// Files hold those bytes; the window shows the Unicode characters they stand for.

#include <QChar>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

// The byte that stands for Ch, or nothing when the code page has no such character.
std::optional<unsigned char> Cp1252Byte(QChar Ch);
QString Cp1252ToQString(std::string_view Bytes);
// Characters without a byte of their own become '?'.
std::string QStringToCp1252(const QString& Text);

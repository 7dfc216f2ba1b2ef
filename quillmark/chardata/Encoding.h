#pragma once
// Text forms of patterns and character codes, shared by the memo and the training file.
// Strings hold Windows-1252 bytes: a character is its byte in that code page.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Bits HighBit down to 0 of Value as '0' and '1', highest first; empty for a negative HighBit.
std::string IntToBin(int32_t Value, int32_t HighBit);
// The low byte of Value as eight binary digits.
std::string ByteToBin(int32_t Value);

// The first line of the training text: "MaxX MaxY 8", 8 being the number of code digits.
std::string HeaderText(int32_t MaxX, int32_t MaxY);
// One pattern row as "%d " per cell, padded with "0 " up to MaxX cells, trailing blanks cut.
std::string PatternRowText(std::span<const int32_t> Row, int32_t MaxX);
// The eight digits of Code's low byte separated by blanks, " Actual Ch: ", then Character.
std::string CodeLineText(int32_t Code, std::string_view Character);

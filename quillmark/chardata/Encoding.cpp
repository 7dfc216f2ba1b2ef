/*
 * Builds the text lines for patterns and character codes, with the binary digits of a code line
 * coming from IntToBin by way of ByteToBin.
 */
#include "Encoding.h"

std::string IntToBin(int32_t Value, int32_t HighBit) {
  std::string Digits;
  for (int32_t i = 0; i <= HighBit; ++i) {
    // Shifting a 32-bit value by 32 or more is undefined; those bits are copies of the sign.
    const int32_t Bit = i < 32 ? (Value >> i) & 1 : (Value < 0 ? 1 : 0);
    // Bits arrive lowest first, so each goes in front: Value 6 with HighBit 2 grows as 0, 10, 110.
    Digits.insert(Digits.begin(), static_cast<char>('0' + Bit));
  }
  return Digits;
}

std::string ByteToBin(int32_t Value) {
  return IntToBin(Value & 255, 7);
}

std::string HeaderText(int32_t MaxX, int32_t MaxY) {
  return std::to_string(MaxX) + ' ' + std::to_string(MaxY) + " 8";
}

std::string PatternRowText(std::span<const int32_t> Row, int32_t MaxX) {
  std::string Text;
  for (int32_t Cell : Row) Text += std::to_string(Cell) + ' ';
  // Cells 1 and 0 with MaxX 4 end up as "1 0 0 0"; a row already wider gets no padding.
  for (int64_t i = static_cast<int64_t>(Row.size()); i < MaxX; ++i) Text += "0 ";
  while (!Text.empty() && Text.back() == ' ') Text.pop_back();
  return Text;
}

std::string CodeLineText(int32_t Code, std::string_view Character) {
  const std::string Digits = ByteToBin(Code);
  std::string Text;
  for (char Digit : Digits) {
    if (!Text.empty()) Text += ' ';
    Text += Digit;
  }
  return Text + " Actual Ch: " + std::string(Character);
}

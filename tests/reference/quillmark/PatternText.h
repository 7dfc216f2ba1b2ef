#pragma once
// Patterns in tests are written row by row, rows separated by '/', cells by blanks:
// "1 0 0 / 1 1 1" is two rows of three.

#include <sstream>
#include <string>

#include "Area.h"

inline TArea Pattern(const std::string& Text) {
  std::vector<std::vector<int32_t>> Rows(1);
  std::istringstream In(Text);
  for (std::string Token; In >> Token;) {
    if (Token == "/")
      Rows.emplace_back();
    else
      Rows.back().push_back(std::stoi(Token));
  }
  TArea Area(static_cast<int32_t>(Rows.size()), static_cast<int32_t>(Rows[0].size()));
  for (size_t r = 0; r < Rows.size(); ++r)
    for (size_t c = 0; c < Rows[r].size(); ++c) Area[static_cast<int32_t>(r)][c] = Rows[r][c];
  return Area;
}

inline std::string PatternText(const TArea& Area) {
  std::string Text;
  for (int32_t r = 0; r < Area.Height(); ++r) {
    if (r > 0) Text += " / ";
    for (int32_t c = 0; c < Area.Width(); ++c) {
      if (c > 0) Text += ' ';
      Text += std::to_string(Area[r][c]);
    }
  }
  return Text;
}

#pragma once
// A page of one line for the document's tests: an i (1 wide), a 5 and a 4 (3 wide), all 5 high,
// a blank column to the right of the 4.

#include "DocumentTestKit.h"

inline const TRowsPicture kPage({
    "...............",
    ".#..###..#.#...",
    "......#..#.#...",
    ".#..###..###...",
    ".#..#......#...",
    ".#..###....#...",
    "...............",
});
inline constexpr TRect kI{1, 1, 1, 5}, kFive{4, 1, 6, 5}, kFour{9, 1, 11, 5};

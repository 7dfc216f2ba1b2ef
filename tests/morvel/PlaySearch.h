#pragma once
// Finds, by trying every move of the person in turn, a game the person opens that ends as
// wanted; the learner's answers depend on the board alone, so one game object replays them all.

#include <optional>
#include <vector>

#include "PlayGame.h"

// The person's moves, as cell numbers, of the first such game found.
inline std::optional<std::vector<int>> FindPersonGame(tPlayGame& game, tPlayGame::tResult wanted,
                                                      std::vector<int> moves = {}) {
  for (int cell = 0; cell < 9; ++cell) {
    do game.NewGame();
    while (!game.PersonOpened());
    bool played = true;
    for (int m : moves) played = played && game.Play(m);
    if (!played || !game.Play(cell)) continue;
    std::vector<int> longer = moves;
    longer.push_back(cell);
    if (game.Result() == wanted) return longer;
    if (game.Result() == tPlayGame::Playing)
      if (auto found = FindPersonGame(game, wanted, longer)) return found;
  }
  return std::nullopt;
}

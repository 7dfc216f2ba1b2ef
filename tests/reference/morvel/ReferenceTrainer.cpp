/*
 * Plays games on a nine-cell board and learns which cells pay, judged by the truth values of a
 * randomly grown network. FormCreate must run before OnIdle, which makes one move of its own and,
 * while the game goes on, one for the opponent. Each own move evaluates the subjects on the board
 * as it stood before and marks traces in the chosen cell's table. Traces last until the next game
 * starts, so the result reaches each move of the game through Reinforce. Training games move at
 * random, test games by the learned means.
 */
#include "ReferenceTrainer.h"

namespace reference {

Trainer::~Trainer() {
  // Items point at subjects without owning them, so they go first.
  TableList.clear();
  SubjectList.Clear();
}

void Trainer::AddSubjectToTables(tSubject* s) {
  for (auto& t : TableList) {
    auto item = std::make_unique<Item>();
    item->Subject = s;
    t->Items.push_back(std::move(item));
  }
}

void Trainer::FormCreate(std::uint32_t seed) {
  for (int i = 0; i < 9; ++i) TableList.push_back(std::make_unique<Table>());
  for (int number = 1; number <= kInputCount; ++number) {
    SubjectList.push_back(tSubject::CreateInput(-number));
    AddSubjectToTables(SubjectList.back().get());
  }
  Board.fill(0);
  Generator.Seed(seed);
  Console += "Making new subjects...";
  // The list grows inside the loop, so later gates can take earlier gates as inputs. A refused
  // candidate still uses up its attempt.
  for (int attempt = 0; attempt < kGrowthAttempts; ++attempt) {
    int kind = Generator.Random(4);
    tSubject* first = SubjectList[Generator.Random(static_cast<int>(SubjectList.size()))].get();
    tSubject* second = SubjectList[Generator.Random(static_cast<int>(SubjectList.size()))].get();
    if (IsNewSubject(SubjectList, kind, first, second)) {
      SubjectList.push_back(tSubject::CreateGate(kind, first, second));
      AddSubjectToTables(SubjectList.back().get());
    }
  }
  Console += "Done!\n";
}

void Trainer::MarkTraces(Table& table) {
  for (auto& item : table.Items) item->Trace = item->Subject->Value ? 1.0 : -1.0;
}

void Trainer::ClearTraces() {
  for (auto& t : TableList)
    for (auto& item : t->Items) item->Trace = 0.0;
}

void Trainer::Reinforce(int r) {
  for (auto& t : TableList)
    for (auto& item : t->Items) {
      if (item->Trace > 0.0) {
        // The weight starts at 1, so a first win gives a mean of 1 / 2 and a second 2 / 3; it
        // never reaches 1 or -1.
        item->TrueSum = item->TrueSum + r;
        item->TrueWeight = item->TrueWeight + (r < 0 ? -r : r);
        item->TrueMean = item->TrueSum / item->TrueWeight;
      } else if (item->Trace < 0.0) {
        item->FalseSum = item->FalseSum + r;
        item->FalseWeight = item->FalseWeight + (r < 0 ? -r : r);
        item->FalseMean = item->FalseSum / item->FalseWeight;
      }
    }
}

void Trainer::RandomMove() {
  EvaluateSubjects(SubjectList, Board);
  int x, y;
  do {
    x = Generator.Random(3);
    y = Generator.Random(3);
  } while (Board[3 * x + y] != 0);
  Board[3 * x + y] = 2;
  // Tables run across the board's cells: x = 1, y = 0 is cell 3 but table 1. PolicyMove uses the
  // same mapping.
  MarkTraces(*TableList[x + 3 * y]);
}

void Trainer::PolicyMove() {
  EvaluateSubjects(SubjectList, Board);
  double best = -2.0;
  int chosen = 0;
  while (chosen < 9 && Board[3 * (chosen % 3) + chosen / 3] != 0) ++chosen;
  if (chosen == 9) chosen = 0;
  for (int t = chosen; t < 9; ++t) {
    if (Board[3 * (t % 3) + t / 3] != 0) continue;
    double high = -2.0, low = 2.0;
    for (auto& item : TableList[t]->Items) {
      double m = item->Subject->Value ? item->TrueMean : item->FalseMean;
      if (m > high) high = m;
      if (m < low) low = m;
    }
    // Only the two extremes count: means of 0.5, 0.1 and -0.25 score 0.25. A tie keeps the lower
    // table.
    if (high + low > best) {
      best = high + low;
      chosen = t;
    }
  }
  Board[3 * (chosen % 3) + chosen / 3] = 2;
  MarkTraces(*TableList[chosen]);
}

void Trainer::OnIdle() {
  ++Cycle;
  // A game under way keeps its mode; policy moves begin with the next new game.
  if (Cycle % 120 == 0) {
    Testing = true;
    TestGame = 0;
    TestLosses = 0;
  }
  if (NewGame) {
    NewGame = false;
    ClearTraces();
    Board.fill(0);
    if (Testing) {
      ++TestGame;
      if (TestGame > 10) {
        Testing = false;
        UsePolicy = false;
        Score = "0/" + std::to_string(TestLosses);
        Console += "Total score in 10 games: 0 - " + std::to_string(TestLosses) + "\n";
      }
    }
    if (Testing) {
      if (TestGame % 2 == 1) Board[4] = 1;
      UsePolicy = true;
    } else if (Generator.Random(2) == 1) {
      Board[4] = 1;
    }
  }
  if (UsePolicy)
    PolicyMove();
  else
    RandomMove();
  int r = CheckBoard(Board);
  if (r == 3) {
    NewGame = true;
    Reinforce(1);
  } else if (r == 0) {
    Board = ::OpponentMove(Board);
    int r2 = CheckBoard(Board);
    if (r2 == 1) {
      if (UsePolicy) ++TestLosses;
      NewGame = true;
      Reinforce(-1);
    } else if (r2 == 3) {
      NewGame = true;
      Reinforce(1);
    }
  }
}

}  // namespace reference

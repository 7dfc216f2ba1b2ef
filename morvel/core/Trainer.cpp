#include "Trainer.h"

tTrainer::tTrainer(tTrainerView& view) : View(view) {}

tTrainer::~tTrainer() {
  // Each gate leaves its operands' Users lists as it goes, so its operands must outlive it.
  TableList.clear();
  SubjectList.Clear();
}

void tTrainer::FormCreate(std::uint32_t seed) {
  Cycle = 0;
  NewGame = true;
  UsePolicy = false;
  Testing = false;
  TestGame = 0;
  TestLosses = 0;
  TableList.clear();
  SubjectList.Clear();
  for (int cell = 0; cell < 9; ++cell) TableList.push_back(std::make_unique<tTableRec>());
  Board.fill(MarkEmpty);
  for (auto& table : TableList) table->Reserve(InputCount + GrowthAttempts);
  std::vector<tGateSpec> gates = BuildNetwork(
      SubjectList, Generator, seed, [this] { View.WriteConsole("Making new subjects..."); },
      [this](tSubject* s) { AddSubjectToTables(TableList, s); });
  Evaluator = std::make_unique<tEvaluator>(std::move(gates));
  View.ShowSubjects(static_cast<int>(SubjectList.size()));
  View.WriteConsole("Done!\n");
}

void tTrainer::OnIdle() {
  ++Cycle;
  View.ShowCycle(Cycle);
  if (Cycle % TestEvery == 0) {
    // A game in progress finishes with random moves, but is shown from now on.
    Testing = true;
    TestGame = 0;
    TestLosses = 0;
  }
  if (NewGame) StartGame();

  if (UsePolicy)
    PolicyMove();
  else
    RandomMove();

  switch (CheckBoard(Board)) {
    case BoardFull:
      NewGame = true;
      Reinforce(+1);
      break;
    case GameOn:
      OpponentMove();
      switch (CheckBoard(Board)) {
        case OpponentLine:
          if (UsePolicy) ++TestLosses;
          NewGame = true;
          Reinforce(-1);
          break;
        case BoardFull:
          NewGame = true;
          Reinforce(+1);
          break;
        default:
          break;
      }
      break;
    default:
      break;  // the learner never completes a line against this opponent
  }
}

void tTrainer::StartGame() {
  NewGame = false;
  ClearTraces();
  Board.fill(MarkEmpty);
  if (Testing && ++TestGame > TestGames) {
    Testing = false;
    UsePolicy = false;
    std::string losses = std::to_string(TestLosses);
    View.ShowScore("0/" + losses);
    View.WriteConsole("Total score in 10 games: 0 - " + losses + "\n");
  }
  if (Testing) {
    // The opponent opens odd test games in the centre; the learner opens the even ones.
    if (TestGame % 2 == 1) {
      Board[4] = MarkOpponent;
      ShowBoard();
    }
    UsePolicy = true;
  } else if (Generator.Random(2) == 1) {
    Board[4] = MarkOpponent;
    ShowBoard();
  }
}

void tTrainer::ShowBoard() {
  if (!UsePolicy && !Testing) return;
  for (int label = 0; label < 9; ++label) View.ShowCell(label, MarkText(Board[CellToIndex(label)]));
}

void tTrainer::RandomMove() {
  const tSubjectValues& values = Evaluator->Values(Board);
  int p = RandomIndex(Board, Generator);
  Board[p] = MarkLearner;
  MarkCell(IndexToCell(p), values);
  ShowBoard();
}

void tTrainer::PolicyMove() {
  const tSubjectValues& values = Evaluator->Values(Board);
  int cell = PolicyCell(Board, TableList, values);
  Board[CellToIndex(cell)] = MarkLearner;
  MarkCell(cell, values);
  ShowBoard();
}

void tTrainer::OpponentMove() {
  Board = Opponent.OpponentMove(Board);
  ShowBoard();
}

void tTrainer::MarkCell(int cell, const tSubjectValues& values) {
  TableList[cell]->MarkTraces(values);
  MarkedTables.push_back(cell);
}

void tTrainer::ClearTraces() {
  for (int cell : MarkedTables) TableList[cell]->ClearTraces();
  MarkedTables.clear();
}

void tTrainer::Reinforce(int reward) {
  // Training games leave the means to the next test, the first to read them.
  for (int cell : MarkedTables) TableList[cell]->Reinforce(reward, Testing || UsePolicy);
}

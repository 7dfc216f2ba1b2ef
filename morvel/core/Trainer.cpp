#include "Trainer.h"

#include <unordered_map>

tTrainer::tTrainer(tTrainerView& view) : View(view) {}

tTrainer::~tTrainer() {
  // Each gate leaves its operands' Users lists as it goes, so its operands must outlive it.
  TableList.clear();
  // The table items point to subjects they do not own, so the tables are emptied before this.
  SubjectList.Clear();
}

void tTrainer::Start(std::uint32_t seed) {
  // Cycle 0 with a new game due and no test, on an empty board.
  Run = tRunState{};
  tTableList& tables = TableList;
  tables.clear();
  SubjectList.Clear();
  for (int cell = 0; cell < 9; ++cell) tables.push_back(std::make_unique<tTableRec>());
  // The tables must exist before the network is built, since the callback below adds subjects to
  // them.
  for (auto& table : tables) table->Reserve(kInputCount + kGrowthAttempts);
  std::vector<tGateSpec> gates = BuildNetwork(
      SubjectList, Generator, seed, [this] { View.WriteConsole("Making new subjects..."); },
      [&tables](tSubject* s) { AddSubjectToTables(tables, s); });
  Evaluator = std::make_unique<tEvaluator>(std::move(gates));
  View.ShowSubjects(static_cast<int>(SubjectList.size()));
  View.WriteConsole("Done!\n");
}

tLearnerState tTrainer::Snapshot() const {
  tLearnerState state;
  std::unordered_map<const tSubject*, std::int32_t> position;
  for (std::size_t k = 0; k < SubjectList.size(); ++k) {
    const tSubject& s = *SubjectList[k];
    position[&s] = static_cast<std::int32_t>(k);
    if (!s.IsInput)
      state.Gates.push_back(
          {s.Kind, position.at(s.Operand1), s.Operand2 ? position.at(s.Operand2) : 0});
  }
  for (const auto& s : SubjectList) state.Values.push_back(s->Value ? 1 : 0);
  for (const auto& table : TableList) state.Tables.push_back(table->Columns());
  state.Run = Run;
  state.Generator = Generator.State();
  state.TieBreak = TieBreak;
  return state;
}

void tTrainer::Restore(const tLearnerState& state) {
  TableList.clear();
  SubjectList.Clear();
  tSubjectList& list = SubjectList;
  list.reserve(kInputCount + state.Gates.size());
  for (int number = 1; number <= kInputCount; ++number)
    list.push_back(tSubject::CreateInput(-number));
  for (const tGateSpec& g : state.Gates)
    list.push_back(tSubject::CreateGate(g.Kind, list[g.First].get(),
                                        g.Kind == KindNot ? nullptr : list[g.Second].get()));
  for (std::size_t k = 0; k < list.size(); ++k) list[k]->Value = state.Values[k] != 0;
  for (const tTableRec::tColumns& columns : state.Tables) {
    auto& table = TableList.emplace_back(std::make_unique<tTableRec>());
    table->Reserve(list.size());
    for (const auto& s : list) table->Add(s.get());
    table->SetColumns(columns);
  }
  Evaluator = std::make_unique<tEvaluator>(state.Gates);
  Run = state.Run;
  Generator.SetState(state.Generator);
  TieBreak = state.TieBreak;
  View.ShowSubjects(static_cast<int>(list.size()));
}

void tTrainer::RunCycle() {
  ++Run.Cycle;
  View.ShowCycle(Run.Cycle);
  if (Run.Cycle % kTestEvery == 0) {
    // A game in progress finishes with random moves, but is shown from now on.
    Run.Testing = true;
    // StartGame raises this to 1 for the first test game. A test lasts at most 5 * 4 + 5 * 5 = 45
    // cycles, so it is over well before the next trigger.
    Run.TestGame = 0;
    Run.TestLosses = 0;
  }
  if (Run.NewGame) StartGame();

  if (Run.UsePolicy)
    PolicyMove();
  else
    RandomMove();

  // The ninth mark is the learner's if it opened the game and the opponent's otherwise, so a full
  // board is looked for after either move.
  switch (CheckBoard(Run.Board)) {
    case BoardFull:
      Run.NewGame = true;
      Reinforce(+1);
      break;
    case GameOn:
      OpponentMove();
      switch (CheckBoard(Run.Board)) {
        case OpponentLine:
          if (Run.UsePolicy) ++Run.TestLosses;
          Run.NewGame = true;
          Reinforce(-1);
          break;
        case BoardFull:
          Run.NewGame = true;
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
  Run.NewGame = false;
  ClearTraces();
  Run.Board.fill(MarkEmpty);
  // After the tenth test game the count becomes 11, the test ends, and this same call goes on to
  // open a training game.
  if (Run.Testing && ++Run.TestGame > kTestGames) EndTest();
  if (Run.Testing) {
    // The opponent opens odd test games in the centre; the learner opens the even ones.
    if (Run.TestGame % 2 == 1) {
      Run.Board[4] = MarkOpponent;
      ShowBoard();
    }
    // Set only here, so a game already running when the test fell due keeps its random moves and
    // its loss is not counted.
    Run.UsePolicy = true;
  } else if (Generator.Random(2) == 1) {
    Run.Board[4] = MarkOpponent;
    ShowBoard();
  }
}

// The score and the console line read the test's losses from the history, as the window's
// learning curve does.
void tTrainer::EndTest() {
  Run.Testing = false;
  Run.UsePolicy = false;
  Run.LossHistory.push_back(Run.TestLosses);
  std::string losses = std::to_string(Run.LossHistory.back());
  View.ShowScore("0/" + losses);
  View.WriteConsole("Total score in 10 games: 0 - " + losses + "\n");
}

void tTrainer::ShowBoard() {
  if (!Run.UsePolicy && !Run.Testing) return;
  for (int label = 0; label < 9; ++label)
    View.ShowCell(label, MarkText(Run.Board[CellToIndex(label)]));
}

void tTrainer::RandomMove() {
  // Evaluated before the mark is placed, so the traces describe the board the learner chose on.
  const tSubjectValues& values = Evaluator->Values(Run.Board);
  int p = RandomIndex(Run.Board, Generator);
  Run.Board[p] = MarkLearner;
  MarkCell(IndexToCell(p), values);
  ShowBoard();
}

void tTrainer::PolicyMove() {
  const tSubjectValues& values = Evaluator->Values(Run.Board);
  int cell = PolicyCell(Run.Board, TableList, values);
  Run.Board[CellToIndex(cell)] = MarkLearner;
  MarkCell(cell, values);
  ShowBoard();
}

int tTrainer::PolicyChoice(const TBoard& board) {
  return PolicyCell(board, TableList, Evaluator->Values(board));
}

void tTrainer::OpponentMove() {
  Run.Board = TieBreak == tTieBreak::First ? Opponent.OpponentMove(Run.Board)
                                           : Opponent.RandomBestMove(Run.Board, Generator);
  ShowBoard();
}

// A cell is taken at most once a game, so no table is listed twice; a duplicate would receive the
// reward twice.
void tTrainer::MarkCell(int cell, const tSubjectValues& values) {
  TableList[cell]->MarkTraces(values);
  Run.MarkedTables.push_back(cell);
}

void tTrainer::ClearTraces() {
  for (int cell : Run.MarkedTables) TableList[cell]->ClearTraces();
  Run.MarkedTables.clear();
}

// Every move of the game gets the same reward, whether early or late. The traces stay until
// StartGame clears them.
void tTrainer::Reinforce(int reward) {
  for (int cell : Run.MarkedTables) TableList[cell]->Reinforce(reward);
}

#include "Trainer.h"

#include <unordered_map>

tTrainer::tTrainer(tTrainerView& view) : View(view) {}

tTrainer::~tTrainer() {
  // Each gate leaves its operands' Users lists as it goes, so its operands must outlive it.
  State.TableList.clear();
  State.SubjectList.Clear();
}

void tTrainer::Start(std::uint32_t seed) {
  State.Cycle = 0;
  State.NewGame = true;
  State.UsePolicy = false;
  State.Testing = false;
  State.TestGame = 0;
  State.TestLosses = 0;
  LossHistory.clear();
  tTableList& tables = State.TableList;
  tables.clear();
  State.SubjectList.Clear();
  for (int cell = 0; cell < 9; ++cell) tables.push_back(std::make_unique<tTableRec>());
  State.Board.fill(MarkEmpty);
  for (auto& table : tables) table->Reserve(InputCount + GrowthAttempts);
  std::vector<tGateSpec> gates = BuildNetwork(
      State.SubjectList, Generator, seed, [this] { View.WriteConsole("Making new subjects..."); },
      [&tables](tSubject* s) { AddSubjectToTables(tables, s); });
  Evaluator = std::make_unique<tEvaluator>(std::move(gates));
  View.ShowSubjects(static_cast<int>(State.SubjectList.size()));
  View.WriteConsole("Done!\n");
}

tLearnerState tTrainer::Snapshot() const {
  tLearnerState state;
  std::unordered_map<const tSubject*, std::int32_t> position;
  for (std::size_t k = 0; k < State.SubjectList.size(); ++k) {
    const tSubject& s = *State.SubjectList[k];
    position[&s] = static_cast<std::int32_t>(k);
    if (!s.IsInput)
      state.Gates.push_back(
          {s.Kind, position.at(s.Operand1), s.Operand2 ? position.at(s.Operand2) : 0});
  }
  for (const auto& s : State.SubjectList) state.Values.push_back(s->Value ? 1 : 0);
  for (const auto& table : State.TableList) state.Tables.push_back(table->Columns());
  state.Cycle = State.Cycle;
  state.TestGame = State.TestGame;
  state.TestLosses = State.TestLosses;
  state.Board = State.Board;
  state.NewGame = State.NewGame;
  state.Testing = State.Testing;
  state.UsePolicy = State.UsePolicy;
  state.LossHistory = LossHistory;
  state.Generator = Generator.State();
  state.MarkedTables = MarkedTables;
  return state;
}

void tTrainer::Restore(const tLearnerState& state) {
  State.TableList.clear();
  State.SubjectList.Clear();
  tSubjectList& list = State.SubjectList;
  list.reserve(InputCount + state.Gates.size());
  for (int number = 1; number <= InputCount; ++number)
    list.push_back(tSubject::CreateInput(-number));
  for (const tGateSpec& g : state.Gates)
    list.push_back(tSubject::CreateGate(g.Kind, list[g.First].get(),
                                        g.Kind == KindNot ? nullptr : list[g.Second].get()));
  for (std::size_t k = 0; k < list.size(); ++k) list[k]->Value = state.Values[k] != 0;
  for (const tTableRec::tColumns& columns : state.Tables) {
    auto& table = State.TableList.emplace_back(std::make_unique<tTableRec>());
    table->Reserve(list.size());
    for (const auto& s : list) table->Add(s.get());
    table->SetColumns(columns);
  }
  Evaluator = std::make_unique<tEvaluator>(state.Gates);
  State.Cycle = state.Cycle;
  State.TestGame = state.TestGame;
  State.TestLosses = state.TestLosses;
  State.Board = state.Board;
  State.NewGame = state.NewGame;
  State.Testing = state.Testing;
  State.UsePolicy = state.UsePolicy;
  LossHistory = state.LossHistory;
  Generator.SetState(state.Generator);
  MarkedTables = state.MarkedTables;
  View.ShowSubjects(static_cast<int>(list.size()));
}

void tTrainer::RunCycle() {
  ++State.Cycle;
  View.ShowCycle(State.Cycle);
  if (State.Cycle % TestEvery == 0) {
    // A game in progress finishes with random moves, but is shown from now on.
    State.Testing = true;
    State.TestGame = 0;
    State.TestLosses = 0;
  }
  if (State.NewGame) StartGame();

  if (State.UsePolicy)
    PolicyMove();
  else
    RandomMove();

  switch (CheckBoard(State.Board)) {
    case BoardFull:
      State.NewGame = true;
      Reinforce(+1);
      break;
    case GameOn:
      OpponentMove();
      switch (CheckBoard(State.Board)) {
        case OpponentLine:
          if (State.UsePolicy) ++State.TestLosses;
          State.NewGame = true;
          Reinforce(-1);
          break;
        case BoardFull:
          State.NewGame = true;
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
  State.NewGame = false;
  ClearTraces();
  State.Board.fill(MarkEmpty);
  if (State.Testing && ++State.TestGame > TestGames) EndTest();
  if (State.Testing) {
    // The opponent opens odd test games in the centre; the learner opens the even ones.
    if (State.TestGame % 2 == 1) {
      State.Board[4] = MarkOpponent;
      ShowBoard();
    }
    State.UsePolicy = true;
  } else if (Generator.Random(2) == 1) {
    State.Board[4] = MarkOpponent;
    ShowBoard();
  }
}

// The score and the console line read the test's losses from the history, as the window's
// learning curve does.
void tTrainer::EndTest() {
  State.Testing = false;
  State.UsePolicy = false;
  LossHistory.push_back(State.TestLosses);
  std::string losses = std::to_string(LossHistory.back());
  View.ShowScore("0/" + losses);
  View.WriteConsole("Total score in 10 games: 0 - " + losses + "\n");
}

void tTrainer::ShowBoard() {
  if (!State.UsePolicy && !State.Testing) return;
  for (int label = 0; label < 9; ++label)
    View.ShowCell(label, MarkText(State.Board[CellToIndex(label)]));
}

void tTrainer::RandomMove() {
  const tSubjectValues& values = Evaluator->Values(State.Board);
  int p = RandomIndex(State.Board, Generator);
  State.Board[p] = MarkLearner;
  MarkCell(IndexToCell(p), values);
  ShowBoard();
}

void tTrainer::PolicyMove() {
  const tSubjectValues& values = Evaluator->Values(State.Board);
  int cell = PolicyCell(State.Board, State.TableList, values);
  State.Board[CellToIndex(cell)] = MarkLearner;
  MarkCell(cell, values);
  ShowBoard();
}

int tTrainer::PolicyChoice(const TBoard& board) {
  return PolicyCell(board, State.TableList, Evaluator->Values(board));
}

void tTrainer::OpponentMove() {
  State.Board = Opponent.OpponentMove(State.Board);
  ShowBoard();
}

void tTrainer::MarkCell(int cell, const tSubjectValues& values) {
  State.TableList[cell]->MarkTraces(values);
  MarkedTables.push_back(cell);
}

void tTrainer::ClearTraces() {
  for (int cell : MarkedTables) State.TableList[cell]->ClearTraces();
  MarkedTables.clear();
}

void tTrainer::Reinforce(int reward) {
  for (int cell : MarkedTables) State.TableList[cell]->Reinforce(reward);
}

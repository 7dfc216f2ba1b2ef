#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Board.h"
#include "Random.h"
#include "Subjects.h"

// The training cycle done the plain way, as the yardstick for the trainer: a full minimax search
// for every opponent move, a scan of the whole network for every repeat test, one heap object
// per statistics item, and every item of every table visited to clear traces and to reinforce.
namespace reference {

struct Item {
  tSubject* Subject;
  double TrueMean = 0.0, TrueSum = 0.0, TrueWeight = 1.0;
  double FalseMean = 0.0, FalseSum = 0.0, FalseWeight = 1.0;
  double Trace = 0.0;
};

struct Table {
  std::vector<std::unique_ptr<Item>> Items;
};

class Trainer {
 public:
  ~Trainer();
  void FormCreate(std::uint32_t seed);
  void OnIdle();

  tSubjectList SubjectList;
  std::vector<std::unique_ptr<Table>> TableList;
  std::int64_t Cycle = 0;
  std::int32_t TestGame = 0, TestLosses = 0;
  TBoard Board{};
  bool NewGame = true, Testing = false, UsePolicy = false;
  std::string Console;  // everything written to the console
  std::string Score = "0";

 private:
  void AddSubjectToTables(tSubject* s);
  void MarkTraces(Table& table);
  void ClearTraces();
  void Reinforce(int r);
  void RandomMove();
  void PolicyMove();
  tRandom Generator;
};

}  // namespace reference

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Board.h"
#include "Evaluator.h"
#include "Random.h"
#include "Subjects.h"

// How games went when the learner moved into one cell while one subject was true, and while it
// was false. Each weight is 1 plus the magnitudes of the rewards in its sum, so every mean stays
// strictly between -1 and +1.
struct tTableItem {
  const tSubject* Subject = nullptr;  // not owned
  double TrueMean = 0.0;
  double TrueSum = 0.0;
  double TrueWeight = 1.0;
  double FalseMean = 0.0;
  double FalseSum = 0.0;
  double FalseWeight = 1.0;
  // +1 or -1: the learner took this cell in the current game with the subject true or false.
  double Trace = 0.0;
};

// The statistics of one cell, one item per subject of the network: item k describes subject k.
// The items are stored field by field, so that a pass over one field of every item reads
// memory in order.
class tTableRec {
 public:
  virtual ~tTableRec() = default;
  void Add(const tSubject* subject);
  std::size_t Count() const { return Subject.size(); }
  tTableItem Item(std::size_t k) const;
  void SetItem(std::size_t k, const tTableItem& item);

  std::vector<const tSubject*> Subject;
  std::vector<double> TrueMean, TrueSum, TrueWeight;
  std::vector<double> FalseMean, FalseSum, FalseWeight;
  std::vector<double> Trace;
};

// Nine tables by cell number.
using tTableList = std::vector<std::unique_ptr<tTableRec>>;

void AddSubjectToTables(tTableList& tables, const tSubject* subject);
void MarkTraces(tTableRec& table, const tSubjectValues& values);
void ClearTraces(tTableRec& table);
// Folds reward into every marked item of the table, into the group its trace names.
void Reinforce(tTableRec& table, int reward);

// The learner's random choice: column x, then row y, redrawn together until board index
// 3x + y is empty. Returns that board index; the board needs an empty cell.
int RandomIndex(const TBoard& board, tRandom& random);

// The learner's policy: for every empty cell from the first empty one on, the highest plus the
// lowest of the means that its items' subjects select by their values; the first cell of the
// strictly best score wins. Returns a cell number.
int PolicyCell(const TBoard& board, const tTableList& tables, const tSubjectValues& values);

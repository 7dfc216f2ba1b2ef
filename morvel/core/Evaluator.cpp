#include "Evaluator.h"

#include <stdexcept>
#include <unordered_map>

tEvaluator::tEvaluator(const tSubjectList& list) : FCount(list.size()), FKnown(BoardEncodings) {
  std::unordered_map<const tSubject*, std::int32_t> position;
  for (std::size_t k = 0; k < list.size(); ++k) {
    const tSubject& s = *list[k];
    position[&s] = static_cast<std::int32_t>(k);
    if (k < InputCount) {
      if (!s.IsInput) throw std::logic_error("the network must begin with its 27 inputs");
      continue;
    }
    Gate g{s.Kind, position.at(s.Operand1), s.Operand2 ? position.at(s.Operand2) : 0};
    FGates.push_back(g);
  }
}

const tSubjectValues& tEvaluator::Values(const TBoard& board) {
  std::unique_ptr<tSubjectValues>& known = FKnown[EncodeBoard(board)];
  if (known) return *known;

  known = std::make_unique<tSubjectValues>(FCount);
  std::uint8_t* v = known->Data();
  for (int p = 0; p < 9; ++p) {
    int n = IndexToCell(p);
    v[n] = board[p] == MarkEmpty;
    v[n + 9] = board[p] == MarkOpponent;
    v[n + 18] = board[p] == MarkLearner;
  }
  std::uint8_t* out = v + InputCount;
  for (const Gate& g : FGates) {
    switch (g.Kind) {
      case KindNot:
        *out = !v[g.First];
        break;
      case KindAnd:
        *out = v[g.First] & v[g.Second];
        break;
      case KindOr:
        *out = v[g.First] | v[g.Second];
        break;
      case KindXor:
        *out = v[g.First] ^ v[g.Second];
        break;
      default:
        *out = 0;
        break;  // never drawn: growth draws kinds 0 to 3
    }
    ++out;
  }

  ++FBoardsKnown;
  return *known;
}

#include "Evaluator.h"

tEvaluator::tEvaluator(std::vector<tGateSpec> gates)
    : FCount(InputCount + gates.size()), FGates(std::move(gates)) {}

const tSubjectValues& tEvaluator::Values(const TBoard& board) {
  if (FKnown.empty()) FKnown.resize(BoardEncodings);  // on first use: building stays cheap
  const int code = EncodeBoard(board);
  std::unique_ptr<tSubjectValues>& known = FKnown[code];
  if (known) return *known;

  // Gates read their operands a byte each, then the whole board's values are packed at once.
  FBytes.assign(FCount, 0);
  std::uint8_t* v = FBytes.data();
  for (int p = 0; p < 9; ++p) {
    int n = IndexToCell(p);
    v[n] = board[p] == MarkEmpty;
    v[n + 9] = board[p] == MarkOpponent;
    v[n + 18] = board[p] == MarkLearner;
  }
  std::uint8_t* out = v + InputCount;
  for (const tGateSpec& g : FGates) {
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
  known = std::make_unique<tSubjectValues>(FCount, code);
  for (std::size_t k = 0; k < FCount; ++k)
    if (v[k]) known->Set(k);
  return *known;
}

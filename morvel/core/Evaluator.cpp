#include "Evaluator.h"

tEvaluator::tEvaluator(std::vector<tGateSpec> gates)
    : Count(kInputCount + gates.size()), Gates(std::move(gates)) {}

const tSubjectValues& tEvaluator::Values(const TBoard& board) {
  if (Known.empty()) Known.resize(kBoardEncodings);  // on first use: building stays cheap
  const int code = EncodeBoard(board);
  std::unique_ptr<tSubjectValues>& known = Known[code];
  if (known) return *known;

  // Gates read their operands a byte each, then the whole board's values are packed at once.
  Bytes.assign(Count, 0);
  std::uint8_t* v = Bytes.data();
  for (int p = 0; p < 9; ++p) {
    int n = IndexToCell(p);
    v[n] = board[p] == MarkEmpty;
    v[n + 9] = board[p] == MarkOpponent;
    v[n + 18] = board[p] == MarkLearner;
  }
  std::uint8_t* out = v + kInputCount;
  for (const tGateSpec& g : Gates) {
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
  known = std::make_unique<tSubjectValues>(Count, code);
  for (std::size_t k = 0; k < Count; ++k)
    if (v[k]) known->Set(k);
  return *known;
}

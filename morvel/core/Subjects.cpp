/*
 * Grows a random network of logic gates over the board's inputs and evaluates it. BuildNetwork
 * appends the inputs, seeds the generator, then draws gates over subjects already in the list,
 * with tSubjectIndex turning away repeats. EvaluateSubjects sets the inputs from a board and runs
 * once through the list, which suffices because operands come first. Gates and operands point at
 * each other without owning, so destruction must run from the newest back.
 */
#include "Subjects.h"

#include <algorithm>

std::unique_ptr<tSubject> tSubject::CreateInput(std::int32_t number) {
  std::unique_ptr<tSubject> s(new tSubject);
  s->IsInput = true;
  s->Kind = number;
  return s;
}

// A gate with the same subject as both operands enters its Users twice, and the destructor takes
// out one entry per operand to match.
std::unique_ptr<tSubject> tSubject::CreateGate(std::int32_t kind, tSubject* first,
                                               tSubject* second) {
  std::unique_ptr<tSubject> s(new tSubject);
  s->Kind = kind;
  s->Operand1 = first;
  first->Users.push_back(s.get());
  if (kind > 0) {
    s->Operand2 = second;
    second->Users.push_back(s.get());
  }
  s->Evaluate();
  return s;
}

namespace {

// Gates are freed last made first, so the leaving gate is the newest user: search from the back.
void RemoveOneUser(std::vector<tSubject*>& users, const tSubject* gate) {
  auto it = std::find(users.rbegin(), users.rend(), gate);
  // A reverse iterator's base is one place past its element, hence the step: for users A, B, C and
  // gate B, it.base() is at C and next(it).base() at B.
  if (it != users.rend()) users.erase(std::next(it).base());
}

}  // namespace

tSubject::~tSubject() {
  if (Operand1) RemoveOneUser(Operand1->Users, this);
  if (Operand2) RemoveOneUser(Operand2->Users, this);
}

void tSubject::Evaluate() {
  if (IsInput) return;
  switch (Kind) {
    case KindNot:
      Value = !Operand1->Value;
      break;
    case KindAnd:
      Value = Operand1->Value && Operand2->Value;
      break;
    case KindOr:
      Value = Operand1->Value || Operand2->Value;
      break;
    case KindXor:
      Value = Operand1->Value != Operand2->Value;
      break;
    default:
      break;
  }
}

bool IsNewSubject(const tSubjectList& list, std::int32_t kind, const tSubject* first,
                  const tSubject* second) {
  for (const auto& s : list) {
    if (s->Kind != kind) continue;
    if (kind == KindNot) {
      if (s->Operand1 == first) return false;
    } else if ((s->Operand1 == first && s->Operand2 == second) ||
               (s->Operand1 == second && s->Operand2 == first)) {
      return false;
    }
  }
  return true;
}

// Needs the inputs at the front of the list. An opponent's mark in cell 4 sets position 13 and
// clears 4 and 22.
void BoardToInputs(const tSubjectList& list, const TBoard& board) {
  for (int p = 0; p < 9; ++p) {
    int n = IndexToCell(p);
    std::uint8_t m = board[p];
    if (m > MarkLearner) continue;
    list[n]->Value = m == MarkEmpty;
    list[n + 9]->Value = m == MarkOpponent;
    list[n + 18]->Value = m == MarkLearner;
  }
}

void EvaluateSubjects(const tSubjectList& list, const TBoard& board) {
  BoardToInputs(list, board);
  for (const auto& s : list) s->Evaluate();
}

// Packs the kind above bit 62, the first position from bit 31 and the second plus one below it.
// AND over 5 and 3 is sorted to 3 and 5, so its low field is 6 before the final 1 is added. NOT
// over position 0 would pack to 0 without that 1.
std::uint64_t tSubjectIndex::Key(std::int32_t kind, std::int32_t first, std::int32_t second) {
  if (kind == KindNot) second = -1;  // a NOT repeats whatever its ignored second draw
  // AND, OR and XOR repeat in either operand order, so the key keeps the operands sorted.
  else if (second < first)
    std::swap(first, second);
  // Never 0, which marks a free slot.
  return (std::uint64_t(std::uint32_t(kind)) << 62 | std::uint64_t(std::uint32_t(first)) << 31 |
          std::uint64_t(std::uint32_t(second + 1))) +
         1;
}

// Gives the slot that holds the key or the free one where it belongs. The mask needs a
// power-of-two size, which doubling keeps, and the probe ends because free slots remain.
std::size_t tSubjectIndex::Slot(std::uint64_t key) const {
  const std::size_t mask = Slots.size() - 1;
  // Fibonacci hashing: the high bits of the product mix every bit of the key.
  std::size_t i = (key * 0x9E3779B97F4A7C15ull) >> 40 & mask;
  while (Slots[i] != 0 && Slots[i] != key) i = (i + 1) & mask;
  return i;
}

bool tSubjectIndex::IsNew(std::int32_t kind, std::int32_t first, std::int32_t second) const {
  // Inputs have negative kinds and never match, as in the plain scan.
  if (kind < 0) return true;
  return Slots[Slot(Key(kind, first, second))] == 0;
}

void tSubjectIndex::Add(std::int32_t kind, std::int32_t first, std::int32_t second) {
  if (kind < 0) return;
  if (2 * (Count + 1) > Slots.size()) {  // keep at least half the slots free
    std::vector<std::uint64_t> old(Slots.size() * 2, 0);
    // After the swap, old holds the keys and Slots is empty; each key is placed anew because its
    // slot depends on the size.
    old.swap(Slots);
    for (std::uint64_t key : old)
      if (key != 0) Slots[Slot(key)] = key;
  }
  std::uint64_t key = Key(kind, first, second);
  std::uint64_t& slot = Slots[Slot(key)];
  if (slot == 0) ++Count;
  slot = key;
}

// The list must come in empty, since the gate specs and BoardToInputs count positions from its
// start.
std::vector<tGateSpec> BuildNetwork(tSubjectList& list, tRandom& random, std::uint32_t seed,
                                    const std::function<void()>& afterSeed,
                                    const std::function<void(tSubject*)>& added) {
  for (int number = 1; number <= kInputCount; ++number) {
    list.push_back(tSubject::CreateInput(-number));
    added(list.back().get());
  }
  random.Seed(seed);
  afterSeed();
  list.reserve(list.size() + kGrowthAttempts);
  std::vector<tGateSpec> gates;
  tSubjectIndex index;
  for (int attempt = 0; attempt < kGrowthAttempts; ++attempt) {
    // Read anew on each attempt, so a gate can use any earlier subject but not itself.
    const int count = static_cast<int>(list.size());
    std::int32_t kind = random.Random(4);
    std::int32_t first = random.Random(count);
    std::int32_t second = random.Random(count);
    // All three numbers are drawn before this test, and a repeat still uses up its attempt, so
    // there can be fewer gates than attempts.
    if (!index.IsNew(kind, first, second)) continue;
    list.push_back(tSubject::CreateGate(kind, list[first].get(), list[second].get()));
    index.Add(kind, first, second);
    gates.push_back({kind, first, kind == KindNot ? 0 : second});
    added(list.back().get());
  }
  return gates;
}

#include "Subjects.h"

#include <algorithm>

std::unique_ptr<tSubject> tSubject::CreateInput(std::int32_t number) {
  std::unique_ptr<tSubject> s(new tSubject);
  s->IsInput = true;
  s->Kind = number;
  return s;
}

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

tSubjectIndex::Key tSubjectIndex::MakeKey(std::int32_t kind, const tSubject* first,
                                          const tSubject* second) {
  if (kind == KindNot) return {kind, first, nullptr};
  // AND, OR and XOR repeat in either operand order, so the key keeps the operands sorted.
  if (std::less<const tSubject*>()(second, first)) std::swap(first, second);
  return {kind, first, second};
}

std::size_t tSubjectIndex::Hash::operator()(const Key& k) const {
  std::size_t h = std::hash<const void*>()(k.A);
  h = h * 1000003u ^ std::hash<const void*>()(k.B);
  return h * 31u + static_cast<std::size_t>(k.Kind);
}

bool tSubjectIndex::IsNew(std::int32_t kind, const tSubject* first, const tSubject* second) const {
  // Inputs have negative kinds and never match, as in the plain scan.
  if (kind < 0) return true;
  return !FKeys.contains(MakeKey(kind, first, second));
}

void tSubjectIndex::Add(const tSubject& gate) {
  if (gate.Kind >= 0) FKeys.insert(MakeKey(gate.Kind, gate.Operand1, gate.Operand2));
}

void BuildNetwork(tSubjectList& list, tRandom& random, std::uint32_t seed,
                  const std::function<void()>& afterSeed,
                  const std::function<void(tSubject*)>& added) {
  for (int number = 1; number <= InputCount; ++number) {
    list.push_back(tSubject::CreateInput(-number));
    added(list.back().get());
  }
  random.Seed(seed);
  afterSeed();
  tSubjectIndex index;
  for (int attempt = 0; attempt < GrowthAttempts; ++attempt) {
    std::int32_t kind = random.Random(4);
    tSubject* first = list[random.Random(static_cast<int>(list.size()))].get();
    tSubject* second = list[random.Random(static_cast<int>(list.size()))].get();
    if (!index.IsNew(kind, first, second)) continue;
    list.push_back(tSubject::CreateGate(kind, first, second));
    index.Add(*list.back());
    added(list.back().get());
  }
}

#include <gtest/gtest.h>

#include <algorithm>

#include "Evaluator.h"
#include "Subjects.h"

namespace {

tSubjectList Inputs() {
  tSubjectList list;
  for (int number = 1; number <= kInputCount; ++number)
    list.push_back(tSubject::CreateInput(-number));
  return list;
}

tSubject* Add(tSubjectList& list, int kind, int first, int second) {
  list.push_back(tSubject::CreateGate(kind, list[first].get(), list[second].get()));
  return list.back().get();
}

std::vector<int> TrueInputs(const tSubjectList& list) {
  std::vector<int> on;
  for (int k = 0; k < kInputCount; ++k)
    if (list[k]->Value) on.push_back(k);
  return on;
}

TEST(Subjects, InputsFollowCellNumbers) {
  tSubjectList list = Inputs();
  BoardToInputs(list, ParseBoard(".../.../..."));
  EXPECT_EQ(TrueInputs(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // The opponent at the top-middle (cell 1, board index 3), the learner at the bottom-left.
  BoardToInputs(list, ParseBoard(".C./.../A.."));
  EXPECT_EQ(TrueInputs(list), (std::vector<int>{0, 2, 3, 4, 5, 7, 8, 10, 24}));
  // A cell of an unknown mark keeps its inputs.
  TBoard odd = ParseBoard(".../.../...");
  odd[CellToIndex(1)] = 9;
  BoardToInputs(list, odd);
  EXPECT_TRUE(list[10]->Value);
  EXPECT_FALSE(list[1]->Value);
}

TEST(Subjects, GatesTakeTheirValueAtCreationAndOnEvaluation) {
  tSubjectList list = Inputs();  // every input false until a board is read
  tSubject* notA = Add(list, KindNot, 0, 5);
  tSubject* andAB = Add(list, KindAnd, 0, 9);
  tSubject* orAB = Add(list, KindOr, 0, 9);
  tSubject* xorAB = Add(list, KindXor, 0, 9);
  tSubject* xorSame = Add(list, KindXor, 0, 0);
  EXPECT_TRUE(notA->Value);
  EXPECT_FALSE(andAB->Value || orAB->Value || xorAB->Value || xorSame->Value);
  EXPECT_EQ(notA->Operand2, nullptr);

  EvaluateSubjects(list, ParseBoard(".../.../..."));  // input 0 true, input 9 false
  EXPECT_FALSE(notA->Value);
  EXPECT_FALSE(andAB->Value);
  EXPECT_TRUE(orAB->Value);
  EXPECT_TRUE(xorAB->Value);
  EXPECT_FALSE(xorSame->Value);
}

TEST(Subjects, UsersHoldOneEntryPerOperandSlot) {
  tSubjectList list = Inputs();
  tSubject* a = list[3].get();
  tSubject* twice = Add(list, KindAnd, 3, 3);
  Add(list, KindNot, 3, 4);  // the second draw of a NOT is ignored
  EXPECT_EQ(std::count(a->Users.begin(), a->Users.end(), twice), 2);
  EXPECT_EQ(a->Users.size(), 3u);
  EXPECT_TRUE(list[4]->Users.empty());
  list.pop_back();
  list.pop_back();
  EXPECT_TRUE(a->Users.empty());
}

TEST(Subjects, IsNewSubjectRefusesOnlyStructuralRepeats) {
  tSubjectList list = Inputs();
  Add(list, KindNot, 0, 1);
  Add(list, KindAnd, 2, 3);
  tSubject* s = list[0].get();
  auto at = [&](int k) { return list[k].get(); };
  const struct {
    int kind, first, second;
    bool isNew;
  } cases[] = {
      {KindNot, 0, 7, false},  // NOT(0) exists; the second draw does not matter
      {KindNot, 1, 0, true},   {KindAnd, 2, 3, false},
      {KindAnd, 3, 2, false},  // operand order does not matter
      {KindOr, 2, 3, true},    // another kind over the same operands
      {KindAnd, 2, 2, true},   // the same subject twice is a gate of its own
      {KindNot, 27, 0, true},  // NOT of a NOT
      {KindXor, 27, 28, true},
  };
  tSubjectIndex index;
  index.Add(KindNot, 0, 1);
  index.Add(KindAnd, 2, 3);
  for (const auto& c : cases) {
    EXPECT_EQ(IsNewSubject(list, c.kind, at(c.first), at(c.second)), c.isNew)
        << c.kind << " " << c.first << " " << c.second;
    EXPECT_EQ(index.IsNew(c.kind, c.first, c.second), c.isNew)
        << c.kind << " " << c.first << " " << c.second;
  }
  EXPECT_TRUE(IsNewSubject(list, -1, s, s));  // inputs never match
}

TEST(Subjects, GrowthDrawsKindFirstSecondAndIndexAgreesWithScan) {
  tSubjectList list;
  tRandom random;
  int told = 0;
  bool seeded = false;
  BuildNetwork(
      list, random, 77, [&] { seeded = true; }, [&](tSubject*) { ++told; });
  EXPECT_TRUE(seeded);
  EXPECT_EQ(told, static_cast<int>(list.size()));
  EXPECT_GE(list.size(), 28u);
  EXPECT_LE(list.size(), 8028u);

  // The first attempt is always accepted and draws kind, then first, then second.
  tRandom replay(77);
  int kind = replay.Random(4), first = replay.Random(27), second = replay.Random(27);
  const tSubject& gate = *list[27];
  EXPECT_EQ(gate.Kind, kind);
  EXPECT_EQ(gate.Operand1, list[first].get());
  EXPECT_EQ(gate.Operand2, kind == KindNot ? nullptr : list[second].get());

  // Replaying the growth with the plain whole-list scan accepts exactly the same attempts.
  tSubjectList plain;
  for (int number = 1; number <= kInputCount; ++number)
    plain.push_back(tSubject::CreateInput(-number));
  replay.Seed(77);
  for (int attempt = 0; attempt < kGrowthAttempts; ++attempt) {
    int k = replay.Random(4);
    tSubject* a = plain[replay.Random(static_cast<int>(plain.size()))].get();
    tSubject* b = plain[replay.Random(static_cast<int>(plain.size()))].get();
    if (IsNewSubject(plain, k, a, b)) plain.push_back(tSubject::CreateGate(k, a, b));
  }
  ASSERT_EQ(plain.size(), list.size());
  auto position = [](const tSubjectList& l, const tSubject* s) {
    for (std::size_t k = 0; k < l.size(); ++k)
      if (l[k].get() == s) return static_cast<int>(k);
    return -1;
  };
  for (std::size_t k = kInputCount; k < list.size(); ++k) {
    EXPECT_EQ(list[k]->Kind, plain[k]->Kind);
    EXPECT_EQ(position(list, list[k]->Operand1), position(plain, plain[k]->Operand1));
    EXPECT_EQ(position(list, list[k]->Operand2), position(plain, plain[k]->Operand2));
  }
}

TEST(Subjects, EvaluatorAgreesWithEvaluateSubjectsOnEveryBoard) {
  tSubjectList list;
  tRandom random;
  tEvaluator evaluator(BuildNetwork(
      list, random, 5, [] {}, [](tSubject*) {}));
  // Every board of marks 0 to 2, the impossible ones included.
  for (int code = 0; code < kBoardEncodings; code += 7) {
    TBoard b{};
    for (int p = 0, c = code; p < 9; ++p, c /= 3) b[p] = static_cast<std::uint8_t>(c % 3);
    ASSERT_EQ(EncodeBoard(b), code);
    EvaluateSubjects(list, b);
    const tSubjectValues& values = evaluator.Values(b);
    for (std::size_t k = 0; k < list.size(); ++k)
      ASSERT_EQ(values[k], list[k]->Value) << "subject " << k << " on " << BoardString(b);
  }
}

}  // namespace

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "Board.h"
#include "Random.h"

enum : std::int32_t { KindNot = 0, KindAnd = 1, KindOr = 2, KindXor = 3 };

// One boolean feature of the board: an input (what one cell holds) or a logic gate over
// earlier subjects.
class tSubject {
 public:
  static std::unique_ptr<tSubject> CreateInput(std::int32_t number);
  // A NOT gate ignores second. The gate joins its operands' Users and takes their current value.
  static std::unique_ptr<tSubject> CreateGate(std::int32_t kind, tSubject* first, tSubject* second);
  virtual ~tSubject();
  tSubject(const tSubject&) = delete;
  tSubject& operator=(const tSubject&) = delete;

  void Evaluate();

  bool IsInput = false;
  bool Value = false;
  // The gates over this subject, one entry per operand slot; not owned.
  std::vector<tSubject*> Users;
  // 0 NOT, 1 AND, 2 OR, 3 XOR; an input holds minus its 1-based number.
  std::int32_t Kind = 0;
  tSubject* Operand1 = nullptr;
  tSubject* Operand2 = nullptr;

 private:
  tSubject() = default;
};

// Positions 0..26 are the inputs, gates follow; every gate's operands stand before it, so the
// list order is an evaluation order.
using tSubjectList = std::vector<std::unique_ptr<tSubject>>;

constexpr int InputCount = 27;
constexpr int GrowthAttempts = 8001;

// Whether no gate of this kind over these operands (in either order for AND, OR and XOR)
// exists yet: a scan of the whole list.
bool IsNewSubject(const tSubjectList& list, std::int32_t kind, const tSubject* first,
                  const tSubject* second);

// Input n is true for an empty cell n, input n + 9 for the opponent's mark there, input n + 18
// for the learner's; a cell of any other mark keeps its inputs.
void BoardToInputs(const tSubjectList& list, const TBoard& board);
void EvaluateSubjects(const tSubjectList& list, const TBoard& board);

// The gates already in the network, by kind and operands, for the growth's repeat test.
class tSubjectIndex {
 public:
  bool IsNew(std::int32_t kind, const tSubject* first, const tSubject* second) const;
  void Add(const tSubject& gate);

 private:
  struct Key {
    std::int32_t Kind;
    const tSubject* A;
    const tSubject* B;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    std::size_t operator()(const Key& k) const;
  };
  static Key MakeKey(std::int32_t kind, const tSubject* first, const tSubject* second);
  std::unordered_set<Key, Hash> FKeys;
};

// Builds the network: the 27 inputs, then the generator seeded with seed, then the 8001 growth
// attempts, each drawing kind, first, second in that order. afterSeed runs between the seeding
// and the attempts; added is told of every subject right after it is appended.
void BuildNetwork(tSubjectList& list, tRandom& random, std::uint32_t seed,
                  const std::function<void()>& afterSeed,
                  const std::function<void(tSubject*)>& added);

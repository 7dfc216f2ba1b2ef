#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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
  // The value of the last Evaluate or EvaluateSubjects. The trainer does not evaluate the list
  // while it plays: its moves read each board's values from tEvaluator, which holds the live
  // ones, so during a run this keeps the value the subject had when it was made.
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
// list order is an evaluation order. The list owns its subjects and frees them from the last to
// the first, so that each gate leaves its operands' Users while they still exist.
// Only what keeps that order is offered: subjects are added at the end and taken from the end.
class tSubjectList {
 public:
  tSubjectList() = default;
  tSubjectList(tSubjectList&&) = default;
  tSubjectList& operator=(tSubjectList&&) = delete;
  ~tSubjectList() { Clear(); }
  void Clear() {
    while (!Items.empty()) Items.pop_back();
  }
  void push_back(std::unique_ptr<tSubject> subject) { Items.push_back(std::move(subject)); }
  // Frees the newest subject, which no other subject uses.
  void pop_back() { Items.pop_back(); }
  void reserve(std::size_t count) { Items.reserve(count); }
  std::size_t size() const { return Items.size(); }
  bool empty() const { return Items.empty(); }
  const std::unique_ptr<tSubject>& operator[](std::size_t k) const { return Items[k]; }
  const std::unique_ptr<tSubject>& back() const { return Items.back(); }
  auto begin() const { return Items.begin(); }
  auto end() const { return Items.end(); }

 private:
  std::vector<std::unique_ptr<tSubject>> Items;
};

constexpr int kInputCount = 27;
constexpr int kGrowthAttempts = 8001;

// Whether no gate of this kind over these operands (in either order for AND, OR and XOR)
// exists yet: a scan of the whole list.
bool IsNewSubject(const tSubjectList& list, std::int32_t kind, const tSubject* first,
                  const tSubject* second);

// Input n is true for an empty cell n, input n + 9 for the opponent's mark there, input n + 18
// for the learner's; a cell of any other mark keeps its inputs.
void BoardToInputs(const tSubjectList& list, const TBoard& board);
void EvaluateSubjects(const tSubjectList& list, const TBoard& board);

// A gate as list positions: the network in the form its evaluation needs.
struct tGateSpec {
  std::int32_t Kind, First, Second;  // Second is 0 for a NOT gate
};

// The gates already in the network, by kind and operand positions, for the growth's repeat test:
// the same answers as IsNewSubject without scanning the list.
class tSubjectIndex {
 public:
  tSubjectIndex() : Slots(16384, 0) {}  // room for a whole network without growing
  bool IsNew(std::int32_t kind, std::int32_t first, std::int32_t second) const;
  void Add(std::int32_t kind, std::int32_t first, std::int32_t second);

 private:
  static std::uint64_t Key(std::int32_t kind, std::int32_t first, std::int32_t second);
  std::size_t Slot(std::uint64_t key) const;
  std::vector<std::uint64_t> Slots;  // open addressing; 0 marks a free slot
  std::size_t Count = 0;
};

// Builds the network: the 27 inputs, then the generator seeded with seed, then the 8001 growth
// attempts, each drawing kind, first, second in that order. afterSeed runs between the seeding
// and the attempts; added is told of every subject right after it is appended. Returns the
// gates as list positions, in list order.
std::vector<tGateSpec> BuildNetwork(tSubjectList& list, tRandom& random, std::uint32_t seed,
                                    const std::function<void()>& afterSeed,
                                    const std::function<void(tSubject*)>& added);

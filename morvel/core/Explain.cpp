#include "Explain.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// A formula longer than this names its deeper gates ("s812") instead of writing them out.
constexpr std::size_t kFormulaChars = 160;
// The most gates named in a formula that an explanation writes out below it.
constexpr int kMostDefinitions = 6;

std::string Signed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%+.*f", decimals, value);
  return text;
}

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A formula of subject s written out to depth gates below it, the deeper ones named; false once
// it would pass the length, which leaves text unfinished. named gets every gate left unnamed.
class tFormulaWriter {
 public:
  tFormulaWriter(const std::vector<tGateSpec>& gates, int depth) : Gates(gates), Depth(depth) {}
  bool Write(int s, int level, std::string& text) {
    if (s < kInputCount) return Append(text, InputName(s));
    if (level == Depth) {
      Named.insert(s);
      return Append(text, "s" + std::to_string(s));
    }
    const tGateSpec& gate = Gates[static_cast<std::size_t>(s - kInputCount)];
    if (gate.Kind == KindNot) return Append(text, "NOT ") && Operand(gate.First, gate, level, text);
    static const char* const kOperators[] = {"", " AND ", " OR ", " XOR "};
    return Operand(gate.First, gate, level, text) && Append(text, kOperators[gate.Kind]) &&
           Operand(gate.Second, gate, level, text);
  }
  std::set<int> Named;

 private:
  // A gate of two operands stands in brackets below another gate, unless both are of the same
  // kind of AND or OR, which read the same either way.
  bool Operand(int s, const tGateSpec& parent, int level, std::string& text) {
    const bool bare = s < kInputCount || level + 1 == Depth ||
                      Gates[static_cast<std::size_t>(s - kInputCount)].Kind == KindNot ||
                      (parent.Kind != KindXor && parent.Kind != KindNot &&
                       Gates[static_cast<std::size_t>(s - kInputCount)].Kind == parent.Kind);
    if (bare) return Write(s, level + 1, text);
    return Append(text, "(") && Write(s, level + 1, text) && Append(text, ")");
  }
  static bool Append(std::string& text, const std::string& piece) {
    text += piece;
    return text.size() <= kFormulaChars;
  }
  const std::vector<tGateSpec>& Gates;
  int Depth;
};

// The formula of s as deep as it fits, and the gates it names.
std::string FitFormula(const std::vector<tGateSpec>& gates, int s, std::set<int>* named) {
  std::string fitted;
  std::set<int> fittedNamed;
  // One level deeper at a time, while the formula fits and still names gates.
  for (int depth = 1;; ++depth) {
    tFormulaWriter writer(gates, depth);
    std::string text;
    if (!writer.Write(s, 0, text)) break;
    fitted = std::move(text);
    fittedNamed = std::move(writer.Named);
    if (fittedNamed.empty()) break;
  }
  if (fitted.empty()) fitted = "s" + std::to_string(s);  // not even one level fits
  if (named) *named = std::move(fittedNamed);
  return fitted;
}

std::string VoiceLine(const tSubjectVoice& voice) {
  return "  s" + std::to_string(voice.Subject) + " is " + (voice.Value ? "true" : "false") +
         ": mean " + Signed(voice.Mean, 4) + "  (true mean " + Signed(voice.TrueMean, 4) +
         ", weight " + Fixed(voice.TrueWeight, 0) + "; false mean " + Signed(voice.FalseMean, 4) +
         ", weight " + Fixed(voice.FalseWeight, 0) + ")\n";
}

}  // namespace

std::string InputName(int input) {
  static const char* const kHolds[] = {"empty", "C", "AI"};
  return "c" + std::to_string(input % 9) + "=" + kHolds[input / 9];
}

std::optional<TBoard> ReadBoardArgument(const std::string& text, std::string& error) {
  TBoard board{};
  if (text.size() != 9) {
    error = "a board is nine characters of '.', 'C' and 'A', not \"" + text + "\"";
    return std::nullopt;
  }
  int opponent = 0, learner = 0;
  for (int p = 0; p < 9; ++p) {
    switch (text[static_cast<std::size_t>(p)]) {
      case '.':
        board[p] = MarkEmpty;
        break;
      case 'C':
        board[p] = MarkOpponent, ++opponent;
        break;
      case 'A':
        board[p] = MarkLearner, ++learner;
        break;
      default:
        error = "a board is nine characters of '.', 'C' and 'A', not \"" + text + "\"";
        return std::nullopt;
    }
  }
  // Either side may have opened, so the opponent has as many marks as the learner or one more.
  if (opponent != learner && opponent != learner + 1) {
    error = "no game has the learner to move on \"" + text + "\": " + std::to_string(opponent) +
            " C against " + std::to_string(learner) + " A";
    return std::nullopt;
  }
  // CheckBoard names the first line it finds; a board with a line of each mark is none that a
  // game, which ends at its first line, ever shows.
  const auto hasLine = [&board](std::uint8_t mark) {
    TBoard others = board;
    for (std::uint8_t& m : others)
      if (m != mark) m = MarkEmpty;
    return CheckBoard(others) == mark;
  };
  if (hasLine(MarkOpponent) && hasLine(MarkLearner)) {
    error = "no game reaches \"" + text + "\": both C and A have a line";
    return std::nullopt;
  }
  if (CheckBoard(board) != GameOn) {
    error = "the game on \"" + text + "\" is over";
    return std::nullopt;
  }
  return board;
}

tExplainer::tExplainer(const tLearnerState& learner)
    : Gates(learner.Gates), Tables(learner.Tables) {}

std::vector<std::uint8_t> tExplainer::Values(const TBoard& board) const {
  std::vector<std::uint8_t> values(SubjectCount(), 0);
  for (int p = 0; p < 9; ++p) {
    const int n = IndexToCell(p);
    if (board[p] <= MarkLearner) values[static_cast<std::size_t>(n + 9 * board[p])] = 1;
  }
  for (std::size_t g = 0; g < Gates.size(); ++g) {
    const tGateSpec& gate = Gates[g];
    const bool a = values[static_cast<std::size_t>(gate.First)];
    const bool b = values[static_cast<std::size_t>(gate.Second)];
    values[kInputCount + g] = gate.Kind == KindNot   ? !a
                              : gate.Kind == KindAnd ? a && b
                              : gate.Kind == KindOr  ? a || b
                                                     : a != b;
  }
  return values;
}

tSubjectVoice tExplainer::Voice(int cell, int subject, bool value) const {
  const tTableRec::tColumns& table = Tables[static_cast<std::size_t>(cell)];
  const auto k = static_cast<std::size_t>(subject);
  tSubjectVoice voice;
  voice.Subject = subject;
  voice.Value = value;
  voice.TrueWeight = table.TrueWeight[k];
  voice.TrueMean = table.TrueSum[k] / voice.TrueWeight;
  voice.FalseWeight = table.FalseWeight[k];
  voice.FalseMean = table.FalseSum[k] / voice.FalseWeight;
  voice.Mean = value ? voice.TrueMean : voice.FalseMean;
  return voice;
}

std::array<std::optional<double>, 9> tExplainer::Scores(const TBoard& board) const {
  const std::vector<std::uint8_t> values = Values(board);
  std::array<std::optional<double>, 9> scores;
  for (int cell = 0; cell < 9; ++cell) {
    if (board[CellToIndex(cell)] != MarkEmpty) continue;
    const tTableRec::tColumns& table = Tables[static_cast<std::size_t>(cell)];
    double high = -2.0, low = 2.0;
    for (std::size_t k = 0; k < values.size(); ++k) {
      const double m = values[k] ? table.TrueSum[k] / table.TrueWeight[k]
                                 : table.FalseSum[k] / table.FalseWeight[k];
      high = std::max(high, m);
      low = std::min(low, m);
    }
    scores[static_cast<std::size_t>(cell)] = high + low;
  }
  return scores;
}

int tExplainer::Chosen(const TBoard& board) const {
  const auto scores = Scores(board);
  int chosen = -1;
  // Only a strictly higher score takes the choice, so equal scores go to the first cell.
  for (int cell = 0; cell < 9; ++cell)
    if (scores[static_cast<std::size_t>(cell)] &&
        (chosen < 0 ||
         *scores[static_cast<std::size_t>(cell)] > *scores[static_cast<std::size_t>(chosen)]))
      chosen = cell;
  return chosen;
}

tCellReason tExplainer::Reason(const TBoard& board, int cell, int count) const {
  const std::vector<std::uint8_t> values = Values(board);
  std::vector<tSubjectVoice> voices;
  voices.reserve(values.size());
  for (std::size_t k = 0; k < values.size(); ++k)
    voices.push_back(Voice(cell, static_cast<int>(k), values[k] != 0));
  tCellReason reason;
  reason.Cell = cell;
  const auto n = static_cast<std::size_t>(std::min<std::size_t>(voices.size(), count));
  auto higher = [](const tSubjectVoice& a, const tSubjectVoice& b) {
    return a.Mean != b.Mean ? a.Mean > b.Mean : a.Subject < b.Subject;
  };
  auto lower = [](const tSubjectVoice& a, const tSubjectVoice& b) {
    return a.Mean != b.Mean ? a.Mean < b.Mean : a.Subject < b.Subject;
  };
  std::partial_sort(voices.begin(), voices.begin() + static_cast<std::ptrdiff_t>(n), voices.end(),
                    higher);
  reason.Highest.assign(voices.begin(), voices.begin() + static_cast<std::ptrdiff_t>(n));
  std::partial_sort(voices.begin(), voices.begin() + static_cast<std::ptrdiff_t>(n), voices.end(),
                    lower);
  reason.Lowest.assign(voices.begin(), voices.begin() + static_cast<std::ptrdiff_t>(n));
  if (n == 0) return reason;
  reason.Score = reason.Highest[0].Mean + reason.Lowest[0].Mean;
  for (const tSubjectVoice& voice : voices) {
    reason.HighestTies += voice.Mean == reason.Highest[0].Mean;
    reason.LowestTies += voice.Mean == reason.Lowest[0].Mean;
  }
  return reason;
}

std::string tExplainer::SubjectFormula(int subject) const {
  return FitFormula(Gates, subject, nullptr);
}

std::string tExplainer::Text(const TBoard& board) const {
  return Text(board, std::max(Chosen(board), 0));
}

std::string tExplainer::Text(const TBoard& board, int cell, int count) const {
  const auto scores = Scores(board);
  const int chosen = Chosen(board);
  std::string text = "Scores by cell (the learner takes the cell marked *):\n";
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const int n = 3 * row + column;
      const std::uint8_t mark = board[CellToIndex(n)];
      std::string shown = mark == MarkEmpty ? Signed(*scores[static_cast<std::size_t>(n)], 4)
                                            : std::string(MarkText(mark));
      if (n == chosen) shown += '*';
      char padded[32];
      std::snprintf(padded, sizeof padded, "  c%d %-9s", n, shown.c_str());
      text += padded;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += '\n';
  }
  if (board[CellToIndex(cell)] != MarkEmpty) return text;

  const tCellReason reason = Reason(board, cell, count);
  text += "Cell " + std::to_string(cell) + " scores " + Signed(reason.Score, 4) +
          " = highest mean " + Signed(reason.Highest.at(0).Mean, 4) + " + lowest mean " +
          Signed(reason.Lowest.at(0).Mean, 4) + ".\n";
  std::set<int> named;
  auto list = [&](const char* title, const std::vector<tSubjectVoice>& voices, int ties) {
    text += std::string(title) + " (" + std::to_string(ties) +
            (ties == 1 ? " subject gives" : " subjects give") + " the first mean):\n";
    for (const tSubjectVoice& voice : voices) {
      text += VoiceLine(voice);
      std::set<int> more;
      text += "    " + FitFormula(Gates, voice.Subject, &more) + "\n";
      named.insert(more.begin(), more.end());
    }
  };
  list("Most hopeful", reason.Highest, reason.HighestTies);
  list("Least hopeful", reason.Lowest, reason.LowestTies);
  // The gates the formulas name, each written out in turn, up to a few.
  std::set<int> written;
  while (!named.empty() && static_cast<int>(written.size()) < kMostDefinitions) {
    const int s = *named.begin();
    named.erase(named.begin());
    if (!written.insert(s).second) continue;
    std::set<int> more;
    text += "  where s" + std::to_string(s) + " = " + FitFormula(Gates, s, &more) + "\n";
    for (int m : more)
      if (!written.count(m)) named.insert(m);
  }
  if (!named.empty())
    text += "  (" + std::to_string(named.size()) + " more gates named above are not written out)\n";
  text +=
      "Inputs: cN=empty, cN=C, cN=AI say what cell N holds (cells 0 1 2 / 3 4 5 / 6 7 8 in "
      "reading order); sK is subject K of the network.\n";
  return text;
}

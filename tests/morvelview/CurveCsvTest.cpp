// The learning curve's points as the CSV text that "Save as CSV…" writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CurveCsv.h"

namespace {

// Whole texts are compared, so a missing header, a changed line order or a lost newline after the
// last line fails.
TEST(MorvelCurveCsv, HeaderThenOneLinePerTestNumberedFromOne) {
  const struct {
    const char* Name;
    // Index i holds test i + 1, so {10, 3, 0} ends with the line "3,0".
    std::vector<int> Losses;
    std::string Want;
  } cases[] = {
      {"no test yet", {}, "test,losses\n"},
      {"one test", {7}, "test,losses\n1,7\n"},
      {"losses from all to none", {10, 3, 0}, "test,losses\n1,10\n2,3\n3,0\n"},
      {"tests of two digits",
       {5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0},
       "test,losses\n1,5\n2,5\n3,4\n4,4\n5,3\n6,3\n7,2\n8,2\n9,1\n10,1\n11,0\n12,0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(CurveCsv(c.Losses), c.Want);
  }
}

}  // namespace

/*
 * Builds the whole CSV text in memory; without losses only the header line remains.
 */
#include "CurveCsv.h"

std::string CurveCsv(const std::vector<int>& losses) {
  std::string text = "test,losses\n";
  for (std::size_t n = 0; n < losses.size(); ++n)
    text += std::to_string(n + 1) + ',' + std::to_string(losses[n]) + '\n';
  return text;
}

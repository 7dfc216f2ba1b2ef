#pragma once

#include <string>
#include <vector>

// The learning curve's points as CSV: "test,losses", then "n,losses" for every test from 1,
// LF line ends.
std::string CurveCsv(const std::vector<int>& losses);

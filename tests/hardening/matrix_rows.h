// What the hostile matrices share: how long a row may take, and how their
// rows become the quick and the slow suite.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/test_environment.h"

// A download that waits out its one 10-second wait gives up after 9 to 10 s
// of the monotonic clock.
inline constexpr double kShortestTenSecondWait = 9.0;
inline constexpr double kLongestTenSecondWait = 10.5;

using test_server::SecondsSince;

// The rows that wait (slow) or not: rows that wait out a time-out or follow
// a slow stream are a suite of their own, so that the build can label them.
template <typename Row>
std::vector<Row> RowsThat(const std::vector<Row>& matrix, bool slow) {
  std::vector<Row> rows;
  for (const Row& row : matrix) {
    if ((row.wait != decltype(row.wait)::kNone) == slow) {
      rows.push_back(row);
    }
  }
  return rows;
}

// Test names show the row's name.
template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  return info.param.name;
}

#pragma once

#include <gtest/gtest.h>

#include <string>

// Names each instance of a parameterised test after its row's `name`, so that a failure says
// which row failed: INSTANTIATE_TEST_SUITE_P(Rows, Suite, testing::ValuesIn(kRows), RowName).
// A name is letters, digits and underscores only.
inline constexpr auto RowName = [](const auto& info) { return std::string(info.param.name); };

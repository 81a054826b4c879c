#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

// Names each instance of a parameterised test after its row's `name`, so that a failure says
// which row failed: INSTANTIATE_TEST_SUITE_P(Rows, Suite, testing::ValuesIn(kRows), RowName).
// A name is letters, digits and underscores only.
inline constexpr auto RowName = [](const auto& info) { return std::string(info.param.name); };

// And prints a row by its name where gtest reports it ("GetParam() = ...", a failed expectation),
// not as the bytes of the struct. Rows are declared in their file's unnamed namespace, which is
// this one, so gtest finds it beside them.
namespace {

template <class Row>
requires requires(const Row& row) {
    std::string_view(row.name);
}
[[maybe_unused]] void PrintTo(const Row& row, std::ostream* out) {
    *out << std::string_view(row.name);
}

} // namespace

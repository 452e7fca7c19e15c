// reader(writer(rows)) == rows for one row class, with random values, through the table asset
// form StartLoad reads (a List`1 of the class named "Bellmeadow.Config.<class>").
#pragma once

#include <gtest/gtest.h>

#include "engine/nrbf/encoding.h"
#include "src/config/config_table.h"
#include "src/config/random_rows.h"

namespace config_test {

template <class T>
void RoundTrip(std::uint32_t seed) {
  RandomFill fill(seed);
  for (std::size_t n : {0u, 1u, 5u}) {
    std::vector<T> rows = fill.Rows<T>(n);
    std::string bytes = engine::nrbf::WriteList(rows, {Bellmeadow::Config::FullNameOf<T>()});
    engine::nrbf::ReadError error;
    auto tree = engine::nrbf::Read(bytes, &error);
    ASSERT_TRUE(tree) << error.Text();
    std::vector<T> back;
    std::string bindError;
    ASSERT_TRUE(engine::nrbf::Bind(*tree, back, &bindError)) << bindError;
    EXPECT_TRUE(back == rows) << Bellmeadow::Config::FullNameOf<T>() << " with " << n << " rows";
  }
}

}  // namespace config_test

#define BM_ROUND_TRIP_TEST(T) \
  TEST(RowRoundTrip, T) { config_test::RoundTrip<Bellmeadow::Config::T>(0x5eed + sizeof(Bellmeadow::Config::T)); }

// The server's user-info entry numbers: none twice, and each entry the client names in its
// TypeDefine settings under that name's number, which no other entry of the server uses.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "server/api/catalogue.h"
#include "server/api/info_entries.h"

namespace server {
namespace {

TEST(InfoEntriesTest, NoNumberServesTwoEntriesAndTheClientsNamesAgree) {
  std::map<std::int64_t, std::string> byNumber;
  for (const info::Entry& e : info::kEntries)
    EXPECT_TRUE(byNumber.emplace(e.number, e.name).second) << e.number << " serves " << byNumber[e.number] << " and " << e.name;
  std::ifstream defines(DefaultContentFolder() + "/settings/TypeDefine.txt");
  ASSERT_TRUE(defines);
  std::string line;
  std::set<std::int64_t> clientNumbers;
  int named = 0;
  while (std::getline(defines, line)) {
    const std::size_t tab = line.find('\t');
    const std::string name = line.substr(0, tab);
    if (tab == std::string::npos || name.rfind("USER_INFO_TYPE_", 0) != 0) continue;
    const std::int64_t number = std::stoll(line.substr(tab + 1));
    EXPECT_TRUE(clientNumbers.insert(number).second) << name << " takes " << number << " twice";
    auto it = byNumber.find(number);
    ASSERT_NE(it, byNumber.end()) << name << " " << number << " is not in the server's list";
    EXPECT_EQ(it->second, name) << number;
    ++named;
  }
  EXPECT_GT(named, 0);
}

}  // namespace
}  // namespace server

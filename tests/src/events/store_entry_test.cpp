// The collection check in its least form: which items count as collected.
#include <gtest/gtest.h>

#include "src/data/data_hooks.h"
#include "src/events/collector_proxy.h"
#include "tests/src/data/data_fixture.h"

namespace store_entry_test {
namespace {

using Bellmeadow::Config::Module_item_defConfig;

class StoreEntryTest : public data_test::DataTest {
 protected:
  // Each added item meets one condition alone: the first has the collection flag and no requests,
  // the second has a request list and no flag set here.
  std::vector<Module_item_defConfig> MoreDefs() const override {
    Module_item_defConfig piece = data_test::Def(42990001, 4299);
    piece.isCollection = true;
    Module_item_defConfig requested = data_test::Def(42990002, 4299);
    requested.collectionRequests = {{"0720142990001", 2}};
    return {piece, requested};
  }
};

TEST_F(StoreEntryTest, OnlyCollectionPiecesWaitForTheirCollection) {
  struct Case {
    int item;
    // The expected answer: for 42990001 the flag is enough to make it false, for 42990002 the
    // request list is.
    bool collected;
  } cases[] = {{42010001, true}, {99999999, true}, {42990001, false}, {42990002, false}};
  // Installed before the loop, which asks both directly and through the data hook and expects the
  // same answer from each.
  InstallCollectorProxy();
  for (const Case& c : cases) {
    EXPECT_EQ(CollectorProxy::IsCollected(c.item), c.collected) << c.item;
    EXPECT_EQ(DataHooks::Get().isCollected(c.item), c.collected) << c.item;
  }
}

}  // namespace
}  // namespace store_entry_test

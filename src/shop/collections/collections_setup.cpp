/*
 * Wires the collection model into the player data and the console, and renders that model as text.
 * The installer fills the proxy slot and two data hooks, so code that knows just the hooks can
 * reach the collection check and the fragment counts. Both console commands work on one dump of
 * the own model: the first prints it, the second searches it.
 */
#include "src/shop/collections/collections_setup.h"

#include "engine/console/console.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/shop/collections/collection_windows.h"
#include "src/shop/collections/collector_proxy.h"

void InstallCollections() {
  DataManager::RegisterProxy("CollectorProxy", [](GameMode m) -> IProxy* { return &CollectorProxy::Same(m); });
  DataHooks& hooks = DataHooks::Get();
  // The check reads the proxy that Automatic() picks, while the fragment hook below writes to
  // Instance(), the model the dump also reads.
  hooks.isCollected = [](int itemDefId) { return CollectorProxy::Automatic().IsCollected(itemDefId); };
  hooks.updateDebris = [](const std::string& entityId, int count) { CollectorProxy::Instance().UpdateDebris(entityId, count); };
  InstallCollectionWindows();
}

std::string CollectionsText() {
  CollectorProxy& c = CollectorProxy::Instance();
  std::string out = "collections coins " + std::to_string(c.collectedCoin()) + ", done series [";
  for (std::size_t i = 0; i < c.collectDoneSuitIDList.size(); ++i)
    out += (i ? "," : "") + std::to_string(c.collectDoneSuitIDList[i]);
  out += "], red " + std::to_string(c.collectorRedID);
  // Fragments, items and flowers appear in the order their records were added, because OrderedDic
  // keeps insertion order.
  for (const auto& [id, d] : c.debrisDic) out += "\nfragment " + id + ": " + std::to_string(d.count);
  for (const auto& [id, r] : c.collectionsDic)
    out += "\nitem " + std::to_string(id) + ": " + std::to_string(c.GetCollectorProgressCount(id)) +
           (c.IsCollected(id) ? " done" : " open");
  for (const auto& [key, h] : c.handBooksDic)
    out += "\nflower " + std::to_string(h.collectionId) + ": " + std::to_string(c.GetHandBookProgressCount(h.collectionId)) +
           (c.IsHandBookCollected(h.collectionId) ? " complete" : "");
  out += "\nnew flowers " + std::to_string(HandbookProxy::Instance().newFlowerList().size());
  return out;
}

void RegisterCollectionCommands(engine::console::Console& console) {
  using engine::console::Args;
  using engine::console::Result;
  console.Register("collections", "collections — prints the collections: coins, done series, fragments, items, flowers",
                   [](const Args&) { return Result::Ok(CollectionsText()); });
  console.Register("expectcollections", "expectcollections TEXT — fails unless the collections' lines contain TEXT",
                   [](const Args& a) {
                     if (a.size() < 2) return Result::Fail("usage: expectcollections TEXT");
                     const std::string text = engine::console::RestOf(a, 1), all = CollectionsText();
                     // A plain substring match over the whole dump: "item 7: 1" is also found in
                     // "item 7: 12 open", so include the state word to be exact.
                     if (all.find(text) == std::string::npos)
                       return Result::Fail("expectcollections: not \"" + text + "\" in:\n" + all);
                     return Result::Ok();
                   });
}

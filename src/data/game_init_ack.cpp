/*
 * Maps the JSON of the start-up answer to a GameInitAck and looks up its profile entries. Both
 * mapping functions fill a local object, add the ordered item lists and move it to the output
 * last, so a failure leaves the caller's object unchanged.
 */
#include "src/data/vo.h"

#include "src/config/rizora_ziz.h"
#include "src/core/string_x.h"

// The pointer leads into profileInfoList and is valid only while that entry exists.
const Vo::ModuleProfileInfo* GameInitAck::Item(std::string_view type) const {
  auto it = profileInfoList.find(RizoraZiz::ConstString(type));
  return it == profileInfoList.end() ? nullptr : &it->second;
}

std::string GameInitAck::Item(std::string_view type, bool wipe) const {
  const Vo::ModuleProfileInfo* entry = Item(type);
  if (!entry) return "";
  return wipe ? StringX::WipeQuotationMark(entry->info) : entry->info;
}

namespace {

// The inner maps of the raw itemList, in payload order, into itemListOrdered.
engine::json::Result OrderItems(GameInitAck& ack) {
  const auto& items = ack.itemList;
  if (!items.is_null()) {
    if (!items.is_object()) return {"itemList: expected object, got " + std::string(items.type_name())};
    for (const auto& [key, inner] : items.items()) {
      // Null inner maps add no list, so a position in itemListOrdered need not match the position
      // of its key in the payload.
      if (inner.is_null()) continue;
      if (!inner.is_object()) return {"itemList." + key + ": expected object, got " + std::string(inner.type_name())};
      std::vector<ModuleItem> records;
      for (const auto& [id, record] : inner.items()) {
        ModuleItem item;
        // The error carries the path to the bad record: outer key, then record id.
        if (auto r = engine::json::FromJson(record, item); !r) return {"itemList." + key + "." + id + "." + r.error};
        records.push_back(item);
      }
      ack.itemListOrdered.push_back(std::move(records));
    }
  }
  return {};
}

}  // namespace

engine::json::Result MapGameInitAck(const engine::json::Json& j, GameInitAck& out) {
  GameInitAck ack;
  if (auto r = engine::json::FromJson(j, ack); !r) return r;
  if (auto r = OrderItems(ack); !r) return r;
  out = std::move(ack);
  return {};
}

// Consumes j, so the caller must not rely on its content afterwards, even on failure.
engine::json::Result MapGameInitAckTaking(engine::json::Json&& j, GameInitAck& out) {
  GameInitAck ack;
  if (auto r = engine::json::FromJsonTaking(std::move(j), ack); !r) return r;
  if (auto r = OrderItems(ack); !r) return r;
  out = std::move(ack);
  return {};
}

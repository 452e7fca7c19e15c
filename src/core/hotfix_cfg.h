// The hot-fix configuration: which classes of the game carry replacement slots that scripts may
// fill, the base classes whose subclasses are collected, and the callback types scripts are
// handed. A slot is looked up by the class's own name (the name without namespace or template
// arguments), so the records here name the classes as those look-ups do. Nothing in the game
// reads these lists while it runs; they describe what hot-fix scripts can reach.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct HotfixType {
  std::string name;       // the class's own name, as the slot look-up keys it
  std::string nameSpace;  // empty for the global namespace
  std::string baseName;   // the base class's own name; empty when it has none of interest
};

class HotfixCfg {
 public:
  // Every recorded type of the game's own code, base classes included.
  static const std::vector<HotfixType>& Types();
  static const HotfixType* Find(std::string_view name);

  // The classes whose methods look at a replacement slot: requests (their success and failure
  // steps), event handlers (their handler) and window components driven by a script controller
  // (their set-up, open and close steps).
  static const std::vector<std::string>& by_field();
  // Every type of the own code (the names of Types()).
  static std::vector<std::string> OwnCode();
  // The eight base classes whose subclasses are collected by GetTypesByBaseType.
  static const std::vector<std::string>& subTypes();

  // The recorded types that descend (directly or further down) from the named base, in record
  // order; the base itself is not among them.
  static std::vector<std::string> GetTypesByBaseType(std::string_view baseName);
  // Walks the type's base classes by name; false for the type itself and for unknown types.
  static bool IsSubClassOf(std::string_view type, std::string_view baseName);
  // The callback types scripts may be handed.
  static std::vector<std::string> CallLuaDelegate();
  // Each namespace of the recorded types once, in first-seen order, each written to the log.
  static std::vector<std::string> CollectNameSpace();
};

// Whether the viewer may use an item that takes part in a collection (CollectorProxy.IsCollected),
// in its least form: the collections are not built yet, so no collection entry counts as
// completed; an item of no collection is always usable.
#pragma once

class CollectorProxy {
 public:
  // True for an item that takes part in no collection (no collection request with a count);
  // false for a collection piece until its entry is completed.
  static bool IsCollected(int itemDefId);
};

// Points DataHooks::isCollected at CollectorProxy.IsCollected.
void InstallCollectorProxy();

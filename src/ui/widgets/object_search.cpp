/*
 * Walks object trees by name, builds hierarchy paths and triggers the release of unused resources.
 * FindGameObject and the search templates of the header all run on PreOrder.
 */
#include "src/ui/widgets/object_search.h"

#include "src/config/resource_loader.h"
#include "src/core/script_host.h"

namespace Utility {

// A true from fn ends the whole walk, not just the current branch. Children being destroyed are
// skipped with their subtrees, but root itself is not tested, so callers check it first.
bool detail::PreOrder(engine::Object& root, const std::function<bool(engine::Object&)>& fn) {
  if (fn(root)) return true;
  for (const auto& child : root.children())
    if (!child->destroying() && PreOrder(*child, fn)) return true;
  return false;
}

engine::Object* FindGameObject(engine::Object* parent, std::string_view goName) {
  // An empty name finds nothing here, whereas FindComponent takes it as "any object".
  if (!parent || parent->destroying() || goName.empty()) return nullptr;
  engine::Object* found = nullptr;
  detail::PreOrder(*parent, [&](engine::Object& o) {
    if (o.name() != goName) return false;
    found = &o;
    return true;
  });
  return found;
}

std::string GetPath(const engine::Transform* tf, const std::string& str) {
  if (!tf) return str;
  std::vector<const engine::Transform*> chain;
  for (const engine::Transform* t = tf; t; t = t->parent()) chain.push_back(t);
  std::string path;
  // The chain was gathered from tf upwards, so it is read backwards: Item under Panel under Root
  // with str "x" gives "Root/Panel/Item/x".
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) path.append((*it)->object().name()).append("/");
  return path + str;
}

UnloadOperation ReleaseAimlessly() {
  // Scripts are collected first, so that loaders let go by that collection can be disposed in the
  // same call.
  if (ScriptHost* host = ScriptHost::Current()) host->CollectGarbage();
  UnloadOperation op;
  op.disposedLoaders = KavelEngine::KAbstractResourceLoader::DoGarbageCollect();
  return op;
}

}  // namespace Utility

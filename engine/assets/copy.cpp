/*
 * Copies an object tree in two passes. Node walks the source recursively, creates the objects and
 * fresh components under the holder, and records each original with its copy in the context's maps
 * and the pending list. Copy then transfers component state from that list, once the maps cover
 * the whole tree. CopyObject runs both passes inside the callback it gives BuildUnderHolder.
 */
#include "engine/assets/copy.h"

#include "engine/assets/build_holder.h"

#include <string>
#include <vector>

namespace engine::assets {

class ObjectCopier {
 public:
  explicit ObjectCopier(const ComponentRegistry& registry) : registry_(registry) {}

  Result<Object*> Copy(const Object& source, Object* holder) {
    Object* root = nullptr;
    Status s = Node(source, holder, source.name(), root);
    if (!s) return Error{s.error()};
    // CopyContext::Map returns its argument when it has no entry, so copying state during the walk
    // would leave references to later objects pointing at the originals.
    for (const Pending& p : pending_) p.type->CopyInto(*p.from, *p.to, ctx_);
    return root;
  }

 private:
  struct Pending {
    const ComponentType* type;
    const Component* from;
    Component* to;
  };

  Status Node(const Object& from, Object* parent, const std::string& path, Object*& made) {
    Object* o = Object::Create(from.name(), parent);
    made = o;
    o->SetTag(from.tag());
    o->SetLayer(from.layer());
    const Transform& t = from.transform();
    o->transform().SetLocalPosition(t.localPosition());
    o->transform().SetLocalRotation(t.localRotation());
    o->transform().SetLocalScale(t.localScale());
    o->SetActive(from.IsActiveSelf());
    ctx_.objects_[&from] = o;
    for (Component* c : from.components()) {
      // typeid on the dereferenced pointer gives the component's dynamic class, so the lookup goes
      // by concrete type, not by Component.
      const ComponentType* type = registry_.FindType(typeid(*c));
      if (!type) return Error{path + ": " + std::string(c->TypeName()) + " is not a registered component type"};
      if (!type->copyable()) {
        std::string fields;
        for (const auto& f : type->uncopiedFields()) fields += (fields.empty() ? "" : ", ") + f;
        return Error{path + ": " + type->name() + " has no copy hook for " + fields};
      }
      std::unique_ptr<Component> copy = type->Create();
      if (!copy) return Error{path + ": " + type->name() + " cannot be made"};
      if (!c->enabled()) copy->SetEnabled(false);
      Component* raw = o->AddComponent(std::move(copy));
      ctx_.components_[c] = raw;
      pending_.push_back({type, c, raw});
    }
    for (const auto& child : from.children()) {
      // The child's whole subtree is skipped and gets no map entries.
      if (child->destroying()) continue;
      Object* ignored = nullptr;
      Status s = Node(*child, o, path + "/" + child->name(), ignored);
      if (!s) return s;
    }
    return {};
  }

  const ComponentRegistry& registry_;
  CopyContext ctx_;
  std::vector<Pending> pending_;
};

Result<Object*> CopyObject(const Object& source, Object* parent, const ComponentRegistry& registry) {
  ObjectCopier copier(registry);
  return BuildUnderHolder(parent, source.name(), [&](Object* holder) { return copier.Copy(source, holder); });
}

}  // namespace engine::assets

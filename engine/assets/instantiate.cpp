/*
 * Builds a live object tree from a template. Instance, Node and Nested recurse through one
 * another: Node makes the objects and components of one template, and Nested fetches another
 * template and hands it back to Instance. Field values wait in pending_ until the walk is over,
 * because an "@path" may name an object that is created later. The first error ends the build and
 * is returned with the template and object path in its text.
 */
#include "engine/assets/instantiate.h"

#include "engine/assets/build_holder.h"

#include <algorithm>
#include <vector>

namespace engine::assets {

namespace {

// A component waiting for its fields, with what its errors must name.
struct Pending {
  Component* component;
  const ComponentType* type;
  // Points into a template's node, so that template must stay alive until SetFields has run.
  const ComponentSpec* spec;
  Object* scopeRoot;
  std::string where;  // "views/Foo.prefab: Root/Panel"
};

// Serves a single Build call: the object count, the held templates and the pending list are not
// reset.
class Builder {
 public:
  Builder(const ComponentRegistry& registry, const TemplateSource& source) : registry_(registry), source_(source) {}

  Result<Object*> Build(const Template& t, Object* holder) {
    stack_.push_back(t.path());
    open_.push_back(&t);
    Result<Object*> root = Instance(t, t.root(), {}, holder, t.path() + ": ", 0);
    if (!root) return root;
    for (auto& p : pending_) {
      Status s = SetFields(p);
      if (!s) return Error{s.error()};
    }
    return root;
  }

 private:
  // Nodes that placed a nested template, closest first; their values override its root's.
  using Overrides = std::vector<const TemplateNode*>;

  // One template's tree.
  Result<Object*> Instance(const Template& t, const TemplateNode& node, const Overrides& overrides,
                           Object* parent, const std::string& prefix, int depth) {
    // When a template's root is itself a nested template, no object is made at this level. This
    // node goes to the front of the chain, so values from nodes further out still win over its
    // own.
    if (!node.nested.empty()) {
      Overrides chain{&node};
      chain.insert(chain.end(), overrides.begin(), overrides.end());
      return Nested(node, chain, parent, prefix + t.rootName(), depth);
    }
    Object* root = nullptr;
    Status s = Node(t, node, overrides, parent, nullptr, prefix, t.rootName(), root, depth);
    if (!s) return Error{s.error()};
    return root;
  }

  Status Node(const Template& t, const TemplateNode& node, const Overrides& overrides, Object* parent,
              Object* scopeRoot, const std::string& prefix, const std::string& path, Object*& made, int depth) {
    if (depth > Template::kMaxDepth)
      return Error{prefix + path + ": objects nest deeper than " + std::to_string(Template::kMaxDepth) + " levels"};
    // The count runs across nested templates too. Object 100000 is still made; the next one fails.
    if (++objects_ > kMaxObjects)
      return Error{prefix + path + ": more than " + std::to_string(kMaxObjects) + " objects"};
    std::string defaultName = scopeRoot ? "GameObject" : t.rootName();
    Object* o = Object::Create(node.name.value_or(defaultName), parent);
    made = o;
    Apply(node, *o);
    // Overrides run closest first, so the outermost value is written last and wins. With a root
    // named "Panel" and overrides naming it "Left" and then "Main", the object ends up as "Main";
    // whatever an override leaves unset keeps its earlier value.
    for (const TemplateNode* over : overrides) Apply(*over, *o);
    // A null scopeRoot marks the root of a template. Its descendants receive this object as their
    // scope, while a nested template starts from null again, so its "@path" values resolve within
    // its own tree.
    if (!scopeRoot) scopeRoot = o;
    std::string where = prefix + path;
    for (auto& spec : node.components) {
      const ComponentType* type = registry_.Find(spec.type);
      if (!type) return Error{where + ": unknown component type \"" + spec.type + "\""};
      std::unique_ptr<Component> c = type->Create();
      if (!c) return Error{where + ": component type \"" + spec.type + "\" cannot be made from a template"};
      if (!spec.enabled) c->SetEnabled(false);
      Component* raw = o->AddComponent(std::move(c));
      // The address of spec stays valid because spec is a reference into node.components, not a
      // loop copy.
      pending_.push_back({raw, type, &spec, scopeRoot, where});
    }
    for (auto& child : node.children) {
      if (!child.nested.empty()) {
        Result<Object*> r = Nested(child, {&child}, o, where + "/" + NestedName(child), depth + 1);
        if (!r) return Error{r.error()};
        continue;
      }
      Object* ignored = nullptr;
      Status s = Node(t, child, {}, o, scopeRoot, prefix, path + "/" + child.name.value_or("GameObject"),
                      ignored, depth + 1);
      if (!s) return s;
    }
    return {};
  }

  Result<Object*> Nested(const TemplateNode& node, const Overrides& overrides, Object* parent,
                         const std::string& where, int depth) {
    const std::string& path = node.nested;
    if (std::find(stack_.begin(), stack_.end(), path) != stack_.end()) {
      std::string chain;
      for (auto& p : stack_) chain += p + " -> ";
      return Error{where + ": nested template cycle " + chain + path};
    }
    if (!source_) return Error{where + ": nested template \"" + path + "\" but no template source"};
    Result<TemplatePtr> inner = source_(path);
    if (!inner) return Error{where + ": nested template \"" + path + "\": " + inner.error()};
    if (!*inner) return Error{where + ": nested template \"" + path + "\" is unloaded"};
    // Comparing paths misses a template that is reached under a second path. Comparing template
    // pointers catches it when the source returns the same object for both.
    if (std::find(open_.begin(), open_.end(), inner->get()) != open_.end())
      return Error{where + ": nested template cycle through \"" + path + "\""};
    // Not popped with the two stacks below, since pending_ still points at this template's specs
    // after Nested returns.
    held_.push_back(*inner);
    open_.push_back(inner->get());
    stack_.push_back(path);
    Result<Object*> r = Instance(**inner, (*inner)->root(), overrides, parent, where + ": " + path + ": ", depth + 1);
    // Only templates still being built count as a cycle, so two siblings may place the same
    // template.
    stack_.pop_back();
    open_.pop_back();
    return r;
  }

  // Gives the label used in error paths, not the object's name. Without a name on the node,
  // "ui/Panel.prefab" gives "Panel" and "a.b.prefab" gives "a.b"; a leading dot is not taken as an
  // extension, so ".prefab" stays whole.
  static std::string NestedName(const TemplateNode& node) {
    if (node.name) return *node.name;
    std::size_t slash = node.nested.find_last_of('/');
    std::string file = slash == std::string::npos ? node.nested : node.nested.substr(slash + 1);
    std::size_t dot = file.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
  }

  // Writes only the values the node sets, which lets the same function serve a node's own values
  // and the overrides laid over them.
  static void Apply(const TemplateNode& node, Object& o) {
    if (node.name) o.SetName(*node.name);
    if (node.tag) o.SetTag(*node.tag);
    if (node.layer) o.SetLayer(*node.layer);
    if (node.position) o.transform().SetLocalPosition(*node.position);
    if (node.rotation) o.transform().SetLocalRotation(*node.rotation);
    if (node.scale) o.transform().SetLocalScale(*node.scale);
    if (node.active) o.SetActive(*node.active);
  }

  Status SetFields(const Pending& p) {
    FieldContext ctx(p.scopeRoot, &registry_);
    for (auto& [field, value] : p.spec->fields) {
      const FieldSetter* set = p.type->FindField(field);
      if (!set) return Error{p.where + ": " + p.type->name() + " has no field \"" + field + "\""};
      Status s = (*set)(*p.component, value, ctx);
      if (!s) return Error{p.where + ": " + p.type->name() + "." + field + ": " + s.error()};
    }
    return {};
  }

  const ComponentRegistry& registry_;
  const TemplateSource& source_;
  // One instantiation makes at most this many objects; more means a template nests others
  // without end in all but name.
  static constexpr int kMaxObjects = 100000;

  std::vector<std::string> stack_;  // nested template paths being built, outermost first
  std::vector<const Template*> open_;
  int objects_ = 0;
  std::vector<TemplatePtr> held_;  // nested templates stay alive while their specs are pending
  std::vector<Pending> pending_;
};

}  // namespace

Result<Object*> Instantiate(const Template& t, Object* parent, const ComponentRegistry& registry,
                            const TemplateSource& source) {
  Builder builder(registry, source);
  return BuildUnderHolder(parent, t.path(), [&](Object* holder) { return builder.Build(t, holder); });
}

}  // namespace engine::assets

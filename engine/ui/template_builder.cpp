/*
 * Collects a tree of nodes as JSON through chained calls, then turns it into a template and live
 * objects. Build and Instantiate leave the JSON unchanged, so one Node can be used repeatedly.
 */
#include "engine/ui/template_builder.h"

#include "engine/assets/instantiate.h"
#include "engine/ui/register.h"

namespace engine::ui::testing {

Node::Node(std::string name) { json_ = assets::Json{{"name", std::move(name)}, {"layer", kUiLayer}}; }

Node& Node::At(Vec3 p) {
  json_["position"] = {p.x, p.y, p.z};
  return *this;
}

Node& Node::Scale(Vec3 s) {
  json_["scale"] = {s.x, s.y, s.z};
  return *this;
}

Node& Node::Layer(int layer) {
  json_["layer"] = layer;
  return *this;
}

Node& Node::Inactive() {
  json_["active"] = false;
  return *this;
}

Node& Node::With(const std::string& type, assets::Json fields) {
  assets::Json c = assets::Json::object();
  c["type"] = type;
  // Copied after the component's name, so a field called "type" would replace it; a sprite's own
  // type therefore goes under "spriteType".
  for (auto& [k, v] : fields.items()) c[k] = v;
  json_["components"].push_back(std::move(c));
  return *this;
}

Node& Node::Child(Node child) {
  // The child is a copy owned by this call, so later changes to the caller's node do not reach the
  // parent.
  json_["children"].push_back(std::move(child.json_));
  return *this;
}

assets::Result<assets::TemplatePtr> Node::Build(const std::string& path) const {
  return assets::Template::FromJson(json_, path);
}

assets::Result<Object*> Node::Instantiate(Object* parent, const std::string& path) const {
  auto t = Build(path);
  if (!t) return assets::Error{t.error()};
  return assets::Instantiate(**t, parent, Registry());
}

const assets::ComponentRegistry& Registry() {
  static assets::ComponentRegistry registry;
  static const bool filled = (RegisterComponents(registry), true);
  (void)filled;
  return registry;
}

}  // namespace engine::ui::testing

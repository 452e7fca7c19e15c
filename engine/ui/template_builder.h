// Builds template trees in test code, so a test can lay out a window in a few lines and
// instantiate it as the game would:
//
//   auto w = ui::testing::Node("Window").With("Panel", {{"depth", 5}})
//                .Child(ui::testing::Node("Ok").At({0, -50, 0})
//                           .With("Sprite", {{"width", 100}, {"height", 40}, {"autoResizeBoxCollider", true}})
//                           .With("BoxCollider").With("Button"));
//   Object* window = w.Instantiate(uiRoot).value();
#pragma once

#include <string>

#include "engine/assets/component_registry.h"
#include "engine/assets/result.h"
#include "engine/assets/template.h"
#include "engine/core/object.h"

namespace engine::ui::testing {

// Nodes are on the UI layer (5), which the sample UI camera listens to, unless told otherwise.
class Node {
 public:
  static constexpr int kUiLayer = 5;
  explicit Node(std::string name);
  Node& At(Vec3 position);
  Node& Scale(Vec3 scale);
  Node& Layer(int layer);
  Node& Inactive();
  // A component of the registered type with its fields.
  Node& With(const std::string& type, assets::Json fields = assets::Json::object());
  Node& Child(Node child);

  const assets::Json& json() const { return json_; }
  assets::Result<assets::TemplatePtr> Build(const std::string& path = "test.prefab") const;
  // Builds and instantiates under parent with the toolkit's registry (Registry()).
  assets::Result<Object*> Instantiate(Object* parent, const std::string& path = "test.prefab") const;

 private:
  assets::Json json_;
};

// A registry holding the toolkit's components (made once per process).
const assets::ComponentRegistry& Registry();

}  // namespace engine::ui::testing

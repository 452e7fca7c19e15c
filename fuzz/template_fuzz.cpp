// The template reader and Instantiate on arbitrary bytes: a clear error or a built tree, never a
// crash, a leak, or anything left behind on error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {

// Parses the input as a template, then instantiates it under a parent object in a fresh app, with
// a registry that knows two component types and one enum. Probe gives the binding fields of many
// shapes to fill, from plain numbers to object references and lists. Nested template names go
// through a local lookup that can hand back the input itself. Objects are counted before and after
// the build, and one frame runs whether or not it succeeded.
enum class Mode { A, B };

struct Probe : engine::Component {
  std::string text;
  int count = 0;
  unsigned flags = 0;
  float alpha = 1;
  double weight = 0;
  bool on = false;
  Mode mode = Mode::A;
  engine::Vec2 size;
  engine::Vec3 offset;
  engine::Color color;
  std::vector<int> list;
  engine::Ref<engine::Object> target;
  engine::Ref<Probe> other;
  std::vector<engine::Ref<engine::Object>> targets;
};
BM_FIELDS(Probe, text, count, flags, alpha, weight, on, mode, size, offset, color, list, target, other, targets)

struct Other : engine::Component {};

// Built on the first call and shared by later inputs; the pointer is never deleted, so the
// registry lives until the process ends.
const engine::assets::ComponentRegistry& Registry() {
  static engine::assets::ComponentRegistry* registry = [] {
    auto* r = new engine::assets::ComponentRegistry();
    r->Register<Probe>("Probe");
    r->Register<Other>("Other");
    r->RegisterEnum<Mode>({{"A", Mode::A}, {"B", Mode::B}});
    return r;
  }();
  return *registry;
}

int CountObjects(engine::App& app) {
  int n = 0;
  for (auto& root : app.activeScene().roots()) root->Walk([&](engine::Object&) { return ++n, true; });
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetLevel(engine::LogLevel::None);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  auto parsed = engine::assets::Template::Parse(bytes, "fuzz/input.prefab");
  if (!parsed) return 0;
  engine::App app(std::make_shared<engine::TestClock>());
  // The input may nest itself (a cycle) or a small fixed template.
  auto fixed = engine::assets::Template::Parse(R"({"name": "Fixed", "components": [{"type": "Probe"}]})", "fixed.prefab");
  // An input that nests "self.prefab" gets its own parsed template back, which makes the cycle; an
  // unknown name gives an error result, not an exception.
  engine::assets::TemplateSource source = [&](const std::string& path) -> engine::assets::Result<engine::assets::TemplatePtr> {
    if (path == "fixed.prefab") return *fixed;
    if (path == "fuzz/input.prefab" || path == "self.prefab") return *parsed;
    return engine::assets::Error{"no template \"" + path + "\""};
  };
  engine::Object* parent = engine::Object::Create("Parent");
  // Counted once Parent exists, so that Parent itself does not show up as a difference after a
  // failed build.
  int before = CountObjects(app);
  auto made = engine::assets::Instantiate(**parsed, parent, Registry(), source);
  if (!made && CountObjects(app) != before) std::abort();  // a failed build left objects behind
  app.Frame();
  return 0;
}

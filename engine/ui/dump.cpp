/*
 * Walks object trees depth first and builds one indented line per object worth showing. Each level
 * collects its children's text before deciding on its own line, so a container with nothing to say
 * still appears when something below it does. Windows directly under a UI root are reordered by
 * panel depth; elsewhere the child order stands.
 */
#include "engine/ui/dump.h"

#include "engine/core/format.h"

#include <algorithm>
#include <vector>

#include "engine/core/app.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "engine/ui/widget.h"

namespace engine::ui {
namespace {

// A path as the console takes it back: quoted (\" for a quote) when it holds a space or a quote.
std::string Describe(const Object& o) {
  const Widget* own = o.GetComponent<Widget>();
  // An object without a widget counts as visible. An invisible widget silences its own object
  // only, as the caller still visits the children.
  bool visible = !own || own->isVisible();
  std::string out;
  if (!visible) return out;
  for (Component* c : o.components()) {
    if (!c->enabled()) continue;
    std::string d = c->Describe();
    if (d.empty()) continue;
    if (!out.empty()) out += " | ";
    out += d;
  }
  if (own && own->enabled() && own->material()) out += (out.empty() ? "" : " | ") + own->material()->Describe();
  return out;
}

// Depth of the topmost panel in the subtree, for ordering windows.
int TopDepth(const Object& o) {
  // The low start value puts windows without a panel after those with one. A nested panel can lift
  // its window: depth 5 holding an active child panel of depth 20 gives 20.
  int best = -1000000;
  if (auto* p = o.GetComponent<Panel>()) best = p->depth();
  for (auto& c : o.children())
    if (!c->destroying() && c->activeSelf()) best = std::max(best, TopDepth(*c));
  return best;
}

// Appends the subtree's lines; returns whether anything was written.
bool DumpTree(const Object& o, int indent, std::string& out) {
  if (o.destroying() || !o.activeInHierarchy()) return false;
  if (auto* p = o.GetComponent<Panel>(); p && !p->enabled()) return false;
  std::string line(static_cast<std::size_t>(indent) * 2, ' ');
  line += QuoteWord(EscapeLineBreaks(o.transform().Path()));
  std::string d = EscapeLineBreaks(Describe(o));
  if (!d.empty()) line += "  " + d;
  line += "\n";
  std::vector<const Object*> kids;
  for (auto& c : o.children()) kids.push_back(c.get());
  if (o.GetComponent<Root>())
    std::stable_sort(kids.begin(), kids.end(), [](const Object* a, const Object* b) { return TopDepth(*a) > TopDepth(*b); });
  std::string below;
  for (const Object* k : kids) DumpTree(*k, indent + 1, below);
  if (d.empty() && below.empty()) return false;
  out += line;
  out += below;
  return true;
}

}  // namespace

std::string DumpObject(const Object& object) {
  std::string out;
  DumpTree(object, 0, out);
  return out;
}

std::string DumpScreen() {
  std::string out;
  if (!App::HasCurrent()) return out;
  App& app = App::Current();
  auto dumpScene = [&](Scene& s) {
    for (auto& r : s.roots())
      if (r->GetComponent<Root>() || r->GetComponentInChildren<Root>()) DumpTree(*r, 0, out);
  };
  dumpScene(app.persistentScene());
  // The active scene may be the persistent one itself; without this test its windows would be
  // printed twice.
  if (&app.activeScene() != &app.persistentScene()) dumpScene(app.activeScene());
  return out;
}

}  // namespace engine::ui

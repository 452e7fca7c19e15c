// Building a tree out of the scene's sight: the tree is made under an inactive holder, then its
// root moves under `parent` (keeping its local placement), which is what activates it: Awake and
// OnEnable run there. A build that fails leaves nothing behind; `name` names the tree in the
// error of a root destroyed while it woke.
#pragma once

#include <string>
#include <utility>

#include "engine/assets/result.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace engine::assets {

template <class Build>
Result<Object*> BuildUnderHolder(Object* parent, const std::string& name, Build&& build) {
  Object* holder = Object::Create("[building]", static_cast<Object*>(nullptr));
  holder->SetActive(false);
  Ref<Object> holderRef(holder);
  Result<Object*> root = std::forward<Build>(build)(holder);
  if (!root) {
    if (holderRef) DestroyImmediate(holder);
    return root;
  }
  Ref<Object> rootRef(*root);
  (*root)->transform().SetParent(parent ? &parent->transform() : nullptr, false);
  if (holderRef) DestroyImmediate(holder);
  if (!rootRef) return Error{name + ": destroyed while it woke"};
  return *root;
}

}  // namespace engine::assets

// A list of parameterless handlers, raised in the order added. A handler added under a key
// is held at most once however often it is added (adding again replaces it), which is how
// map UI subscribes to notices without piling up subscriptions.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Object;
}

namespace engine::world {

class WorldEvent {
 public:
  int Add(std::function<void()> fn);
  void Add(const std::string& key, std::function<void()> fn);
  void Remove(int id);
  void Remove(const std::string& key);
  void Clear() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }
  size_t size() const { return handlers_.size(); }
  // A handler that throws is logged (with the source object's path when given); the rest still run.
  void Raise(const Object* source = nullptr) const;

 private:
  struct Handler { int id; std::string key; std::function<void()> fn; };
  std::vector<Handler> handlers_;
  int next_ = 1;
};

}  // namespace engine::world

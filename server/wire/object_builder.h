// Builds a JSON object member by member in linear time. A key set again keeps its first place and
// takes the new value, as the ordered tree's operator[] does, without that operator's walk of the
// members before each insert (which makes a list of n records cost n² comparisons).
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>

#include "server/wire/package.h"

namespace server::wire {

class ObjectBuilder {
 public:
  bool contains(const std::string& key) const { return at_.count(key) != 0; }
  Json& operator[](const std::string& key) {
    auto [it, fresh] = at_.try_emplace(key, members_.size());
    if (fresh) members_.Json::object_t::Container::emplace_back(key, Json());
    return members_.Json::object_t::Container::operator[](it->second).second;
  }
  std::size_t size() const { return members_.size(); }
  // Room for `n` members: growing would copy every member made so far (their keys are const).
  void reserve(std::size_t n) {
    members_.reserve(n);
    at_.reserve(n);
  }
  // A member whose key the caller knows is new (a list keyed by a unique id): no look-up.
  // Appending to a builder that `operator[]` also fills would break its look-ups, so a builder
  // takes one or the other.
  Json& Append(std::string key) {
    return members_.Json::object_t::Container::emplace_back(std::move(key), Json()).second;
  }
  // The object; the builder is empty afterwards.
  Json Take() {
    at_.clear();
    Json out(std::move(members_));
    members_ = {};
    return out;
  }

 private:
  Json::object_t members_;
  std::unordered_map<std::string, std::size_t> at_;
};

}  // namespace server::wire

/*
 * Looks up component types, their fields and enum names by text, and converts JSON values into
 * floats, objects and components. Add files each type under a name and a C++ type; FieldContext
 * later uses the registry to check the type in a reference and to word its errors. An empty or
 * repeated name in Add throws std::logic_error, while bad values in the data come back as Error
 * results. References are resolved from root_, so they reach only objects that already exist
 * there.
 */
#include "engine/assets/component_registry.h"

namespace engine::assets {

const FieldSetter* ComponentType::FindField(std::string_view field) const {
  for (auto& f : fields_)
    if (f.first == field) return &f.second;
  return nullptr;
}

std::vector<std::string> ComponentType::fieldNames() const {
  std::vector<std::string> out;
  for (auto& f : fields_) out.push_back(f.first);
  return out;
}

ComponentRegistry& ComponentRegistry::Global() {
  // Built on the first call, so registrations from other static initialisers find it ready.
  static ComponentRegistry registry;
  return registry;
}

ComponentType& ComponentRegistry::Add(std::string name, std::type_index type) {
  if (name.empty()) throw std::logic_error("a component type needs a name");
  if (types_.count(name)) throw std::logic_error("component type \"" + name + "\" registered twice");
  auto t = std::make_unique<ComponentType>();
  t->name_ = name;
  t->type_ = type;
  // Taken before t is moved into the map. The object lives on the heap, so the reference and the
  // pointer in byType_ stay valid as types_ grows.
  ComponentType& ref = *t;
  types_.emplace(std::move(name), std::move(t));
  byType_.emplace(type, &ref);
  return ref;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::FindType(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::string ComponentRegistry::NameOf(std::type_index type) const {
  // Returns the first match in the order of types_. An unregistered type gives an empty name,
  // which ResolveComponent replaces with a general wording.
  for (auto& [name, t] : types_)
    if (t->type_ == type) return name;
  return {};
}

std::vector<std::string> ComponentRegistry::typeNames() const {
  std::vector<std::string> out;
  for (auto& [name, t] : types_) out.push_back(name);
  return out;
}

Result<long long> ComponentRegistry::EnumValue(std::type_index type, const std::string& name) const {
  auto it = enums_.find(type);
  if (it == enums_.end()) return Error{"enum names are not registered for this field; use the integer value"};
  for (auto& [n, v] : it->second)
    if (n == name) return v;
  std::string known;
  for (auto& [n, v] : it->second) known += (known.empty() ? "" : ", ") + n;
  return Error{"unknown enum name \"" + name + "\" (known: " + known + ")"};
}

// ---------------- FieldContext ----------------

std::string DescribeJson(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::null: return "null";
    default: break;
  }
  // The replace handler keeps dump from throwing on invalid UTF-8. Text of 41 bytes or more
  // becomes its first 37 and three dots, 40 in all.
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  // Shortened in place: GCC 12 at -O2 reports a false out-of-bounds copy for substr(...) + "...".
  if (text.size() > 40) text.replace(37, std::string::npos, "...");
  return text;
}

// An array fills the outputs by position and needs min to count numbers; an object names any
// subset, and min does not apply. With keys x, y, z and min 2, [1, 2] sets x and y, {"z": 3} sets
// z, and the rest keep what the caller put there. On an error, numbers before the bad one may
// already be stored.
Status ReadFloats(const Json& j, float* out[], const char* const keys[], std::size_t count, std::size_t min) {
  auto number = [](const Json& v, float& dst) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    dst = static_cast<float>(d);
    return true;
  };
  std::string shape = "[";
  for (std::size_t i = 0; i < count; ++i) shape += std::string(i ? ", " : "") + keys[i];
  shape += "]";
  if (j.is_array()) {
    if (j.size() < min || j.size() > count) return Error{"expected " + shape + ", got an array of " + std::to_string(j.size())};
    for (std::size_t i = 0; i < j.size(); ++i)
      if (!number(j[i], *out[i])) return Error{"expected " + shape + " of numbers"};
    return {};
  }
  if (j.is_object()) {
    for (auto& [k, v] : j.items()) {
      std::size_t i = 0;
      while (i < count && k != keys[i]) ++i;
      if (i == count) return Error{"unknown member \"" + k + "\" in " + shape};
      if (!number(v, *out[i])) return Error{"\"" + k + "\" must be a number"};
    }
    return {};
  }
  return Error{"expected " + shape + ", got " + DescribeJson(j)};
}

// "@Panel/Icon#Image" gives the object at "Panel/Icon"; the part from "#" on is left to
// ResolveComponent. "@" and "@#Image" both mean the root itself.
Result<Object*> FieldContext::ResolveObject(const Json& value) const {
  if (!value.is_string() || value.get_ref<const std::string&>().rfind('@', 0) != 0)
    return Error{"expected a reference \"@path\", got " + DescribeJson(value)};
  std::string path = value.get<std::string>().substr(1);
  if (std::size_t hash = path.find('#'); hash != std::string::npos) path.resize(hash);
  if (!root_) return Error{"reference \"@" + path + "\" outside a template"};
  if (path.empty()) return root_;
  Object* o = root_->Find(path);
  if (!o) return Error{"missing reference \"@" + path + "\": no such object in the template"};
  return o;
}

Result<Component*> FieldContext::ResolveComponent(const Json& value, bool (*accepts)(Component&),
                                                  std::type_index wanted) const {
  Result<Object*> o = ResolveObject(value);
  if (!o) return Error{o.error()};
  // ResolveObject has already refused anything but a string, so get_ref cannot throw here.
  const std::string& text = value.get_ref<const std::string&>();
  std::size_t hash = text.find('#');
  std::string wantedName = registry_ ? registry_->NameOf(wanted) : std::string();
  if (wantedName.empty()) wantedName = "the field's component type";
  if (hash == std::string::npos) {
    for (Component* c : (*o)->components())
      if (accepts(*c)) return c;
    return Error{"missing reference \"" + text + "\": the object has no " + wantedName};
  }
  std::string typeName = text.substr(hash + 1);
  const ComponentType* type = registry_ ? registry_->Find(typeName) : nullptr;
  if (!type) return Error{"reference \"" + text + "\": unknown component type \"" + typeName + "\""};
  // With a named type the first component of that type decides: if the field does not accept it,
  // the search ends with an error instead of trying the next.
  for (Component* c : (*o)->components())
    if (type->Is(*c)) {
      if (!accepts(*c)) return Error{"reference \"" + text + "\": a " + typeName + " is not a " + wantedName};
      return c;
    }
  return Error{"missing reference \"" + text + "\": the object has no " + typeName};
}

Result<long long> FieldContext::EnumValue(std::type_index type, const std::string& name) const {
  if (!registry_) return Error{"enum names need a registry"};
  return registry_->EnumValue(type, name);
}

}  // namespace engine::assets

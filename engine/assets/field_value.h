// Conversions from template JSON to component field values, by C++ type:
//   integers (range-checked), float, double, bool, std::string;
//   Vec2, Vec3, Color as [x, y(, z)] / [r, g, b(, a)] or {"x":..} / {"r":..};
//   enums as an integer, or a name when the registry has a table for the enum;
//   std::vector of any of these as an array;
//   Ref<Object> from "@path" and Ref<C> (C a component) from "@path" or "@path#Type";
//   null clears a reference.
// "@path" is relative to the root of the template the field belongs to; "@" is that root.
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/assets/result.h"
#include "engine/assets/template.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace engine::assets {

class ComponentRegistry;

// What a field setter may consult: the template root that "@path" is relative to and the registry
// (enum names, "#Type" component names).
class FieldContext {
 public:
  FieldContext(Object* scopeRoot, const ComponentRegistry* registry) : root_(scopeRoot), registry_(registry) {}

  Result<Object*> ResolveObject(const Json& value) const;
  // The component on the referenced object: the one registered as "#Type" when given, else the
  // first that `accepts`. `wanted` is the field's component type, named in errors.
  Result<Component*> ResolveComponent(const Json& value, bool (*accepts)(Component&), std::type_index wanted) const;
  Result<long long> EnumValue(std::type_index type, const std::string& name) const;
  const ComponentRegistry* registry() const { return registry_; }

 private:
  Object* root_;
  const ComponentRegistry* registry_;
};

std::string DescribeJson(const Json& value);

template <class V, class = void>
struct FieldValue {
  static constexpr bool supported = false;
  static Status Read(const Json&, V&, const FieldContext&) { return Error{"this field's type cannot be set from a template"}; }
};

template <class V>
struct FieldValue<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static constexpr bool supported = true;
  static Status Read(const Json& j, V& out, const FieldContext&) {
    if (j.is_number_unsigned()) {
      auto u = j.get<unsigned long long>();
      if (u > static_cast<unsigned long long>(std::numeric_limits<V>::max())) return Error{"integer out of range: " + DescribeJson(j)};
      out = static_cast<V>(u);
      return {};
    }
    if (!j.is_number_integer()) return Error{"expected an integer, got " + DescribeJson(j)};
    auto i = j.get<long long>();
    if constexpr (std::is_unsigned_v<V>) {
      if (i < 0) return Error{"integer out of range: " + DescribeJson(j)};
    } else if (i < static_cast<long long>(std::numeric_limits<V>::min()) ||
               i > static_cast<long long>(std::numeric_limits<V>::max())) {
      return Error{"integer out of range: " + DescribeJson(j)};
    }
    out = static_cast<V>(i);
    return {};
  }
};

template <class V>
struct FieldValue<V, std::enable_if_t<std::is_floating_point_v<V>>> {
  static constexpr bool supported = true;
  static Status Read(const Json& j, V& out, const FieldContext&) {
    if (!j.is_number()) return Error{"expected a number, got " + DescribeJson(j)};
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<V>::max()))
      return Error{"number out of range: " + DescribeJson(j)};
    out = static_cast<V>(d);
    return {};
  }
};

template <>
struct FieldValue<bool> {
  static constexpr bool supported = true;
  static Status Read(const Json& j, bool& out, const FieldContext&) {
    if (!j.is_boolean()) return Error{"expected true or false, got " + DescribeJson(j)};
    out = j.get<bool>();
    return {};
  }
};

template <>
struct FieldValue<std::string> {
  static constexpr bool supported = true;
  static Status Read(const Json& j, std::string& out, const FieldContext&) {
    if (!j.is_string()) return Error{"expected text, got " + DescribeJson(j)};
    out = j.get<std::string>();
    return {};
  }
};

// Reads up to four floats from an array (at least `min` elements) or an object with the keys.
Status ReadFloats(const Json& j, float* out[], const char* const keys[], std::size_t count, std::size_t min);

template <>
struct FieldValue<Vec2> {
  static constexpr bool supported = true;
  static Status Read(const Json& j, Vec2& out, const FieldContext&) {
    static constexpr const char* kKeys[] = {"x", "y"};
    Vec2 v;
    float* dst[] = {&v.x, &v.y};
    Status s = ReadFloats(j, dst, kKeys, 2, 2);
    if (s) out = v;
    return s;
  }
};

template <>
struct FieldValue<Vec3> {
  static constexpr bool supported = true;
  static Status Read(const Json& j, Vec3& out, const FieldContext&) {
    static constexpr const char* kKeys[] = {"x", "y", "z"};
    Vec3 v;
    float* dst[] = {&v.x, &v.y, &v.z};
    Status s = ReadFloats(j, dst, kKeys, 3, 2);
    if (s) out = v;
    return s;
  }
};

template <>
struct FieldValue<Color> {
  static constexpr bool supported = true;
  static Status Read(const Json& j, Color& out, const FieldContext&) {
    static constexpr const char* kKeys[] = {"r", "g", "b", "a"};
    Color c;
    float* dst[] = {&c.r, &c.g, &c.b, &c.a};
    Status s = ReadFloats(j, dst, kKeys, 4, 3);
    if (s) out = c;
    return s;
  }
};

template <class E>
struct FieldValue<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr bool supported = true;
  static Status Read(const Json& j, E& out, const FieldContext& ctx) {
    using U = std::underlying_type_t<E>;
    if (j.is_string()) {
      Result<long long> v = ctx.EnumValue(std::type_index(typeid(E)), j.get<std::string>());
      if (!v) return Error{v.error()};
      out = static_cast<E>(static_cast<U>(*v));
      return {};
    }
    U raw{};
    Status s = FieldValue<U>::Read(j, raw, ctx);
    if (!s) return Error{"expected an enum name or integer, got " + DescribeJson(j)};
    out = static_cast<E>(raw);
    return {};
  }
};

template <class V>
struct FieldValue<std::vector<V>, std::enable_if_t<FieldValue<V>::supported>> {
  static constexpr bool supported = true;
  static Status Read(const Json& j, std::vector<V>& out, const FieldContext& ctx) {
    if (!j.is_array()) return Error{"expected an array, got " + DescribeJson(j)};
    std::vector<V> items(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      V item{};
      Status s = FieldValue<V>::Read(j[i], item, ctx);
      if (!s) return Error{"element " + std::to_string(i) + ": " + s.error()};
      items[i] = std::move(item);
    }
    out = std::move(items);
    return {};
  }
};

template <>
struct FieldValue<Ref<Object>> {
  static constexpr bool supported = true;
  static Status Read(const Json& j, Ref<Object>& out, const FieldContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return {};
    }
    Result<Object*> o = ctx.ResolveObject(j);
    if (!o) return Error{o.error()};
    out = Ref<Object>(*o);
    return {};
  }
};

template <class C>
struct FieldValue<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static constexpr bool supported = true;
  static bool Accepts(Component& c) { return dynamic_cast<C*>(&c) != nullptr; }
  static Status Read(const Json& j, Ref<C>& out, const FieldContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return {};
    }
    Result<Component*> c = ctx.ResolveComponent(j, &Accepts, std::type_index(typeid(C)));
    if (!c) return Error{c.error()};
    out = Ref<C>(dynamic_cast<C*>(*c));
    return {};
  }
};

}  // namespace engine::assets

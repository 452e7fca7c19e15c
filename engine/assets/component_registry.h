// The component registry: the closed table of component types that templates may name, each
// with a factory and its field setters. A name not in the table is an error, never a guess.
//
//   struct Label : engine::Component { std::string text; int fontSize = 20; ... };
//   BM_FIELDS(Label, text, fontSize)
//
//   registry.Register<Label>("Label");                      // fields from BM_FIELDS
//   registry.Register<Sprite>("Sprite")
//       .Field("spriteName", &Sprite::SetSpriteName)        // a setter method
//       .Field<Color>("tint", [](Sprite& s, Color c) { s.SetColor(c); });
//   registry.RegisterEnum<Pivot>({{"Center", Pivot::Center}, {"Left", Pivot::Left}});
//
// Field value conversions are listed in field_value.h.
//
// A registered type also says how a live component is copied (CopyObject, copy.h): every plain
// member (BM_FIELDS or Member) is copied by value, references into the copied tree pointing at
// their copies. A type with setter fields (Field, RawField) keeps state its members do not show,
// so it gives a copy hook of its own (Copy) or cannot be copied:
//   registry.Register<Sprite>("Sprite").Field("spriteName", &Sprite::SetSpriteName)
//       .Copy([](const Sprite& from, Sprite& to, const CopyContext&) { to.SetSpriteName(from.spriteName()); });
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/field_value.h"
#include "engine/assets/result.h"
#include "engine/assets/template.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"

namespace engine::assets {

using FieldSetter = std::function<Status(Component&, const Json&, const FieldContext&)>;

// What a copy hook maps: an object or component of the tree being copied to its copy; anything
// outside the tree (and null) to itself.
class CopyContext {
 public:
  Object* Map(Object* o) const {
    auto it = objects_.find(o);
    return it == objects_.end() ? o : it->second;
  }
  Component* Map(Component* c) const {
    auto it = components_.find(c);
    return it == components_.end() ? c : it->second;
  }
  template <class T>
  Ref<T> Map(const Ref<T>& r) const {
    T* target = r.get();
    if (!target) return Ref<T>();
    if constexpr (std::is_same_v<T, Object>) return Ref<T>(Map(target));
    else return Ref<T>(static_cast<T*>(Map(static_cast<Component*>(target))));
  }
  // A member's value in the copy.
  template <class V>
  V Copy(const V& value) const {
    if constexpr (IsRef<V>::value) {
      return Map(value);
    } else if constexpr (IsVector<V>::value) {
      V out;
      out.reserve(value.size());
      for (const auto& v : value) out.push_back(Copy(v));
      return out;
    } else {
      return value;
    }
  }
  template <class V>
  static constexpr bool kCopyable = std::is_copy_constructible_v<V>;

 private:
  friend class ObjectCopier;
  template <class V> struct IsRef : std::false_type {};
  template <class T> struct IsRef<Ref<T>> : std::true_type {};
  template <class V> struct IsVector : std::false_type {};
  template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
  std::map<const Object*, Object*> objects_;
  std::map<const Component*, Component*> components_;
};

using CopyHook = std::function<void(const Component& from, Component& to, const CopyContext&)>;

class ComponentType {
 public:
  const std::string& name() const { return name_; }
  std::unique_ptr<Component> Create() const { return create_(); }
  bool Is(Component& c) const { return is_(c); }
  const FieldSetter* FindField(std::string_view field) const;
  // Field names in registration order.
  std::vector<std::string> fieldNames() const;
  // Whether a live component of the type can be copied: every field is a plain copyable member,
  // or the type has its own copy hook.
  bool copyable() const { return ownCopy_ || uncopied_.empty(); }
  // The fields that keep the type from being copied (setter fields without a copy hook).
  const std::vector<std::string>& uncopiedFields() const { return uncopied_; }
  // Copies from's state into to (both of this type): members in registration order, then the
  // type's own hook.
  void CopyInto(const Component& from, Component& to, const CopyContext& ctx) const {
    for (auto& c : copiers_) c(from, to, ctx);
  }

 private:
  friend class ComponentRegistry;
  template <class T> friend class ComponentTypeBuilder;
  std::string name_;
  std::type_index type_ = typeid(void);
  std::function<std::unique_ptr<Component>()> create_;
  bool (*is_)(Component&) = nullptr;
  std::vector<std::pair<std::string, FieldSetter>> fields_;
  std::vector<CopyHook> copiers_;
  std::vector<std::string> uncopied_;
  bool ownCopy_ = false;
};

template <class T>
class ComponentTypeBuilder {
 public:
  explicit ComponentTypeBuilder(ComponentType& type) : type_(type) {}

  // A setter given the raw JSON value; for fields no conversion covers.
  ComponentTypeBuilder& RawField(std::string name, std::function<Status(T&, const Json&, const FieldContext&)> set) {
    type_.uncopied_.push_back(name);
    Put(std::move(name), [set = std::move(set)](Component& c, const Json& j, const FieldContext& ctx) {
      return set(static_cast<T&>(c), j, ctx);
    });
    return *this;
  }
  // A setter taking the converted value.
  template <class V, class F>
  ComponentTypeBuilder& Field(std::string name, F set) {
    using Plain = std::remove_cvref_t<V>;
    type_.uncopied_.push_back(name);
    Put(std::move(name), [set = std::move(set)](Component& c, const Json& j, const FieldContext& ctx) -> Status {
      Plain value{};
      Status s = FieldValue<Plain>::Read(j, value, ctx);
      if (s) set(static_cast<T&>(c), std::move(value));
      return s;
    });
    return *this;
  }
  template <class V, class Owner>
  ComponentTypeBuilder& Field(std::string name, void (Owner::*method)(V)) {
    return Field<V>(std::move(name), [method](T& t, std::remove_cvref_t<V> v) { (t.*method)(std::move(v)); });
  }
  // A plain member, for types without BM_FIELDS.
  template <class V, class Owner>
  ComponentTypeBuilder& Member(std::string name, V Owner::*member) {
    if constexpr (CopyContext::kCopyable<V>) {
      type_.copiers_.push_back([member](const Component& from, Component& to, const CopyContext& ctx) {
        static_cast<T&>(to).*member = ctx.Copy(static_cast<const T&>(from).*member);
      });
    } else {
      type_.uncopied_.push_back(name);
    }
    if constexpr (FieldValue<V>::supported) {
      Put(std::move(name), [member](Component& c, const Json& j, const FieldContext& ctx) -> Status {
        V value{};
        Status s = FieldValue<V>::Read(j, value, ctx);
        if (s) static_cast<T&>(c).*member = std::move(value);
        return s;
      });
      return *this;
    } else {
      // Reflected for other uses (dumps, bindings); a template naming it gets a clear error.
      Put(std::move(name), [](Component&, const Json&, const FieldContext&) -> Status {
        return Error{"this field's type cannot be set from a template"};
      });
      return *this;
    }
  }
  // The type's own copy hook, for the state its setter fields (and anything else a copy must
  // carry) hold; it runs after the members are copied.
  ComponentTypeBuilder& Copy(std::function<void(const T& from, T& to, const CopyContext& ctx)> copy) {
    type_.ownCopy_ = true;
    type_.copiers_.push_back([copy = std::move(copy)](const Component& from, Component& to, const CopyContext& ctx) {
      copy(static_cast<const T&>(from), static_cast<T&>(to), ctx);
    });
    return *this;
  }
  ComponentTypeBuilder& Factory(std::function<std::unique_ptr<T>()> make) {
    type_.create_ = [make = std::move(make)]() -> std::unique_ptr<Component> { return make(); };
    return *this;
  }

 private:
  void Put(std::string name, FieldSetter setter) {
    for (auto& f : type_.fields_)
      if (f.first == name) {
        f.second = std::move(setter);
        return;
      }
    type_.fields_.emplace_back(std::move(name), std::move(setter));
  }
  ComponentType& type_;
};

class ComponentRegistry {
 public:
  ComponentRegistry() = default;
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  // The table the game fills at start-up.
  static ComponentRegistry& Global();

  // Registering a name twice is a programming error (std::logic_error).
  template <class T>
  ComponentTypeBuilder<T> Register(std::string name);

  template <class E>
  void RegisterEnum(std::vector<std::pair<std::string, E>> names) {
    auto& table = enums_[std::type_index(typeid(E))];
    for (auto& [n, v] : names) table.emplace_back(std::move(n), static_cast<long long>(v));
  }

  const ComponentType* Find(std::string_view name) const;
  // The type a C++ component type was first registered as, or none.
  const ComponentType* FindType(std::type_index type) const;
  // The registered name of a C++ component type, or empty.
  std::string NameOf(std::type_index type) const;
  std::vector<std::string> typeNames() const;
  Result<long long> EnumValue(std::type_index type, const std::string& name) const;

 private:
  ComponentType& Add(std::string name, std::type_index type);
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types_;
  std::map<std::type_index, const ComponentType*> byType_;
  std::map<std::type_index, std::vector<std::pair<std::string, long long>>> enums_;
};

template <class T>
ComponentTypeBuilder<T> ComponentRegistry::Register(std::string name) {
  static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
  ComponentType& type = Add(std::move(name), std::type_index(typeid(T)));
  type.is_ = [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; };
  if constexpr (std::is_default_constructible_v<T>)
    type.create_ = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
  else
    type.create_ = []() -> std::unique_ptr<Component> { return nullptr; };
  ComponentTypeBuilder<T> builder(type);
  if constexpr (reflect::Reflected<T>) {
    std::apply([&](auto&&... f) { (builder.Member(std::string(f.name), f.member), ...); }, reflect::FieldsOf<T>());
  }
  return builder;
}

}  // namespace engine::assets

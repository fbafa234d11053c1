#pragma once
// The registry maps a component's type name, as written in object templates, to a factory and to
// its named properties. Each property knows how to check a JSON value's kind, apply it to a live
// component and read it back, so templates can be validated before use and live nodes can be
// cloned (pools clone a prototype node the same way they clone a template).
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/field_codec.h"
#include "engine/scene/scene_node.h"

namespace engine {

struct PropertyInfo {
  std::string name;
  // Empty when `value` has the right kind; otherwise what was expected.
  std::function<std::string(const nlohmann::json& value)> check;
  std::function<void(Component&, const nlohmann::json&, const CodecContext&)> apply;
  std::function<nlohmann::json(const Component&, const CodecContext&)> read;
};

struct ComponentType {
  std::string name;
  std::type_index type{typeid(void)};
  std::function<Component&(SceneNode&)> add;
  std::vector<PropertyInfo> properties;

  const PropertyInfo* FindProperty(std::string_view property) const {
    for (auto& p : properties)
      if (p.name == property) return &p;
    return nullptr;
  }
};

template <class T>
class ComponentBinder {
 public:
  explicit ComponentBinder(ComponentType& type) : type_(type) {}

  // A public data member, read and written directly.
  template <class V>
  ComponentBinder& Field(std::string name, V T::*member) {
    type_.properties.push_back(PropertyInfo{
        std::move(name), [](const nlohmann::json& j) { return CheckKind<V>(j); },
        [member](Component& c, const nlohmann::json& j, const CodecContext& ctx) {
          FieldCodec<V>::Read(j, static_cast<T&>(c).*member, &ctx);
        },
        [member](const Component& c, const CodecContext& ctx) {
          return FieldCodec<V>::Write(static_cast<const T&>(c).*member, ctx);
        }});
    return *this;
  }

  // A value behind a getter and a setter (the setter may refresh what depends on it).
  template <class V, class G, class S>
  ComponentBinder& Property(std::string name, G getter, S setter) {
    type_.properties.push_back(PropertyInfo{
        std::move(name), [](const nlohmann::json& j) { return CheckKind<V>(j); },
        [setter](Component& c, const nlohmann::json& j, const CodecContext& ctx) {
          V value{};
          if (FieldCodec<V>::Read(j, value, &ctx)) (static_cast<T&>(c).*setter)(value);
        },
        [getter](const Component& c, const CodecContext& ctx) {
          return FieldCodec<V>::Write((static_cast<const T&>(c).*getter)(), ctx);
        }});
    return *this;
  }

 private:
  template <class V>
  static std::string CheckKind(const nlohmann::json& j) {
    V probe{};
    return FieldCodec<V>::Read(j, probe, nullptr) ? std::string{} : std::string(FieldCodec<V>::Expected());
  }
  ComponentType& type_;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Global();

  template <class T>
  void Register(std::string name, const std::function<void(ComponentBinder<T>&)>& describe = {}) {
    auto type = std::make_unique<ComponentType>();
    type->name = name;
    type->type = std::type_index(typeid(T));
    type->add = [](SceneNode& node) -> Component& { return node.AddComponent<T>(); };
    if (describe) {
      ComponentBinder<T> binder(*type);
      describe(binder);
    }
    byType_[type->type] = type.get();
    byName_[std::move(name)] = std::move(type);
  }

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* TypeOf(const Component& component) const;

 private:
  std::unordered_map<std::string, std::unique_ptr<ComponentType>> byName_;
  std::unordered_map<std::type_index, const ComponentType*> byType_;
};

}  // namespace engine

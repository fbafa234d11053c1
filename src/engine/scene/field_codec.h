/*
 * Converts component fields between JSON and C++ values, with the codec chosen by the field's type
 * at compile time. Read returns false for a value of the wrong kind, and Expected supplies the
 * words for the message. The codecs for lists and component references build on others: a list
 * runs its element's codec on each entry, and a component reference first resolves its node. Read
 * takes the context as a pointer that may be null, while Write needs a real one.
 */
#pragma once
// How component fields are written in object templates. Each supported field type has a codec
// that reads a JSON value (refusing the wrong kind) and writes it back. Node and component
// references are paths relative to the template's root ("Panel/btn_ok"); they are resolved through
// the CodecContext once the whole tree has been built. Without a context, Read only checks the kind.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_node.h"

namespace engine {

// Both callbacks must be set wherever references are resolved or written, since calling an empty
// std::function throws.
struct CodecContext {
  std::function<SceneNode*(const nlohmann::json& reference)> resolve;
  // Receives null for a reference that is empty or whose target was destroyed, so it must have an
  // answer for null.
  std::function<nlohmann::json(const SceneNode* node)> reference;
};

// Declared but not defined, so binding a field whose type has no codec fails to compile. Enable is
// the slot where the specializations below put their type conditions.
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
  static const char* Expected() { return "true or false"; }
  static bool Read(const nlohmann::json& j, bool& out, const CodecContext*) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
  }
  static nlohmann::json Write(bool v, const CodecContext&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static const char* Expected() { return std::is_integral_v<T> ? "a whole number" : "a number"; }
  static bool Read(const nlohmann::json& j, T& out, const CodecContext*) {
    if constexpr (std::is_integral_v<T>) {
      // The JSON library keeps 3 and 3.0 apart: a whole-number field takes 3 and refuses 3.0,
      // while a float field takes both.
      if (!j.is_number_integer()) return false;
    } else {
      if (!j.is_number()) return false;
    }
    out = j.get<T>();
    return true;
  }
  static nlohmann::json Write(T v, const CodecContext&) { return v; }
};

// Enumerations are stored as their integer value.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static const char* Expected() { return "a whole number (enumeration value)"; }
  static bool Read(const nlohmann::json& j, T& out, const CodecContext*) {
    if (!j.is_number_integer()) return false;
    out = static_cast<T>(j.get<int>());
    return true;
  }
  // The number itself is stored, so renumbering an enumeration changes what existing templates
  // mean.
  static nlohmann::json Write(T v, const CodecContext&) { return static_cast<int>(v); }
};

template <>
struct FieldCodec<std::string> {
  static const char* Expected() { return "a text"; }
  static bool Read(const nlohmann::json& j, std::string& out, const CodecContext*) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
  }
  static nlohmann::json Write(const std::string& v, const CodecContext&) { return v; }
};

template <>
struct FieldCodec<Vector2> {
  static const char* Expected() { return "[x, y]"; }
  static bool Read(const nlohmann::json& j, Vector2& out, const CodecContext*) {
    // The kind and size are tested before indexing, because reading past the end of a const JSON
    // array is undefined.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
  }
  static nlohmann::json Write(Vector2 v, const CodecContext&) { return {v.x, v.y}; }
};

template <>
struct FieldCodec<Vector3> {
  static const char* Expected() { return "[x, y] or [x, y, z]"; }
  static bool Read(const nlohmann::json& j, Vector3& out, const CodecContext*) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    for (auto& e : j)
      if (!e.is_number()) return false;
    // A missing z becomes 0, so [3, 4] reads as (3, 4, 0) and is written back with three numbers.
    out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
    return true;
  }
  static nlohmann::json Write(Vector3 v, const CodecContext&) { return {v.x, v.y, v.z}; }
};

// Colours: "#rrggbb", "#rrggbbaa" or [r, g, b, a] with channels 0..1.
template <>
struct FieldCodec<Color> {
  static const char* Expected() { return "a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]"; }
  static bool Read(const nlohmann::json& j, Color& out, const CodecContext*);
  static nlohmann::json Write(Color v, const CodecContext&);
};

template <>
struct FieldCodec<Ref<SceneNode>> {
  static const char* Expected() { return "a node path relative to the template root, or null"; }
  static bool Read(const nlohmann::json& j, Ref<SceneNode>& out, const CodecContext* ctx) {
    // Null is a valid value that empties the reference, with or without a context.
    if (j.is_null()) {
      out = nullptr;
      return true;
    }
    if (!j.is_string() && !j.is_object()) return false;
    // A path that resolves to null still counts as read: the result tells only that the kind was
    // right, and the reference is left empty.
    if (ctx) out = ctx->resolve(j);
    return true;
  }
  static nlohmann::json Write(const Ref<SceneNode>& v, const CodecContext& ctx) { return ctx.reference(v.Get()); }
};

// A reference to a component: the path of its node; the component of the field's type found there.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static const char* Expected() { return "a node path relative to the template root, or null"; }
  static bool Read(const nlohmann::json& j, Ref<C>& out, const CodecContext* ctx) {
    Ref<SceneNode> node;
    if (!FieldCodec<Ref<SceneNode>>::Read(j, node, ctx)) return false;
    // The target node must already have its components when this runs. If it has none of type C,
    // the reference is empty and Read still returns true.
    if (ctx) out = node ? node->template GetComponent<C>() : nullptr;
    return true;
  }
  static nlohmann::json Write(const Ref<C>& v, const CodecContext& ctx) {
    // The test guards the call to Node(), because an empty or expired reference yields a null
    // pointer.
    return ctx.reference(v ? &v->Node() : nullptr);
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static const char* Expected() { return "a list"; }
  static bool Read(const nlohmann::json& j, std::vector<T>& out, const CodecContext* ctx) {
    if (!j.is_array()) return false;
    // Entries gather in a local list, so a bad one leaves the field as it was: [\"a\", 3] for a
    // list of texts fails at 3 and changes nothing.
    std::vector<T> values;
    for (auto& e : j) {
      T v{};
      if (!FieldCodec<T>::Read(e, v, ctx)) return false;
      values.push_back(std::move(v));
    }
    out = std::move(values);
    return true;
  }
  static nlohmann::json Write(const std::vector<T>& v, const CodecContext& ctx) {
    // Starting from an explicit array writes an empty list as [], where a default JSON value would
    // be null, which Read refuses.
    nlohmann::json a = nlohmann::json::array();
    for (auto& e : v) a.push_back(FieldCodec<T>::Write(e, ctx));
    return a;
  }
};

}  // namespace engine

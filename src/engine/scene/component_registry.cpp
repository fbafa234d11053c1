/*
 * Finds component types by name or by a live component's type, and converts colours between JSON
 * and channel values. Both lookups give null for a type that was not registered.
 */
#include "engine/scene/component_registry.h"

#include <cstdio>

namespace engine {

ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry registry;
  return registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::TypeOf(const Component& component) const {
  // typeid of a polymorphic reference gives the dynamic type, and the match is exact: a class
  // derived from a registered one is not found.
  auto it = byType_.find(std::type_index(typeid(component)));
  return it == byType_.end() ? nullptr : it->second;
}

bool FieldCodec<Color>::Read(const nlohmann::json& j, Color& out, const CodecContext*) {
  if (j.is_array()) {
    if (j.size() != 3 && j.size() != 4) return false;
    // Alpha starts at 1, so a list of three channels gives an opaque colour.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return false;
      c[i] = j[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  if (!j.is_string()) return false;
  const std::string& s = j.get_ref<const std::string&>();
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  // Each turn reads two hex digits after the '#': \"#ff8000\" takes three turns and gives 255,
  // 128, 0, with alpha left at 255.
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    unsigned byte = 0;
    for (size_t k = 1 + i * 2; k < 3 + i * 2; ++k) {
      char ch = s[k];
      int digit = ch >= '0' && ch <= '9' ? ch - '0'
                  : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                  : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                           : -1;
      if (digit < 0) return false;
      byte = byte * 16 + static_cast<unsigned>(digit);
    }
    v[i] = byte;
  }
  out = Color::FromRgba8(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]),
                         static_cast<uint8_t>(v[3]));
  return true;
}

// Writes channels as floats, which Read takes back without rounding them to 8 bits.
nlohmann::json FieldCodec<Color>::Write(Color c, const CodecContext&) { return {c.r, c.g, c.b, c.a}; }

}  // namespace engine

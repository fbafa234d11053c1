#pragma once
// dynamic_cast for components, worked out once per dynamic type. libstdc++ compares type names
// character by character at each step of a cast that fails, and the scene asks "is this a T?" of
// every component it walks past, many times a frame; for one dynamic type the answer (and the
// pointer adjustment) never changes. Main thread only, like the scene.
#include <cstddef>
#include <limits>
#include <typeinfo>
#include <unordered_map>

namespace engine {

template <class T, class C>
T* ComponentCast(C* component) {
  constexpr std::ptrdiff_t kNotA = std::numeric_limits<std::ptrdiff_t>::min();
  static std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
  static const std::type_info* lastType = nullptr;
  static std::ptrdiff_t lastOffset = kNotA;
  const std::type_info* type = &typeid(*component);
  if (type != lastType) {
    auto found = offsets.find(type);
    if (found == offsets.end()) {
      T* cast = dynamic_cast<T*>(component);
      std::ptrdiff_t offset =
          cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component) : kNotA;
      found = offsets.emplace(type, offset).first;
    }
    lastType = type;
    lastOffset = found->second;
  }
  if (lastOffset == kNotA) return nullptr;
  return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + lastOffset);
}

}  // namespace engine

#pragma once
// dynamic_cast for components, worked out once per dynamic type. libstdc++ compares type names
// character by character at each step of a cast that fails, and the scene asks "is this a T?" of
// every component it walks past, many times a frame; for one dynamic type the answer (and the
// pointer adjustment) never changes. The answers sit in a small table indexed by the type's
// address, which a walk over a node's mixed components hits nearly every time; a type whose slot
// another holds falls back to the full map. Main thread only, like the scene.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <typeinfo>
#include <unordered_map>

namespace engine {
namespace detail {

inline constexpr std::ptrdiff_t kNotA = std::numeric_limits<std::ptrdiff_t>::min();

// Kept out of line: the table answers nearly every cast, and the map's set-up guard and hashing
// would otherwise sit in every caller.
template <class T, class C>
[[gnu::noinline]] std::ptrdiff_t CastOffset(C* component, const std::type_info* type) {
  static std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
  auto found = offsets.find(type);
  if (found == offsets.end()) {
    T* cast = dynamic_cast<T*>(component);
    std::ptrdiff_t offset = cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component) : kNotA;
    found = offsets.emplace(type, offset).first;
  }
  return found->second;
}

}  // namespace detail

template <class T, class C>
T* ComponentCast(C* component) {
  struct Slot {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = detail::kNotA;
  };
  // type_info objects are 16 bytes long at least, so the bits above those index the table.
  constexpr size_t kSlots = 64;
  static std::array<Slot, kSlots> slots;
  const std::type_info* type = &typeid(*component);
  Slot& slot = slots[(reinterpret_cast<uintptr_t>(type) >> 4) % kSlots];
  if (slot.type != type) slot = {type, detail::CastOffset<T>(component, type)};
  if (slot.offset == detail::kNotA) return nullptr;
  return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + slot.offset);
}

}  // namespace engine

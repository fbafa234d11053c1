#pragma once
// The names of the bus's events. Any 32-bit value is a valid key, named or not.
#include <cstdint>
#include <string>

namespace plumora {

enum class EventNameDataBase : int32_t {
  imAEvent = 0,
};

// The member's name, or the number for a value without one.
std::string ToString(EventNameDataBase name);

}  // namespace plumora

#pragma once
// Random identifiers in the usual GUID text: 32 lower-case hex digits grouped 8-4-4-4-12
// ("3f2c9a0e-7b1d-4e5f-9a86-0c1d2e3f4a5b"), version 4, from the system's secure random source.
#include <optional>
#include <string>

namespace engine {

// Nothing when the random source fails (logged); the caller decides whether to try again later.
std::optional<std::string> NewGuid();

}  // namespace engine

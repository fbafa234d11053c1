/*
 * Names backup keys; the first carries no number, so numbering starts at ".corrupt.2".
 */
#include "engine/store/key_value_store.h"

namespace engine {

std::string CorruptKey(std::string_view key, int n) {
  std::string backup = std::string(key) + ".corrupt";
  if (n > 1) backup += "." + std::to_string(n);
  return backup;
}

}  // namespace engine

/*
 * Keeps values in a map whose transparent comparator finds a string_view without building a
 * string. Changes cannot fail to be saved here, so they report true, even a Delete of a missing
 * key.
 */
#include "engine/store/memory_store.h"

namespace engine {

std::optional<PrefValue> MemoryStore::Get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool MemoryStore::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

bool MemoryStore::Set(std::string_view key, PrefValue value) {
  auto it = values_.find(key);
  // Only a new key needs its own string.
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  return true;
}

bool MemoryStore::Delete(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  return true;
}

bool MemoryStore::DeleteAll() {
  values_.clear();
  return true;
}

}  // namespace engine

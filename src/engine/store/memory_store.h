#pragma once
// A store that lives only as long as the process: the backend of tests and headless runs, the
// fallback when the player's file cannot be opened, and the read cache of SqliteStore.
#include <map>

#include "engine/store/key_value_store.h"

namespace engine {

class MemoryStore final : public KeyValueStore {
 public:
  std::optional<PrefValue> Get(std::string_view key) const override;
  bool Has(std::string_view key) const override;
  bool Set(std::string_view key, PrefValue value) override;
  bool Delete(std::string_view key) override;
  bool DeleteAll() override;

 private:
  std::map<std::string, PrefValue, std::less<>> values_;
};

}  // namespace engine

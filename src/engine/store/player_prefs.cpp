#include "engine/store/player_prefs.h"

#include "engine/app/log.h"
#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"

namespace engine {
namespace {

std::unique_ptr<KeyValueStore>& Installed() {
  static std::unique_ptr<KeyValueStore> store = std::make_unique<MemoryStore>();
  return store;
}

template <typename T>
T Read(std::string_view key, T defaultValue) {
  std::optional<PrefValue> value = Installed()->Get(key);
  if (!value || !std::holds_alternative<T>(*value)) return defaultValue;
  return std::get<T>(std::move(*value));
}

}  // namespace

bool PlayerPrefs::SetInt(std::string_view key, int value) { return Installed()->Set(key, value); }

bool PlayerPrefs::SetFloat(std::string_view key, float value) { return Installed()->Set(key, value); }

bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  return Installed()->Set(key, std::string(value));
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Read(key, defaultValue); }

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Read(key, defaultValue); }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Read(key, std::string(defaultValue));
}

bool PlayerPrefs::HasKey(std::string_view key) { return Installed()->Has(key); }

void PlayerPrefs::DeleteKey(std::string_view key) { Installed()->Delete(key); }

void PlayerPrefs::DeleteAll() { Installed()->DeleteAll(); }

void PlayerPrefs::Install(std::unique_ptr<KeyValueStore> store) {
  Installed() = store ? std::move(store) : std::make_unique<MemoryStore>();
}

bool PlayerPrefs::OpenFile(const std::filesystem::path& path) {
  std::string error;
  std::unique_ptr<SqliteStore> store = SqliteStore::Open(path, error);
  if (!store) {
    Log::Error("Player data at {} cannot be opened ({}); this session keeps it in memory only", path.string(),
               error);
    Install(nullptr);
    return false;
  }
  Install(std::move(store));
  return true;
}

}  // namespace engine

/*
 * Answers typed settings calls from one process-wide store, reached through Installed(). Setters
 * and deletes pass straight to it; getters go through Read, which returns the default for a
 * missing key and, when the type differs, first has KeepAside copy the value. OpenFile puts in the
 * SQLite store, or an empty MemoryStore with the reason left in NotSaving.
 */
#include "engine/store/player_prefs.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/app/log.h"
#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"

namespace engine {
namespace {

// Returned by reference so that Install can replace the pointer itself.
std::unique_ptr<KeyValueStore>& Installed() {
  static std::unique_ptr<KeyValueStore> store = std::make_unique<MemoryStore>();
  return store;
}

const char* TypeName(const PrefValue& value) {
  return std::holds_alternative<int>(value) ? "an int" : std::holds_alternative<float>(value) ? "a float" : "a text";
}

std::string& NotSaving() {
  static std::string reason;
  return reason;
}

// What keeps the file at `path` from being a store, in words a player can act on, before SQLite
// tries it: SQLite says only that it cannot open the file, or opens one it cannot write to.
bool PlainFileProblem(const std::filesystem::path& path, std::string& problem) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    problem = "it is a folder, not a file";
    return true;
  }
  // A bare name such as "prefs.db" has no parent path, so the current folder is checked.
  std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  if (!std::filesystem::is_directory(folder, ec)) {
    problem = fmt::format("{} is not a folder", folder.string());
    return true;
  }
  // The journal beside the file needs the folder, even when the file itself can be written.
  if (access(folder.c_str(), W_OK) != 0) {
    problem = fmt::format("the folder {} cannot be written to ({})", folder.string(), std::strerror(errno));
    return true;
  }
  return false;
}

template <typename T>
T Read(std::string_view key, T defaultValue) {
  std::optional<PrefValue> value = Installed()->Get(key);
  if (!value) return defaultValue;
  if (!std::holds_alternative<T>(*value)) {
    // Getters run every frame: say it once, when the value is first kept.
    PlayerPrefs::KeptAside kept = PlayerPrefs::KeepAside(key, *value);
    if (kept.isNew)
      Log::Warning("Player data: '{}' holds {} where {} was asked for; kept under '{}', reading the default", key,
                   TypeName(*value), TypeName(PrefValue(T{})), kept.key);
    return defaultValue;
  }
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

// Tries n = 1, 2, ... until a key is free or holds an equal value. With 7 under "k.corrupt", a 5
// goes to "k.corrupt.2"; asked again, it is found there and isNew is false, which keeps Read from
// logging twice.
PlayerPrefs::KeptAside PlayerPrefs::KeepAside(std::string_view key, const PrefValue& value) {
  for (int n = 1;; ++n) {
    std::string backup = CorruptKey(key, n);
    if (!Installed()->Has(backup)) {
      Installed()->Set(backup, value);
      return {std::move(backup), true};
    }
    // Has can be true where Get gives nothing, as for SqliteStore's unreadable rows. An empty
    // optional equals no value, so such a key is passed over.
    if (Installed()->Get(backup) == value) return {std::move(backup), false};
  }
}

void PlayerPrefs::DeleteKey(std::string_view key) { Installed()->Delete(key); }

void PlayerPrefs::DeleteAll() { Installed()->DeleteAll(); }

bool PlayerPrefs::Save() { return Installed()->Flush(); }

void PlayerPrefs::Install(std::unique_ptr<KeyValueStore> store) {
  // Assigning destroys the previous store; a SqliteStore then makes a last try at its pending
  // writes.
  Installed() = store ? std::move(store) : std::make_unique<MemoryStore>();
  NotSaving().clear();
}

bool PlayerPrefs::OpenFile(const std::filesystem::path& path) {
  std::string error;
  // PlainFileProblem fills `error` itself, and SQLite is then not tried.
  std::unique_ptr<SqliteStore> store = PlainFileProblem(path, error) ? nullptr : SqliteStore::Open(path, error);
  if (!store) {
    Log::Error("Player data at {} cannot be opened ({}); this session keeps it in memory only", path.string(),
               error);
    // Must come before the reason is set, because Install clears it.
    Install(nullptr);
    NotSaving() = fmt::format("{}: {}", path.string(), error);
    return false;
  }
  Install(std::move(store));
  return true;
}

const std::string& PlayerPrefs::NotSavingReason() { return NotSaving(); }

}  // namespace engine

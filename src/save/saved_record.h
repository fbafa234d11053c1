#pragma once
// How every record manager keeps its record: one JSON text under one key of the store, loaded on
// first use and written whole after every change. There is no batching; the store commits each
// write on its own, so a change survives a killed process as soon as the setter returns.
//
// A text that cannot be read (not JSON, or a member of the wrong kind) loads as the defaults, as
// an absent key does, but is first copied to "<key>.corrupt" so the player's data is never thrown
// away; if that key already holds another unreadable text, the next free "<key>.corrupt.2",
// "<key>.corrupt.3", ... is used. The main key is left as it is until the record's next save. A
// record stored as a number instead of a text is kept aside the same way (by PlayerPrefs).
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/store/player_prefs.h"
#include "save/json_helper.h"

namespace plumora {

// Copies `text` aside (unless an identical copy is there already) and logs why it was unreadable.
void KeepUnreadableRecord(std::string_view key, const std::string& text, std::string_view error);

// Why a record that reads as JSON still cannot be used; empty when it can.
template <class T>
using RecordCheck = std::string (*)(const T&);

// The record under `key`, or the record's constructor defaults when the key is absent, empty,
// JSON null or unreadable. A record that `check` refuses counts as unreadable. Nothing is written
// for the defaults.
template <class T>
T LoadRecord(std::string_view key, RecordCheck<T> check = nullptr) {
  const std::string text = engine::PlayerPrefs::GetString(key);
  engine::JsonReadResult<T> read = JsonHelper::ToObject<T>(text);
  if (read.value && check) {
    if (std::string problem = check(*read.value); !problem.empty()) read = {std::nullopt, std::move(problem)};
  }
  if (read.value) return std::move(*read.value);
  if (!read.error.empty()) KeepUnreadableRecord(key, text, read.error);
  return T{};
}

template <class T>
void SaveRecord(std::string_view key, const T& record) {
  if (std::optional<std::string> text = JsonHelper::ToJson(record)) engine::PlayerPrefs::SetString(key, *text);
}

// A manager's record: `Get` loads it on first use and then serves the cached object.
template <class T>
class SavedRecord {
 public:
  // `key` is one of the managers' constants and outlives the record.
  explicit SavedRecord(std::string_view key, RecordCheck<T> check = nullptr) : key_(key), check_(check) {}

  T& Get() {
    if (!record_) record_ = LoadRecord<T>(key_, check_);
    return *record_;
  }
  void Save() { SaveRecord(key_, Get()); }

 private:
  std::string_view key_;
  RecordCheck<T> check_;
  std::optional<T> record_;
};

}  // namespace plumora

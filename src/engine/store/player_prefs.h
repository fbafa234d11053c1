#pragma once
// The game's persistent settings and progress: ints, floats and texts by key, as the game's code
// has always called them. Until a store is installed a fresh MemoryStore serves, so tests and tools
// run without a file. Use from the main thread.
//
// Values are typed: a key read with another type than it was stored with answers the default
// (GetFloat of a key set with SetInt gives the default, not the number), as it always has.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/store/key_value_store.h"

namespace engine {

class PlayerPrefs {
 public:
  static constexpr const char* kFileName = "prefs.db";

  // Set* write through at once; false when the write did not reach the disk (logged, and the
  // value still reads back for the rest of the session).
  static bool SetInt(std::string_view key, int value);
  static bool SetFloat(std::string_view key, float value);
  static bool SetString(std::string_view key, std::string_view value);

  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Every Set is already committed; this stays as the point where the game asks for it.
  static void Save() {}

  // Replaces the store (nullptr installs an empty MemoryStore).
  static void Install(std::unique_ptr<KeyValueStore> store);
  // Installs the SQLite store at `path`. When it cannot be opened the error is logged and an
  // empty MemoryStore takes its place, so the game still runs (its progress is not kept); returns
  // whether the file is in use.
  static bool OpenFile(const std::filesystem::path& path);
};

}  // namespace engine

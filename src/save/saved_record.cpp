#include "save/saved_record.h"

#include "engine/app/log.h"

namespace plumora {

std::string CorruptRecordKey(std::string_view key, int n) {
  std::string backup = std::string(key) + ".corrupt";
  if (n > 1) backup += "." + std::to_string(n);
  return backup;
}

void KeepUnreadableRecord(std::string_view key, const std::string& text, std::string_view error) {
  // Every start meets the same unreadable text again until the record is saved; one copy of it
  // is enough, but a different text must not overwrite an earlier one.
  for (int n = 1;; ++n) {
    const std::string backup = CorruptRecordKey(key, n);
    if (!engine::PlayerPrefs::HasKey(backup)) {
      engine::PlayerPrefs::SetString(backup, text);
      engine::Log::Warning("record \"{}\" is unreadable ({}); kept under \"{}\", starting from defaults", key, error, backup);
      return;
    }
    if (engine::PlayerPrefs::GetString(backup) == text) {
      engine::Log::Warning("record \"{}\" is unreadable ({}); already kept under \"{}\", starting from defaults", key, error,
                           backup);
      return;
    }
  }
}

}  // namespace plumora

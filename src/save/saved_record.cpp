#include "save/saved_record.h"

#include "engine/app/log.h"

namespace plumora {

void KeepUnreadableRecord(std::string_view key, const std::string& text, std::string_view error) {
  // Every start meets the same unreadable text again until the record is saved; one copy of it
  // is enough, but a different text must not overwrite an earlier one.
  engine::PlayerPrefs::KeptAside kept = engine::PlayerPrefs::KeepAside(key, text);
  engine::Log::Warning("record \"{}\" is unreadable ({}); {} under \"{}\", starting from defaults", key, error,
                       kept.isNew ? "kept" : "already kept", kept.key);
}

}  // namespace plumora

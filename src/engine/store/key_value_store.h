#pragma once
// The backends of PlayerPrefs. A value keeps the type it was stored with; keys and texts are
// arbitrary bytes (UTF-8 in practice, Chinese keys included) and texts may be megabytes long.
// Reads are served from memory; a backend on disk writes each change through at once.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using PrefValue = std::variant<int, float, std::string>;

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  virtual std::optional<PrefValue> Get(std::string_view key) const = 0;
  virtual bool Has(std::string_view key) const = 0;
  // False when the change could not be made durable; reads still see it for this session, so
  // the game keeps running on what it set. The backend logs the reason.
  virtual bool Set(std::string_view key, PrefValue value) = 0;
  virtual bool Delete(std::string_view key) = 0;
  virtual bool DeleteAll() = 0;
};

}  // namespace engine

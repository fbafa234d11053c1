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

// The key under which the n-th value of `key` that could not be read is kept (n from 1):
// "<key>.corrupt", then "<key>.corrupt.2", "<key>.corrupt.3", ... Player data is never thrown
// away, and a later unreadable value must not overwrite an earlier one.
std::string CorruptKey(std::string_view key, int n);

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
  // Makes durable what an earlier change could not (a file locked by another program); true when
  // nothing is left to write.
  virtual bool Flush() { return true; }
};

}  // namespace engine

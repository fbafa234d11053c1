// libFuzzer target of the save-format reader. Any bytes must read as a record or as a clear
// error, never crash; and whatever reads as a record must write out to a text that reads back to
// the very same text (the reader and the writer agree on every value they accept).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/json_record.h"

namespace {

enum class Slot { First = 0, Background = 11 };

struct Piece {
  int level = 1;
  float x = 0;
  float y = 0;
  static constexpr auto JsonFields() {
    return std::tuple(engine::JsonMember("level", &Piece::level), engine::JsonMember("x", &Piece::x),
                      engine::JsonMember("y", &Piece::y));
  }
};

// Every kind of member a saved record can have.
struct Everything {
  int count = 7;
  bool flag = false;
  float ratio = 2;
  std::string name;
  Slot slot = Slot::First;
  engine::UtcTime when = engine::kMinJsonDate;
  std::optional<Piece> chosen;
  std::vector<Piece> pieces;
  std::vector<std::string> texts;
  std::vector<int> ids;
  std::map<std::string, Piece> byName;
  static constexpr auto JsonFields() {
    using E = Everything;
    return std::tuple(engine::JsonMember("count", &E::count), engine::JsonMember("flag", &E::flag),
                      engine::JsonMember("ratio", &E::ratio), engine::JsonMember("name", &E::name),
                      engine::JsonMember("slot", &E::slot), engine::JsonMember("when", &E::when),
                      engine::JsonMember("chosen", &E::chosen), engine::JsonMember("pieces", &E::pieces),
                      engine::JsonMember("texts", &E::texts), engine::JsonMember("ids", &E::ids),
                      engine::JsonMember("byName", &E::byName));
  }
};

template <class T>
void Check(std::string_view text) {
  engine::JsonReadResult<T> first = engine::FromJson<T>(text);
  if (!first.value) {
    // Nothing without a reason is for an empty text or JSON null only.
    if (first.error.empty() && !text.empty()) {
      std::string error;
      const std::optional<engine::JsonTree> tree = engine::ParseJsonTree(text, error);
      if (!tree || !tree->is_null()) std::abort();
    }
    return;
  }
  const std::string written = engine::ToJson(*first.value);
  engine::JsonReadResult<T> second = engine::FromJson<T>(written);
  if (!second.value || engine::ToJson(*second.value) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Check<Everything>(text);
  Check<std::vector<Piece>>(text);
  Check<std::map<std::string, Everything>>(text);
  return 0;
}

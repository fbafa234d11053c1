#include "engine/json/json_record.h"

namespace engine {

std::optional<JsonTree> ParseJsonTree(std::string_view text, std::string& error) {
  // Without exceptions the parser only says "discarded"; the exception carries the position.
  // Not only parse_error: a number too large for its type ends the parse with out_of_range.
  try {
    return JsonTree::parse(text.begin(), text.end());
  } catch (const JsonTree::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

namespace detail {

bool JsonKindError(const JsonTree& found, std::string_view expected, JsonReadError& error) {
  error.problem = "expected " + std::string(expected) + ", found " + found.type_name();
  return false;
}

bool JsonCodec<float>::Read(const JsonTree& j, float& out, JsonReadError& error) {
  if (j.is_number_float()) {
    out = j.get<float>();
    return true;
  }
  if (j.is_number_unsigned()) {
    out = static_cast<float>(j.get<std::uint64_t>());
    return true;
  }
  if (j.is_number_integer()) {
    out = static_cast<float>(j.get<std::int64_t>());
    return true;
  }
  // The writer spells the values JSON has no number for as texts; no saved field can hold one
  // (a piece at NaN or infinity is no piece), so they make the text unreadable.
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s == "NaN" || s == "Infinity" || s == "-Infinity") {
      error.problem = "expected a finite number, found " + s;
      return false;
    }
  }
  return JsonKindError(j, "a number", error);
}

bool JsonCodec<UtcTime>::Read(const JsonTree& j, UtcTime& out, JsonReadError& error) {
  if (!j.is_string()) return JsonKindError(j, "a date text MM/dd/yyyy HH:mm:ss", error);
  std::optional<UtcTime> parsed = ParseJsonDate(j.get_ref<const std::string&>());
  if (!parsed) {
    // Only the start of the text: it is going into a log line.
    error.problem = "expected a date MM/dd/yyyy HH:mm:ss, found \"" + j.get<std::string>().substr(0, 32) + "\"";
    return false;
  }
  out = *parsed;
  return true;
}

}  // namespace detail
}  // namespace engine

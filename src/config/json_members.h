#pragma once
// Reads the members of one JSON object of a designer-edited file (a data table record, a config
// asset), checking that each is present and of its kind. The first failure is written to `error`
// as "<where>, member "<path>": <what is wrong>" and every later read fails at once, so a record
// reader can chain its members with && and stop at the first bad one.
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace plumora {

class JsonMembers {
 public:
  // `where` names the file and the record ("Config/output_json/item_tbitem.json, record [2]").
  // A value that is not an object fails at once.
  JsonMembers(const nlohmann::json& object, std::string& error, std::string where, std::string prefix = {});

  bool Ok() const { return error_.empty(); }

  bool Int(std::string_view member, int& out);
  bool Int64(std::string_view member, int64_t& out);
  // Absent or null reads as nothing.
  bool OptionalInt64(std::string_view member, std::optional<int64_t>& out);
  bool Float(std::string_view member, float& out);
  bool Bool(std::string_view member, bool& out);
  bool Text(std::string_view member, std::string& out);
  bool IntArray(std::string_view member, std::vector<int>& out);
  // "#rrggbb", "#rrggbbaa" or [r, g, b, a] with channels from 0 to 1.
  bool Color(std::string_view member, engine::Color& out);

  // An enumeration stored as its integer value, which must be one of first..last.
  template <class E>
  bool Enum(std::string_view member, E& out, E first, E last, std::string_view enumName) {
    int value = 0;
    if (!Int(member, value)) return false;
    if (value < static_cast<int>(first) || value > static_cast<int>(last))
      return Fail(member, std::to_string(value) + " is not a value of " + std::string(enumName) + " (" +
                              std::to_string(static_cast<int>(first)) + " to " +
                              std::to_string(static_cast<int>(last)) + ")");
    out = static_cast<E>(value);
    return true;
  }

  // A nested object, read by `read` with member paths led by "member.".
  bool Object(std::string_view member, const std::function<void(JsonMembers&)>& read);
  // An array of objects, each read by `read` with paths led by "member[i].".
  bool ObjectArray(std::string_view member, const std::function<void(JsonMembers&)>& read);

  // Fails with `problem` about `member`; for checks the record reader makes itself.
  bool Fail(std::string_view member, std::string_view problem);

 private:
  // The member's value when present and of the kind `isKind` accepts; otherwise fails.
  const nlohmann::json* Member(std::string_view member, bool (*isKind)(const nlohmann::json&), std::string_view kind);
  bool WholeNumber(std::string_view member, const nlohmann::json& value, int64_t low, int64_t high, int64_t& out);

  const nlohmann::json& object_;
  std::string& error_;
  std::string where_;
  std::string prefix_;
};

// "a number", "a text", ... for a value of that kind, in the wording of our error messages.
std::string_view KindOf(const nlohmann::json& value);

// The parsed text; on a syntax error nothing, with its line and column in `error`.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error);

}  // namespace plumora
